// BM_PanelIdle: what the open panel costs its own process (drawing and
// presenting, without a window system: the headless platform takes the
// pixels), per second of a host idling at `rate` Hz while the grooves move
// (stereo, 44.1 kHz, Speed 0.8). Each iteration plays the audio of one idle
// period, then sends the idle; the two are timed apart, so the audio is the
// baseline of the same run. Counters: `panel_pct`, the panel's CPU per
// second of audio in percent of a core; `vs_audio`, the panel's time over
// the audio's; `frames_per_s`, the animation frames drawn per second.
// For the X server's share as well, run tools/panel/gyrelle-panel-cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/StereoBlock.h"
#include "bench/ThreadClock.h"
#include "editor/GrooveDisplay.h"
#include "editor/PanelEditor.h"
#include "formats/vst2/ChannelBuild.h"
#include "formats/vst2/GrooveEffect.h"
#include "formats/vst2/GuiEditor.h"
#include "tests/support/QuietHost.h"
#include "toolkit/HeadlessPlatform.h"
#include "toolkit/PanelFrame.h"

namespace {

using namespace gyrelle;

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 512;

void BM_PanelIdle(benchmark::State& state) {
  const double idleRate = double(state.range(0));
  HeadlessPlatform platform;
  usePanelPlatformForTesting(&platform);
  {
    GrooveEffect effect(&quietHost, kStereoBuild);
    effect.writeParameter(kSpeed, 0.8f);
    effect.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(0x4242)), 0.0f);
    effect.dispatch(effEditIdle, 0, 0, nullptr, 0.0f);  // the first paint
    HeadlessWindow* window = platform.latestWindow();

    StereoBlock block(kBlock);
    float** ins = block.ins;
    float** outs = block.outs;

    double panelSeconds = 0.0, audioSeconds = 0.0, clockMs = 0.0;
    int64_t played = 0, idles = 0;
    const int32_t framesBefore = window != nullptr ? window->presentCount() : 0;
    for (auto _ : state) {
      clockMs += 1000.0 / idleRate;
      const double a0 = threadSeconds();
      while (double(played) * 1000.0 / kRate < clockMs) {
        effect.processReplace(ins, outs, kBlock);
        played += kBlock;
      }
      const double a1 = threadSeconds();
      platform.setTicks(uint32_t(clockMs));
      effect.dispatch(effEditIdle, 0, 0, nullptr, 0.0f);
      panelSeconds += threadSeconds() - a1;
      audioSeconds += a1 - a0;
      ++idles;
    }
    const double simulated = double(idles) / idleRate;
    state.counters["panel_pct"] = 100.0 * panelSeconds / simulated;
    state.counters["vs_audio"] = audioSeconds > 0.0 ? panelSeconds / audioSeconds : 0.0;
    const int32_t frames = window != nullptr ? window->presentCount() - framesBefore : 0;
    state.counters["frames_per_s"] = double(frames) / simulated;
    effect.dispatch(effEditClose, 0, 0, nullptr, 0.0f);
  }
  usePanelPlatformForTesting(nullptr);
}

BENCHMARK(BM_PanelIdle)->ArgName("idle_hz")->Arg(30)->Arg(60)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
