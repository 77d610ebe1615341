// STUB until the shared effect core lands on main: same API.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/GrooveProcessor.h"
#include "formats/common/ParameterChanges.h"

namespace gyrelle {

class EffectCore {
 public:
  static constexpr int32_t kLatencyFrames = 1024;
  static constexpr int32_t kTailFrames = 2048;

  explicit EffectCore(int32_t channels);
  void process(float** inputs, float** outputs, int32_t frames, ParameterChangeList& changes);
  GrooveProcessor& processor() { return processor_; }
  const GrooveProcessor& processor() const { return processor_; }
  bool bypassed() const { return bypassTarget_.load(std::memory_order_relaxed); }
  void setBypassedNow(bool on);

 private:
  void apply(const ParameterChange& change);
  void runPiece(float** inputs, float** outputs, int32_t offset, int32_t frames);

  static constexpr int32_t kRing = 2048;
  static constexpr int32_t kFade = 128;
  const int32_t channels_;
  GrooveProcessor processor_;
  std::atomic<bool> bypassTarget_{false};
  float mix_ = 0.0f;  // 0 effect, 1 dry
  float ring_[2][kRing] = {};
  int32_t ringPos_ = 0;
};

}  // namespace gyrelle
