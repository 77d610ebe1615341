// The signal path of the processor itself, with no plug-in format in
// between: latency, block independence, channel builds, pitch at Range 0,
// levels, clamping and hostile samples and blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/EngineConstants.h"
#include "tests/engine/ProcessorRun.h"
#include "tests/support/Signals.h"

using namespace gyrelle;
using namespace gyrelle::testing;

namespace {

constexpr float kRate = 44100.0f;
// Equals kLatencyFrames, as the first test asserts, so a change to the engine's latency shows up
// there first.
constexpr size_t kLatency = 1024;
// At this dry level the tests expect exactly half the input (0.5), while a dry level of 1.0 gives
// 0.6 per the impulse test.
constexpr float kDryUnity = 1.0f / 1.2f;
constexpr float kRenderLevels[] = {0.1f, 0.35f, 0.6f, 0.85f};

// Seeded mt19937, so a given seed yields the same samples on every run, which lets the tests
// compare outputs bit for bit; values are uniform between -amplitude and amplitude.
std::vector<float> noise(size_t length, unsigned seed, float amplitude = 0.5f) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> dist(-amplitude, amplitude);
  std::vector<float> x(length);
  for (float& v : x) v = dist(generator);
  return x;
}

bool allFinite(const std::vector<float>& x) {
  for (float v : x)
    if (!std::isfinite(v)) return false;
  return true;
}

// Dry only, at unity: the neutral setting.
void dryOnly(GrooveProcessor& processor) {
  processor.writeParameter(kDryOutLvl, kDryUnity);
  processor.writeParameter(kWetOutLvl, 0.0f);
}

TEST(SignalPath, NeutralSettingsGiveTheInputDelayedByTheLatencyAtEveryRenderLevel) {
  ASSERT_EQ(static_cast<size_t>(kLatencyFrames), kLatency);  // what every binding reports
  for (float level : kRenderLevels) {
    auto processor = makeProcessor(2, kRate);
    processor->writeParameter(kRenderLevel, level);
    dryOnly(*processor);
    const auto left = noise(8000, 1), right = noise(8000, 2);
    const auto out = runProcessor(*processor, {left, right}, 256);
    // The first kLatency output frames must be exact zeros, not merely small.
    for (size_t i = 0; i < kLatency; ++i) ASSERT_EQ(out[0][i], 0.0f) << i;
    for (size_t i = kLatency; i < left.size(); ++i) {
      // Example: with level 0.35, out[0][1024] must be within 1e-6 of 0.5 * left[0], in blocks of
      // 256.
      ASSERT_NEAR(out[0][i], 0.5f * left[i - kLatency], 1e-6f) << "level " << level << " sample " << i;
      ASSERT_NEAR(out[1][i], 0.5f * right[i - kLatency], 1e-6f) << "level " << level << " sample " << i;
    }
  }
}

// The impulse at input frame 0 must come out at frame kLatency (1024) as exactly 0.6, the dry gain
// at level 1.0, with every other sample exactly zero.
TEST(SignalPath, AnImpulseArrivesExactlyOneFrameLater) {
  auto processor = makeProcessor(1, kRate);
  processor->writeParameter(kDryOutLvl, 1.0f);
  processor->writeParameter(kWetOutLvl, 0.0f);
  std::vector<float> impulse(4096, 0.0f);
  impulse[0] = 1.0f;
  const auto out = runProcessor(*processor, {impulse}, 64);
  for (size_t i = 0; i < out[0].size(); ++i) {
    ASSERT_EQ(out[0][i], i == kLatency ? 0.6f : 0.0f) << i;
  }
}

TEST(SignalPath, BlockSizesAndEntriesDoNotChangeTheOutput) {
  const auto input = noise(20000, 3);
  // The reference uses blocks of 512 through the staged entry; every other block size and entry
  // must match it exactly.
  const auto reference = runProcessor(*makeProcessor(1, kRate), {input}, 512)[0];
  // Sizes include 1 and lengths not dividing 20000 or 512 (4192, 4193), so the last block is short
  // and block edges fall mid-frame.
  for (int32_t block : {1, 100, 4000, 4192, 4193, 20000}) {
    for (BlockEntry entry : {BlockEntry::Staged, BlockEntry::Direct}) {
      const auto out = runProcessor(*makeProcessor(1, kRate), {input}, block, entry)[0];
      ASSERT_EQ(out, reference) << "block " << block << (entry == BlockEntry::Staged ? " staged" : " direct");
    }
  }
}

TEST(SignalPath, SameBuffersAsInputAndOutput) {
  const auto input = noise(9000, 4);
  const auto expected = runProcessor(*makeProcessor(2, kRate), {input, input}, 300);
  auto inPlace = makeProcessor(2, kRate);
  std::vector<float> left = input, right = input;
  // The same pointer array serves as inputs and outputs, so each block is processed in place and
  // must still equal the separate-buffer run.
  for (size_t offset = 0; offset < input.size(); offset += 300) {
    // The min keeps the last block inside the buffer when the length is not a multiple of 300.
    const int32_t frames = static_cast<int32_t>(std::min<size_t>(300, input.size() - offset));
    float* channels[2] = {left.data() + offset, right.data() + offset};
    inPlace->processStaged(channels, channels, frames);
  }
  EXPECT_EQ(left, expected[0]);
  EXPECT_EQ(right, expected[1]);
}

TEST(SignalPath, MonoCopiesItsOutputAndStereoChannelsAreIndependent) {
  const auto signal = sine(440.0, kRate, 12000);
  const std::vector<float> silence(signal.size(), 0.0f);

  const auto monoOut = runProcessor(*makeProcessor(1, kRate), {signal});
  // A one-channel processor still fills both outputs, with identical samples.
  EXPECT_EQ(monoOut[0], monoOut[1]);
  EXPECT_GT(rms(monoOut[0], 4096, 4096), 0.05);

  const auto stereoOut = runProcessor(*makeProcessor(2, kRate), {signal, silence});
  // The stereo left output must be bit-identical to the mono output for the same input.
  EXPECT_EQ(stereoOut[0], monoOut[0]);  // one DSP source serves both builds
  // Silence in on one stereo channel gives exact zeros out on it, whatever the other channel
  // carries.
  for (float v : stereoOut[1]) ASSERT_EQ(v, 0.0f);

  const auto swappedOut = runProcessor(*makeProcessor(2, kRate), {silence, signal});
  EXPECT_EQ(swappedOut[1], monoOut[0]);
  for (float v : swappedOut[0]) ASSERT_EQ(v, 0.0f);
}

TEST(SignalPath, RangeZeroGivesASteadySineBackAtItsOwnFrequency) {
  // 1033.6 Hz lies halfway between two bin centres at 44.1 kHz; 3000 Hz is off-centre too.
  for (double frequency : {1033.59375, 3000.0, 220.0}) {
    auto processor = makeProcessor(1, kRate);
    processor->writeParameter(kRange, 0.0f);
    processor->writeParameter(kRenderLevel, 0.6f);
    const auto out = runProcessor(*processor, {sine(frequency, kRate, 44100)})[0];
    // Searches within 20 Hz of the input over 16384 samples from sample 20000; the peak must lie
    // within 1 Hz.
    const double found = strongestFrequency(out, 20000, 16384, kRate, frequency - 20, frequency + 20, 0.5);
    EXPECT_NEAR(found, frequency, 1.0) << frequency;
    EXPECT_GT(sineSnrDb(out, 30000, 4096, frequency, kRate), 30.0) << frequency;
  }
}

TEST(SignalPath, LevelsActFromTheNextFrameWithoutAReset) {
  auto processor = makeProcessor(1, kRate);
  processor->writeParameter(kRenderLevel, 0.85f);  // hop 64
  const auto signal = sine(500.0, kRate, 30720);
  // 22528 samples before the change; the remaining 8192 after, on the same processor with no reset
  // between.
  const auto before = runProcessor(*processor, {std::vector<float>(signal.begin(), signal.begin() + 22528)})[0];
  processor->writeParameter(kWetOutLvl, 0.5f / 1.2f);  // wet gain from 1.0 to 0.5
  const auto after = runProcessor(*processor, {std::vector<float>(signal.begin() + 22528, signal.end())})[0];
  // The reference level is the last 4096 samples before the change.
  const double level = rms(before, 18432, 4096);
  // No reset: the output carries on at once, then settles at half level within one frame.
  EXPECT_GT(rms(after, 0, 256), 0.6 * level);
  // From sample 2048 after the change the level must be half the old one, within 2 percent.
  EXPECT_NEAR(rms(after, 2048, 4096) / level, 0.5, 0.02);
}

TEST(SignalPath, OutputNeverLeavesPlusMinusOne) {
  auto processor = makeProcessor(2, kRate);
  processor->writeParameter(kDryOutLvl, 1.0f);
  processor->writeParameter(kWetOutLvl, 1.0f);
  processor->writeParameter(kNumGrooves, 1.0f);
  const auto loud = noise(30000, 5, 20.0f);
  // Noise of amplitude 20 on one channel and a sine of amplitude 50 on the other, with both levels
  // at their maximum and kNumGrooves at 1.0.
  const auto out = runProcessor(*processor, {loud, sine(100.0, kRate, 30000, 50.0)});
  for (const auto& channel : out) {
    ASSERT_TRUE(allFinite(channel));
    EXPECT_LE(peak(channel), 1.0f);
  }
  processor->writeParameter(kDryOutLvl, 0.0f);
  processor->writeParameter(kWetOutLvl, 0.0f);
  const auto quiet = runProcessor(*processor, {loud, loud});
  // Samples before 3000 are not checked; after that, zero dry and wet levels must give exact
  // zeros.
  for (size_t i = 3000; i < loud.size(); ++i) ASSERT_EQ(quiet[0][i], 0.0f);
}

TEST(SignalPath, NonFiniteSamplesCountAsSilence) {
  auto input = sine(700.0, kRate, 20000);
  auto cleaned = input;
  const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::signaling_NaN()};
  // Forty hostile samples, one every 37 frames from 5000, cycling through quiet NaN, +inf, -inf
  // and signalling NaN; the cleaned copy holds 0 at the same places.
  for (size_t i = 0; i < 40; ++i) {
    input[5000 + i * 37] = hostile[i % 4];
    cleaned[5000 + i * 37] = 0.0f;
  }
  auto a = makeProcessor(1, kRate), b = makeProcessor(1, kRate);
  a->writeParameter(kDryOutLvl, 0.5f);
  b->writeParameter(kDryOutLvl, 0.5f);
  const auto out = runProcessor(*a, {input})[0];
  EXPECT_TRUE(allFinite(out));
  // Two fresh processors with equal settings, so any difference comes only from the hostile
  // samples.
  EXPECT_EQ(out, runProcessor(*b, {cleaned})[0]);
}

TEST(SignalPath, AbsurdlyLoudInputRecoversWithinTwoFrames) {
  auto input = sine(700.0, kRate, 30000, 0.3);
  // 100 samples alternating near the float maximum, from 10000 to 10099.
  for (size_t i = 10000; i < 10100; ++i) input[i] = (i % 2 ? 3e38f : -3e38f);
  const auto out = runProcessor(*makeProcessor(2, kRate), {input, input});
  const auto clean =
      runProcessor(*makeProcessor(2, kRate), {sine(700.0, kRate, 30000, 0.3), sine(700.0, kRate, 30000, 0.3)});
  for (const auto& channel : out) ASSERT_TRUE(allFinite(channel));
  // Two frames after the burst has left the input frame, the sine is back at its level.
  const size_t settled = 10100 + kLatency + 2 * 1024;
  // The level over the next 8192 samples must be within 10 percent of a run that never saw the
  // burst.
  EXPECT_NEAR(rms(out[0], settled, 8192) / rms(clean[0], settled, 8192), 1.0, 0.1);
  EXPECT_LT(std::fabs(out[0][settled + 100]), 0.99f);
}

TEST(SignalPath, EmptyNegativeAndNullBlocksAreHarmless) {
  auto processor = makeProcessor(2, kRate);
  std::vector<float> in(64, 0.25f), left(64, 7.0f), right(64, 7.0f);
  float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {left.data(), right.data()};
  // Zero and negative frame counts through both entries must leave the outputs untouched, so
  // left[0] still holds 7.
  for (int32_t frames : {0, -1, -100000}) {
    processor->processStaged(ins, outs, frames);
    processor->processBlock(ins, outs, frames);
  }
  EXPECT_EQ(left[0], 7.0f);
  // Null outputs with valid inputs must not crash.
  processor->processStaged(ins, nullptr, 64);
  processor->processStaged(nullptr, outs, 64);  // no inputs: silence in
  EXPECT_EQ(left[0], 0.0f);
  float* oneMissing[2] = {nullptr, right.data()};
  float* noInput[2] = {in.data(), nullptr};
  // One input and one output missing in the same call, through both entries; the output that is
  // present must stay finite.
  processor->processBlock(noInput, oneMissing, 64);
  processor->processStaged(noInput, oneMissing, 64);
  EXPECT_TRUE(allFinite(right));
}

// Synthesis phases stay within one turn, so quality does not decay with running time.
TEST(SignalPath, QualityDoesNotDecayOverMinutesOfSteadyInput) {
  auto processor = makeProcessor(1, kRate);
  processor->writeParameter(kRange, 0.0f);
  processor->writeParameter(kRenderLevel, 0.6f);  // render level 3
  const double frequency = 3000.0;
  const size_t window = 4096;
  // 44100 * 61 = 2690100 samples, so the loop runs just past 61 seconds.
  const size_t minute = static_cast<size_t>(kRate) * 61;
  std::vector<float> in(window), left(window), right(window);
  double early = 0, late = 0;
  for (size_t start = 0; start < minute + window; start += window) {
    for (size_t i = 0; i < window; ++i) {
      // The phase index wraps every 44100 samples; 3000 Hz completes whole cycles in one second,
      // so the input stays continuous across the wrap.
      in[i] = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979323846 * frequency *
                                                static_cast<double>((start + i) % 44100) / kRate));
    }
    float* ins[1] = {in.data()};
    float* outs[2] = {left.data(), right.data()};
    processor->processStaged(ins, outs, static_cast<int32_t>(window));
    // The sine repeats every second exactly: fit it from the start of each second.
    if (start == 11 * window) early = sineSnrDb(left, 0, window, frequency, kRate);
    // Measured once, on the first block that ends beyond 61 seconds: it starts at 2686976 and ends
    // at 2691072.
    if (start + window > minute && late == 0) late = sineSnrDb(left, 0, window, frequency, kRate);
  }
  // Stored with the test's results so the two SNR values can be read even when the test passes.
  RecordProperty("snr_after_1s", std::to_string(early));
  RecordProperty("snr_after_61s", std::to_string(late));
  EXPECT_GT(early, 30.0);
  // The late SNR may fall at most 1 dB below the early one.
  EXPECT_GT(late, early - 1.0) << "early " << early << " dB, late " << late << " dB";
}

}  // namespace
