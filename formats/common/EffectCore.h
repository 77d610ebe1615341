// The effect as every plug-in format runs it: the processor for one or two
// channels, the host's sample rate, activation, a bypass where the format
// offers one, and host blocks whose parameter changes and song positions are
// heard at their own sample (a change at sample 100 sounds as a write
// between a block of 100 samples and the rest does). A format's face only
// translates its host's calls, and its host's time, into these.
//
// Threads: each entry names its own. One host block at a time holds the
// processor's stream: a block that meets another one still running gets
// silence and its events are not read, and a reset asked for meanwhile waits
// for the next block. The changes and positions lists and the bypass's
// memory belong to the block that holds the stream.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/DenormalGuard.h"
#include "engine/EngineConstants.h"
#include "engine/GrooveProcessor.h"
#include "engine/TimelinePosition.h"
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
  // Song positions kept apart within one block; beyond that, later ones
  // replace the last kept.
  static constexpr int32_t kMaxPositions = 64;

  // Whether the format shows its host a bypass: without one, no input is
  // remembered for it and blocks run whole between their changes.
  enum class Bypass : uint8_t { Offered, None };

  // Main thread: `channels` inputs, 1 or 2; there are always two outputs.
  explicit EffectCore(int32_t channels, Bypass bypass = Bypass::Offered);

  // Any thread: the host's sample rate for the next block. A rate that is
  // not a positive number a float holds runs as the processor runs any
  // rate it cannot (44100 Hz).
  void setSampleRate(double rate);

  // Audio thread: one host block. Once the block holds the stream,
  // `collect(changes)` adds the block's parameter changes (any order; see
  // ParameterChangeList) and, through addPosition, its host's song
  // positions; then the block runs `frames` samples (0 or less: the changes
  // only), split at every change's and position's frame (those before the
  // block apply at its start, those beyond its end at its end). Inputs and
  // outputs may be null, as may single channels, and may share memory.
  // Without outputs the block is not run and only the changes apply.
  template <typename Collect>
  void process(float** inputs, float** outputs, int32_t frames, Collect&& collect) {
    DenormalGuard guard;
    if (!beginBlock(outputs, frames)) return;
    collect(changes_);
    runChanges(inputs, outputs, frames);
    endBlock();
  }
  void process(float** inputs, float** outputs, int32_t frames) {
    process(inputs, outputs, frames, [](ParameterChangeList&) {});
  }

  // Audio thread, only from within process's `collect`: the host's song
  // position at sample `frame` of the block (any order; equal frames keep
  // the order they came in). A face whose host names the position once per
  // block adds it at frame 0; between positions the effect extrapolates.
  void addPosition(int32_t frame, const TimelinePosition& position);

  // A host's flush of parameter events outside a block: the audio thread
  // while active, a block of no frames; any one thread while inactive, when
  // the changes apply at once and the bypass moves without a fade.
  template <typename Collect>
  void flush(Collect&& collect) {
    if (active()) {
      process(nullptr, nullptr, 0, collect);
    } else if (beginBlock(nullptr, 0)) {
      collect(changes_);
      applyAtOnce();
      endBlock();
    }
  }

  // Main thread: processing may begin; deactivate also makes the stream
  // start again from silence at the next block, the parameters kept.
  void activate() { active_.store(true, std::memory_order_release); }
  void deactivate();
  // Any thread.
  bool active() const { return active_.load(std::memory_order_acquire); }

  // Any thread: the stream starts again from silence, now or, while a block
  // runs, at the next one; the parameters stay.
  void reset();
  // While no block runs: bypassed or not at once, the fade skipped.
  void setBypassedNow(bool bypassed) { bypass_.jumpTo(bypassed); }
  // Main thread, a loaded state's bypass: at once while inactive (no block
  // runs), else from the next block on, faded as any switch is (the target
  // is an atomic the blocks read).
  void restoreBypass(bool bypassed);
  // Any thread: what the bypass heads for.
  bool bypassed() const { return bypass_.target(); }

  // Any thread, as GrooveProcessor's own entries say.
  GrooveProcessor& processor() { return processor_; }
  const GrooveProcessor& processor() const { return processor_; }
  int32_t channelCount() const { return processor_.channelCount(); }

 private:
  // Audio thread: takes the stream for a block, or writes its silence.
  bool beginBlock(float** outputs, int32_t frames);
  void endBlock() { processor_.endBlock(); }
  void apply(const ParameterChange& change);
  void applyAtOnce();
  // The block's changes and positions in time order between the pieces they cut it into.
  void runChanges(float** inputs, float** outputs, int32_t frames);
  // Runs frames [from, to) of the block, in pieces the bypass can hold.
  void run(float** inputs, float** outputs, int32_t from, int32_t to);

  const bool hasBypass_;
  GrooveProcessor processor_;
  BypassCrossfade bypass_;
  ParameterChangeList changes_;  // the block's that holds the stream
  struct TimedPosition {
    int32_t frame;
    TimelinePosition position;
  };
  TimedPosition positions_[kMaxPositions];  // the block's that holds the stream, in the order added
  int32_t positionCount_ = 0;
  std::atomic<bool> active_{false};
  std::atomic<bool> bypassClearWaiting_{false};  // a reset's, for the next block
};

}  // namespace gyrelle::common
