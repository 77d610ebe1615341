// Stream resets, structural settings and the sample rate, on the processor itself.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ParameterTable.h"
#include "tests/engine/ProcessorRun.h"
#include "tests/support/Signals.h"

using namespace gyrelle;
using namespace gyrelle::testing;

namespace {

void process(GrooveProcessor& processor, size_t frames, int32_t block = 512) {
  std::vector<float> in(static_cast<size_t>(block), 0.1f), left(in.size()), right(in.size());
  float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {left.data(), right.data()};
  for (size_t done = 0; done < frames; done += static_cast<size_t>(block)) processor.processStaged(ins, outs, block);
}

TEST(Stream, StructuralChangesApplyAtOnceUntilProcessingBegins) {
  GrooveProcessor processor(2);
  processor.writeParameter(kNumGrooves, 0.4f);
  EXPECT_EQ(processor.currentGrooveCount(), 5);
  process(processor, 2048);
  processor.writeParameter(kNumGrooves, 1.0f);
  processor.writeParameter(kRenderLevel, 0.9f);
  EXPECT_EQ(processor.currentGrooveCount(), 5);  // waits for the next block
  EXPECT_EQ(processor.currentOverlap(), 4);
  process(processor, 1, 1);
  EXPECT_EQ(processor.currentGrooveCount(), 10);
  EXPECT_EQ(processor.currentOverlap(), 16);
  EXPECT_FLOAT_EQ(processor.currentGroovePhase(), 0.5f);  // both changes restarted the cycle
  // After a suspend, writes apply at once again.
  processor.suspend();
  processor.writeParameter(kNumGrooves, 0.0f);
  EXPECT_EQ(processor.currentGrooveCount(), 2);
}

// The grooves cycle at the Speed rate at any finite positive sample rate.
TEST(Stream, GroovesCycleInTrueHertzAtEverySampleRate) {
  for (float rate : {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f}) {
    GrooveProcessor processor(1);
    processor.setSampleRate(rate);
    processor.writeParameter(kSpeed, 0.6f);
    // Overlap 4: the first block starts a frame 256 samples before its end,
    // so every 256 samples complete one frame.
    const int32_t frames = 400;
    process(processor, static_cast<size_t>(256 * frames), 256);
    const double expected = std::fmod(0.5 + speedHz(0.6f) * frames * 256.0 / rate / 4.0, 4.0);
    EXPECT_NEAR(processor.currentGroovePhase(), expected, 1e-3) << rate;
  }
  for (float rate : {0.0f, -48000.0f, NAN, INFINITY}) {
    GrooveProcessor processor(1);
    processor.setSampleRate(rate);
    EXPECT_EQ(processor.sampleRate(), 44100.0f) << rate;
    process(processor, 4096);
    EXPECT_TRUE(std::isfinite(processor.currentGroovePhase()));
  }
}

// Finite rates far outside audio (4.7e-38 and the like) broke the frequency
// arithmetic: the bin spacing flushed to zero, the phases went non-finite and
// every frame came out silent. They count as invalid like any other rate the
// engine cannot use.
TEST(Stream, AbsurdFiniteSampleRatesFallBackAndKeepTheSoundFlowing) {
  for (float rate : {1e-45f, 4.7e-38f, 1e-30f, 0.5f, 2e7f, 1e30f, 3.4e38f}) {
    auto processor = makeProcessor(2, rate);
    processor->writeParameter(kRange, 0.0f);
    const auto input = sine(1000.0, 44100.0, 16384);
    const auto out = runProcessor(*processor, {input, input});
    EXPECT_GT(rms(out[0], 8192, 8192), 0.05) << rate;
  }
  for (float rate : {1.0f, 8000.0f, 384000.0f, 1e7f}) {
    GrooveProcessor processor(1);
    processor.setSampleRate(rate);
    EXPECT_EQ(processor.sampleRate(), rate);
  }
}

// The dry part of the output is absent for one frame after every reset.
size_t silentLeadIn(const std::vector<float>& x, size_t from) {
  size_t n = 0;
  while (from + n < x.size() && x[from + n] == 0.0f) ++n;
  return n;
}

TEST(Stream, GrooveCountChangesAndSuspendRestartTheStream) {
  auto processor = makeProcessor(1);
  processor->writeParameter(kDryOutLvl, 1.0f / 1.2f);
  processor->writeParameter(kWetOutLvl, 0.0f);
  auto input = sine(300.0, 44100.0, 4096, 0.5);
  for (float& v : input) v += 0.25f;  // never exactly zero
  runProcessor(*processor, {input});
  processor->writeParameter(kNumGrooves, 0.4f);  // 4 -> 5 grooves, while processing
  EXPECT_EQ(silentLeadIn(runProcessor(*processor, {input})[0], 0), 1024u);

  processor->writeParameter(kVolumeBias, 0.9f);  // not structural: no reset
  EXPECT_EQ(silentLeadIn(runProcessor(*processor, {input})[0], 0), 0u);

  processor->suspend();
  EXPECT_EQ(silentLeadIn(runProcessor(*processor, {input})[0], 0), 1024u);
  EXPECT_EQ(silentLeadIn(runProcessor(*processor, {input})[0], 0), 0u);
}

}  // namespace
