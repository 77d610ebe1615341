// The panel at every supported scale: its size, that it draws sharp (no
// blended or stretched pixels), that the whole panel at scale 2 is the
// committed reference picture, and that drags and presses work in panel
// units whatever the scale.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "editor/KnobView.h"
#include "editor/PanelScale.h"
#include "tests/editor/EditorFixture.h"
#include "toolkit/PanelBitmap.h"
#include "toolkit/PanelScaling.h"
#include "toolkit/VerticalSlider.h"
#include "tools/panel/PanelSnapshot.h"

namespace gyrelle::testing {
namespace {

// The device pixel where panel unit `units` begins: units * scale rounded
// half up, written out here rather than taken from the code under test.
int32_t dev(int32_t units, float scale) { return int32_t(std::floor(double(units) * scale + 0.5)); }

struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

TEST(PanelScale, SnappingSizesAndFitting) {
  struct Snap {
    float requested, snapped;
  };
  for (const Snap& c : {Snap{std::nanf(""), 1}, Snap{-2, 1}, Snap{0, 1}, Snap{INFINITY, 1}, Snap{-INFINITY, 1},
                        Snap{0.5f, 1}, Snap{1.1f, 1}, Snap{1.125f, 1.25f}, Snap{1.3f, 1.25f}, Snap{1.6f, 1.5f},
                        Snap{1.9f, 2}, Snap{2.2f, 2}, Snap{2.25f, 2.5f}, Snap{2.74f, 2.5f}, Snap{2.8f, 3},
                        Snap{3.5f, 3}, Snap{1e30f, 3}}) {
    EXPECT_EQ(snapPanelScale(c.requested), c.snapped) << c.requested;
  }
  struct Size {
    float scale;
    int width, height;
  };
  for (const Size& c : {Size{1, 512, 316}, Size{1.25f, 640, 395}, Size{1.5f, 768, 474}, Size{1.75f, 896, 553},
                        Size{2, 1024, 632}, Size{2.5f, 1280, 790}, Size{3, 1536, 948}, Size{1.9f, 1024, 632}}) {
    const PanelPixelSize size = panelPixelSize(c.scale);
    EXPECT_EQ(size.width, c.width) << c.scale;
    EXPECT_EQ(size.height, c.height) << c.scale;
  }
  EXPECT_EQ(panelScaleForSize(1024, 632), 2.0f);
  EXPECT_EQ(panelScaleForSize(1023, 632), 1.75f);
  EXPECT_EQ(panelScaleForSize(5000, 632), 2.0f);  // the aspect stays: the height limits
  EXPECT_EQ(panelScaleForSize(100, 100), 1.0f);
  EXPECT_EQ(panelScaleForSize(-1, 0), 1.0f);
  EXPECT_EQ(panelScaleForSize(100000, 100000), 3.0f);
}

TEST(PanelScale, DevicePixelsFallInTheUnitThatCoversThem) {
  for (float scale : kPanelScales) {
    for (int32_t units = -40; units <= 600; ++units) {
      ASSERT_EQ(scaleToDevice(units, scale), dev(units, scale)) << scale << " " << units;
      for (int32_t pixel = dev(units, scale); pixel < dev(units + 1, scale); ++pixel) {
        ASSERT_EQ(scaleToPanel(pixel, scale), units) << scale << " " << pixel;
      }
    }
  }
}

class ScaledPanel : public EditorTest {
 protected:
  // Opens (or reopens) the panel at `scale` and answers what it shows.
  Picture openAt(float scale) {
    if (editor->isOpen()) editor->closeEditor();
    editor->setScaleFactor(scale);
    openPanel();
    idle();
    return shown();
  }
  Picture shown() {
    Picture p;
    p.width = window().width();
    p.height = window().height();
    p.pixels = window().pixels();
    return p;
  }
  PanelPoint device(PanelPoint p) const {
    return PanelPoint{dev(p.h, editor->scaleFactor()), dev(p.v, editor->scaleFactor())};
  }
};

// The colours inside panel rectangle r of a picture drawn at `scale`.
std::set<uint32_t> coloursIn(const Picture& p, const PanelRect& r, float scale) {
  std::set<uint32_t> colours;
  for (int32_t y = dev(r.top, scale); y < dev(r.bottom, scale); ++y) {
    for (int32_t x = dev(r.left, scale); x < dev(r.right, scale); ++x) colours.insert(p.at(x, y));
  }
  return colours;
}

// Of the pixels along colour edges inside r (a pixel whose left and right
// neighbours differ), the share that is neither neighbour's colour: a
// blurred or smoothed edge is made of such in-between pixels.
double inBetweenShare(const Picture& p, const PanelRect& r, float scale) {
  int edges = 0, inBetween = 0;
  for (int32_t y = dev(r.top, scale); y < dev(r.bottom, scale); ++y) {
    for (int32_t x = dev(r.left, scale) + 1; x + 1 < dev(r.right, scale); ++x) {
      const uint32_t a = p.at(x - 1, y), b = p.at(x, y), c = p.at(x + 1, y);
      if (a == c) continue;
      ++edges;
      inBetween += b != a && b != c;
    }
  }
  return edges == 0 ? 0.0 : double(inBetween) / edges;
}

// Of the aligned scale x scale blocks inside r, how many hold more than one
// colour: none when a scale-1 picture was merely enlarged.
int mixedBlocks(const Picture& p, const PanelRect& r, int scale) {
  int mixed = 0;
  for (int32_t by = r.top; by < r.bottom; ++by) {
    for (int32_t bx = r.left; bx < r.right; ++bx) {
      const uint32_t first = p.at(bx * scale, by * scale);
      bool same = true;
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) same = same && p.at(bx * scale + dx, by * scale + dy) == first;
      mixed += !same;
    }
  }
  return mixed;
}

TEST_F(ScaledPanel, EveryScaleIsThePanelSizeTimesTheScaleAndDrawsSharp) {
  const Picture one = openAt(1.0f);
  ASSERT_EQ(one.width, 512);
  // The shipped face, whose wells show through around each knob's pie.
  const PanelSurface* face = editor->backgroundPicture()->picture();
  ASSERT_NE(face, nullptr);
  const Picture shipped{face->width(), face->height(), face->pixelVector()};
  for (float scale : kPanelScales) {
    SCOPED_TRACE(scale);
    const Picture p = openAt(scale);
    EXPECT_EQ(p.width, int32_t(std::lround(512.0 * scale)));
    EXPECT_EQ(p.height, int32_t(std::lround(316.0 * scale)));
    for (int32_t tag = 1; tag <= PanelEditor::kKnobs; ++tag) {
      const PanelRect r = editor->knob(tag)->rect;
      // Pies, needles, captions and value texts use only the colours they
      // use at scale 1, over the colours of the face's well: nothing is blended.
      std::set<uint32_t> base = coloursIn(one, r, 1.0f);
      for (uint32_t c : coloursIn(shipped, r, 1.0f)) base.insert(c);
      for (uint32_t c : coloursIn(p, r, scale)) EXPECT_EQ(base.count(c), 1u) << std::hex << c << " knob " << tag;
      // The edges are as hard as at scale 1.
      EXPECT_LE(inBetweenShare(p, r, scale), inBetweenShare(one, r, 1.0f) + 0.01) << "knob " << tag;
      // And at whole scales the shapes and letters are drawn anew, not enlarged.
      if (scale == std::floor(scale) && scale > 1.0f) {
        EXPECT_GT(mixedBlocks(p, r, int(scale)), 50) << tag;
      }
    }
  }
}

TEST_F(ScaledPanel, ChangingTheScaleWhileOpenResizesAndRedrawsTheSameWindow) {
  openAt(1.0f);
  const uintptr_t id = editor->panelWindow();
  editor->setScaleFactor(2.0f);
  EXPECT_EQ(editor->panelWindow(), id);
  EXPECT_EQ(editor->scaleFactor(), 2.0f);
  idle();
  const Picture live = shown();
  const Picture fresh = openAt(2.0f);
  ASSERT_EQ(live.width, 1024);
  ASSERT_EQ(live.height, 632);
  EXPECT_TRUE(live.pixels == fresh.pixels);
  // The VST 2 rectangle follows the scale.
  ERect* rect = nullptr;
  ASSERT_EQ(effect->dispatch(effEditGetRect, 0, 0, &rect, 0.0f), 1);
  EXPECT_EQ(rect->right, 1024);
  EXPECT_EQ(rect->bottom, 632);
  // Unsupported requests snap; NaN is 1.
  editor->setScaleFactor(std::nanf(""));
  EXPECT_EQ(window().width(), 512);
  editor->setScaleFactor(1.8f);
  EXPECT_EQ(window().width(), 896);
}

TEST_F(ScaledPanel, TheWholePanelAtScaleTwoIsTheReferencePicture) {
  // As gyrelle-panel --scale 2 draws it, after a second of the test tone.
  delete effect;  // snapshotPanel brings its own platform
  usePanelPlatformForTesting(nullptr);
  effect = new GrooveEffect(&recordingHost, kMonoBuild);
  const PanelPicture got = snapshotPanel(*effect, PanelPage::Controls, 1.0f, 2.0f);
  usePanelPlatformForTesting(&platform);
  PanelPicture expected;
  const std::string fixture = std::string(GYRELLE_SOURCE_DIR) + "/tests/fixtures/panel/panel-scale2.png";
  ASSERT_TRUE(readPng(fixture, expected)) << fixture;
  ASSERT_EQ(got.width, expected.width);
  ASSERT_EQ(got.height, expected.height);
  int differing = 0;
  for (size_t i = 0; i < got.pixels.size(); ++i) differing += got.pixels[i] != expected.pixels[i];
  EXPECT_EQ(differing, 0);
}

// 160 panel units are a knob's whole range at every scale: 80 units up
// from the press add half of it.
TEST_F(ScaledPanel, AKnobDragCoversTheSameRangeInPanelUnits) {
  for (float scale : {1.25f, 2.0f, 3.0f}) {
    SCOPED_TRACE(scale);
    openAt(scale);
    effect->writeParameter(3, 0.2f);
    const int32_t column = editor->knob(3)->rect.left + 50;
    window().setPointer(device({column, 100}), MouseLeft);
    window().queueButtonPress(1, device({column, 100}));
    idle();
    ASSERT_TRUE(editor->knob(3)->isDragging());
    for (const auto& [row, value] : {std::pair{60, 0.45f}, std::pair{20, 0.7f}, std::pair{0, 0.825f}}) {
      window().setPointer(device({column, row}), MouseLeft);
      idle();
      EXPECT_FLOAT_EQ(effect->readParameter(3), value) << row;
    }
    window().setPointer(device({column, 10}), 0);
    idle();
  }
}

TEST_F(ScaledPanel, ASliderDragEndsWhereItDoesAtScaleOne) {
  int32_t endAtOne = -1;
  float valueAtOne = -1.0f;
  for (float scale : {1.0f, 1.5f, 2.0f}) {
    SCOPED_TRACE(scale);
    openAt(scale);
    effect->writeParameter(8, 0.8f);
    idle();
    VerticalSlider* wet = editor->slider(8);
    const int32_t grab = wet->handleTop();
    window().setPointer(device({56, grab}), MouseLeft);
    window().scriptPointer({{device({56, grab + 30}), MouseLeft}, {device({56, grab + 60}), MouseLeft},
                            {device({56, grab + 60}), 0}});
    window().queueButtonPress(1, device({56, grab}));
    idle();
    idle();
    if (scale == 1.0f) {
      endAtOne = wet->handleTop();
      valueAtOne = effect->readParameter(8);
      EXPECT_NEAR(endAtOne, grab + 60, 1);
    }
    EXPECT_EQ(wet->handleTop(), endAtOne);
    EXPECT_FLOAT_EQ(effect->readParameter(8), valueAtOne);
  }
}

}  // namespace
}  // namespace gyrelle::testing
