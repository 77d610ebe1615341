#include "formats/common/EffectCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace gyrelle::common {

EffectCore::EffectCore(int32_t channels, Bypass bypass)
    : hasBypass_(bypass == Bypass::Offered), processor_(channels), bypass_(channels) {}

void EffectCore::setSampleRate(double rate) {
  // NaN fails the test too; the processor falls back for NaN.
  const bool fits = rate > 0.0 && rate <= double(std::numeric_limits<float>::max());
  processor_.setSampleRate(fits ? float(rate) : std::numeric_limits<float>::quiet_NaN());
}

void EffectCore::deactivate() {
  active_.store(false, std::memory_order_release);
  reset();
}

void EffectCore::reset() {
  processor_.suspend();
  if (hasBypass_) bypassClearWaiting_.store(true, std::memory_order_release);
}

bool EffectCore::beginBlock(float** outputs, int32_t frames) {
  if (!processor_.beginBlock()) {
    // Another thread's block is running (a host that breaks the threading rules).
    for (int32_t ch = 0; outputs != nullptr && frames > 0 && ch < 2; ++ch) {
      if (outputs[ch] != nullptr) std::memset(outputs[ch], 0, sizeof(float) * size_t(frames));
    }
    return false;
  }
  // Looked at before the exchange: a locked exchange on every block costs more than a short block.
  if (bypassClearWaiting_.load(std::memory_order_acquire) &&
      bypassClearWaiting_.exchange(false, std::memory_order_acq_rel)) {
    bypass_.clear();
  }
  return true;
}

void EffectCore::apply(const ParameterChange& change) {
  if (change.index == kBypassIndex) {
    bypass_.setTarget(change.value >= 0.5f);
  } else {
    processor_.writeParameter(change.index, change.value);
  }
}

void EffectCore::applyAtOnce() {
  changes_.sortByFrame();
  for (int32_t i = 0; i < changes_.count(); ++i) {
    const ParameterChange& change = changes_.at(i);
    if (change.index == kBypassIndex) {
      bypass_.jumpTo(change.value >= 0.5f);
    } else {
      processor_.writeParameter(change.index, change.value);
    }
  }
  changes_.clear();
}

void EffectCore::runChanges(float** inputs, float** outputs, int32_t frames) {
  const int32_t length = outputs != nullptr ? std::max(frames, 0) : 0;
  changes_.sortByFrame();
  int32_t done = 0;
  int32_t lastFrame[kChangeIndices];
  std::fill(std::begin(lastFrame), std::end(lastFrame), -1);
  for (int32_t i = 0; i < changes_.count(); ++i) {
    const ParameterChange& change = changes_.at(i);
    const int32_t at = std::min(std::max(change.frame, 0), length);
    if (at > done) {
      run(inputs, outputs, done, at);
      done = at;
    }
    apply(change);
    lastFrame[change.index] = change.frame;
  }
  if (done < length) run(inputs, outputs, done, length);
  // Changes that found the list full land at the block's end, unless a kept
  // change of the same parameter came later.
  for (int32_t index = 0; index < kChangeIndices; ++index) {
    int32_t frame;
    float value;
    if (changes_.overflowFor(index, frame, value) && frame >= lastFrame[index]) {
      apply(ParameterChange{frame, index, value});
    }
  }
  changes_.clear();
}

void EffectCore::run(float** inputs, float** outputs, int32_t from, int32_t to) {
  const int32_t longest = hasBypass_ ? BypassCrossfade::kMaxPiece : std::numeric_limits<int32_t>::max();
  const int32_t fadeFrames = static_cast<int32_t>(kFadeSeconds * processor_.sampleRate());
  for (int32_t start = from, piece = 0; start < to; start += piece) {
    piece = std::min(longest, to - start);
    float* in[GrooveProcessor::kMaxChannels] = {};
    float* out[2] = {};
    for (int32_t ch = 0; ch < processor_.channelCount(); ++ch) {
      if (inputs != nullptr && inputs[ch] != nullptr) in[ch] = inputs[ch] + start;
    }
    for (int32_t ch = 0; ch < 2; ++ch) {
      if (outputs[ch] != nullptr) out[ch] = outputs[ch] + start;
    }
    if (hasBypass_) bypass_.remember(in, piece);
    processor_.processHeld(in, out, piece);
    if (hasBypass_) bypass_.mix(out, piece, fadeFrames);
  }
}

}  // namespace gyrelle::common
