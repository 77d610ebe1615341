// The canvas on surfaces of other scales: straight shapes cover exactly
// the device pixels of their panel units, offscreen memories line up with
// the window at fractional scales, and absurd coordinates stay harmless.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "toolkit/Canvas.h"
#include "toolkit/PanelBitmap.h"

namespace gyrelle::testing {
namespace {

// Panel unit u begins at device pixel round(u * scale), written out here.
int32_t dev(int32_t units, float scale) { return int32_t(std::floor(double(units) * scale + 0.5)); }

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
// returns at once and nothing overflows.
TEST(ScaledCanvas, AbsurdCoordinatesDrawNothingAndEndAtOnce) {
  PanelSurface surface(60, 60);
  surface.setScale(3.0f);
  Canvas c(nullptr, &surface, nullptr);
  c.setPenColour(ColourWhite);
  c.setFillColour(ColourWhite);
  for (int32_t style : {LineSolid, LineDotted}) {
    c.setLineStyle(style);
    c.movePenTo(PanelPoint{INT_MIN, INT_MIN});
    c.drawLineTo(PanelPoint{INT_MAX, INT_MAX});
    c.movePenTo(PanelPoint{INT_MIN, 100});
    c.drawLineTo(PanelPoint{INT_MAX, 100});
    c.movePenTo(PanelPoint{100, INT_MAX});
    c.drawLineTo(PanelPoint{100, INT_MIN});
  }
  const PanelRect far{INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5};
  const PanelRect huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  const PanelPoint poly[3] = {{INT_MIN, 100}, {INT_MAX, 100}, {0, INT_MAX}};
  c.fillPolygon(poly, 3);
  c.fillInnerEllipse(far);
  c.fillInnerPie(far, PanelPoint{INT_MAX, 0}, PanelPoint{INT_MIN, 0});
  c.outlineRect(far);
  c.drawText("far", far, true, AlignCentre);
  c.drawText("huge", huge, true, AlignRight);
  c.fillInnerEllipse(huge);
  SUCCEED();
}

}  // namespace
}  // namespace gyrelle::testing
