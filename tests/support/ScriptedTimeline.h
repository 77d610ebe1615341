// A host's transport as a test, the fuzz targets or the benchmark script it,
// free of any plug-in format: from given samples of a render on, the song
// stands at a position (in samples, seconds and quarter notes), at a tempo
// and a time signature, playing or stopped; while it plays it moves on one
// sample per sample. Each state is worked out from the change that set it,
// never summed block by block, so a render cut into any blocks meets the
// same state at the same sample. The formats' hosts turn the state at a
// block's first sample, and each change within a block where the format can
// say so, into their own records (Vst3Timeline.h, ClapTimeline.h,
// Lv2TimeAtoms.h). Any field may hold anything, NaN and infinities
// included, for hostile hosts.
//
// Threads: plain data, built before a render and only read while it runs.
#pragma once

#include <cstdint>
#include <vector>

namespace gyrelle::testing {

struct TransportState {
  bool playing = false;
  // Which positions the host says it knows (where the format has a bit for it).
  bool hasQuarters = true, hasTempo = true, hasSignature = true, hasSeconds = true;
  int64_t samples = 0;    // the song position in samples
  double seconds = 0.0;   // the same in seconds
  double quarters = 0.0;  // the same in quarter notes
  double tempo = 120.0;   // quarter notes per minute
  int32_t numerator = 4, denominator = 4;
  // Bits a careless host sets in the format's flags word besides these
  // (LV2, which has none, gets its atoms wrong by them: Lv2TimeAtoms.h).
  uint32_t extraFlags = 0;
};

// The changes of a render's transport, at one sample rate. Each change
// holds the whole state from its sample on: a change added before another
// leaves the later one as it was.
class ScriptedTimeline {
 public:
  explicit ScriptedTimeline(double sampleRate) : rate_(sampleRate) {}

  // From render sample `at` on, the transport says `state` there. A later
  // change at the same sample replaces it.
  void set(int64_t at, const TransportState& state);
  // Playing from song sample `songSample` at a steady `tempo` from the song's
  // start (so its quarter notes are its seconds at that tempo).
  void play(int64_t at, int64_t songSample, double tempo = 120.0, int32_t numerator = 4, int32_t denominator = 4);
  // Stopped, or started again, where the song stands at `at`.
  void stop(int64_t at);
  void start(int64_t at);
  // Plays on from where the song stands at `at`, at another tempo.
  void changeTempo(int64_t at, double tempo);
  // The song jumps to `songSample` (a loop's start, a locate), the tempo and
  // playing as they were; its quarter notes as play's.
  void jump(int64_t at, int64_t songSample);

  // The state at render sample `sample` (before the first change: stopped at 0).
  TransportState at(int64_t sample) const;
  // The render samples after `from` and before `to` where a change falls.
  std::vector<int64_t> changesWithin(int64_t from, int64_t to) const;
  double sampleRate() const { return rate_; }
  bool empty() const { return changes_.empty(); }

 private:
  struct Change {
    int64_t at;
    TransportState state;
  };
  double rate_;
  std::vector<Change> changes_;  // by `at`
};

}  // namespace gyrelle::testing
