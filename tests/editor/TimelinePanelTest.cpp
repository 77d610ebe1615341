// The panel of a face that has Motion Mode and Cycle Length: the Speed
// knob's readout opens their menus and shows what drives the grooves'
// cycle; in Free mode the panel is the nine-parameter panel, pixel for
// pixel. And the nine-parameter (VST 2) panel offers none of it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "editor/KnobView.h"
#include "editor/MotionMenu.h"
#include "editor/PanelEditor.h"
#include "editor/PanelLayout.h"
#include "editor/PanelScale.h"
#include "editor/SpeedReadout.h"
#include "engine/ParameterTable.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/PixelDifferences.h"
#include "toolkit/PanelFonts.h"
#include "toolkit/PanelScaling.h"

namespace gyrelle::testing {
namespace {

constexpr uintptr_t kTimelineHostWindow = 0x4545;
constexpr PanelPoint kSpeedReadout{352, 165};  // the text strip under the Speed dial
constexpr PanelPoint kSpeedDial{350, 120};
const PanelRect kSpeedKnobRect{302, 48, 403, 177};
const PanelRect kSpeedReadoutRect{302, 149, 403, 177};

// A face with all eleven parameters, as VST 3 and CLAP present the effect:
// a write is stored and shown on the panel at once, every edit call is
// written down as the host would see it ("b9", "p9=0.5", "e9").
class TimelineFace : public PanelControls {
 public:
  int32_t parameterCount() const override { return kNumEffectParams; }
  float parameterValue(int32_t index) const override { return values[size_t(index)]; }
  void beginEdit(int32_t index) override { calls.push_back("b" + std::to_string(index)); }
  void performEdit(int32_t index, float value) override {
    calls.push_back("p" + std::to_string(index) + "=" + std::to_string(value));
    values[size_t(index)] = value;
    if (editor != nullptr) editor->parameterChanged(index, value);
  }
  void endEdit(int32_t index) override { calls.push_back("e" + std::to_string(index)); }
  GrooveDisplayState grooveDisplayState() const override { return grooves; }
  TimelineStatus timelineStatus() const override { return status; }
  void trackingIdle() override {}

  std::vector<float> values = [] {
    std::vector<float> v;
    for (const ParameterInfo& row : kParameterTable) v.push_back(row.defaultValue);
    return v;
  }();
  std::vector<std::string> calls;
  GrooveDisplayState grooves{4, 0.5f};
  TimelineStatus status = TimelineStatus::Free;
  PanelEditor* editor = nullptr;
};

std::string performed(int32_t index, float value) { return "p" + std::to_string(index) + "=" + std::to_string(value); }

float modeValue(MotionMode mode) { return valueFromPlain(kMotionMode, float(mode)); }
float lengthValue(int32_t entry) { return valueFromPlain(kCycleLength, float(entry)); }

// The timeline face's panel beside the VST 2 effect's (EditorTest's), both headless.
class TimelinePanel : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    face.editor = &timelinePanel;
  }
  void TearDown() override {
    timelinePanel.closeEditor();
    EditorTest::TearDown();
  }
  void openTimelinePanel() {
    ASSERT_EQ(timelinePanel.openEditor(reinterpret_cast<void*>(kTimelineHostWindow)), 1);
    timelinePanel.editorIdle();
    face.calls.clear();
  }
  HeadlessWindow& timelineWindow() { return *platform.window(timelinePanel.panelFrame()->window()); }
  KnobView& speedKnob() { return *timelinePanel.knob(kSpeed); }
  // A left click there; a panel that the click closed stays closed.
  void pressReadout(PanelPoint where = kSpeedReadout) {
    timelineWindow().setPointer(where, MouseLeft);
    timelineWindow().queueButtonPress(1, where);
    timelinePanel.editorIdle();
    if (!timelinePanel.windowAlive()) return;
    timelineWindow().setPointer(where, 0);
    timelinePanel.editorIdle();
  }
  // How many pixels differ inside `r` (edges inclusive) and outside it.
  static std::pair<int, int> differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                                         const PanelRect& r) {
    return pixelDifferences(a, b, 512, PixelBox{r.left, r.top, r.right, r.bottom});
  }

  TimelineFace face;
  PanelEditor timelinePanel{&face};
};

TEST(SpeedReadoutTexts, EachModeAndStatusShowsWhatDrivesTheCycle) {
  using S = TimelineStatus;
  struct Case {
    float speed;
    float mode;
    float length;
    S status;
    const char* text;
    bool withUnit;
  };
  const float free = modeValue(MotionMode::Free), song = modeValue(MotionMode::Song);
  const float tempo = modeValue(MotionMode::Tempo);
  const float oneBar = lengthValue(kDefaultCycleLength);
  const Case cases[] = {
      // Free: Speed's number whatever the status says.
      {0.75f, free, oneBar, S::Free, "0.613", true},
      {0.25f, free, oneBar, S::NoPosition, "-0.613", true},
      {0.5f, free, 0.0f, S::Following, "0", true},
      // Song: the mode's name before Speed's number, before and while following, and stopped.
      {0.75f, song, oneBar, S::Following, "Song 0.613", true},
      {0.75f, song, oneBar, S::Free, "Song 0.613", true},
      {0.0f, song, oneBar, S::Stopped, "Song -20", true},
      {0.75f, song, oneBar, S::NoPosition, "no position", false},
      // Tempo: the cycle's musical length.
      {0.75f, tempo, oneBar, S::Following, "1 bar", false},
      {0.75f, tempo, lengthValue(0), S::Stopped, "1/16T \u2193", false},
      {0.75f, tempo, lengthValue(13), S::Free, "2 bars \u2193", false},
      {0.75f, tempo, 1.0f, S::Following, "1/16T", false},
      {0.75f, tempo, oneBar, S::NoPosition, "no position", false},
      // Values no host should send still read as the nearest mode and length.
      {0.75f, std::nanf(""), oneBar, S::Following, "0.613", true},
      {0.75f, 7.0f, std::nanf(""), S::Following, "1/16T \u2193", false},
  };
  for (const Case& c : cases) {
    const SpeedReadout r = speedReadout(c.speed, c.mode, c.length, c.status);
    EXPECT_STREQ(r.text, c.text) << c.mode << " " << int(c.status);
    EXPECT_EQ(r.withUnit, c.withUnit) << c.text;
  }
}

// The knob draws its text centred in its value strip, in the 11-pixel face
// scaled with the panel: every text the readout can show leaves a pixel free
// on each side at every scale.
TEST(SpeedReadoutTexts, EveryTextFitsTheReadoutAtEveryScale) {
  std::vector<std::string> texts = {"no position", "Song -19.999 Hz", "Song -13.333 Hz", "-19.999 Hz"};
  for (const char* length : kCycleLengthNames) texts.emplace_back(length);
  const int32_t width = kSpeedReadoutRect.width();
  for (float scale : kPanelScales) {
    for (const std::string& text : texts) {
      const TextExtent e = measurePanelText(kFontArial11, scaledFontSize(11, scale), text.c_str());
      EXPECT_LE(e.width + 2, scaleToDevice(width, scale)) << text << " at " << scale;
    }
  }
}

TEST(SpeedReadoutMenu, CycleLengthRowsAreTheParametersOrderAroundASeparator) {
  const char* rows[kCycleLengthRows];
  cycleLengthMenuRows(rows);
  struct Case {
    int32_t row;
    int32_t entry;
    const char* text;
  };
  const Case cases[] = {{0, 0, "1/16T \u2193"}, {16, 16, "16 bars \u2193"}, {17, -1, "-"},
                        {18, 17, "16 bars"},     {22, 21, "1 bar"},          {34, 33, "1/16T"}};
  for (const Case& c : cases) {
    EXPECT_EQ(cycleLengthEntryAtRow(c.row), c.entry) << c.row;
    EXPECT_STREQ(rows[c.row], c.text) << c.row;
    if (c.entry >= 0) {
      EXPECT_EQ(cycleLengthRowOf(c.entry), c.row) << c.entry;
    }
  }
  EXPECT_EQ(cycleLengthEntryAtRow(-1), -1);
  EXPECT_EQ(cycleLengthEntryAtRow(kCycleLengthRows), -1);
  EXPECT_EQ(cycleLengthRowOf(-5), 0);
  EXPECT_EQ(cycleLengthRowOf(1000), kCycleLengthRows - 1);
}

TEST_F(TimelinePanel, InFreeModeThePanelIsTheNineParameterPanelPixelForPixel) {
  for (int32_t k = 0; k < kNumParams; ++k) face.values[size_t(k)] = effect->readParameter(k);
  face.grooves = static_cast<GuiEditor*>(effect->editor())->grooveDisplayState();
  face.status = TimelineStatus::NoPosition;  // Free mode pays no heed to it
  openPanel();
  openTimelinePanel();
  EXPECT_TRUE(timelinePanel.offersTimeline());
  EXPECT_EQ(timelineWindow().pixels(), window().pixels());
  // Speed from the host, in both.
  effect->writeParameter(kSpeed, 0.8f);
  idle();
  timelinePanel.parameterChanged(kSpeed, 0.8f);
  timelinePanel.editorIdle();
  EXPECT_STREQ(speedKnob().shownText(), "1.243 Hz");
  EXPECT_EQ(timelineWindow().pixels(), window().pixels());
}

// Host writes of the mode and the length, and the processor's status, change
// the Speed readout alone.
TEST_F(TimelinePanel, TheReadoutShowsWhatDrivesTheCycle) {
  face.values[kSpeed] = 0.75f;
  openTimelinePanel();
  const std::vector<uint32_t> freePixels = timelineWindow().pixels();
  EXPECT_STREQ(speedKnob().shownText(), "0.613 Hz");
  struct Case {
    MotionMode mode;
    int32_t length;
    TimelineStatus status;
    const char* shown;
  };
  const Case cases[] = {
      {MotionMode::Song, kDefaultCycleLength, TimelineStatus::Following, "Song 0.613 Hz"},
      {MotionMode::Song, kDefaultCycleLength, TimelineStatus::NoPosition, "no position"},
      {MotionMode::Tempo, kDefaultCycleLength, TimelineStatus::Following, "1 bar"},
      {MotionMode::Tempo, 13, TimelineStatus::Stopped, "2 bars \u2193"},
      {MotionMode::Tempo, 13, TimelineStatus::NoPosition, "no position"},
      {MotionMode::Free, 13, TimelineStatus::Free, "0.613 Hz"},
  };
  for (const Case& c : cases) {
    timelinePanel.parameterChanged(kMotionMode, modeValue(c.mode));
    timelinePanel.parameterChanged(kCycleLength, lengthValue(c.length));
    face.status = c.status;
    timelinePanel.editorIdle();
    EXPECT_STREQ(speedKnob().shownText(), c.shown);
    const auto [inside, outside] = differences(freePixels, timelineWindow().pixels(), kSpeedReadoutRect);
    EXPECT_EQ(outside, 0) << c.shown;
    EXPECT_EQ(inside > 0, c.mode != MotionMode::Free) << c.shown;
  }
  EXPECT_TRUE(face.calls.empty());  // the host's own writes are not echoed
}

TEST_F(TimelinePanel, TheReadoutsMenusWriteMotionModeAndCycleLengthAsGestures) {
  openTimelinePanel();
  std::vector<std::vector<std::string>> shown;
  std::vector<int32_t> checked;
  std::vector<int32_t> answers;
  platform.answerPopupsWith([&](const PanelPopupRequest& request) {
    shown.emplace_back(request.entries, request.entries + request.count);
    checked.push_back(request.checked);
    const int32_t answer = answers.empty() ? kPopupNone : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return answer;
  });
  const auto run = [&](std::vector<int32_t> choices) {
    shown.clear();
    checked.clear();
    face.calls.clear();
    answers = std::move(choices);
    pressReadout();
  };

  run({1});  // Song
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], (std::vector<std::string>{"Free", "Song", "Tempo"}));
  EXPECT_EQ(checked[0], 0);
  const PanelPoint origin = timelineWindow().screenOrigin();
  EXPECT_EQ(platform.lastPopupAt().h, origin.h + kSpeedReadoutRect.left);  // below the readout, as menus open
  EXPECT_EQ(platform.lastPopupAt().v, origin.v + kSpeedReadoutRect.bottom);
  EXPECT_EQ(face.calls, (std::vector<std::string>{"b9", performed(kMotionMode, 0.5f), "e9"}));
  EXPECT_STREQ(speedKnob().shownText(), "Song 0.297 Hz");  // Speed's default

  run({2, 21});  // Tempo, then "2 bars" (entry 20)
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(checked[0], 1);
  ASSERT_EQ(shown[1].size(), size_t(kCycleLengthRows));
  EXPECT_EQ(shown[1][0], "1/16T \u2193");
  EXPECT_EQ(shown[1][17], "-");
  EXPECT_EQ(shown[1][21], "2 bars");
  EXPECT_EQ(checked[1], 22);  // "1 bar", the default
  EXPECT_EQ(face.calls, (std::vector<std::string>{"b9", performed(kMotionMode, 1.0f), "e9", "b10",
                                                  performed(kCycleLength, lengthValue(20)), "e10"}));
  EXPECT_STREQ(speedKnob().shownText(), "2 bars");

  // Tempo again: the length menu shows the new length checked; the separator, or none, chooses nothing.
  for (const std::vector<int32_t>& choices : {std::vector<int32_t>{2, 17}, std::vector<int32_t>{2}}) {
    run(choices);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(checked[1], 21);
    EXPECT_EQ(face.calls, (std::vector<std::string>{"b9", performed(kMotionMode, 1.0f), "e9"}));
  }
  run({});  // the mode menu closed without a choice
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(face.calls.empty());
  run({0});  // back to Free: Speed's number again
  EXPECT_EQ(face.calls, (std::vector<std::string>{"b9", performed(kMotionMode, 0.0f), "e9"}));
  EXPECT_STREQ(speedKnob().shownText(), "0.297 Hz");

  // The dial itself still turns Speed, and opens no menu.
  run({});
  shown.clear();
  timelineWindow().setPointer(kSpeedDial, MouseLeft);
  timelineWindow().scriptPointer({{{350, 110}, MouseLeft}, {{350, 110}, 0}});
  timelineWindow().queueButtonPress(1, kSpeedDial);
  timelinePanel.editorIdle();
  timelinePanel.editorIdle();
  EXPECT_TRUE(shown.empty());
  ASSERT_GE(face.calls.size(), 3u);
  EXPECT_EQ(face.calls.front(), "b3");
  EXPECT_EQ(face.calls.back(), "e3");
  platform.answerPopupsWith(nullptr);
}

// A host may close the panel from inside the popup's loop (its idle, a
// Windows host's own messages): the choice then writes nothing.
TEST_F(TimelinePanel, APanelClosedWhileTheMenuIsOpenWritesNothing) {
  openTimelinePanel();
  for (int32_t firstAnswer : {1, 2}) {
    int32_t popups = 0;
    platform.answerPopupsWith([&](const PanelPopupRequest&) {
      if (++popups == firstAnswer) timelinePanel.closeEditor();
      return popups == 1 ? 2 : 20;
    });
    pressReadout();
    EXPECT_EQ(popups, firstAnswer) << firstAnswer;
    EXPECT_EQ(face.calls, firstAnswer == 1 ? std::vector<std::string>{}
                                           : (std::vector<std::string>{"b9", performed(kMotionMode, 1.0f), "e9"}));
    platform.answerPopupsWith(nullptr);
    openTimelinePanel();  // finishes the close, and opens anew
    EXPECT_TRUE(timelinePanel.isOpen());
  }
}

TEST_F(TimelinePanel, WritesFromOtherThreadsReachTheReadoutAtTheNextIdle) {
  openTimelinePanel();
  std::thread host([&] {
    timelinePanel.parameterChanged(kMotionMode, 1.0f);
    timelinePanel.parameterChanged(kCycleLength, lengthValue(5));
  });
  host.join();
  EXPECT_STREQ(speedKnob().shownText(), "0.297 Hz");
  timelinePanel.showHandedOver();
  EXPECT_STREQ(speedKnob().shownText(), "1/4T \u2193");
}

// The VST 2 face has the nine parameters alone: a press on Speed's readout
// turns the knob, and the two others, which it never sends, change nothing.
TEST_F(EditorTest, TheNineParameterPanelOffersNoTimeline) {
  openPanel();
  EXPECT_FALSE(editor->offersTimeline());
  EXPECT_FALSE(editor->knob(kSpeed)->hasReadoutMenu());
  const std::vector<uint32_t> before = window().pixels();
  window().setPointer(kSpeedReadout, MouseLeft);
  window().scriptPointer({{{352, 155}, MouseLeft}, {{352, 155}, 0}});
  window().queueButtonPress(1, kSpeedReadout);
  idle();
  idle();
  EXPECT_EQ(platform.popupCount(), 0);
  const float speedDefault = kParameterTable[kSpeed].defaultValue;
  EXPECT_FLOAT_EQ(effect->readParameter(kSpeed), speedDefault + 10.0f / 160.0f);
  effect->writeParameter(kSpeed, speedDefault);
  idle();
  EXPECT_EQ(window().pixels(), before);
  for (int32_t index : {int32_t(kMotionMode), int32_t(kCycleLength), kNumEffectParams, -1, 1 << 30}) {
    EXPECT_TRUE(editor->parameterChanged(index, 1.0f)) << index;
    std::thread([&] { editor->parameterChanged(index, 0.0f); }).join();
  }
  editor->showHandedOver();
  idle();
  EXPECT_STREQ(editor->knob(kSpeed)->shownText(), "0.297 Hz");
  EXPECT_EQ(window().pixels(), before);
}

}  // namespace
}  // namespace gyrelle::testing
