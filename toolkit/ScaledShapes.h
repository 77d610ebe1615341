// The canvas's shapes on a surface whose scale is not 1: coordinates in
// panel units, drawn at the surface's scale through the same pixel rules
// (no anti-aliasing; a one-unit pen is one panel unit wide). At scale 1 the
// canvas calls the rasteriser directly instead. Each call runs on the
// thread drawing on `s`.
#pragma once

#include <cstdint>

#include "toolkit/PanelSurface.h"

namespace gyrelle::scaled {

// A line of the pen, one panel unit wide, leaving out the end point's unit.
// Straight lines cover exactly the device pixels of their units; slanted
// ones are traced at device resolution with a square nib one unit wide.
void line(PanelSurface& s, PanelPoint from, PanelPoint to, const SurfacePen& pen, int32_t& dotPhase);

// Columns x0..x1-1 and rows y0..y1-1, in panel units.
void fillBox(PanelSurface& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t pixel);

// Even-odd fill; vertices are the centres of their panel units.
void fillPolygon(PanelSurface& s, const PanelPoint* points, int32_t count, uint32_t pixel);

// The ellipse in columns x0..x1-1, rows y0..y1-1, and its wedge between
// the radials through the centres of `from` and `to` (as raster::fillPie).
void fillEllipse(PanelSurface& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t pixel);
void fillPie(PanelSurface& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, PanelPoint from,
             PanelPoint to, uint32_t pixel);

// The device coordinate of panel position `units` (not only whole units).
double deviceAtX(const PanelSurface& s, double units);
double deviceAtY(const PanelSurface& s, double units);

}  // namespace gyrelle::scaled
