#include "editor/GrooveDisplay.h"

#include <cmath>

#include "editor/PanelControls.h"
#include "engine/EngineConstants.h"
#include "engine/GrooveMotion.h"
#include "engine/PortableMath.h"
#include "toolkit/Canvas.h"
#include "toolkit/PanelBitmap.h"
#include "toolkit/PanelPlatform.h"

namespace gyrelle {

namespace {

// The frame clock counts thirds of a millisecond so that 1/60 s is whole.
constexpr int32_t kClockUnitsPerMs = 3;
constexpr int32_t kFramePeriod = 1000 * kClockUnitsPerMs / GrooveDisplay::kMaxFramesPerSecond;
// An idle this much before the due time still gets its frame, so a host
// idling at 60 Hz with a little jitter loses none.
constexpr int32_t kFrameSlack = 2 * kClockUnitsPerMs;

// Model coordinates of +-2 reach the edges of the surface.
int32_t truncated(float x) {
  if (!(std::fabs(x) < 1e6f)) return 0;
  return int32_t(x);
}

}  // namespace

GrooveDisplay::GrooveDisplay(const PanelRect& rect, const PanelControls* controls, PanelFrame* frame)
    : ValueWidget(rect, nullptr, 0),
      controls_(controls),
      localRect_{0, 0, rect.width(), rect.height()},
      offscreenPicture_(new PanelBitmap(frame, rect.width(), rect.height())) {}

GrooveDisplay::~GrooveDisplay() {
  delete offscreen_;
  offscreenPicture_->release();
}

bool GrooveDisplay::Inputs::operator==(const Inputs& o) const {
  return range == o.range && volumeBias == o.volumeBias && pitchBias == o.pitchBias &&
         loudestPitch == o.loudestPitch && grooveCount == o.grooveCount && phase == o.phase;
}

GrooveDisplay::Inputs GrooveDisplay::readInputs() const {
  if (controls_ == nullptr) return Inputs{};
  const GrooveDisplayState grooves = controls_->grooveDisplayState();
  return Inputs{controls_->parameterValue(kRange), controls_->parameterValue(kVolumeBias),
                controls_->parameterValue(kPitchBias), controls_->parameterValue(kLoudestPitch),
                grooves.grooveCount, grooves.phase};
}

void GrooveDisplay::refresh(Canvas& canvas) {
  if (drawnOnce_ && readInputs() == drawnInputs_) return;
  if (drawnOnce_ && !takeFrame(panelTickCount())) return;
  draw(canvas);
}

// Frames are booked on a fixed 1/60 s grid, so however often the host idles
// no second holds more than 60 of them; after a pause (nothing moved, or the
// host stopped idling) the grid starts again from now rather than catching up.
bool GrooveDisplay::takeFrame(uint32_t nowMs) {
  // Unsigned arithmetic wraps with the clock; differences stay right.
  const uint32_t now = nowMs * uint32_t(kClockUnitsPerMs);
  if (!frameBooked_) {
    frameBooked_ = true;
    nextFrameDue_ = now + uint32_t(kFramePeriod);
    return true;
  }
  const int32_t late = int32_t(now - nextFrameDue_);
  if (late < -kFrameSlack) return false;
  nextFrameDue_ = late > kFramePeriod ? now + uint32_t(kFramePeriod) : nextFrameDue_ + uint32_t(kFramePeriod);
  return true;
}

PanelPoint GrooveDisplay::project(const ModelPoint& p) const {
  const int32_t w = localRect_.right;
  const int32_t h = localRect_.bottom;
  return PanelPoint{truncated(float(w) * p.x / 4.0f) + w / 2,
                    h / 2 - truncated((p.z * 0.125f + p.y) * float(h) / 4.0f)};
}

void GrooveDisplay::computeStrands(const Inputs& in) {
  const float spread = std::sqrt(in.range);
  const float volumeBias = in.volumeBias + 0.5f;
  for (int32_t i = 0; i < kRungs; ++i) {
    const float f = float(i) * 0.020408163f;
    const float a = helixAngle(f, in.pitchBias, in.grooveCount, in.phase);
    const float g = (i == 0 || i == kRungs - 1) ? 0.0f : grooveAmplitude(f, volumeBias, in.loudestPitch);
    const float x = portableCos(a) * 4.0f * g * 0.4f;
    const float y = (f - 0.5f) * 4.0f * spread * 0.9f;
    const float z = portableSin(a) * 4.0f * g * 0.4f;
    front_[i] = ModelPoint{x, y, z};
    back_[i] = ModelPoint{-x, y, -z};
    frontScreen_[i] = project(front_[i]);
    backScreen_[i] = project(back_[i]);
  }
}

void GrooveDisplay::draw(Canvas& canvas) {
  const int32_t w = localRect_.right;
  const int32_t h = localRect_.bottom;
  offscreen_ = OffscreenCanvas::atScaleOf(offscreen_, canvas, offscreenPicture_, PanelPoint{rect.left, rect.top});
  OffscreenCanvas& off = *offscreen_;
  off.setFillColour(ColourBlack);
  off.setPenColour(ColourBlack);
  off.outlineRect(localRect_);
  off.fillInnerRect(localRect_);
  drawnInputs_ = readInputs();
  drawnOnce_ = true;
  if (controls_ != nullptr) {
    computeStrands(drawnInputs_);
    off.setPenColour(ColourGreen);
    off.setLineStyle(LineSolid);
    off.movePenTo(PanelPoint{w / 2, h});
    for (int32_t i = 0; i < kRungs; ++i) off.drawLineTo(frontScreen_[i]);
    off.movePenTo(backScreen_[0]);
    for (int32_t i = 1; i < kRungs; ++i) off.drawLineTo(backScreen_[i]);
    off.drawLineTo(PanelPoint{w / 2, 0});
    for (int32_t j = 0; j < kRungs; ++j) {
      off.movePenTo(frontScreen_[j]);
      off.drawLineTo(backScreen_[j]);
    }
  }
  off.blitTo(canvas, rect, PanelPoint{0, 0});
  drawnValue_ = value_;
}

}  // namespace gyrelle
