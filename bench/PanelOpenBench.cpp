// BM_PanelOpen: what opening the panel costs at each scale, on the headless
// platform (the drawing without any X server). `first_open_ms` is the first
// open of the process at that scale (CPU time of the UI thread): the three pictures drawn from their
// art (scale 1 decodes the shipped bitmaps instead), the widgets built and
// the whole panel painted once; the timed iterations are later opens, with
// the pictures already drawn. `vs_scale1` is an iteration's time over scale
// 1's, measured in the same run. Argument: the scale in hundredths.
#include <benchmark/benchmark.h>

#include <map>

#include "bench/ThreadClock.h"
#include "formats/vst2/ChannelBuild.h"
#include "formats/vst2/GrooveEffect.h"
#include "formats/vst2/GuiEditor.h"
#include "tests/support/QuietHost.h"
#include "toolkit/HeadlessPlatform.h"

namespace {

using namespace gyrelle;

// One open, first paint and close of the panel at `scale`, in CPU seconds.
double openOnce(GrooveEffect& effect, float scale) {
  auto* editor = static_cast<GuiEditor*>(effect.editor());
  const double start = threadSeconds();
  editor->setScaleFactor(scale);
  effect.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(1)), 0.0f);
  effect.dispatch(effEditIdle, 0, 0, nullptr, 0.0f);  // the first Expose paints it all
  const double seconds = threadSeconds() - start;
  effect.dispatch(effEditClose, 0, 0, nullptr, 0.0f);
  return seconds;
}

std::map<int64_t, double>& perOpen() {
  static std::map<int64_t, double> seconds;
  return seconds;
}

void BM_PanelOpen(benchmark::State& state) {
  HeadlessPlatform platform;
  usePanelPlatformForTesting(&platform);
  GrooveEffect effect(&quietHost, kStereoBuild);
  const float scale = float(state.range(0)) / 100.0f;
  // Google Benchmark may call this more than once: the first open of the
  // process at this scale is kept.
  static std::map<int64_t, double> firstOpen;
  const double opened = openOnce(effect, scale);
  const double first = firstOpen.emplace(state.range(0), opened).first->second;
  double total = 0;
  int64_t opens = 0;
  for (auto _ : state) {
    total += openOnce(effect, scale);
    ++opens;
  }
  usePanelPlatformForTesting(nullptr);
  const double each = opens > 0 ? total / double(opens) : 0.0;
  perOpen()[state.range(0)] = each;
  state.counters["first_open_ms"] = first * 1000.0;
  state.counters["open_ms"] = each * 1000.0;
  if (perOpen().count(100) != 0 && perOpen()[100] > 0) state.counters["vs_scale1"] = each / perOpen()[100];
}

BENCHMARK(BM_PanelOpen)->Arg(100)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
