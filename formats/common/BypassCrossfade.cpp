#include "formats/common/BypassCrossfade.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace gyrelle::common {

namespace {
constexpr uint32_t kMask = 2 * kFrameSize - 1;
// A ring position; positions before the start wrap round.
inline uint32_t slot(int32_t position) { return static_cast<uint32_t>(position) & kMask; }

// A copy in which NaN and infinity become silence: a float is not finite
// when all its exponent bits are set.
inline void keepFinite(float* __restrict to, const float* __restrict from, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &from[i], sizeof bits);
    to[i] = (bits & 0x7f800000u) == 0x7f800000u ? 0.0f : from[i];
  }
}
}  // namespace

BypassCrossfade::BypassCrossfade(int32_t channels) : channels_(channels == 1 ? 1 : 2) {}

void BypassCrossfade::jumpTo(bool bypassed) {
  target_.store(bypassed, std::memory_order_relaxed);
  mixLevel_ = bypassed ? 1.0f : 0.0f;
}

void BypassCrossfade::clear() {
  for (auto& channel : ring_) std::fill(std::begin(channel), std::end(channel), 0.0f);
  writePos_ = 0;
  piece_ = 0;
}

void BypassCrossfade::remember(const float* const* inputs, int32_t frames) {
  piece_ = std::min(std::max(frames, 0), kMaxPiece);
  // The piece lands in at most two runs of the ring (it wraps once at most);
  // each is a straight loop the compiler vectorises, as this runs on every
  // block whether bypassed or not.
  const int32_t first = std::min(piece_, kRing - writePos_);
  for (int32_t ch = 0; ch < channels_; ++ch) {
    const float* source = inputs != nullptr ? inputs[ch] : nullptr;
    float* ring = ring_[ch];
    if (source == nullptr) {
      std::fill(ring + writePos_, ring + writePos_ + first, 0.0f);
      std::fill(ring, ring + (piece_ - first), 0.0f);
      continue;
    }
    keepFinite(ring + writePos_, source, first);
    keepFinite(ring, source + first, piece_ - first);
  }
}

void BypassCrossfade::mix(float* const* outputs, int32_t frames, int32_t fadeFrames) {
  const int32_t count = std::min(std::max(frames, 0), piece_);
  const int32_t start = writePos_;
  writePos_ = static_cast<int32_t>(slot(writePos_ + piece_));
  const float goal = target_.load(std::memory_order_relaxed) ? 1.0f : 0.0f;
  if (mixLevel_ == 0.0f && goal == 0.0f) return;  // the effect alone: its output stands

  const float step = 1.0f / static_cast<float>(std::max(fadeFrames, 1));
  float level = mixLevel_;
  for (int32_t out = 0; out < 2; ++out) {
    float* destination = outputs != nullptr ? outputs[out] : nullptr;
    if (destination == nullptr) continue;
    const float* ring = ring_[channels_ == 1 ? 0 : out];
    level = mixLevel_;
    for (int32_t i = 0; i < count; ++i) {
      level = goal > level ? std::min(goal, level + step) : std::max(goal, level - step);
      const float dry = ring[slot(start + i - kLatencyFrames)];
      destination[i] = level == 1.0f ? dry : destination[i] + level * (dry - destination[i]);
    }
  }
  // Every output moved the same way; with none, the fade still moves on.
  if (outputs == nullptr || (outputs[0] == nullptr && outputs[1] == nullptr)) {
    for (int32_t i = 0; i < count; ++i) {
      level = goal > level ? std::min(goal, level + step) : std::max(goal, level - step);
    }
  }
  mixLevel_ = level;
}

}  // namespace gyrelle::common
