// The panel over LV2 ports, on the headless platform: what goes out through
// the write function and the touch feature when the panel is used, and what
// the host's port events do to it. Port values are checked against the
// ports' units worked out here from the panel's geometry, not through the
// conversions under test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "editor/KnobView.h"
#include "editor/PanelEditor.h"
#include "formats/lv2/ui/Lv2Panel.h"
#include "tests/support/RecordingUiHost.h"
#include "toolkit/ChoiceMenu.h"
#include "toolkit/HeadlessPlatform.h"
#include "toolkit/PanelFrame.h"
#include "toolkit/VerticalSlider.h"

namespace gyrelle::testing {
namespace {

using lv2::Lv2Panel;
using lv2::Lv2UiHost;

constexpr uintptr_t kHostWindow = 0x4242;

class Lv2PanelTest : public ::testing::Test {
 protected:
  void SetUp() override { usePanelPlatformForTesting(&platform); }
  void TearDown() override {
    delete panel;
    usePanelPlatformForTesting(nullptr);
  }

  void open(bool withTouch = true, int32_t channels = 2) {
    Lv2UiHost services;
    services.write = &RecordingUiHost::write;
    services.controller = &host;
    services.channels = channels;
    services.touch = withTouch ? &host.touch : nullptr;
    services.resize = &host.resize;
    panel = new Lv2Panel(services);
    ASSERT_TRUE(panel->open(kHostWindow));
    idle();  // the first Expose paints the whole panel
  }
  int idle() { return panel->idle(); }
  HeadlessWindow& window() { return *platform.window(panel->window()); }
  void portEvent(uint32_t port, float value) { panel->portEvent(port, sizeof value, 0, &value); }
  void press(PanelPoint where) {
    window().setPointer(where, MouseLeft);
    window().queueButtonPress(1, where);
    idle();
  }
  void dragTo(PanelPoint where) {
    window().setPointer(where, MouseLeft);
    idle();
  }
  void release(PanelPoint where) {
    window().setPointer(where, 0);
    idle();
  }

  HeadlessPlatform platform;
  RecordingUiHost host;
  Lv2Panel* panel = nullptr;
};

TEST_F(Lv2PanelTest, OpensInTheHostWindowAndGivesItsSize) {
  open();
  EXPECT_EQ(window().parent(), kHostWindow);
  ASSERT_EQ(host.sizes.size(), 1u);
  EXPECT_EQ(host.sizes[0], std::make_pair(512, 316));
  EXPECT_EQ(idle(), 0);
  EXPECT_TRUE(host.events.empty());  // opening writes nothing
}

TEST_F(Lv2PanelTest, AKnobDragWritesSemitonesBetweenTouches) {
  open();
  // The Range knob (189, 48)-(290, 177) at 24 semitones: 160 pixels are its 48.
  press({240, 120});
  ASSERT_EQ(host.events.size(), 1u);
  EXPECT_EQ(host.events[0].kind, HostEvent::TouchOn);
  EXPECT_EQ(host.events[0].port, 2u);
  for (int row : {110, 100, 80, 60}) dragTo({240, row});
  release({240, 60});

  EXPECT_TRUE(host.bracketed(2));
  const std::vector<float> writes = host.writesTo(2);
  ASSERT_EQ(writes.size(), 4u);
  const int rows[] = {110, 100, 80, 60};
  for (size_t i = 0; i < writes.size(); ++i) {
    EXPECT_NEAR(writes[i], 24.0 + 48.0 * (120 - rows[i]) / 160.0, 1e-4) << i;
  }
  EXPECT_STREQ(panel->panel().knob(2)->shownText(), "42 s/ tones");
  for (const HostEvent& e : host.events) EXPECT_EQ(e.port, 2u);  // no other port was touched
}

TEST_F(Lv2PanelTest, WithoutTheTouchFeatureOnlyWritesGoOut) {
  open(false);
  press({350, 120});  // Speed, at 0.7 (about 0.297 Hz)
  dragTo({350, 40});  // half its range up: the top, +20 Hz
  release({350, 40});
  ASSERT_EQ(host.events.size(), 1u);
  EXPECT_EQ(host.events[0].kind, HostEvent::Write);
  EXPECT_EQ(host.events[0].port, 3u);
  EXPECT_FLOAT_EQ(host.events[0].value, 20.0f);
}

TEST_F(Lv2PanelTest, ASliderDragWritesDecibels) {
  open();
  // The wet handle's top is at row 91 for unity gain; grab it 4 rows down and pull.
  window().setPointer({56, 95}, MouseLeft);
  window().scriptPointer({{{56, 120}, MouseLeft}, {{56, 150}, MouseLeft}, {{56, 200}, MouseLeft}});
  window().queueButtonPress(1, {56, 95});
  idle();
  EXPECT_TRUE(host.bracketed(8));
  const std::vector<float> writes = host.writesTo(8);
  ASSERT_GE(writes.size(), 3u);
  // Handle top at row - 4; value 1 at the top row 58, 0 at 257; gain 1.2 x value.
  const float last = writes.back();
  EXPECT_NEAR(last, 20.0 * std::log10(1.2 * (1.0 - (200 - 4 - 58) / 199.0)), 1e-3);
  for (size_t i = 1; i < writes.size(); ++i) EXPECT_LE(writes[i], writes[i - 1]);
}

TEST_F(Lv2PanelTest, AMenuChoiceIsAGestureOfItsOwn) {
  open();
  platform.queuePopupChoice(3);  // "4 (best)"
  press({350, 239});
  release({350, 239});
  EXPECT_TRUE(host.bracketed(0));
  ASSERT_EQ(host.writesTo(0).size(), 1u);
  EXPECT_EQ(host.writesTo(0)[0], 4.0f);
}

TEST_F(Lv2PanelTest, ClosingInTheMiddleOfADragEndsTheTouch) {
  open();
  press({240, 120});
  dragTo({240, 100});
  delete panel;
  panel = nullptr;
  EXPECT_TRUE(host.bracketed(2));
}

TEST_F(Lv2PanelTest, PortEventsMoveTheControlsInTheirUnits) {
  open();
  struct Case {
    uint32_t port;
    float portValue;
    float parameter;
    const char* text;  // the knob's text, or null for a slider
  };
  const Case cases[] = {
      {1, 10.0f, 1.0f, "10"},          {2, 36.0f, 0.75f, "36 s/ tones"},
      {3, -20.0f, 0.0f, "-20 Hz"},     {3, 0.0f, 0.5f, "0 Hz"},
      {4, -1.0f, 0.0f, "-1"},          {5, 0.5f, 0.75f, "0.5"},
      {6, 90.0f, 1.0f, "90 %"},        {7, -90.0f, 0.0f, nullptr},
      {8, 0.0f, 1.0f / 1.2f, nullptr},
  };
  for (const Case& c : cases) {
    portEvent(c.port, c.portValue);
    EXPECT_NEAR(panel->parameterValue(int32_t(c.port)), c.parameter, 1e-6) << c.port;
    if (c.text != nullptr) {
      EXPECT_NEAR(panel->panel().knob(int32_t(c.port))->value(), c.parameter, 1e-6) << c.port;
      EXPECT_STREQ(panel->panel().knob(int32_t(c.port))->shownText(), c.text) << c.port;
    } else {
      EXPECT_NEAR(panel->panel().slider(int32_t(c.port))->value(), c.parameter, 1e-6) << c.port;
    }
  }
  portEvent(0, 3.0f);
  EXPECT_EQ(panel->panel().renderMenu()->currentIndex(nullptr), 2);
  EXPECT_TRUE(host.events.empty());  // the host's own values are not written back
}

TEST_F(Lv2PanelTest, OddPortEventsChangeNothing) {
  open();
  const float before = panel->panel().knob(2)->value();
  const float nan = NAN, inf = INFINITY, value = 12.0f;
  const double wide = 12.0;
  panel->portEvent(2, sizeof nan, 0, &nan);
  panel->portEvent(2, sizeof inf, 0, &inf);
  panel->portEvent(2, sizeof value, 7, &value);  // an atom or another protocol
  panel->portEvent(2, sizeof wide, 0, &wide);
  panel->portEvent(2, sizeof value, 0, nullptr);
  panel->portEvent(9, sizeof value, 0, &value);  // latency
  panel->portEvent(99, sizeof value, 0, &value);
  EXPECT_EQ(panel->panel().knob(2)->value(), before);
  EXPECT_EQ(panel->parameterValue(2), 0.5f);
  EXPECT_EQ(idle(), 0);
}

TEST_F(Lv2PanelTest, TheGrooveDisplayFollowsThePhasePort) {
  open();
  portEvent(1, 6.0f);
  portEvent(10, 3.25f);
  GrooveDisplayState s = panel->grooveDisplayState();
  EXPECT_EQ(s.grooveCount, 6);
  EXPECT_EQ(s.phase, 3.25f);
  const std::vector<uint32_t> before = window().pixels();
  portEvent(10, 0.75f);
  idle();
  EXPECT_NE(window().pixels(), before);  // the display turned
  // A phase beyond the count (the count dropped since the last run) stays in the cycle.
  portEvent(1, 2.0f);
  portEvent(10, 3.25f);
  s = panel->grooveDisplayState();
  EXPECT_EQ(s.grooveCount, 2);
  EXPECT_GE(s.phase, 0.0f);
  EXPECT_LT(s.phase, 2.0f);
}

// Motion Mode, Cycle Length and the timeline status sit after the audio
// ports, whose number the plug-in's build gives: the mono build's ports 14
// to 17, the stereo build's 15 to 18.
TEST_F(Lv2PanelTest, TheTimelinePortsFollowTheBuildsAudioPorts) {
  for (int32_t channels : {1, 2}) {
    SCOPED_TRACE(channels);
    delete panel;
    panel = nullptr;
    host.events.clear();
    open(true, channels);
    const uint32_t mode = channels == 1 ? 14 : 15, length = mode + 1, status = mode + 3;
    portEvent(mode - 1, 2.0f);  // an audio output: nothing
    EXPECT_EQ(panel->parameterValue(9), 0.0f);
    portEvent(mode, 2.0f);  // Tempo
    EXPECT_EQ(panel->parameterValue(9), 1.0f);
    portEvent(length, 12.0f);  // "1 bar" falling
    EXPECT_NEAR(panel->parameterValue(10), 12.0f / 33.0f, 1e-6);
    EXPECT_TRUE(host.events.empty());

    EXPECT_EQ(panel->timelineStatus(), TimelineStatus::Free);
    portEvent(status, 3.0f);
    EXPECT_EQ(panel->timelineStatus(), TimelineStatus::NoPosition);
    for (float odd : {4.0f, -1.0f, float(NAN)}) portEvent(status, odd);
    EXPECT_EQ(panel->timelineStatus(), TimelineStatus::NoPosition);
    portEvent(status, 1.0f);
    EXPECT_EQ(panel->timelineStatus(), TimelineStatus::Following);

    // An edit goes to the build's own port, in entries.
    panel->beginEdit(9);
    panel->performEdit(9, 0.5f);  // Song
    panel->endEdit(9);
    EXPECT_EQ(host.writesTo(mode), std::vector<float>{1.0f});
    EXPECT_TRUE(host.bracketed(mode));
    panel->performEdit(10, 1.0f);
    EXPECT_EQ(host.writesTo(length), std::vector<float>{33.0f});
  }
}

TEST_F(Lv2PanelTest, IdleAnswersOneOnceTheWindowIsGone) {
  open();
  EXPECT_EQ(idle(), 0);
  window().queueDestroy();
  EXPECT_EQ(idle(), 1);
  EXPECT_EQ(idle(), 1);
  portEvent(2, 12.0f);  // still safe
}

TEST_F(Lv2PanelTest, AParentThatIsGoneGivesNoPanel) {
  platform.markParentMissing(kHostWindow);
  Lv2UiHost services;
  services.write = &RecordingUiHost::write;
  services.controller = &host;
  panel = new Lv2Panel(services);
  EXPECT_FALSE(panel->open(kHostWindow));
}

}  // namespace
}  // namespace gyrelle::testing
