// How two pictures of the panel differ: the pixels that changed inside a
// rectangle and outside it, for the panel tests of every format.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace gyrelle::testing {

// A rectangle of pixels, edges included.
struct PixelBox {
  int left, top, right, bottom;
  bool contains(int h, int v) const { return h >= left && h <= right && v >= top && v <= bottom; }
};

// The pixels of two `width`-wide pictures (0x00RRGGBB, top row first, of the
// same size) that differ inside `box` and outside it; pixels inside
// `ignored`, when given (a part that moves on its own), count in neither.
inline std::pair<int, int> pixelDifferences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width,
                                            const PixelBox& box, const PixelBox* ignored = nullptr) {
  int inside = 0, outside = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    const int h = int(i % size_t(width)), v = int(i / size_t(width));
    if (ignored != nullptr && ignored->contains(h, v)) continue;
    (box.contains(h, v) ? inside : outside) += 1;
  }
  return {inside, outside};
}

}  // namespace gyrelle::testing
