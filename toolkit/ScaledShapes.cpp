/*
 * Maps each shape given in panel units onto the scaled surface's device pixels and hands it to the
 * rasteriser. Coordinates first pass through near. Box, ellipse and pie bounds then go through the
 * surface's deviceX and deviceY, while polygon vertices and pie radials go through deviceAtX and
 * deviceAtY at the centre of their unit. Horizontal and vertical lines become boxes of whole
 * units; slanted ones are traced by raster::line once per device pixel of a one-unit nib. Both
 * kinds advance the caller's dotPhase by their length in panel units, so a dotted pattern
 * continues across joined lines.
 */
#include "toolkit/ScaledShapes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "toolkit/PanelScaling.h"
#include "toolkit/Rasterizer.h"

namespace gyrelle::scaled {

namespace {

// Dots are counted in panel units: unit i of a line is on when (dotPhase + i) % kDotPeriod <
// kDotOn.
constexpr int32_t kDotOn = 3;      // as the rasteriser's dotted pen, in panel units
constexpr int32_t kDotPeriod = 6;

// Far coordinates are pulled in to where no arithmetic overflows; the
// surfaces are far smaller than the bound, so no visible pixel changes.
int32_t near(int32_t v) { return std::clamp<int32_t>(v, -(1 << 24), 1 << 24); }

// The panel units i = 0..steps-1 of a straight line, one box each (dotted
// pens), or one box for them all (solid pens).
void straightLine(PanelSurface& s, PanelPoint from, PanelPoint to, const SurfacePen& pen,
                  int32_t& dotPhase) {
  // A line whose ends coincide counts as horizontal with zero steps, so it draws nothing and
  // leaves dotPhase as it was.
  const bool horizontal = from.v == to.v;
  const int32_t a = horizontal ? from.h : from.v;
  const int32_t b = horizontal ? to.h : to.v;
  const int32_t across = horizontal ? from.v : from.h;
  const int64_t steps = std::llabs(int64_t(b) - a);
  const int32_t step = b > a ? 1 : -1;
  const uint32_t pixel = colourPixel(pen.colour);
  auto unitBox = [&](int64_t first, int64_t last) {  // units first..last along the line, inclusive
    const int32_t lo = near(int32_t(std::min(first, last))), hi = near(int32_t(std::max(first, last)));
    if (horizontal) {
      raster::fillBox(s, s.deviceX(lo), s.deviceY(across), s.deviceX(hi + 1), s.deviceY(across + 1), pixel);
    } else {
      raster::fillBox(s, s.deviceX(across), s.deviceY(lo), s.deviceX(across + 1), s.deviceY(hi + 1), pixel);
    }
  };
  // The end unit is left out: from h 2 to h 5 gives steps 3 and one box over units 2, 3 and 4,
  // that is deviceX(2) to deviceX(5).
  if (steps > 0 && pen.style != LineDotted) {
    unitBox(a, int64_t(a) + step * (steps - 1));
  } else if (steps > 0) {
    // Only the units near the surface are visited; the phase counts them all.
    const int64_t extent = int64_t(horizontal ? s.width() : s.height()) + 8;
    const int64_t span = int64_t(double(extent) / double(s.scale())) + 8;
    const int64_t lowUnit = -4, highUnit = span;
    // These are the indices i whose unit a + step * i falls inside -4..span. Going down, unit a -
    // i needs i in a - span .. a + 4.
    const int64_t first = step > 0 ? lowUnit - a : a - highUnit;
    const int64_t last = step > 0 ? highUnit - a : a - lowUnit;
    for (int64_t i = std::max<int64_t>(first, 0); i <= last && i < steps; ++i) {
      if ((int64_t(dotPhase) + i) % kDotPeriod < kDotOn) unitBox(int64_t(a) + step * i, int64_t(a) + step * i);
    }
  }
  // The phase advances by the whole length even when the loop skipped far units, so the next
  // joined line keeps the pattern.
  dotPhase = int32_t((int64_t(dotPhase) + steps) % kDotPeriod);
}

}  // namespace

// This works on fractional positions: the origin is added before scaling, and its device offset
// from scaleToDevice is subtracted after.
double deviceAtX(const PanelSurface& s, double units) {
  return (units + s.panelOrigin().h) * double(s.scale()) - scaleToDevice(s.panelOrigin().h, s.scale());
}

double deviceAtY(const PanelSurface& s, double units) {
  return (units + s.panelOrigin().v) * double(s.scale()) - scaleToDevice(s.panelOrigin().v, s.scale());
}

void line(PanelSurface& s, PanelPoint from, PanelPoint to, const SurfacePen& pen, int32_t& dotPhase) {
  // A null pen draws nothing and leaves dotPhase unchanged.
  if (pen.null) return;
  if (from.h == to.h || from.v == to.v) {
    straightLine(s, from, to, pen, dotPhase);
    return;
  }
  // This is the length in panel units along the longer axis, used only to advance the phase.
  const int64_t steps = std::max(std::llabs(int64_t(to.h) - from.h), std::llabs(int64_t(to.v) - from.v));
  // This is the number of device pixels per panel unit, at least 1. The line is drawn nib x nib
  // times, each copy shifted by (ox, oy), which makes a square nib.
  const int32_t nib = std::max(1, scaleToDevice(1, s.scale()));
  const PanelPoint a{s.deviceX(near(from.h)), s.deviceY(near(from.v))};
  const PanelPoint b{s.deviceX(near(to.h)), s.deviceY(near(to.v))};
  for (int32_t oy = 0; oy < nib; ++oy) {
    for (int32_t ox = 0; ox < nib; ++ox) {
      // Each copy starts from the same phase so the dots of all copies line up; raster::line's own
      // advance of the copy is dropped.
      int32_t phase = dotPhase;
      raster::line(s, PanelPoint{a.h + ox, a.v + oy}, PanelPoint{b.h + ox, b.v + oy}, pen, phase);
    }
  }
  dotPhase = int32_t((int64_t(dotPhase) + steps) % kDotPeriod);
}

void fillBox(PanelSurface& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t pixel) {
  raster::fillBox(s, s.deviceX(near(x0)), s.deviceY(near(y0)), s.deviceX(near(x1)), s.deviceY(near(y1)),
                  pixel);
}

void fillPolygon(PanelSurface& s, const PanelPoint* points, int32_t count, uint32_t pixel) {
  // A null array or fewer than three vertices draws nothing.
  if (points == nullptr || count < 3) return;
  std::vector<double> xy(size_t(count) * 2);
  for (int32_t i = 0; i < count; ++i) {
    // Adding 0.5 places each vertex at the centre of its panel unit.
    xy[size_t(i) * 2] = deviceAtX(s, near(points[i].h) + 0.5);
    xy[size_t(i) * 2 + 1] = deviceAtY(s, near(points[i].v) + 0.5);
  }
  raster::fillPolygonAt(s, xy.data(), count, pixel);
}

void fillEllipse(PanelSurface& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t pixel) {
  raster::fillEllipse(s, s.deviceX(near(x0)), s.deviceY(near(y0)), s.deviceX(near(x1)),
                      s.deviceY(near(y1)), pixel);
}

void fillPie(PanelSurface& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, PanelPoint from,
             PanelPoint to, uint32_t pixel) {
  // The bounding box maps as in fillEllipse; the radials pass through the centres of the from and
  // to units.
  raster::fillPieAt(s, s.deviceX(near(x0)), s.deviceY(near(y0)), s.deviceX(near(x1)), s.deviceY(near(y1)),
                    deviceAtX(s, near(from.h) + 0.5), deviceAtY(s, near(from.v) + 0.5),
                    deviceAtX(s, near(to.h) + 0.5), deviceAtY(s, near(to.v) + 0.5), pixel);
}

}  // namespace gyrelle::scaled
