// The VST 3 audio path allocates nothing, takes no lock and makes no system
// call (Vst3AudioWork.h says what it does). The allocation and lock
// functions are replaced to count their use on the audio thread, which runs
// under a seccomp filter that traps system calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>

#include "tests/support/RealtimeGuard.h"
#include "tests/support/Vst3AudioWork.h"

namespace gyrelle::testing {
namespace {

class Vst3Realtime : public ::testing::TestWithParam<int32_t> {};

TEST_P(Vst3Realtime, ProcessAllocatesLocksAndCallsTheKernelNever) {
  Vst3Module module;
  Vst3Effect effect(module, GetParam(), 48000.0, 10000);
  ASSERT_TRUE(effect.valid());
  Vst3AudioBuffers buffers;
  vst3AudioWork(effect, buffers);  // binds every lazily resolved symbol first

  realtimeCounters().reset();
  bool filtered = false;
  std::thread audio([&] {
    // The thread's own allocator cache is made now, not when the thread ends under the filter.
    void* volatile warm = malloc(16);
    free(warm);
    filtered = trapSystemCalls();
    countOnThisThread(true);
    vst3AudioWork(effect, buffers);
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
