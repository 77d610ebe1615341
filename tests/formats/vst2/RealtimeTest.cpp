// The record's block and parameter entries allocate nothing, take no lock
// and make no system call, in both built libraries as a host loads them.
// This program replaces the allocation and locking functions to count their
// use on the audio thread, and runs that thread under a seccomp filter that
// traps every system call.
#include <gtest/gtest.h>

#include "tests/support/AudioWork.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/RealtimeGuard.h"

namespace {

using namespace gyrelle::testing;

class RealtimeSafety : public ::testing::TestWithParam<const char*> {};

TEST_P(RealtimeSafety, TheAudioThreadAllocatesLocksAndCallsTheKernelNever) {
  Instance instance(GetParam());
  instance.start(48000.0f, 512);
  AudioBuffers buffers;
  EXPECT_EQ(audioThreadFindings([&] { audioWork(instance.effect(), buffers); }), "");
}

INSTANTIATE_TEST_SUITE_P(Builds, RealtimeSafety, ::testing::Values("gyrelle-mono", "gyrelle-stereo"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Mono" : "Stereo"); });

}  // namespace
