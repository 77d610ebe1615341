// The bypass of the VST 3 and CLAP bindings: the dry input delayed by
// exactly the effect's latency, so that switching keeps every track in
// time, faded against the effect's output over a few milliseconds so that
// switching never clicks.
//
// Threads: the audio thread owns it; target() may be read from any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/EngineConstants.h"

namespace gyrelle::common {

class BypassCrossfade {
 public:
  // The longest piece remember() and mix() take at once.
  static constexpr int32_t kMaxPiece = kFrameSize;

  // `channels` inputs (1 or 2); there are always two outputs, the mono
  // input feeding both.
  explicit BypassCrossfade(int32_t channels);

  // Any thread (an atomic): where the fade heads; it starts at the next mix().
  void setTarget(bool bypassed) { target_.store(bypassed, std::memory_order_relaxed); }
  // While no block runs: bypassed or not at once, without a fade.
  void jumpTo(bool bypassed);
  // While no block runs: the remembered input is forgotten (silence).
  void clear();
  // Any thread.
  bool target() const { return target_.load(std::memory_order_relaxed); }

  // Audio thread, before the effect overwrites shared buffers: the piece's
  // input (`frames` up to kMaxPiece; null channels are silence; NaN and
  // infinity count as silence, as the effect takes them).
  void remember(const float* const* inputs, int32_t frames);
  // Audio thread, after the effect wrote the same piece: fades its outputs
  // towards the remembered input delayed by the latency. `fadeFrames` is
  // the length of a whole fade. Null outputs are left alone.
  void mix(float* const* outputs, int32_t frames, int32_t fadeFrames);

 private:
  static constexpr int32_t kRing = 2 * kFrameSize;  // latency plus the longest piece
  static_assert(kRing >= kLatencyFrames + kMaxPiece, "the delay must hold a whole piece");
  static_assert((kRing & (kRing - 1)) == 0, "the ring index wraps with a mask");

  const int32_t channels_;
  std::atomic<bool> target_{false};
  float mixLevel_ = 0.0f;   // 0: the effect alone, 1: the delayed input alone
  int32_t writePos_ = 0;    // where the next remembered sample goes
  int32_t piece_ = 0;       // the frames remembered last, which mix() fades
  alignas(64) float ring_[2][kRing] = {};
};

}  // namespace gyrelle::common
