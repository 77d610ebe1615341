/*
 * Holds a surface's clamped pixel buffer, turns panel coordinates into device columns and rows
 * relative to the surface's panel origin, and grows one bounding rectangle of changes until
 * presentChanges hands it to the presenter and clears it.
 */
#include "toolkit/PanelSurface.h"

#include <algorithm>

#include "toolkit/PanelScaling.h"

namespace gyrelle {

namespace {
int32_t clampSide(int32_t side) { return std::clamp(side, 0, PanelSurface::kMaxSide); }
}  // namespace

PanelSurface::PanelSurface(int32_t width, int32_t height, uint32_t fill)
    : width_(clampSide(width)),
      height_(clampSide(height)),
      pixels_(size_t(width_) * size_t(height_), fill) {}

void PanelSurface::resize(int32_t width, int32_t height, uint32_t fill) {
  width_ = clampSide(width);
  height_ = clampSide(height);
  pixels_.assign(size_t(width_) * size_t(height_), fill);
  markChanged(0, 0, width_, height_);
}

int32_t PanelSurface::deviceX(int32_t x) const {
  if (scale_ == 1.0f) return x;
  // Offsets are taken between two scaled values so that they land on the same device pixels as on
  // the window. Example: scale 1.5, origin.h 3, x 1 gives panel 4, scaleToDevice 6 minus
  // scaleToDevice(3) 5, so column 1.
  const int64_t panel = std::clamp<int64_t>(int64_t(x) + origin_.h, -(int64_t(1) << 29), int64_t(1) << 29);
  return scaleToDevice(int32_t(panel), scale_) - scaleToDevice(origin_.h, scale_);
}

int32_t PanelSurface::deviceY(int32_t y) const {
  if (scale_ == 1.0f) return y;
  const int64_t panel = std::clamp<int64_t>(int64_t(y) + origin_.v, -(int64_t(1) << 29), int64_t(1) << 29);
  return scaleToDevice(int32_t(panel), scale_) - scaleToDevice(origin_.v, scale_);
}

uint32_t PanelSurface::pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void PanelSurface::markChanged(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Without a presenter there is nobody to show changes, so nothing is recorded; empty rectangles
  // are ignored too.
  if (presenter_ == nullptr || x0 >= x1 || y0 >= y1) return;
  if (!changed_) {
    region_ = PanelRect{x0, y0, x1, y1};
    changed_ = true;
    return;
  }
  region_.left = std::min(region_.left, x0);
  region_.top = std::min(region_.top, y0);
  region_.right = std::max(region_.right, x1);
  region_.bottom = std::max(region_.bottom, y1);
}

void PanelSurface::presentChanges() {
  if (!changed_) return;
  changed_ = false;
  if (presenter_ != nullptr) presenter_->present(*this, region_);
}

}  // namespace gyrelle
