// BM_FormatCost: what each format's binding costs over the processor it
// drives. Each iteration runs 512 samples through GrooveProcessor alone and
// then through one built plug-in file, loaded as its hosts load it (the
// VST 2 library's entry, the LV2 bundle through lilv, Gyrelle.clap's
// clap_entry, the VST 3 module's factory: the tests' host of each format),
// both stereo, same settings, in 512-sample blocks; the two are timed in
// turn, so a busy machine slows both alike. Arguments: format (0 VST 2,
// 1 LV2, 2 CLAP, 3 VST 3, each where this tree builds it), case (0 the
// defaults, 1 render level 4 with 10 grooves). Counters: the format's
// real-time factor and `vs_processor`, its time over the processor's (1.0
// is free).
#include "bench/FormatBench.h"

#include <benchmark/benchmark.h>

#include <exception>
#include <string>

#include "bench/StereoBlock.h"
#include "bench/ThreadClock.h"
#include "engine/DenormalGuard.h"
#include "engine/GrooveProcessor.h"

namespace gyrelle::bench {

namespace {

// Processor values of each case: render level and groove count.
constexpr FormatSettings kCases[2] = {{0.3f, 0.25f}, {0.85f, 1.0f}};

std::unique_ptr<FormatInstance> tryMaking(FormatMaker make, const FormatSettings& settings, std::string& why) {
  try {
    std::unique_ptr<FormatInstance> instance = make(settings);
    if (instance->valid()) return instance;
    why = "the plug-in file made no instance";
    return nullptr;
  } catch (const std::exception& e) {
    why = e.what();
    return nullptr;
  }
}

void formatCost(benchmark::State& state, const char* name, FormatMaker make) {
  const FormatSettings& settings = kCases[state.range(1)];
  std::string why;
  std::unique_ptr<FormatInstance> instance = tryMaking(make, settings, why);
  if (instance == nullptr) {
    state.SkipWithError(why.c_str());
    return;
  }
  GrooveProcessor processor(2);
  processor.setSampleRate(float(kFormatRate));
  processor.writeParameter(kRenderLevel, settings[0]);
  processor.writeParameter(kNumGrooves, settings[1]);
  StereoBlock block(kFormatBlock);
  float** ins = block.ins;
  float** outs = block.outs;
  auto alone = [&] {
    DenormalGuard flush;
    processor.processStaged(ins, outs, kFormatBlock);
  };
  for (int i = 0; i < 200; ++i) {  // past the first frames
    alone();
    instance->run(ins, outs);
  }
  double processorTime = 0.0, formatTime = 0.0;
  for (auto _ : state) {
    const double start = threadSeconds();
    alone();
    const double middle = threadSeconds();
    instance->run(ins, outs);
    formatTime += threadSeconds() - middle;
    processorTime += middle - start;
    benchmark::DoNotOptimize(block.buffers[2][0]);
  }
  const double audio = double(state.iterations()) * kFormatBlock / kFormatRate;
  state.counters["realtime_factor"] = audio / formatTime;
  state.counters["vs_processor"] = formatTime / processorTime;
  state.SetLabel(std::string(name) + ", stereo, " + (state.range(1) == 0 ? "defaults" : "level 4, 10 grooves"));
}

}  // namespace

bool registerFormatCost(int32_t format, const char* name, FormatMaker make) {
  benchmark::RegisterBenchmark("BM_FormatCost", formatCost, name, make)
      ->Args({format, 0})
      ->Args({format, 1})
      ->MinTime(2.0);
  return true;
}

}  // namespace gyrelle::bench
