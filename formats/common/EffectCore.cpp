#include "formats/common/EffectCore.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace gyrelle::common {

EffectCore::EffectCore(int32_t channels) : processor_(channels), bypass_(channels) {}

void EffectCore::setBypassedNow(bool bypassed) { bypass_.jumpTo(bypassed); }

void EffectCore::restoreBypass(bool bypassed, bool blocksMayRun) {
  if (blocksMayRun) {
    bypass_.setTarget(bypassed);
  } else {
    bypass_.jumpTo(bypassed);
  }
}

void EffectCore::reset() {
  processor_.suspend();
  bypass_.clear();
}

void EffectCore::apply(const ParameterChange& change) {
  if (change.index == kBypassIndex) {
    bypass_.setTarget(change.value >= 0.5f);
  } else {
    processor_.writeParameter(change.index, change.value);
  }
}

void EffectCore::process(float** inputs, float** outputs, int32_t frames, ParameterChangeList& changes) {
  const int32_t length = outputs != nullptr ? std::max(frames, 0) : 0;
  changes.sortByFrame();
  int32_t done = 0;
  int32_t lastFrame[kChangeIndices];
  std::fill(std::begin(lastFrame), std::end(lastFrame), -1);
  for (int32_t i = 0; i < changes.count(); ++i) {
    const ParameterChange& change = changes.at(i);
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
    if (changes.overflowFor(index, frame, value) && frame >= lastFrame[index]) {
      apply(ParameterChange{frame, index, value});
    }
  }
  changes.clear();
}

void EffectCore::run(float** inputs, float** outputs, int32_t from, int32_t to) {
  const int32_t fadeFrames = static_cast<int32_t>(kFadeSeconds * processor_.sampleRate());
  for (int32_t start = from; start < to; start += BypassCrossfade::kMaxPiece) {
    const int32_t piece = std::min(BypassCrossfade::kMaxPiece, to - start);
    float* in[GrooveProcessor::kMaxChannels] = {};
    float* out[2] = {};
    for (int32_t ch = 0; ch < processor_.channelCount(); ++ch) {
      if (inputs != nullptr && inputs[ch] != nullptr) in[ch] = inputs[ch] + start;
    }
    for (int32_t ch = 0; ch < 2; ++ch) {
      if (outputs[ch] != nullptr) out[ch] = outputs[ch] + start;
    }
    bypass_.remember(in, piece);
    processor_.processBlock(in, out, piece);
    bypass_.mix(out, piece, fadeFrames);
  }
}

}  // namespace gyrelle::common
