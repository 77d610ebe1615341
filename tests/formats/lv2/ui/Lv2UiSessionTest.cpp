// A whole LV2 session under Xvfb: the DSP library run by lilv and the panel's
// UI in the same host, the host passing control port values between them as
// LV2 hosts do. The grooves' phase the DSP reports turns the panel's display,
// the panel's edits reach the DSP's ports in their units, and what drives the
// cycle, as the DSP's status port says, shows on the panel.
#include <cmath>
#include <string>
#include <thread>

#include "tests/formats/lv2/ui/UiHostFixture.h"
#include "tests/support/LilvHost.h"
#include "tests/support/PixelDifferences.h"

namespace gyrelle::testing {
namespace {

constexpr const char* kSymbols[] = {"render_level", "grooves",     "range",       "speed",
                                    "pitch_bias",   "volume_bias", "loudest_pitch", "dry_level",
                                    "wet_level",    "motion_mode", "cycle_length"};
constexpr uint32_t kPhasePort = 10;
constexpr uint32_t kBlock = 512;

class Lv2UiSession : public Lv2UiX11 {
 protected:
  // The host's UI loop: every control port's value to the UI, the outputs among them.
  void tellUi() {
    for (const char* symbol : kSymbols) portEvent(dsp.portIndex(symbol), dsp.control(dsp.portIndex(symbol)));
    portEvent(kPhasePort, dsp.control(kPhasePort));
    portEvent(dsp.portIndex("timeline_status"), dsp.control(dsp.portIndex("timeline_status")));
  }
  // The UI's writes to the DSP's ports, applied at its next run.
  void applyWrites() {
    for (; applied < host.events.size(); ++applied) {
      const HostEvent& e = host.events[applied];
      if (e.kind != HostEvent::Write) continue;
      for (const char* symbol : kSymbols) {
        if (dsp.portIndex(symbol) == e.port) dsp.setControl(symbol, e.value);
      }
    }
  }
  void runFor(int blocks) {
    float* in[] = {input.data()};
    float* out[] = {left.data(), right.data()};
    for (int b = 0; b < blocks; ++b) {
      for (uint32_t i = 0; i < kBlock; ++i) input[i] = 0.25f * std::sin(0.05f * float(frames++));
      dsp.runBlock(in, out, kBlock);
    }
  }

  LilvBundle bundle;
  LilvEffect dsp{bundle, kMono, 48000.0};
  std::vector<float> input = std::vector<float>(kBlock), left = std::vector<float>(kBlock),
                     right = std::vector<float>(kBlock);
  size_t applied = 0;
  uint64_t frames = 0;
};

TEST_F(Lv2UiSession, TheDspsPhaseTurnsTheDisplayAndPanelEditsReachTheDsp) {
  ASSERT_TRUE(dsp.valid());
  dsp.setControl("speed", 5.0f);
  dsp.activate();
  handle = instantiate(top);
  ASSERT_NE(handle, nullptr);
  tellUi();
  moveTo(300, 300);
  const std::vector<uint32_t> still = settledRead();

  runFor(47);  // half a second
  const float phase = dsp.control(kPhasePort);
  EXPECT_GT(phase, 0.0f);
  EXPECT_LT(phase, 4.0f);  // four grooves by default
  tellUi();
  const std::vector<uint32_t> turned = settledRead();
  const auto [inDisplay, outside] = differences(still, turned, 415, 47, 500, 270);
  EXPECT_GT(inDisplay, 20);
  EXPECT_EQ(outside, 0);

  // A drag of 60 pixels up on the Range knob: 24 + 18 semitones, in the DSP's port.
  moveTo(240, 120);
  press();
  idleFor(5);
  moveTo(240, 60);
  idleFor(5);
  release();
  idleFor(5);
  applyWrites();
  runFor(1);
  EXPECT_FLOAT_EQ(dsp.control(2), 42.0f);
  tellUi();  // the host's echo of the value moves nothing further
  idleFor(3);
  EXPECT_EQ(applied, host.events.size());
  dsp.deactivate();
}

// A press on Speed's readout opens the Motion Mode menu; "Song" reaches the
// DSP's motion_mode port (after the mono build's audio ports) as one
// gesture. The DSP, given no song position (the host sends no transport),
// says so on its status port, and the readout, told of it, shows it.
TEST_F(Lv2UiSession, TheReadoutChoosesSongAndShowsThatTheHostGivesNoPosition) {
  ASSERT_TRUE(dsp.valid());
  dsp.activate();
  handle = instantiate(top);
  ASSERT_NE(handle, nullptr);
  runFor(1);
  tellUi();
  moveTo(300, 300);
  const std::vector<uint32_t> freeMode = settledRead();
  const uint32_t modePort = dsp.portIndex("motion_mode");
  EXPECT_EQ(modePort, 14u);
  // "Song", the second entry of the popup, whose top-left corner is the readout's bottom-left one.
  std::thread user([] { EXPECT_TRUE(clickInPopup(kLeft + 330, kTop + 177 + 2 + 18 + 9)); });
  moveTo(352, 165);
  press();
  release();
  for (int i = 0; i < 300 && host.writesTo(modePort).empty(); ++i) idleFor(1);
  user.join();
  EXPECT_EQ(host.writesTo(modePort), std::vector<float>{1.0f});
  EXPECT_TRUE(host.bracketed(modePort));
  moveTo(300, 300);
  const std::vector<uint32_t> songMode = settledRead();
  auto [inReadout, elsewhere] = differences(freeMode, songMode, 302, 149, 403, 177);
  EXPECT_GT(inReadout, 20);
  EXPECT_EQ(elsewhere, 0);

  applyWrites();
  runFor(4);
  EXPECT_EQ(dsp.control(dsp.portIndex("motion_mode")), 1.0f);
  EXPECT_EQ(dsp.control(dsp.portIndex("timeline_status")), 3.0f);  // no position
  tellUi();
  const std::vector<uint32_t> noPosition = settledRead();
  // The groove display moved with the audio: only the Speed readout and it may differ.
  const PixelBox grooveDisplay{415, 47, 500, 270};
  const auto [readout, others] = pixelDifferences(songMode, noPosition, kW, PixelBox{302, 149, 403, 177}, &grooveDisplay);
  EXPECT_GT(readout, 20);
  EXPECT_EQ(others, 0);
  dsp.deactivate();
}

}  // namespace
}  // namespace gyrelle::testing
