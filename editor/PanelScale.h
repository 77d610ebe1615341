// The scale factors the panel draws at, and the panel's size in device
// pixels at each. The panel's layout, hit-testing and drag distances stay
// in panel units (512 x 316 of them); a scale factor says how many device
// pixels one panel unit covers, through toolkit/PanelScaling.h's rule.
// Which factor a panel takes inside a host is HostScalePolicy's to decide.
//
// Plain functions of their arguments: any thread.
#pragma once

#include <cstdint>

namespace gyrelle {

// The supported factors, smallest first.
inline constexpr float kPanelScales[] = {1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.5f, 3.0f};
inline constexpr int32_t kNumPanelScales = int32_t(sizeof(kPanelScales) / sizeof(kPanelScales[0]));

// The panel's size in panel units (that of its background picture).
inline constexpr int32_t kPanelUnitsWide = 512;
inline constexpr int32_t kPanelUnitsHigh = 316;

struct PanelPixelSize {
  int width;
  int height;
};

// The supported factor nearest to `requested` (halfway between two: the
// larger); NaN, infinite, zero or negative factors give 1, anything above
// 3 gives 3.
float snapPanelScale(float requested);

// The panel's size in device pixels at snapPanelScale(scale): 512 and 316
// times the factor, rounded to the nearest pixel (scaleToDevice).
PanelPixelSize panelPixelSize(float scale);

// The largest supported factor whose pixel size fits inside width x height;
// 1 when even that does not fit.
float panelScaleForSize(int width, int height);

}  // namespace gyrelle
