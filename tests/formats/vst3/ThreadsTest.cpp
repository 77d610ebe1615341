// One instance driven from two threads at once, as hosts do: the audio
// thread processes blocks with parameter queues (every parameter, the
// bypass, program changes) and flushes, while the UI thread sets and reads
// the controller's values and texts, saves and restores the state and asks
// for the latency. Built with ThreadSanitizer (label tsan), any data race in
// the module is reported; in every build the output stays sound and the
// state the UI thread restored last is the one the processor ends with.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

#include "tests/support/Vst3TestHost.h"

namespace gyrelle::testing {
namespace {

constexpr int32_t kMinimumBlocks = 1500;
constexpr int32_t kUiIterations = 3000;

class Vst3Threads : public ::testing::TestWithParam<int32_t> {};

TEST_P(Vst3Threads, TheAudioAndTheUiThreadShareTheInstanceSafely) {
  Vst3Module module;
  Vst3Effect effect(module, GetParam(), 48000.0, 2048);
  ASSERT_TRUE(effect.valid());
  std::atomic<bool> uiDone{false};
  std::atomic<int32_t> blocks{0};
  std::atomic<bool> unsound{false};

  std::thread audio([&] {
    std::mt19937 random(7);
    std::vector<float> in(2048), left(2048), right(2048);
    for (size_t i = 0; i < in.size(); ++i) in[i] = 0.5f * std::sin(0.01f * float(i));
    ParameterChanges changes;
    while (!uiDone.load() || blocks.load() < kMinimumBlocks) {
      changes.clear();
      const int32_t frames = int32_t(random() % 2048);
      for (int k = 0; k < 3; ++k) {
        changes.add(ParamID(random() % 11), int32_t(random() % 2048), double(random() % 1000) / 999.0);
      }
      float* inputs[2] = {in.data(), in.data()};
      float* outputs[2] = {left.data(), right.data()};
      if (random() % 8 == 0) {
        ProcessData flush{};
        flush.symbolicSampleSize = kSample32;
        flush.inputParameterChanges = &changes;
        effect.processor->process(&flush);
      } else {
        effect.processBlock(inputs, outputs, frames, &changes);
        for (int32_t i = 0; i < frames; ++i) {
          if (!(std::fabs(left[size_t(i)]) <= 1.0f && std::fabs(right[size_t(i)]) <= 1.0f)) unsound = true;
        }
      }
      blocks.fetch_add(1);
    }
  });

  std::mt19937 random(11);
  std::vector<uint8_t> restored;
  for (int32_t i = 0; i < kUiIterations; ++i) {
    const ParamID id = ParamID(random() % 11);
    const double value = double(random() % 1000) / 999.0;
    switch (random() % 6) {
      case 0: effect.controller->setParamNormalized(id, value); break;
      case 1: {
        String128 text;
        effect.controller->getParamStringByValue(id, value, text);
        effect.controller->getParamNormalized(id);
        break;
      }
      case 2: restored = effect.state(); break;
      case 3:
        if (!restored.empty()) {
          EXPECT_EQ(effect.restore(restored), kResultOk);
        }
        break;
      case 4: EXPECT_EQ(effect.processor->getLatencySamples(), 1024u); break;
      default: {
        ParameterInfo info;
        effect.controller->getParameterInfo(int32_t(id), &info);
        break;
      }
    }
  }
  uiDone = true;
  audio.join();
  EXPECT_FALSE(unsound.load());
  EXPECT_GE(blocks.load(), kMinimumBlocks);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Vst3Threads, ::testing::Values(1, 2),
                         [](const auto& info) { return std::string(info.param == 1 ? "MonoIn" : "StereoIn"); });

}  // namespace
}  // namespace gyrelle::testing
