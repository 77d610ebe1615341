// The processor's audio path allocates nothing, takes no lock and makes no
// system call. This program replaces the allocation and locking functions to
// count their use on the audio thread, and runs that thread under a seccomp
// filter that traps every system call. Each format's tests prove the same of
// its own entries.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/EngineConstants.h"
#include "engine/FactoryPresets.h"
#include "engine/GrooveProcessor.h"
#include "engine/ParameterTable.h"
#include "tests/support/RealtimeGuard.h"

using namespace gyrelle;
using namespace gyrelle::testing;

namespace {

// What a binding's audio thread does with the processor: blocks of every
// size through both entries, parameter writes (structural ones and hostile
// values included) between them, hostile samples.
void processorWork(GrooveProcessor& processor, std::vector<float>& in, std::vector<float>& left,
                   std::vector<float>& right) {
  float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {left.data(), right.data()};
  const int32_t blocks[] = {512, 1, 64, 10000, 4192, 300, 0};
  const float hostile[] = {NAN, INFINITY, -INFINITY, 1e30f, -3.0f};
  for (int round = 0; round < 8; ++round) {
    for (int32_t frames : blocks) {
      processor.processStaged(ins, outs, frames);
      processor.processBlock(ins, outs, frames);
      processor.writeParameter(round % kNumParams, 0.1f * static_cast<float>(frames % 10));
      processor.writeParameter(frames % kNumParams, hostile[frames % 5]);
      processor.readParameter(kSpeed);
    }
    processor.writeParameter(kRenderLevel, 0.2f * static_cast<float>(round % 5));
    processor.writeParameter(kNumGrooves, 0.125f * static_cast<float>(round));
    processor.setSampleRate(round % 2 == 0 ? 48000.0f : 96000.0f);
  }
}

class RealtimeSafety : public ::testing::TestWithParam<int32_t> {};

TEST_P(RealtimeSafety, TheAudioThreadAllocatesLocksAndCallsTheKernelNever) {
  auto processor = std::make_unique<GrooveProcessor>(GetParam());
  processor->setSampleRate(48000.0f);
  std::vector<float> in(10000), left(in.size()), right(in.size());
  for (size_t i = 0; i < in.size(); ++i) in[i] = 0.4f * std::sin(0.05f * static_cast<float>(i));
  in[17] = NAN;
  in[99] = INFINITY;
  in[500] = 1e38f;
  EXPECT_EQ(audioThreadFindings([&] { processorWork(*processor, in, left, right); }), "");
}

INSTANTIATE_TEST_SUITE_P(Builds, RealtimeSafety, ::testing::Values(1, 2),
                         [](const auto& info) { return std::string(info.param == 1 ? "Mono" : "Stereo"); });

TEST(RealtimeSafetyProbe, TheCountersSeeWhatTheyMustSee) {
  realtimeCounters().reset();
  std::thread probe([] {
    countOnThisThread(true);
    void* volatile p = malloc(16);
    free(p);
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock(&m);
    pthread_mutex_unlock(&m);
    countOnThisThread(false);
  });
  probe.join();
  EXPECT_GE(realtimeCounters().allocations.load(), 1);
  EXPECT_GE(realtimeCounters().locks.load(), 1);
  realtimeCounters().syscallsTrapped = 0;
  std::thread trapped([] {
    trapSystemCalls();
    syscall(SYS_getpid);
  });
  trapped.join();
  EXPECT_EQ(realtimeCounters().syscallsTrapped.load(), 1);
}

// What a format binding may call from any thread, the audio thread included:
// every law, text and parse of the parameter table and the presets' values.
// Answers how many values came back and texts were read.
int parameterTableWork() {
  const char* const typed[] = {"0.297 Hz", "4 (best)", "-oo", "-6,5 dB", "garbage", "", "  -0  "};
  char text[kParameterTextBytes];
  int read = 0;
  for (const ParameterInfo& p : kParameterTable) {
    for (float v : {0.0f, 0.25f, 0.4999f, 0.7f, 1.0f, NAN}) {
      read += valueFromPlain(p.index, plainFromValue(p.index, v)) >= 0.0f ? 1 : 0;
      panelValueText(p.index, v, text);
      parameterValueText(p.index, v, text);
      float value = 0.0f;
      read += parameterFromText(p.index, text, value) ? 1 : 0;
    }
    for (const char* t : typed) {
      float value = 0.0f;
      read += parameterFromText(p.index, t, value) ? 1 : 0;
    }
  }
  float values[kNumParams];
  for (const FactoryPreset& preset : kFactoryPresets) factoryPresetValues(preset, values);
  return read;
}

TEST(ParameterTableRealtimeSafety, TheTableAllocatesLocksAndCallsTheKernelNever) {
  int expected = 0;
  std::thread([&] { expected = parameterTableWork(); }).join();
  int read = 0;
  EXPECT_EQ(audioThreadFindings([&] { read = parameterTableWork(); }), "");
  EXPECT_EQ(read, expected);
  EXPECT_GT(read, 60);
}

}  // namespace
