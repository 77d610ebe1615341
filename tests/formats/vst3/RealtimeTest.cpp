// The VST 3 audio path allocates nothing, takes no lock and makes no system
// call: process with queues of every kind (structural changes, the bypass,
// program changes, hostile values), blocks of every size in place and not,
// flushes, and setProcessing, which hosts may call on the audio thread. The
// allocation and lock functions are replaced to count their use on the
// audio thread, which runs under a seccomp filter that traps system calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>

#include "tests/formats/vst3/Vst3TestHost.h"
#include "tests/support/RealtimeGuard.h"

namespace gyrelle::testing {
namespace {

struct Buffers {
  Buffers() : in(10000), left(10000), right(10000) {
    for (size_t i = 0; i < in.size(); ++i) in[i] = 0.4f * std::sin(0.05f * float(i));
    in[17] = NAN;
    in[500] = 1e38f;
  }
  std::vector<float> in, left, right;
};

void audioWork(Vst3Effect& effect, Buffers& b, ParameterChanges& changes) {
  const int32_t blocks[] = {512, 0, 1, 64, 10000, 4096, 300};
  for (int round = 0; round < 6; ++round) {
    const bool inPlace = round % 2 == 1;
    for (int32_t frames : blocks) {
      // The queues are filled before the work is counted: the host's memory, not ours.
      float* in[2] = {b.in.data(), b.in.data()};
      float* out[2] = {inPlace ? b.in.data() : b.left.data(), b.right.data()};
      effect.processBlock(in, out, frames, &changes);
      effect.processor->setProcessing(round % 3 == 0 ? 0 : 1);
      effect.processor->setProcessing(1);
    }
  }
}

void fillChanges(ParameterChanges& changes) {
  // Every parameter, the bypass and the program change, at sample positions in and beyond the blocks.
  for (ParamID id = 0; id <= 10; ++id) {
    for (int32_t offset : {0, 1, 33, 299, 511, 4000, 9999, 20000}) {
      changes.add(id, offset, std::fmod(0.37 * offset + 0.11 * id, 1.0));
    }
  }
  changes.add(1, 50, NAN);
  changes.add(0, 60, INFINITY);
  changes.add(2, 70, -3.0);
  changes.add(12345, 5, 0.5);
}

class Vst3Realtime : public ::testing::TestWithParam<int32_t> {};

TEST_P(Vst3Realtime, ProcessAllocatesLocksAndCallsTheKernelNever) {
  Vst3Module module;
  Vst3Effect effect(module, GetParam(), 48000.0, 10000);
  ASSERT_TRUE(effect.valid());
  Buffers buffers;
  ParameterChanges changes;
  fillChanges(changes);
  audioWork(effect, buffers, changes);  // binds every lazily resolved symbol first

  realtimeCounters().reset();
  bool filtered = false;
  std::thread audio([&] {
    // The thread's own allocator cache is made now, not when the thread ends under the filter.
    void* volatile warm = malloc(16);
    free(warm);
    filtered = trapSystemCalls();
    countOnThisThread(true);
    audioWork(effect, buffers, changes);
    countOnThisThread(false);
  });
  audio.join();
  ASSERT_TRUE(filtered);
  EXPECT_EQ(realtimeCounters().findings(), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, Vst3Realtime, ::testing::Values(1, 2),
                         [](const auto& info) { return std::string(info.param == 1 ? "MonoIn" : "StereoIn"); });

}  // namespace
}  // namespace gyrelle::testing
