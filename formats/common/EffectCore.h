// The effect as every block-based format binding drives it: the processor,
// the parameter changes of a block applied at their sample positions, and
// a bypass that passes the dry input delayed by the latency, without clicks.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/EngineConstants.h"
#include "engine/GrooveProcessor.h"
#include "formats/common/ParameterChanges.h"

namespace gyrelle {

class EffectCore {
 public:
  static constexpr int32_t kLatencyFrames = gyrelle::kLatencyFrames;
  static constexpr int32_t kTailFrames = 2 * kFrameSize;

  // Main thread: `channels` is 1 or 2.
  explicit EffectCore(int32_t channels);
  ~EffectCore();

  // Audio thread: splits the block at each change's frame, in place or not,
  // null buffers allowed; clears the list. 0 frames applies the changes.
  void process(float** inputs, float** outputs, int32_t frames, ParameterChangeList& changes);

  // Any thread.
  GrooveProcessor& processor() { return processor_; }
  const GrooveProcessor& processor() const { return processor_; }
  bool bypassed() const { return bypassTarget_; }
  // Main thread, while not processing.
  void setBypassedNow(bool bypassed);

 private:
  void apply(const ParameterChange& change);
  void runSegment(float** inputs, float** outputs, int32_t offset, int32_t frames);

  static constexpr int32_t kFadeFrames = 256;
  GrooveProcessor processor_;
  const int32_t channels_;
  std::atomic<bool> bypassTarget_{false};
  int32_t fade_ = 0;  // 0: all wet .. kFadeFrames: all bypassed
  std::unique_ptr<float[]> delay_;  // kLatencyFrames per channel
  int32_t delayPos_ = 0;
  std::unique_ptr<float[]> scratch_;  // the dry input of a segment, per channel
};

}  // namespace gyrelle
