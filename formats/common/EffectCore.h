// What the VST 3 and CLAP bindings share below their own interfaces: the
// effect's processor for one or two channels, its bypass, and blocks whose
// parameter changes are heard at their own sample. A change at sample 100
// sounds as a write between a block of 100 samples and the rest does.
//
// Threads: process() is the audio thread's; the other entries say theirs.
#pragma once

#include <cstdint>

#include "engine/EngineConstants.h"
#include "engine/GrooveProcessor.h"
#include "formats/common/BypassCrossfade.h"
#include "formats/common/ParameterChanges.h"

namespace gyrelle::common {

class EffectCore {
 public:
  static constexpr int32_t kLatencyFrames = gyrelle::kLatencyFrames;
  // After the input falls silent the output goes on for the latency and
  // one more frame, the last frame's overlap-add.
  static constexpr int32_t kTailFrames = gyrelle::kLatencyFrames + kFrameSize;
  // A bypass switch fades over this long.
  static constexpr float kFadeSeconds = 0.01f;

  // Main thread: `channels` inputs, 1 or 2; there are always two outputs.
  explicit EffectCore(int32_t channels);

  // Audio thread. Runs `frames` samples (0 or less: applies the changes
  // only), splitting the block at every change's frame (changes before the
  // block's start apply at its start, those beyond its end at its end), and
  // clears `changes`. Inputs and outputs may be null, as may single
  // channels, and may share memory. Without outputs the block is not run
  // and only the changes apply.
  void process(float** inputs, float** outputs, int32_t frames, ParameterChangeList& changes);

  // While no block runs (the main thread while not processing, or the
  // audio thread between blocks): bypassed or not at once, the fade skipped.
  void setBypassedNow(bool bypassed);
  // Main thread, a loaded state's bypass: at once while no block can run
  // (`blocksMayRun` false), else from the next block on, faded as any
  // switch is (the target is an atomic the blocks read).
  void restoreBypass(bool bypassed, bool blocksMayRun);
  // While no block runs, as above: the stream starts again from silence,
  // the parameters stay.
  void reset();
  // Any thread: what the bypass heads for.
  bool bypassed() const { return bypass_.target(); }

  // Any thread, as GrooveProcessor's own entries say.
  GrooveProcessor& processor() { return processor_; }
  const GrooveProcessor& processor() const { return processor_; }
  int32_t channelCount() const { return processor_.channelCount(); }

 private:
  void apply(const ParameterChange& change);
  // Runs frames [from, to) of the block in pieces the bypass can hold.
  void run(float** inputs, float** outputs, int32_t from, int32_t to);

  GrooveProcessor processor_;
  BypassCrossfade bypass_;
};

}  // namespace gyrelle::common
