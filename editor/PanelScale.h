// Stand-in for the scaling API until the toolkit's scaled drawing lands:
// the supported scales and the panel's size at each.
#pragma once

#include <cmath>

namespace gyrelle {

inline constexpr float kPanelScales[] = {1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.5f, 3.0f};

struct PanelPixelSize {
  int width, height;
};

inline float snapPanelScale(float requested) {
  if (!std::isfinite(requested) || requested <= 0.0f) return 1.0f;
  float best = kPanelScales[0];
  for (float s : kPanelScales)
    if (std::fabs(s - requested) < std::fabs(best - requested)) best = s;
  return best;
}

inline PanelPixelSize panelPixelSize(float scale) {
  const float s = snapPanelScale(scale);
  return PanelPixelSize{int(std::lround(512 * s)), int(std::lround(316 * s))};
}

inline float panelScaleForSize(int width, int height) {
  float best = 1.0f;
  for (float s : kPanelScales) {
    const PanelPixelSize size = panelPixelSize(s);
    if (size.width <= width && size.height <= height) best = s;
  }
  return best;
}

}  // namespace gyrelle
