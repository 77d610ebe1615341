// STUB until the shared effect core lands on main.
#include "formats/common/EffectCore.h"

#include <algorithm>

namespace gyrelle {

EffectCore::EffectCore(int32_t channels) : channels_(channels == 1 ? 1 : 2), processor_(channels_) {}

void EffectCore::setBypassedNow(bool on) {
  bypassTarget_.store(on, std::memory_order_relaxed);
  mix_ = on ? 1.0f : 0.0f;
}

void EffectCore::apply(const ParameterChange& change) {
  if (change.index == kBypassIndex) {
    bypassTarget_.store(change.value >= 0.5f, std::memory_order_relaxed);
  } else {
    processor_.writeParameter(change.index, change.value);
  }
}

void EffectCore::runPiece(float** inputs, float** outputs, int32_t offset, int32_t frames) {
  for (int32_t done = 0; done < frames;) {
    const int32_t n = std::min(frames - done, kRing - kLatencyFrames);
    const int32_t at = offset + done;
    for (int32_t ch = 0; ch < 2; ++ch) {
      const int32_t source = channels_ == 1 ? 0 : ch;
      const float* in = inputs != nullptr && inputs[source] != nullptr ? inputs[source] + at : nullptr;
      for (int32_t i = 0; i < n; ++i) ring_[ch][(ringPos_ + i) % kRing] = in != nullptr ? in[i] : 0.0f;
    }
    float* pieceIn[2] = {};
    float* pieceOut[2] = {};
    for (int32_t ch = 0; ch < channels_; ++ch) pieceIn[ch] = inputs != nullptr && inputs[ch] != nullptr ? inputs[ch] + at : nullptr;
    for (int32_t ch = 0; ch < 2; ++ch) pieceOut[ch] = outputs[ch] != nullptr ? outputs[ch] + at : nullptr;
    processor_.processStaged(pieceIn, pieceOut, n);
    const bool target = bypassTarget_.load(std::memory_order_relaxed);
    float mix = mix_;
    for (int32_t i = 0; i < n; ++i) {
      if (target && mix < 1.0f) mix = std::min(1.0f, mix + 1.0f / kFade);
      if (!target && mix > 0.0f) mix = std::max(0.0f, mix - 1.0f / kFade);
      if (mix == 0.0f) continue;
      for (int32_t ch = 0; ch < 2; ++ch) {
        if (pieceOut[ch] == nullptr) continue;
        const float dry = ring_[ch][(ringPos_ + i + kRing - kLatencyFrames) % kRing];
        pieceOut[ch][i] = (1.0f - mix) * pieceOut[ch][i] + mix * dry;
      }
    }
    mix_ = mix;
    ringPos_ = (ringPos_ + n) % kRing;
    done += n;
  }
}

void EffectCore::process(float** inputs, float** outputs, int32_t frames, ParameterChangeList& changes) {
  // insertion sort by frame, stable
  ParameterChange* first = changes.begin();
  const int32_t count = changes.size();
  for (int32_t i = 1; i < count; ++i) {
    const ParameterChange c = first[i];
    int32_t j = i;
    while (j > 0 && first[j - 1].frame > c.frame) {
      first[j] = first[j - 1];
      --j;
    }
    first[j] = c;
  }
  int32_t position = 0;
  int32_t next = 0;
  while (true) {
    while (next < count && std::min(std::max(first[next].frame, 0), std::max(frames, 0)) <= position) apply(first[next++]);
    const int32_t until = next < count ? std::min(std::max(first[next].frame, 0), frames) : frames;
    if (until > position && outputs != nullptr) runPiece(inputs, outputs, position, until - position);
    position = std::max(position, until);
    if (next >= count) break;
  }
  for (int32_t k = 0; k <= kBypassIndex; ++k) {
    if (changes.overflowSet(k)) apply(ParameterChange{frames, k, changes.overflowValue(k)});
  }
  changes.clear();
}

}  // namespace gyrelle
