#include "formats/common/EffectCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gyrelle {

namespace {
constexpr int32_t kPiece = 1024;
}

EffectCore::EffectCore(int32_t channels)
    : processor_(channels),
      channels_(channels == 1 ? 1 : 2),
      delay_(new float[size_t(channels_) * kLatencyFrames]()),
      scratch_(new float[size_t(channels_) * kPiece]()) {}

EffectCore::~EffectCore() = default;

void EffectCore::setBypassedNow(bool bypassed) {
  bypassTarget_ = bypassed;
  fade_ = bypassed ? kFadeFrames : 0;
}

void EffectCore::apply(const ParameterChange& change) {
  if (change.index == kBypassIndex) {
    if (!std::isnan(change.value)) bypassTarget_ = change.value >= 0.5f;
  } else {
    processor_.writeParameter(change.index, change.value);
  }
}

void EffectCore::process(float** inputs, float** outputs, int32_t frames, ParameterChangeList& changes) {
  changes.sort();
  int32_t done = 0;
  for (int32_t k = 0; k < changes.size(); ++k) {
    const ParameterChange& change = changes[k];
    const int32_t at = std::clamp(change.frame, 0, std::max(frames, 0));
    if (at > done) {
      runSegment(inputs, outputs, done, at - done);
      done = at;
    }
    apply(change);
  }
  if (changes.hasOverflow()) {
    // Late changes reach the end of the block.
    if (frames > done) runSegment(inputs, outputs, done, frames - done);
    done = std::max(frames, done);
    for (int32_t index = 0; index <= kBypassIndex; ++index) {
      if (!std::isnan(changes.overflow(index))) apply(ParameterChange{frames, index, changes.overflow(index)});
    }
  }
  if (frames > done) runSegment(inputs, outputs, done, frames - done);
  changes.clear();
}

void EffectCore::runSegment(float** inputs, float** outputs, int32_t offset, int32_t frames) {
  for (int32_t start = 0; start < frames; start += kPiece) {
    const int32_t count = std::min(kPiece, frames - start);
    const int32_t at = offset + start;
    // The dry input, read before the outputs may overwrite it.
    for (int32_t ch = 0; ch < channels_; ++ch) {
      float* dry = scratch_.get() + size_t(ch) * kPiece;
      const float* in = inputs != nullptr ? inputs[ch] : nullptr;
      for (int32_t i = 0; i < count; ++i) {
        const float x = in != nullptr ? in[at + i] : 0.0f;
        dry[i] = std::isfinite(x) ? x : 0.0f;
      }
    }
    float* in[2] = {};
    float* out[2] = {};
    for (int32_t ch = 0; ch < channels_; ++ch) in[ch] = scratch_.get() + size_t(ch) * kPiece;
    for (int32_t ch = 0; ch < 2; ++ch) out[ch] = outputs != nullptr && outputs[ch] != nullptr ? outputs[ch] + at : nullptr;
    processor_.processBlock(in, out, count);
    // The dry input delayed by the latency, mixed in while bypassed.
    int32_t pos = delayPos_;
    for (int32_t i = 0; i < count; ++i) {
      if (bypassTarget_ && fade_ < kFadeFrames) ++fade_;
      if (!bypassTarget_ && fade_ > 0) --fade_;
      const float mix = float(fade_) / float(kFadeFrames);
      for (int32_t ch = 0; ch < 2; ++ch) {
        const int32_t source = channels_ == 1 ? 0 : ch;
        float* line = delay_.get() + size_t(source) * kLatencyFrames;
        const float delayed = line[pos];
        if (out[ch] != nullptr && mix > 0.0f) out[ch][i] = out[ch][i] * (1.0f - mix) + delayed * mix;
      }
      // The bypassed output stays within the range the effect's own output keeps.
      for (int32_t ch = 0; ch < channels_; ++ch) {
        delay_[size_t(ch) * kLatencyFrames + pos] = std::clamp(in[ch][i], -1.0f, 1.0f);
      }
      pos = pos + 1 == kLatencyFrames ? 0 : pos + 1;
    }
    delayPos_ = pos;
  }
}

}  // namespace gyrelle
