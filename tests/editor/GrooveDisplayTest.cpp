// The groove display: the ladder's geometry from Range, its ends, and its
// redraw when the grooves turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "editor/GrooveDisplay.h"
#include "tests/editor/EditorFixture.h"

namespace gyrelle::testing {
namespace {

constexpr uint32_t kGreenPixel = 0x00FF00;

TEST_F(EditorTest, RangeZeroLaysTheLadderOnTheCentreRow) {
  effect->writeParameter(2, 0.0f);
  openPanel();
  idle();
  GrooveDisplay* display = editor->grooveDisplay();
  ASSERT_EQ(display->rect.width(), 85);
  ASSERT_EQ(display->rect.height(), 223);
  for (int i = 0; i < GrooveDisplay::kRungs; ++i) {
    EXPECT_LE(std::abs(display->frontPoints()[i].v - 111), 12) << i;
    EXPECT_EQ(display->frontPoints()[i].v - 111, 111 - display->backPoints()[i].v) << i;
  }
  // Both ends meet on the vertical centre line.
  for (int i : {0, GrooveDisplay::kRungs - 1}) {
    EXPECT_EQ(display->frontPoints()[i].h, 42);
    EXPECT_EQ(display->frontPoints()[i].v, 111);
    EXPECT_EQ(display->backPoints()[i].h, 42);
  }
  const PanelRect r = display->rect;
  EXPECT_EQ(pixel(r.left + 42, r.top + 180), kGreenPixel);  // the stem up from the bottom centre
  EXPECT_EQ(pixel(r.left + 42, r.top + 40), kGreenPixel);   // the stem down from the top centre
  EXPECT_EQ(pixel(r.left + 5, r.top + 5), 0u);
}

TEST_F(EditorTest, RangeOneSpansNinetyPercentOfTheHeight) {
  effect->writeParameter(2, 1.0f);
  openPanel();
  idle();
  GrooveDisplay* display = editor->grooveDisplay();
  EXPECT_EQ(display->frontPoints()[0].v, 211);
  EXPECT_EQ(display->frontPoints()[GrooveDisplay::kRungs - 1].v, 11);
  EXPECT_EQ(display->frontPoints()[0].h, 42);
  // Away from the ends the rungs are wide: the fade is loudest there.
  int widest = 0;
  for (int i = 0; i < GrooveDisplay::kRungs; ++i)
    widest = std::max(widest, std::abs(display->frontPoints()[i].h - display->backPoints()[i].h));
  EXPECT_GT(widest, 40);
  const PanelRect r = display->rect;
  EXPECT_EQ(pixel(r.left + 42, r.top + 216), kGreenPixel);
}

// The picture follows the grooves: an idle after they turned redraws it,
// and idles draw nothing while they and the parameters it shows stay put.
TEST_F(EditorTest, TheDisplayRedrawsWhenTheGroovesTurnAndOnlyThen) {
  openPanel();
  idle();
  GrooveDisplay* display = editor->grooveDisplay();
  const PanelPoint before = display->frontPoints()[12];
  const int32_t presented = window().presentCount();
  idle();
  EXPECT_EQ(window().presentCount(), presented);

  // Half a second of audio at the default speed turns the ladder visibly.
  std::vector<float> in(512, 0.0f), left(512), right(512);
  float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {left.data(), right.data()};
  for (int block = 0; block < 44; ++block) effect->processReplace(ins, outs, 512);
  idle();
  EXPECT_EQ(window().presentCount(), presented + 1);
  const PanelRect shown = window().lastPresented();
  const PanelRect r = display->rect;
  EXPECT_TRUE(shown.left >= r.left && shown.top >= r.top && shown.right <= r.right + 1 &&
              shown.bottom <= r.bottom + 1);
  EXPECT_NE(display->frontPoints()[12].h, before.h);
  idle();
  EXPECT_EQ(window().presentCount(), presented + 1);
}

TEST(GrooveDisplayAlone, WithoutAnEngineItStaysBlack) {
  PanelSurface surface(100, 100, 0x123456);
  Canvas canvas(nullptr, &surface, nullptr);
  GrooveDisplay display(PanelRect{10, 10, 40, 60}, nullptr, nullptr);
  display.draw(canvas);
  EXPECT_EQ(surface.pixel(20, 30), 0u);
  EXPECT_EQ(surface.pixel(5, 5), 0x123456u);
}

}  // namespace
}  // namespace gyrelle::testing
