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

void EffectCore::restoreBypass(bool bypassed) {
  if (active()) {
    bypass_.setTarget(bypassed);
  } else {
    bypass_.jumpTo(bypassed);
  }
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

void EffectCore::addPosition(int32_t frame, const TimelinePosition& position) {
  if (positionCount_ == kMaxPositions) --positionCount_;
  positions_[positionCount_++] = TimedPosition{frame, position};
}

void EffectCore::applyAtOnce() {
  positionCount_ = 0;  // no stream runs: nothing to place in time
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
  const auto placed = [length](int32_t frame) { return std::min(std::max(frame, 0), length); };
  changes_.sortByFrame();
  // Insertion sort: few, and usually in order already; stable.
  for (int32_t i = 1; i < positionCount_; ++i) {
    const TimedPosition moving = positions_[i];
    int32_t j = i;
    for (; j > 0 && positions_[j - 1].frame > moving.frame; --j) positions_[j] = positions_[j - 1];
    positions_[j] = moving;
  }
  int32_t done = 0;
  int32_t lastFrame[kChangeIndices];
  std::fill(std::begin(lastFrame), std::end(lastFrame), -1);
  int32_t nextPosition = 0;
  // A position at the same frame as a change applies first: the change then
  // meets the song where it is.
  for (int32_t i = 0; i <= changes_.count(); ++i) {
    const bool isChange = i < changes_.count();
    const int32_t changeAt = isChange ? placed(changes_.at(i).frame) : length;
    for (; nextPosition < positionCount_ && placed(positions_[nextPosition].frame) <= changeAt; ++nextPosition) {
      const int32_t at = placed(positions_[nextPosition].frame);
      if (at > done) {
        run(inputs, outputs, done, at);
        done = at;
      }
      processor_.setTimeline(positions_[nextPosition].position);
    }
    if (!isChange) break;
    if (changeAt > done) {
      run(inputs, outputs, done, changeAt);
      done = changeAt;
    }
    const ParameterChange& change = changes_.at(i);
    apply(change);
    lastFrame[change.index] = change.frame;
  }
  positionCount_ = 0;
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
