// What the open panel sends to its window: nothing for an idle in which
// nothing changed, no more than a widget's rectangle when one widget
// changes, and at most 60 animation frames a second whatever the host's
// idle rate.
#include <gtest/gtest.h>

#include <vector>

#include "editor/GrooveDisplay.h"
#include "editor/KnobView.h"
#include "tests/editor/EditorFixture.h"
#include "toolkit/VerticalSlider.h"

namespace gyrelle::testing {
namespace {

bool inside(const PanelRect& inner, const PanelRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

class PanelEconomyTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    effect->writeParameter(3, 0.8f);  // Speed 0.8: the grooves turn visibly every block
    openPanel();
  }

  // The audio the host has played up to `ms` milliseconds, in 512-sample blocks.
  void playUntil(double ms) {
    std::vector<float> in(512, 0.0f), left(512), right(512);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {left.data(), right.data()};
    while (double(played_) * 1000.0 / 44100.0 < ms) {
      effect->processReplace(ins, outs, 512);
      played_ += 512;
    }
  }

  // Idles at `rate` Hz for one second of the platform's clock, the audio
  // keeping pace; answers how many times the window was presented to.
  int32_t presentsInASecondAt(double rate) {
    const int32_t before = window().presentCount();
    const int32_t idles = int32_t(rate);
    for (int32_t i = 0; i < idles; ++i) {
      const double ms = startMs_ + double(i) * 1000.0 / rate;
      playUntil(ms);
      platform.setTicks(uint32_t(ms));
      idle();
    }
    startMs_ += 1000.0;
    return window().presentCount() - before;
  }

  int64_t played_ = 0;
  double startMs_ = 1000.0;
};

TEST_F(PanelEconomyTest, AnIdleInWhichNothingChangedPresentsNothing) {
  idle();
  const int32_t presents = window().presentCount();
  const int64_t pixels = window().presentedPixels();
  for (int i = 0; i < 5; ++i) {
    platform.setTicks(uint32_t(100 * (i + 1)));
    idle();
  }
  EXPECT_EQ(window().presentCount(), presents);
  EXPECT_EQ(window().presentedPixels(), pixels);
}

// An animation frame presents a part of the display, the part that moved.
TEST_F(PanelEconomyTest, AGrooveFramePresentsOnlyWithinTheDisplay) {
  const PanelRect display = editor->grooveDisplay()->rect;
  for (int frame = 1; frame <= 5; ++frame) {
    playUntil(40.0 * frame);
    platform.setTicks(uint32_t(1000 + 40 * frame));
    const int32_t presents = window().presentCount();
    const int64_t pixels = window().presentedPixels();
    idle();
    ASSERT_EQ(window().presentCount(), presents + 1) << frame;
    EXPECT_TRUE(inside(window().lastPresented(), display)) << frame;
    const int64_t sent = window().presentedPixels() - pixels;
    EXPECT_GT(sent, 0) << frame;
    EXPECT_LT(sent, int64_t(display.width()) * display.height()) << frame;
  }
}

// A host's write shows in its own widget, and only there (Speed, dry and
// wet: the display draws from the other knobs' parameters too).
TEST_F(PanelEconomyTest, AParameterChangePresentsOnlyItsWidget) {
  struct Case {
    int32_t index;
    float value;
  };
  for (const Case c : {Case{3, 0.3f}, Case{3, 0.9f}, Case{7, 1.0f}, Case{8, 0.2f}}) {
    SCOPED_TRACE(c.index);
    const PanelRect widget = c.index <= PanelEditor::kKnobs ? editor->knob(c.index)->rect : editor->slider(c.index)->rect;
    const int32_t presents = window().presentCount();
    effect->writeParameter(c.index, c.value);
    idle();  // a slider shows in the next refresh pass, a knob at once
    ASSERT_EQ(window().presentCount(), presents + 1);
    EXPECT_TRUE(inside(window().lastPresented(), widget));
    idle();
    EXPECT_EQ(window().presentCount(), presents + 1);
  }
}

// The grooves move with the audio, so every idle could draw a frame: up to
// 60 Hz each idle does, a faster host gets no more than 60 a second.
TEST_F(PanelEconomyTest, TheAnimationDrawsAtMostSixtyFramesASecond) {
  struct Case {
    double rate;
    int32_t least, most;
  };
  for (const Case c : {Case{30, 29, 30}, Case{60, 58, 60}, Case{100, 50, 61}, Case{144, 55, 61},
                       Case{250, 55, 61}}) {
    SCOPED_TRACE(c.rate);
    const int32_t frames = presentsInASecondAt(c.rate);
    EXPECT_GE(frames, c.least);
    EXPECT_LE(frames, c.most);
  }
}

}  // namespace
}  // namespace gyrelle::testing
