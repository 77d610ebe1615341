// The main thread and the audio thread at once, as a CLAP host runs them:
// the audio thread processes blocks with parameter events without a pause
// while the main thread reads values, texts and descriptions, saves and
// loads the state, and reads the latency. Run under ThreadSanitizer by
// tools/test-stages/30-tsan.sh: no race may be reported, and every output
// sample is sound.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/support/ClapTestHost.h"

namespace gyrelle::testing {
namespace {

class ClapThreads : public ::testing::TestWithParam<const char*> {};

TEST_P(ClapThreads, MainThreadCallsMeetTheAudioThreadWithoutARace) {
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle clap(library, host, GetParam());
  ASSERT_TRUE(clap.plugin()->activate(clap.plugin(), 48000.0, 1, 512));
  std::atomic<bool> done{false};
  std::atomic<int> blocks{0};
  bool sound = true;
  std::thread audio([&] {
    host.setAudioThread(std::this_thread::get_id());
    clap.plugin()->startProcessing(clap.plugin());
    std::vector<float> in(256), left(256), right(256);
    for (size_t i = 0; i < in.size(); ++i) in[i] = 0.3f * std::sin(0.07f * float(i));
    InputEvents events[4];
    for (uint32_t k = 0; k < 4; ++k) {
      events[k].value(k * 50, k, 0.25 * k);
      events[k].value(100, 100, k % 2);
      events[k].value(200, 1, k < 2 ? 0.5 : 1.0);
    }
    while (!done || blocks < 200) {
      float* ins[2] = {in.data(), in.data()};
      float* outs[2] = {left.data(), right.data()};
      clap.process(ins, outs, 256, &events[blocks % 4]);
      for (float x : left) sound = sound && std::isfinite(x) && std::fabs(x) <= 1.0f;
      ++blocks;
    }
    clap.plugin()->stopProcessing(clap.plugin());
  });
  const auto* latency = clap.extension<ClapPluginLatency>(kExtLatency);
  for (int round = 0; round < 300; ++round) {
    for (ClapId id : {0u, 1u, 2u, 3u, 100u}) {
      const double value = clap.value(id);
      char text[64];
      EXPECT_TRUE(clap.params().valueToText(clap.plugin(), id, value, text, sizeof text));
      ClapParamInfo info;
      clap.params().getInfo(clap.plugin(), id == 100 ? 9 : id, &info);
    }
    const std::vector<uint8_t> state = clap.save();
    EXPECT_TRUE(clap.load(state));
    EXPECT_EQ(latency->get(clap.plugin()), 1024u);
  }
  done = true;
  audio.join();
  EXPECT_TRUE(sound);
  EXPECT_GE(blocks.load(), 200);
  EXPECT_TRUE(host.violations().empty());
}

INSTANTIATE_TEST_SUITE_P(Builds, ClapThreads,
                         ::testing::Values("com.quillfen.gyrelle.mono", "com.quillfen.gyrelle.stereo"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Mono" : "Stereo"); });

}  // namespace
}  // namespace gyrelle::testing
