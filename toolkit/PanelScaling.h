// The one rule between panel units and device pixels. Panel unit u covers
// the device pixels from scaleToDevice(u) up to scaleToDevice(u + 1); at
// scale 1 both are the identity. Plain functions: any thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gyrelle {

// The device pixel where panel coordinate `units` begins: units * scale,
// rounded to nearest (halves up), limited to the int32 range.
inline int32_t scaleToDevice(int32_t units, float scale) {
  if (scale == 1.0f) return units;
  const double exact = std::floor(double(units) * double(scale) + 0.5);
  return int32_t(std::clamp(exact, -2147483648.0, 2147483647.0));
}

// The panel unit whose device pixels include `pixels`.
inline int32_t scaleToPanel(int32_t pixels, float scale) {
  if (scale == 1.0f || !(scale > 0.0f)) return pixels;
  int64_t u = int64_t(std::floor(double(pixels) / double(scale)));
  u = std::clamp<int64_t>(u, -(int64_t(1) << 30), int64_t(1) << 30);
  while (scaleToDevice(int32_t(u + 1), scale) <= pixels && u < (int64_t(1) << 30)) ++u;
  while (scaleToDevice(int32_t(u), scale) > pixels && u > -(int64_t(1) << 30)) --u;
  return int32_t(u);
}

// A font's pixel size at `scale` (the same face, rendered at this size).
inline int32_t scaledFontSize(int32_t size, float scale) {
  if (scale == 1.0f) return size;
  return int32_t(std::clamp(std::floor(double(size) * double(scale) + 0.5), -4096.0, 4096.0));
}

}  // namespace gyrelle
