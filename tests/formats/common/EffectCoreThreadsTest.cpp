// The effect every format wraps, driven as hosts that break the threading
// rules drive it: two threads' blocks at once, with resets, flushes, rate
// changes and parameter writes from others. Each block gets the effect's
// output or silence, never anything else (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "formats/common/EffectCore.h"
#include "tests/support/Signals.h"

namespace gyrelle::common {
namespace {

TEST(EffectCoreThreads, BlocksMeetingEachOtherGetSoundOrSilenceAndNothingBreaks) {
  for (int32_t channels : {1, 2}) {
    EffectCore core(channels);
    core.setSampleRate(48000.0);
    core.activate();
    std::atomic<bool> stop{false};
    std::atomic<int64_t> badSamples{0};
    auto audio = [&](float level) {
      std::vector<float> in = testing::sine(440.0, 48000.0, 256, level), left(256), right(256);
      float* ins[2] = {in.data(), in.data()};
      float* outs[2] = {left.data(), right.data()};
      for (int block = 0; block < 600; ++block) {
        core.process(ins, outs, 256, [&](ParameterChangeList& changes) {
          changes.add(block % 256, kSpeed, float(block % 100) / 100.0f);
          changes.add(17, kBypassIndex, block % 50 < 25 ? 1.0f : 0.0f);
        });
        for (float x : left) {
          if (!(std::fabs(x) <= 1.0f)) badSamples.fetch_add(1);
        }
      }
    };
    std::thread others([&] {
      for (int k = 0; !stop.load(); ++k) {
        core.reset();
        core.setSampleRate(k % 2 == 0 ? 44100.0 : 96000.0);
        core.processor().writeParameter(kNumGrooves, float(k % 9) / 8.0f);
        core.flush([&](ParameterChangeList& changes) { changes.add(0, kRange, float(k % 10) / 10.0f); });
        std::this_thread::yield();
      }
    });
    std::thread first(audio, 0.5f), second(audio, 0.25f);
    first.join();
    second.join();
    stop.store(true);
    others.join();
    EXPECT_EQ(badSamples.load(), 0) << channels << " channels";
  }
}

}  // namespace
}  // namespace gyrelle::common
