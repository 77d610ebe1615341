#include "tests/engine/OutputFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "tests/support/Signals.h"

namespace gyrelle::testing {

namespace {

// On a CPU with AVX2 the effect takes the sine and cosine of the synthesis
// phases from FMA polynomials of its own, which differ from the recorded
// SSE2 output in the last bits (137 to 141 dB below the signal): the floor
// below is what holds everywhere, for the Linux libraries and the Windows
// DLLs alike. The SSE2 frame loops, forced, still give exactly the recorded
// bits (engine_frame_kernels_test checks that, on Windows too).
constexpr bool kRequireBitIdentical = false;
constexpr double kMinimumSnrDb = 120.0;

}  // namespace

const std::vector<FixtureCase>& fixtureCases() {
  // Render level 0.1/0.35/0.6/0.85 picks overlap 2/4/8/16.
  static const std::vector<FixtureCase> cases = {
      {"mono-level1-defaults", "gyrelle-mono", {{0, 0.1f}}, {}},
      {"mono-level2-ten-grooves", "gyrelle-mono",
       {{0, 0.35f}, {1, 1.0f}, {2, 0.5f}, {3, 0.8f}, {7, 0.3f}}, {{3, 0.2f}}},
      {"mono-level3-falling-biased", "gyrelle-mono",
       {{0, 0.6f}, {1, 0.0f}, {3, 0.2f}, {4, 0.3f}, {5, 0.8f}, {6, 0.2f}}, {}},
      {"mono-level4-wide", "gyrelle-mono",
       {{0, 0.85f}, {1, 0.5f}, {2, 1.0f}, {6, 0.9f}, {8, 1.0f}}, {{2, 0.25f}, {4, -1.0f}}},
      {"stereo-level1-range-zero", "gyrelle-stereo",
       {{0, 0.1f}, {1, 0.25f}, {2, 0.0f}, {7, 0.6f}}, {}},
      {"stereo-level2-defaults", "gyrelle-stereo", {}, {{3, 0.9f}}},
      {"stereo-level3-ten-grooves", "gyrelle-stereo",
       {{0, 0.6f}, {1, 1.0f}, {3, 0.65f}, {4, -0.5f}, {5, 0.1f}}, {}},
      {"stereo-level4-ten-grooves", "gyrelle-stereo",
       {{0, 0.85f}, {1, 1.0f}, {2, 0.75f}, {3, 0.3f}, {6, 0.7f}, {7, 0.2f}}, {{5, 0.9f}, {8, 0.5f}}},
  };
  return cases;
}

std::vector<float> fixtureInput(int32_t channel, size_t frames) {
  // Three integer phase accumulators (a chord with a sawtooth, a triangle and
  // a square) under a slow integer envelope, plus a little LCG noise.
  const uint32_t steps[2][3] = {{9739434u, 12271520u, 14596963u}, {10926471u, 16382013u, 8196132u}};
  uint32_t phase[3] = {0, 0, 0};
  uint32_t noise = 12345u + static_cast<uint32_t>(channel) * 7919u;
  std::vector<float> x(frames);
  for (size_t i = 0; i < frames; ++i) {
    for (int k = 0; k < 3; ++k) phase[k] += steps[channel & 1][k];
    const int32_t saw = static_cast<int32_t>(phase[0]) >> 16;                           // -32768..32767
    const int32_t tri = static_cast<int32_t>((phase[1] >> 31) ? ~phase[1] : phase[1]) >> 15;  // 0..65535
    const int32_t square = (phase[2] >> 31) ? 16384 : -16384;
    noise = noise * 1664525u + 1013904223u;
    const int32_t hiss = static_cast<int32_t>(noise >> 20) - 2048;
    const int32_t envelope = static_cast<int32_t>((i / 64) % 1024);  // a ramp every 65536 samples
    const int32_t mix = saw / 2 + (tri - 32768) / 3 + square / 4 + hiss;
    x[i] = static_cast<float>(mix * (256 + envelope)) * (1.0f / (32768.0f * 1600.0f));
  }
  return x;
}

std::vector<float> playFixture(const FixtureCase& fixture, int32_t inputs, const ParameterWriter& write,
                               const SignalRunner& run) {
  for (const ParameterWrite& setting : fixture.settings) write(setting.index, setting.value);
  std::vector<std::vector<float>> first, second;
  const size_t half = (kFixtureFrames / 2 / kFixtureBlock) * kFixtureBlock;
  for (int32_t ch = 0; ch < inputs; ++ch) {
    const std::vector<float> x = fixtureInput(ch, kFixtureFrames);
    first.emplace_back(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(half));
    second.emplace_back(x.begin() + static_cast<std::ptrdiff_t>(half), x.end());
  }
  const std::vector<std::vector<float>> out = run(first);
  for (const ParameterWrite& automation : fixture.automation) write(automation.index, automation.value);
  const std::vector<std::vector<float>> rest = run(second);
  std::vector<float> all;
  for (int32_t ch = 0; ch < recordedChannels(fixture); ++ch) {
    all.insert(all.end(), out[ch].begin(), out[ch].end());
    all.insert(all.end(), rest[ch].begin(), rest[ch].end());
  }
  return all;
}

int32_t recordedChannels(const FixtureCase& fixture) {
  return std::strcmp(fixture.plugin, "gyrelle-mono") == 0 ? 1 : 2;
}

std::string fixturePath(const FixtureCase& fixture) {
  return std::string(GYRELLE_SOURCE_DIR) + "/tests/fixtures/output/" + fixture.name + ".f32";
}

std::vector<float> readRecording(const FixtureCase& fixture, size_t length) {
  std::vector<float> data(length);
  FILE* file = std::fopen(fixturePath(fixture).c_str(), "rb");
  if (file == nullptr) return {};
  const size_t got = std::fread(data.data(), sizeof(float), length, file);
  const bool atEnd = std::fgetc(file) == EOF;
  std::fclose(file);
  if (got != length || !atEnd) return {};
  return data;
}

void expectRecordingReproduced(const FixtureCase& fixture, const std::vector<float>& channels) {
  SCOPED_TRACE(fixture.name);
  const size_t count = static_cast<size_t>(recordedChannels(fixture));
  const std::vector<float> recorded = readRecording(fixture, count * kFixtureFrames);
  ASSERT_FALSE(recorded.empty()) << "missing or mis-sized " << fixturePath(fixture);
  ASSERT_EQ(channels.size(), recorded.size());
  for (size_t ch = 0; ch < count; ++ch) {
    const float* reference = recorded.data() + ch * kFixtureFrames;
    const float* actual = channels.data() + ch * kFixtureFrames;
    // A recording of silence would make the comparison meaningless.
    ASSERT_GT(rms(std::vector<float>(reference, reference + kFixtureFrames), 0, kFixtureFrames), 0.01)
        << "channel " << ch;
    const double snr = snrDb(reference, actual, kFixtureFrames);
    EXPECT_GE(snr, kMinimumSnrDb) << "channel " << ch;
    std::printf("%-28s channel %zu against the recording: %.1f dB\n", fixture.name, ch, snr);
    if (kRequireBitIdentical) {
      EXPECT_EQ(std::memcmp(reference, actual, kFixtureFrames * sizeof(float)), 0) << "channel " << ch;
    }
  }
}

}  // namespace gyrelle::testing
