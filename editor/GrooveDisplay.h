// The grooves drawn as a green twisted ladder: height is pitch position,
// width the loudness the effect gives a groove there, and the twist follows
// the grooves' motion. Each idle refresh reads the effect's live state and
// redraws when it moved, at most 60 times a second by the platform's clock
// whatever the host's idle rate. Panel thread only; the effect is read
// through PanelControls.
#pragma once

#include <cstdint>

#include "toolkit/Widget.h"

namespace gyrelle {

class PanelControls;
class OffscreenCanvas;
class PanelBitmap;

class GrooveDisplay : public ValueWidget {
 public:
  static constexpr int32_t kRungs = 50;
  // The animation's frame rate cap.
  static constexpr int32_t kMaxFramesPerSecond = 60;

  struct ModelPoint {
    float x, y, z;
  };

  // `controls` is not owned and may be null (the display then stays black).
  GrooveDisplay(const PanelRect& rect, const PanelControls* controls, PanelFrame* frame);
  ~GrooveDisplay() override;

  void draw(Canvas& canvas) override;
  // Draws when what the picture is made from changed since the last draw
  // and the next animation frame is due.
  void refresh(Canvas& canvas) override;

  // The projections of the last draw, in display coordinates.
  const PanelPoint* frontPoints() const { return frontScreen_; }
  const PanelPoint* backPoints() const { return backScreen_; }

 private:
  // Everything the picture depends on besides the rect.
  struct Inputs {
    float range, volumeBias, pitchBias, loudestPitch;
    int32_t grooveCount;
    float phase;
    bool operator==(const Inputs& o) const;
  };

  Inputs readInputs() const;
  // Whether an animation frame may be drawn at `nowMs`; if so, books it.
  bool takeFrame(uint32_t nowMs);
  void computeStrands(const Inputs& in);
  PanelPoint project(const ModelPoint& p) const;

  const PanelControls* controls_;
  bool drawnOnce_ = false;
  Inputs drawnInputs_{};  // those of the last draw
  // When the next animation frame is due, in thirds of a millisecond of the
  // platform's wrapping clock (1/60 s is 50 of them); none booked yet at first.
  bool frameBooked_ = false;
  uint32_t nextFrameDue_ = 0;
  OffscreenCanvas* offscreen_ = nullptr;
  PanelRect localRect_;
  PanelBitmap* offscreenPicture_;
  ModelPoint front_[kRungs] = {};
  ModelPoint back_[kRungs] = {};
  PanelPoint frontScreen_[kRungs] = {};
  PanelPoint backScreen_[kRungs] = {};
};

}  // namespace gyrelle
