// The pitch tracker against signals made here with a known cycle: two
// sines whose pitches climb (or fall) through the range, faded in and out
// as the effect's grooves are, so the loudest one draws a sawtooth of the
// chosen period.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/PitchTrack.h"

namespace gyrelle::testing {
namespace {

constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

// Two grooves half a cycle apart, `period` seconds per cycle (negative: falling), over `range` semitones around `hz`.
std::vector<float> turningGrooves(double period, double seconds, double hz = 1000.0, double range = 24.0) {
  std::vector<float> out(size_t(seconds * kRate));
  double phases[2] = {0.0, 0.0};
  for (size_t n = 0; n < out.size(); ++n) {
    const double cycles = double(n) / kRate / period;  // how far the pattern has turned
    double sum = 0.0;
    for (int g = 0; g < 2; ++g) {
      double u = 0.5 * g + 0.5 * cycles;
      u -= std::floor(u);
      phases[g] += 2.0 * kPi * hz * std::exp2((u * range - range / 2.0) / 12.0) / kRate;
      sum += (0.5 - 0.5 * std::cos(2.0 * kPi * u)) * std::sin(phases[g]);
    }
    out[n] = float(0.4 * sum);
  }
  return out;
}

TEST(PitchTrack, FindsTheCycleOfRisingAndFallingGrooves) {
  for (double period : {2.0, 2.0 + 2.0 / 3.0, 0.5, -1.5}) {
    SCOPED_TRACE(period);
    const auto track = trackPitch(turningGrooves(period, 4.0 * std::fabs(period) + 0.5), kRate, 300.0, 4000.0);
    ASSERT_FALSE(track.empty());
    const SawtoothJumps jumps = sawtoothJumps(track, 6.0);
    EXPECT_EQ(jumps.direction, period > 0 ? 1 : -1);
    EXPECT_GE(jumps.seconds.size(), 4u);
    EXPECT_NEAR(jumps.period, std::fabs(period), 0.001);
    EXPECT_LT(jumps.worstDeviation, 0.003);
  }
}

TEST(PitchTrack, ASteadySineHasOnePitchAndNoJumps) {
  std::vector<float> tone(20000, 0.0f);  // silence first
  for (size_t n = 0; n < 48000; ++n) tone.push_back(float(0.3 * std::sin(2.0 * kPi * 441.0 * double(n) / kRate)));
  const auto track = trackPitch(tone, kRate, 100.0, 2000.0);
  ASSERT_FALSE(track.empty());
  EXPECT_GT(track.front().seconds, (20000.0 - 2048.0 / 2.0) / kRate);  // silent windows are left out
  std::vector<PitchPoint> steady;
  for (const PitchPoint& p : track) {
    if (p.seconds - 1024.0 / kRate >= 20000.0 / kRate) steady.push_back(p);  // windows wholly within the tone
  }
  ASSERT_GT(steady.size(), 300u);
  for (const PitchPoint& p : steady) EXPECT_NEAR(p.hz, 441.0, 0.5);
  const SawtoothJumps jumps = sawtoothJumps(steady, 0.1);
  EXPECT_EQ(jumps.direction, 0);
  EXPECT_EQ(jumps.period, 0.0);
}

}  // namespace
}  // namespace gyrelle::testing
