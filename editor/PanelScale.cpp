/*
 * Snaps requested scale factors onto the supported list and derives the pixel sizes from them.
 * panelScaleForSize measures each candidate through panelPixelSize, so it fits by the same
 * rounding the window is given.
 */
#include "editor/PanelScale.h"

#include <cmath>

#include "toolkit/PanelScaling.h"

namespace gyrelle {

float snapPanelScale(float requested) {
  if (!std::isfinite(requested) || requested <= 0.0f) return 1.0f;
  float best = kPanelScales[0];
  for (float candidate : kPanelScales) {
    // The choice switches at each midpoint: 1.1 stays 1 (the midpoint is 1.125), while 1.125 gives
    // 1.25.
    if (requested >= (best + candidate) * 0.5f) best = candidate;
  }
  return best;
}

PanelPixelSize panelPixelSize(float scale) {
  const float s = snapPanelScale(scale);
  return PanelPixelSize{scaleToDevice(kPanelUnitsWide, s), scaleToDevice(kPanelUnitsHigh, s)};
}

float panelScaleForSize(int width, int height) {
  float fitting = kPanelScales[0];
  for (float candidate : kPanelScales) {
    const PanelPixelSize size = panelPixelSize(candidate);
    if (size.width <= width && size.height <= height) fitting = candidate;
  }
  return fitting;
}

}  // namespace gyrelle
