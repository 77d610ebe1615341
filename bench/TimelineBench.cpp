// BM_TimelineCost: what following the host's transport costs. Each
// iteration runs one block of 512 samples through four stereo instances of
// one built plug-in, loaded as its hosts load it (the tests' host of each
// format): Free with no transport (the baseline), Free handed a playing
// transport, Song and Tempo handed the same transport; the four are timed
// in turn, so a busy machine slows them alike. Argument: format (2 CLAP,
// 3 VST 3, each where this tree builds it). Counters: each one's time over
// the baseline's (`free_with_transport`, `song`, `tempo`; 1.0 is free) and
// the baseline's real-time factor.
// BM_TimelineClock: the timeline clock's own work in Song and Tempo mode
// (the position of each block taken, each frame's step worked out, as the
// processor does for a block of 512 samples at overlap 4), against the
// processor's block measured in the same run (`vs_processor`), in batches
// of 16 blocks each, as a single block's clock work is shorter than the
// clock that would time it.
#include "bench/TimelineBench.h"

#include <benchmark/benchmark.h>

#include <exception>
#include <string>

#include "bench/FormatBench.h"
#include "bench/StereoBlock.h"
#include "bench/ThreadClock.h"
#include "engine/DenormalGuard.h"
#include "engine/GrooveProcessor.h"
#include "engine/TimelineClock.h"

namespace gyrelle::bench {

namespace {

struct Contender {
  TimelineMode mode;
  bool transport;
  const char* counter;
};
constexpr Contender kContenders[4] = {{TimelineMode::Free, false, "realtime_factor"},
                                      {TimelineMode::Free, true, "free_with_transport"},
                                      {TimelineMode::Song, true, "song"},
                                      {TimelineMode::Tempo, true, "tempo"}};

void timelineCost(benchmark::State& state, const char* name, TimelineMaker make) {
  std::unique_ptr<TimelineInstance> instances[4];
  try {
    for (int k = 0; k < 4; ++k) instances[k] = make(kContenders[k].mode);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  for (const auto& instance : instances) {
    if (!instance->valid()) {
      state.SkipWithError("the plug-in file made no instance");
      return;
    }
  }
  // Playing from song second 10 at 120 a minute, block after block.
  testing::ScriptedTimeline song(kFormatRate);
  song.play(0, int64_t(10 * kFormatRate));
  StereoBlock block(kFormatBlock);
  int64_t at = 0;
  int32_t first = 0;
  auto runAll = [&](double* seconds) {
    const testing::TransportState now = song.at(at);
    // Each in turn goes first, so that none always meets the caches as another left them.
    first = (first + 1) % 4;
    for (int n = 0; n < 4; ++n) {
      const int k = (first + n) % 4;
      const double start = threadSeconds();
      instances[k]->run(block.ins, block.outs, kContenders[k].transport ? &now : nullptr);
      if (seconds != nullptr) seconds[k] += threadSeconds() - start;
    }
    at += kFormatBlock;
  };
  for (int i = 0; i < 200; ++i) runAll(nullptr);  // past the first frames
  double seconds[4] = {};
  for (auto _ : state) {
    runAll(seconds);
    benchmark::DoNotOptimize(block.buffers[2][0]);
  }
  const double audio = double(state.iterations()) * kFormatBlock / kFormatRate;
  state.counters[kContenders[0].counter] = audio / seconds[0];
  for (int k = 1; k < 4; ++k) state.counters[kContenders[k].counter] = seconds[k] / seconds[0];
  state.SetLabel(std::string(name) + ", stereo, defaults, Speed 5 Hz");
}

// Arguments: Motion Mode (1 Song, 2 Tempo).
void BM_TimelineClock(benchmark::State& state) {
  constexpr int kBatch = 16;
  constexpr int32_t kHop = 256;
  const MotionMode mode = MotionMode(state.range(0));
  GrooveProcessor processor(2);
  processor.setSampleRate(float(kFormatRate));
  processor.writeParameter(kSpeed, 0.9f);
  StereoBlock block(kFormatBlock);
  TimelineClock clock;
  TimelinePosition position;
  position.flags = TimelinePosition::kHasTransport | TimelinePosition::kPlaying | TimelinePosition::kHasSeconds |
                   TimelinePosition::kHasQuarters | TimelinePosition::kHasTempo | TimelinePosition::kHasBar;
  position.seconds = 10.0;
  position.quarters = 20.0;
  position.tempo = 120.0;
  for (int i = 0; i < 200; ++i) processor.processStaged(block.ins, block.outs, kFormatBlock);  // past the first frames
  double processorTime = 0.0, clockTime = 0.0;
  for (auto _ : state) {
    const double start = threadSeconds();
    {
      DenormalGuard flush;
      for (int b = 0; b < kBatch; ++b) processor.processStaged(block.ins, block.outs, kFormatBlock);
    }
    const double middle = threadSeconds();
    for (int b = 0; b < kBatch; ++b) {
      clock.setPosition(position);
      for (int32_t f = 0; f < kFormatBlock / kHop; ++f) {
        clock.passed(kHop);
        benchmark::DoNotOptimize(clock.frameStep(mode, kDefaultCycleLength, 5.0f, 4, kHop, float(kFormatRate)));
      }
      position.seconds += kFormatBlock / kFormatRate;
      position.quarters += kFormatBlock / kFormatRate * 2.0;
    }
    clockTime += threadSeconds() - middle;
    processorTime += middle - start;
    benchmark::DoNotOptimize(block.buffers[2][0]);
  }
  state.counters["vs_processor"] = clockTime / processorTime;
  state.counters["ns_per_block"] = 1e9 * clockTime / (double(state.iterations()) * kBatch);
  state.SetLabel(mode == MotionMode::Song ? "Song" : "Tempo");
}
BENCHMARK(BM_TimelineClock)->Arg(1)->Arg(2)->MinTime(2.0);

}  // namespace

bool registerTimelineCost(int32_t format, const char* name, TimelineMaker make) {
  benchmark::RegisterBenchmark("BM_TimelineCost", timelineCost, name, make)->Arg(format)->MinTime(3.0);
  return true;
}

}  // namespace gyrelle::bench
