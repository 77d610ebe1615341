#include "engine/PortableMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace gyrelle {

namespace {

constexpr double kLn2 = 0.69314718055994530942;
constexpr double kInvLn2 = 1.44269504088896340736;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// 2^n for a whole n of the normal exponent range, built from its bits.
double powerOfTwo(int32_t n) {
  const uint64_t bits = static_cast<uint64_t>(n + 1023) << 52;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// 2^n times p (p near 1), exact in the normal range.
double scaleByPowerOfTwo(double p, int32_t n) {
  if (n > 1023) return p * powerOfTwo(1023) * powerOfTwo(n - 1023);
  if (n < -1022) return p * powerOfTwo(-1022) * powerOfTwo(n + 1022);
  return p * powerOfTwo(n);
}

// e^t for |t| <= 0.35: Taylor series to t^13, Horner form; the next term
// is below 5e-18 of the result.
double expSmall(double t) {
  double sum = 1.0 / 6227020800.0;  // 1/13!
  const double inverseFactorials[] = {1.0 / 479001600.0, 1.0 / 39916800.0, 1.0 / 3628800.0, 1.0 / 362880.0,
                                      1.0 / 40320.0,     1.0 / 5040.0,     1.0 / 720.0,     1.0 / 120.0,
                                      1.0 / 24.0,        1.0 / 6.0,        1.0 / 2.0,       1.0,
                                      1.0};
  for (double c : inverseFactorials) sum = sum * t + c;
  return sum;
}

// sin r and cos r for |r| <= pi/4: Taylor series to r^17 and r^18; the
// next terms are below 1e-19.
double sinSmall(double r) {
  const double r2 = r * r;
  double sum = 1.0 / 355687428096000.0;  // 1/17!
  const double coefficients[] = {-1.0 / 1307674368000.0, 1.0 / 6227020800.0, -1.0 / 39916800.0, 1.0 / 362880.0,
                                 -1.0 / 5040.0,          1.0 / 120.0,        -1.0 / 6.0};
  for (double c : coefficients) sum = sum * r2 + c;
  return r + r * r2 * sum;
}

double cosSmall(double r) {
  const double r2 = r * r;
  double sum = -1.0 / 6402373705728000.0;  // -1/18!
  const double coefficients[] = {1.0 / 20922789888000.0, -1.0 / 87178291200.0, 1.0 / 479001600.0,
                                 -1.0 / 3628800.0,       1.0 / 40320.0,        -1.0 / 720.0,
                                 1.0 / 24.0,             -1.0 / 2.0};
  for (double c : coefficients) sum = sum * r2 + c;
  return 1.0 + r2 * sum;
}

// Arguments up to this size are reduced exactly enough by the three-part
// pi/2 below (the first part has 33 bits, so k times it is exact).
constexpr double kReducibleArgument = 1.0e6;
constexpr double kPiOver2Part1 = 1.57079632673412561417e+00;
constexpr double kPiOver2Part2 = 6.07710050630396597660e-11;
constexpr double kPiOver2Part3 = 2.02226624871116645580e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;

// x = k * pi/2 + r with |r| <= pi/4 (a hair more at the edges).
double reduceQuarterTurns(double x, int32_t& quadrant) {
  const double k = std::floor(x * kTwoOverPi + 0.5);
  quadrant = static_cast<int32_t>(static_cast<int64_t>(k) & 3);
  return ((x - k * kPiOver2Part1) - k * kPiOver2Part2) - k * kPiOver2Part3;
}

}  // namespace

double portableExp2(double x) {
  if (std::isnan(x)) return x;
  if (x > 1100.0) return kInfinity;
  if (x < -1100.0) return 0.0;
  const double n = std::floor(x + 0.5);
  const double f = x - n;  // exact, within [-0.5, 0.5]
  return scaleByPowerOfTwo(expSmall(f * kLn2), static_cast<int32_t>(n));
}

double portableLog2(double x) {
  if (std::isnan(x) || x < 0.0) return kNaN;
  if (x == 0.0) return -kInfinity;
  if (std::isinf(x)) return kInfinity;
  int32_t exponent = 0;
  if (x < 0x1p-1000) {  // subnormal or nearly: bring it into the normal range first
    x *= 0x1p54;
    exponent -= 54;
  }
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  exponent += static_cast<int32_t>((bits >> 52) & 0x7ff) - 1022;
  bits = (bits & 0x000fffffffffffffULL) | 0x3fe0000000000000ULL;  // mantissa m in [0.5, 1)
  double m;
  std::memcpy(&m, &bits, sizeof m);
  if (m < 0.70710678118654752440) {
    m *= 2.0;
    exponent -= 1;
  }
  // ln m = 2 atanh(s) with s = (m - 1) / (m + 1), |s| <= 0.1716: odd series to s^23.
  const double s = (m - 1.0) / (m + 1.0);
  const double s2 = s * s;
  double sum = 1.0 / 23.0;
  for (int32_t k = 21; k >= 1; k -= 2) sum = sum * s2 + 1.0 / static_cast<double>(k);
  const double lnM = 2.0 * s * sum;
  return static_cast<double>(exponent) + lnM * kInvLn2;
}

double portablePow(double base, double exponent) {
  if (exponent == 0.0 || base == 1.0) return 1.0;
  if (std::isnan(base) || std::isnan(exponent) || base < 0.0) return kNaN;
  if (base == 0.0) return exponent > 0.0 ? 0.0 : kInfinity;
  if (std::isinf(base)) return exponent > 0.0 ? kInfinity : 0.0;
  return portableExp2(exponent * portableLog2(base));
}

double portableCos(double x) {
  if (!std::isfinite(x)) return kNaN;
  if (std::fabs(x) > kReducibleArgument) return std::cos(x);  // no caller goes this far
  int32_t quadrant = 0;
  const double r = reduceQuarterTurns(x, quadrant);
  switch (quadrant) {
    case 0: return cosSmall(r);
    case 1: return -sinSmall(r);
    case 2: return -cosSmall(r);
    default: return sinSmall(r);
  }
}

double portableSin(double x) {
  if (!std::isfinite(x)) return kNaN;
  if (std::fabs(x) > kReducibleArgument) return std::sin(x);
  int32_t quadrant = 0;
  const double r = reduceQuarterTurns(x, quadrant);
  switch (quadrant) {
    case 0: return sinSmall(r);
    case 1: return cosSmall(r);
    case 2: return -sinSmall(r);
    default: return -cosSmall(r);
  }
}

}  // namespace gyrelle
