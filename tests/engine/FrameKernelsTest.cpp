// The frame loops of each instruction set: the remapping against the plain
// loop over grooves and bins, and the whole engine against the recorded
// output, with the SSE2 loops forced through the engine's test seam.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/FrameKernels.h"
#include "engine/GrooveProcessor.h"
#include "tests/engine/ProcessorRun.h"
#include "tests/support/Signals.h"

using namespace gyrelle;
using namespace gyrelle::testing;

namespace {

constexpr int32_t kTop = kFrameSize / 2;

// The remapping as a plain loop: groove after groove, bin after bin.
void remapReference(const ChannelBuffers& in, int32_t count, const float* ratios, const float* gains, float* mag,
                    float* freq) {
  std::fill(mag, mag + kBinCount, 0.0f);
  std::fill(freq, freq + kBinCount, 0.0f);
  for (int32_t g = 0; g < count; ++g) {
    for (int32_t k = 1; k <= kTop; ++k) {
      const int32_t index = static_cast<int32_t>(static_cast<float>(k) / ratios[g]);
      if (index > kTop) continue;
      const float v = in.binMag[index] * gains[g];
      if (v > mag[k]) {
        mag[k] = v;
        freq[k] = in.binFreq[index] * ratios[g];
      }
      if (freq[k] == 0.0f) {
        freq[k] = freq[k - 1];
        mag[k] = mag[k - 1];
      }
    }
  }
}

std::vector<const FrameKernels*> availableKernels() {
  std::vector<const FrameKernels*> kernels{&baselineFrameKernels()};
  if (const FrameKernels* wide = wideFrameKernels()) kernels.push_back(wide);
  return kernels;
}

// Random spectra with the awkward cases mixed in: equal magnitudes (ties
// between grooves), silent bins and zero frequencies (holes), silent grooves,
// ratios right at the ends of the range and exactly 1.
TEST(FrameKernels, RemappingGivesExactlyTheBinsOfThePlainLoop) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  auto buffers = std::make_unique<ChannelBuffers>();
  auto map = std::make_unique<GrooveBinMap>();
  float refMag[kBinCount], refFreq[kBinCount];
  for (const FrameKernels* kernels : availableKernels()) {
    SCOPED_TRACE(kernels->name);
    for (int round = 0; round < 400; ++round) {
      std::memset(buffers.get(), 0, sizeof(ChannelBuffers));
      const int style = round % 4;
      for (int32_t j = 1; j <= kTop; ++j) {
        const float level = style == 0 ? std::floor(unit(random) * 4.0f) : unit(random);  // few levels: ties
        buffers->binMag[j] = (style == 1 && unit(random) < 0.3f) ? 0.0f : level;
        buffers->binFreq[j] = (style == 2 && unit(random) < 0.3f) ? 0.0f : unit(random) * 24000.0f - 100.0f;
      }
      const int32_t count = 2 + round % 9;
      float ratios[kMaxGrooves], gains[kMaxGrooves];
      for (int32_t g = 0; g < count; ++g) {
        const float position = unit(random);
        ratios[g] = std::pow(2.0f, (position * 4.0f - 2.0f));  // 0.25 to 4, as 48 semitones of range give
        gains[g] = style == 3 && g % 3 == 0 ? 0.0f : (style == 0 ? 1.0f : unit(random));
      }
      if (round % 10 == 1) ratios[0] = 0.25f;
      if (round % 10 == 2) ratios[1] = 4.0f;
      if (round % 10 == 3) ratios[0] = ratios[1] = 1.0f;
      if (round % 10 == 4) buffers->binMag[1] = buffers->binFreq[1] = 0.0f;
      if (round % 10 == 5) ratios[1] = 0.2f;  // sources too far apart for a vector window

      kernels->mapGrooves(count, ratios, *map);
      FrameSettings settings{};
      settings.grooveCount = count;
      settings.grooveRatio = ratios;
      settings.grooveGain = gains;
      settings.grooveBins = map.get();
      kernels->remap(settings, *buffers);
      remapReference(*buffers, count, ratios, gains, refMag, refFreq);
      ASSERT_EQ(std::memcmp(refMag, buffers->shiftMag, sizeof refMag), 0) << "round " << round;
      ASSERT_EQ(std::memcmp(refFreq, buffers->shiftFreq, sizeof refFreq), 0) << "round " << round;
    }
  }
}

// The SSE2 loops give exactly the recorded bits; the AVX2 loops (FMA, wider
// vectors) keep within 90 dB of them and of the SSE2 loops.
TEST(FrameKernels, EveryInstructionSetReproducesTheRecordedOutput) {
  for (const FixtureCase& fixture : fixtureCases()) {
    SCOPED_TRACE(fixture.name);
    const std::vector<float> baseline = renderFixture(fixture, &baselineFrameKernels());
    const std::vector<float> recorded = readRecording(fixture, baseline.size());
    ASSERT_EQ(recorded.size(), baseline.size());
    EXPECT_EQ(std::memcmp(recorded.data(), baseline.data(), baseline.size() * sizeof(float)), 0);
    if (const FrameKernels* wide = wideFrameKernels()) {
      const std::vector<float> widened = renderFixture(fixture, wide);
      const double snr = snrDb(recorded, widened);
      EXPECT_GE(snr, 90.0);
      EXPECT_GE(snrDb(baseline, widened), 90.0);
      std::printf("%-28s %s against the recording: %.1f dB\n", fixture.name, wide->name, snr);
    }
  }
}

}  // namespace
