// The canvas on surfaces of other scales: straight shapes cover exactly
// the device pixels of their panel units, offscreen memories line up with
// the window at fractional scales, and absurd coordinates stay harmless.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>

#include "toolkit/Canvas.h"
#include "toolkit/PanelBitmap.h"

namespace gyrelle::testing {
namespace {

// Panel unit u begins at device pixel round(u * scale), written out here.
int32_t dev(int32_t units, float scale) { return int32_t(std::floor(double(units) * scale + 0.5)); }

// The pixels of a surface that are not black, where nothing had been drawn.
int drawnPixels(const PanelSurface& surface) {
  int drawn = 0;
  for (int32_t y = 0; y < surface.height(); ++y)
    for (int32_t x = 0; x < surface.width(); ++x) drawn += surface.pixel(x, y) != 0;
  return drawn;
}

int differingPixels(const PanelSurface& a, const PanelSurface& b) {
  int differing = 0;
  for (int32_t y = 0; y < a.height(); ++y)
    for (int32_t x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  return differing;
}

// A black 60 x 60 surface at scale 3 after `draw`, in white, lines in `style`.
std::unique_ptr<PanelSurface> drawnAtScale3(int32_t style, const std::function<void(Canvas&)>& draw) {
  auto surface = std::make_unique<PanelSurface>(60, 60);
  surface->setScale(3.0f);
  Canvas c(nullptr, surface.get(), nullptr);
  c.setPenColour(ColourWhite);
  c.setFillColour(ColourWhite);
  c.setLineStyle(style);
  draw(c);
  return surface;
}

// The line from (from, from) to (to, to).
std::function<void(Canvas&)> diagonal(int32_t from, int32_t to) {
  return [from, to](Canvas& c) {
    c.movePenTo(PanelPoint{from, from});
    c.drawLineTo(PanelPoint{to, to});
  };
}

// Straight lines (solid and dotted), outlines and boxes: at any scale each
// panel unit's device pixels take the colour the unit has at scale 1.
TEST(ScaledCanvas, StraightShapesCoverTheDevicePixelsOfTheirUnits) {
  auto draw = [](Canvas& c) {
    c.setFillColour(ColourRed);
    c.fillInnerRect(PanelRect{2, 3, 17, 12});
    c.setPenColour(ColourGreen);
    c.outlineRect(PanelRect{1, 1, 20, 14});
    c.setLineStyle(LineDotted);
    c.movePenTo(PanelPoint{0, 16});
    c.drawLineTo(PanelPoint{23, 16});  // the dots continue round the corner
    c.drawLineTo(PanelPoint{23, 2});
  };
  PanelSurface one(24, 18);
  {
    Canvas c(nullptr, &one, nullptr);
    draw(c);
  }
  for (float scale : {1.25f, 1.5f, 1.75f, 2.0f, 2.5f, 3.0f}) {
    SCOPED_TRACE(scale);
    PanelSurface scaled(dev(24, scale), dev(18, scale));
    scaled.setScale(scale);
    {
      Canvas c(nullptr, &scaled, nullptr);
      draw(c);
    }
    int wrong = 0;
    for (int32_t v = 0; v < 18; ++v)
      for (int32_t h = 0; h < 24; ++h)
        for (int32_t y = dev(v, scale); y < dev(v + 1, scale); ++y)
          for (int32_t x = dev(h, scale); x < dev(h + 1, scale); ++x) wrong += scaled.pixel(x, y) != one.pixel(h, v);
    EXPECT_EQ(wrong, 0);
  }
}

// A widget's offscreen memory at 1.25 starts at the widget's corner: it has
// the device pixels the widget covers, and its picture lands on them.
TEST(ScaledCanvas, AnOffscreenMemoryCoversItsWidgetsDevicePixels) {
  const float scale = 1.25f;
  PanelSurface window(dev(40, scale), dev(30, scale));
  window.setScale(scale);
  Canvas canvas(nullptr, &window, nullptr);
  const PanelRect widget{7, 5, 20, 18};
  auto* size = new PanelBitmap(nullptr, widget.width(), widget.height());
  OffscreenCanvas off(canvas, size, PanelPoint{widget.left, widget.top});
  size->release();
  EXPECT_EQ(off.width(), dev(widget.right, scale) - dev(widget.left, scale));
  EXPECT_EQ(off.height(), dev(widget.bottom, scale) - dev(widget.top, scale));
  off.setFillColour(ColourYellow);
  off.fillInnerRect(PanelRect{-1, -1, widget.width(), widget.height()});
  off.blitTo(canvas, widget, PanelPoint{0, 0});
  for (int32_t y = 0; y < window.height(); ++y) {
    for (int32_t x = 0; x < window.width(); ++x) {
      const bool inside = x >= dev(widget.left, scale) && x < dev(widget.right, scale) &&
                          y >= dev(widget.top, scale) && y < dev(widget.bottom, scale);
      ASSERT_EQ(window.pixel(x, y), inside ? colourPixel(ColourYellow) : 0u) << x << "," << y;
    }
  }
}

// Coordinates at the ends of the int32 range at scale 3: every primitive
// returns at once and nothing overflows. Shapes that lie wholly off the
// surface leave every pixel as it was.
TEST(ScaledCanvas, AbsurdCoordinatesDrawNothingAndEndAtOnce) {
  const PanelRect far{INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5};
  const PanelRect huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  const PanelPoint below[3] = {{INT_MIN, 100}, {INT_MAX, 100}, {0, INT_MAX}};
  const std::function<void(Canvas&)> shapes[] = {
      [](Canvas& c) {
        c.movePenTo(PanelPoint{INT_MIN, 100});
        c.drawLineTo(PanelPoint{INT_MAX, 100});
      },
      [](Canvas& c) {
        c.movePenTo(PanelPoint{100, INT_MAX});
        c.drawLineTo(PanelPoint{100, INT_MIN});
      },
      [&](Canvas& c) { c.fillPolygon(below, 3); },
      [&](Canvas& c) { c.fillInnerEllipse(far); },
      [&](Canvas& c) { c.fillInnerPie(far, PanelPoint{INT_MAX, 0}, PanelPoint{INT_MIN, 0}); },
      [&](Canvas& c) { c.outlineRect(far); },
      [&](Canvas& c) { c.drawText("far", far, true, AlignCentre); },
      [&](Canvas& c) { c.drawText("huge", huge, true, AlignRight); },
  };
  for (int32_t style : {LineSolid, LineDotted}) {
    for (size_t k = 0; k < std::size(shapes); ++k) {
      SCOPED_TRACE(::testing::Message() << "shape " << k << ", line style " << style);
      EXPECT_EQ(drawnPixels(*drawnAtScale3(style, shapes[k])), 0);
    }
  }
}

// Shapes from the ends of the int32 range across the surface draw what is
// on it: a solid line the pixels of the same line from near the surface, a
// dotted one some of those (its dots start where it enters the surface), an
// ellipse far larger than the surface every pixel.
TEST(ScaledCanvas, AbsurdCoordinatesAcrossTheSurfaceDrawWhatIsOnIt) {
  const auto nearLine = drawnAtScale3(LineSolid, diagonal(-64, 64));
  const auto solid = drawnAtScale3(LineSolid, diagonal(INT_MIN, INT_MAX));
  const auto dotted = drawnAtScale3(LineDotted, diagonal(INT_MIN, INT_MAX));
  const int lit = drawnPixels(*nearLine);
  EXPECT_GT(lit, 0);
  EXPECT_EQ(differingPixels(*solid, *nearLine), 0);
  int dots = 0, offTheLine = 0;
  for (int32_t y = 0; y < 60; ++y) {
    for (int32_t x = 0; x < 60; ++x) {
      if (dotted->pixel(x, y) == 0) continue;
      ++dots;
      offTheLine += nearLine->pixel(x, y) == 0;
    }
  }
  EXPECT_EQ(offTheLine, 0);
  EXPECT_GT(dots, lit / 4);
  EXPECT_LT(dots, lit * 3 / 4);
  const auto filled =
      drawnAtScale3(LineSolid, [](Canvas& c) { c.fillInnerEllipse(PanelRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}); });
  EXPECT_EQ(drawnPixels(*filled), 60 * 60);
}

}  // namespace
}  // namespace gyrelle::testing
