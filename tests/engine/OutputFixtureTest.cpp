// The libraries' output for the recorded cases against the recordings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "tests/engine/OutputFixture.h"

using namespace gyrelle::testing;

namespace {

// On a CPU with AVX2 the libraries take the sine and cosine of the
// synthesis phases from FMA polynomials of their own, which differ from the
// recorded SSE2 output in the last bits (137 to 141 dB below the signal):
// the floor below is what holds everywhere, for the Linux libraries and the
// Windows DLLs alike. The SSE2 frame loops, forced, still give exactly the
// recorded bits (engine_frame_kernels_test checks that, on Windows too).
constexpr bool kRequireBitIdentical = false;
constexpr double kMinimumSnrDb = 120.0;

std::vector<float> readRecording(const std::string& path, size_t expected) {
  std::vector<float> data(expected);
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  const size_t got = std::fread(data.data(), sizeof(float), expected, file);
  const bool atEnd = std::fgetc(file) == EOF;
  std::fclose(file);
  if (got != expected || !atEnd) return {};
  return data;
}

double snrDb(const float* reference, const float* actual, size_t length) {
  double signal = 0.0, noise = 0.0;
  for (size_t i = 0; i < length; ++i) {
    signal += static_cast<double>(reference[i]) * reference[i];
    const double d = static_cast<double>(actual[i]) - reference[i];
    noise += d * d;
  }
  return noise == 0.0 ? INFINITY : 10.0 * std::log10(signal / noise);
}

double energy(const float* x, size_t length) {
  double sum = 0.0;
  for (size_t i = 0; i < length; ++i) sum += static_cast<double>(x[i]) * x[i];
  return sum / static_cast<double>(length);
}

TEST(OutputFixture, EveryRecordedCaseIsReproduced) {
  for (const FixtureCase& fixture : fixtureCases()) {
    SCOPED_TRACE(fixture.name);
    const auto out = renderFixtureCase(fixture);
    const std::vector<float> recorded = readRecording(fixturePath(fixture), out.size() * kFixtureFrames);
    ASSERT_FALSE(recorded.empty()) << "missing or mis-sized " << fixturePath(fixture);
    for (size_t ch = 0; ch < out.size(); ++ch) {
      const float* reference = recorded.data() + ch * kFixtureFrames;
      ASSERT_EQ(out[ch].size(), kFixtureFrames);
      // A recording of silence would make the comparison meaningless.
      ASSERT_GT(std::sqrt(energy(reference, kFixtureFrames)), 0.01) << "channel " << ch;
      const double snr = snrDb(reference, out[ch].data(), kFixtureFrames);
      EXPECT_GE(snr, kMinimumSnrDb) << "channel " << ch;
      std::printf("%-28s channel %zu against the recording: %.1f dB\n", fixture.name, ch, snr);
      if (kRequireBitIdentical) {
        EXPECT_EQ(std::memcmp(reference, out[ch].data(), kFixtureFrames * sizeof(float)), 0) << "channel " << ch;
      }
    }
  }
}

}  // namespace
