// The portable functions against the C library's long double ones, rounded
// once to float: the correctly rounded result, which any platform can give.
#include "engine/PortableMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace gyrelle;

namespace {

// 2π rounded to float. The random angles are drawn from 0 up to it.
constexpr float kTwoPi = 6.28318548f;
constexpr int32_t kSamples = 200000;

// The arguments the grooves and the window use, with the float result of the
// portable function and of the long double reference.
TEST(PortableMath, FloatResultsAreCorrectlyRoundedOverTheRangesInUse) {
  // A fixed seed keeps the generator's sequence the same on every run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f), bias(-1.0f, 1.0f), semitones(-2.0f, 2.0f);
  int32_t wrong = 0;
  for (int32_t i = 0; i < kSamples; ++i) {
    const float angle = kTwoPi * unit(random);
    // Each mismatch with the reference rounded once to float counts one. There is no tolerance.
    wrong += portableCos(angle) != static_cast<float>(cosl(angle));
    wrong += portableSin(angle) != static_cast<float>(sinl(angle));
    const float octaves = semitones(random);
    wrong += portableExp2(octaves) != static_cast<float>(exp2l(octaves));
    const float power = bias(random);
    // 3 raised to a power in -1..1 gives exponents from 1/3 to 3, which are then used on a base in
    // 0..1.
    const float exponent = portablePow(3.0f, power);
    wrong += exponent != static_cast<float>(powl(3.0L, power));
    const float base = unit(random);
    wrong += portablePow(base, exponent) != static_cast<float>(powl(base, exponent));
  }
  for (int32_t i = 0; i < 1024; ++i) {  // the whole analysis window
    const float angle = kTwoPi * static_cast<float>(i) / 1024.0f;
    wrong += portableCos(angle) != static_cast<float>(cosl(angle));
  }
  EXPECT_EQ(wrong, 0);
}

TEST(PortableMath, DoubleResultsStayWithinAFewUnitsInTheLastPlace) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> wide(-40.0, 40.0), positive(1e-300, 1e300);
  for (int32_t i = 0; i < kSamples; ++i) {
    const double x = wide(random);
    // exp2 and log2 are held within 4e-16 relative to the reference, and cos within 4e-16
    // absolute.
    EXPECT_NEAR(portableExp2(x), static_cast<double>(exp2l(x)), 4e-16 * static_cast<double>(exp2l(x)));
    EXPECT_NEAR(portableCos(x), static_cast<double>(cosl(x)), 4e-16);
    const double y = positive(random);
    EXPECT_NEAR(portableLog2(y), static_cast<double>(log2l(y)), 4e-16 * std::fabs(static_cast<double>(log2l(y))));
    // The test stops at the first failure, so a broken function reports once rather than up to
    // 200000 times.
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(PortableMath, EdgesOfTheDomains) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double base, exponent, expected;
  };
  // These cover zero, one and NaN bases and exponents, the infinities, underflow to 0 (1e-300 to
  // the 1e10) and overflow to infinity (10 to the 400).
  const Case pows[] = {{0.0, 2.0, 0.0},  {0.0, -1.0, inf}, {0.0, 0.0, 1.0},  {1.0, nan, 1.0},   {nan, 0.0, 1.0},
                       {inf, 2.0, inf},  {inf, -2.0, 0.0}, {0.5, inf, 0.0},  {2.0, -inf, 0.0},  {2.0, 10.0, 1024.0},
                       {4.0, 0.5, 2.0}, {1e-300, 1e10, 0.0}, {10.0, 400.0, inf}};
  for (const Case& c : pows) EXPECT_EQ(portablePow(c.base, c.exponent), c.expected) << c.base << " ^ " << c.exponent;
  EXPECT_NEAR(portablePow(1000.0, 1.0), 1000.0, 1e-12);  // within the last bits, not exact
  // A negative base with a fractional exponent has no real result.
  EXPECT_TRUE(std::isnan(portablePow(-2.0, 0.5)));
  EXPECT_TRUE(std::isnan(portablePow(nan, 2.0)));
  EXPECT_EQ(portableExp2(-2000.0), 0.0);
  EXPECT_EQ(portableExp2(2000.0), inf);
  // 2^-1074 is the smallest positive subnormal double. exp2 must reach it exactly, and log2 must
  // give back exactly -1074 from it.
  EXPECT_EQ(portableExp2(-1074.0), std::ldexp(1.0, -1074));
  EXPECT_TRUE(std::isnan(portableExp2(nan)));
  EXPECT_EQ(portableLog2(0.0), -inf);
  EXPECT_EQ(portableLog2(inf), inf);
  EXPECT_EQ(portableLog2(std::ldexp(1.0, -1074)), -1074.0);
  EXPECT_TRUE(std::isnan(portableLog2(-1.0)));
  EXPECT_TRUE(std::isnan(portableCos(inf)));
  EXPECT_TRUE(std::isnan(portableSin(nan)));
  EXPECT_EQ(portableCos(0.0), 1.0);
  EXPECT_EQ(portableSin(0.0), 0.0);
}

}  // namespace
