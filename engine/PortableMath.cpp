#include "engine/PortableMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/PortableMathTables.h"

namespace gyrelle {

namespace {

constexpr double kLn2 = 0.69314718055994530942;
constexpr double kInvLn2 = 1.44269504088896340736;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Adding and taking away 1.5 * 2^52 rounds a double below 2^51 to a whole
// number (to nearest, in the default rounding mode), with no call to floor
// (which plain SSE2 has no instruction for); the sum's low 32 bits hold that
// whole number.
constexpr double kRoundingShift = 0x1.8p52;

struct Rounded {
  double value;   // the whole number, as a double
  int32_t whole;  // the same, as an integer
};

Rounded roundToWhole(double x) {
  const double shifted = x + kRoundingShift;
  uint64_t bits;
  std::memcpy(&bits, &shifted, sizeof bits);
  return Rounded{shifted - kRoundingShift, static_cast<int32_t>(static_cast<uint32_t>(bits))};
}

uint64_t bitsOf(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

double fromBits(uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// 2^n for a whole n of the normal exponent range, built from its bits.
double powerOfTwo(int32_t n) { return fromBits(static_cast<uint64_t>(n + 1023) << 52); }

// 2^n times p (p near 1), exact in the normal range.
double scaleByPowerOfTwo(double p, int32_t n) {
  if (n > 1023) return p * powerOfTwo(1023) * powerOfTwo(n - 1023);
  if (n < -1022) return p * powerOfTwo(-1022) * powerOfTwo(n + 1022);
  return p * powerOfTwo(n);
}

// e^t - 1 for |t| <= ln 2 / 128: Taylor series to t^5 (the next term is below
// 1e-19), in a form with a short chain of dependent operations.
double expMinusOneSmall(double t) {
  const double t2 = t * t;
  return t + t2 * ((1.0 / 2.0 + t * (1.0 / 6.0)) + t2 * (1.0 / 24.0 + t * (1.0 / 120.0)));
}

// ln(1 + t) for |t| <= 1/128: series to t^8 (the next term is below 1e-20).
double logOnePlusSmall(double t) {
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double low = (1.0 + t * (-1.0 / 2.0)) + t2 * (1.0 / 3.0 + t * (-1.0 / 4.0));
  const double high = (1.0 / 5.0 + t * (-1.0 / 6.0)) + t2 * (1.0 / 7.0 + t * (-1.0 / 8.0));
  return t * (low + t4 * high);
}

// sin r and cos r for |r| <= pi/4: Taylor series to r^17 and r^18 (the next
// terms are below 1e-19), evaluated in pairs of powers of r^2.
double sinSmall(double r) {
  const double z = r * r;
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const double low = (-1.0 / 6.0 + z * (1.0 / 120.0)) + z2 * (-1.0 / 5040.0 + z * (1.0 / 362880.0));
  const double high = (-1.0 / 39916800.0 + z * (1.0 / 6227020800.0)) +
                      z2 * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0));
  return r + r * z * (low + z4 * high);
}

double cosSmall(double r) {
  const double z = r * r;
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const double low = (-1.0 / 2.0 + z * (1.0 / 24.0)) + z2 * (-1.0 / 720.0 + z * (1.0 / 40320.0));
  const double high = (-1.0 / 3628800.0 + z * (1.0 / 479001600.0)) +
                      z2 * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0)) +
                      z4 * (-1.0 / 6402373705728000.0);
  return 1.0 + z * (low + z4 * high);
}

// Arguments up to this size are reduced exactly enough by the three-part
// pi/2 below (the first part has 33 bits, so k times it is exact).
constexpr double kReducibleArgument = 1.0e6;
constexpr double kPiOver2Part1 = 1.57079632673412561417e+00;
constexpr double kPiOver2Part2 = 6.07710050630396597660e-11;
constexpr double kPiOver2Part3 = 2.02226624871116645580e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;

// x = k * pi/2 + r with |r| <= pi/4 (a hair more at the edges); k mod 4.
double reduceQuarterTurns(double x, int32_t& quadrant) {
  const Rounded k = roundToWhole(x * kTwoOverPi);
  quadrant = k.whole & 3;
  return ((x - k.value * kPiOver2Part1) - k.value * kPiOver2Part2) - k.value * kPiOver2Part3;
}

}  // namespace

double portableExp2(double x) {
  if (std::isnan(x)) return x;
  if (x > 1100.0) return kInfinity;
  if (x < -1100.0) return 0.0;
  // x = n/64 + r with |r| <= 1/128 (exactly: n/64 is near x), then
  // 2^x = 2^(n div 64) * 2^((n mod 64)/64) * 2^r.
  const Rounded n = roundToWhole(x * 64.0);
  const double r = x - n.value * (1.0 / 64.0);
  const int32_t octaves = n.whole >> 6;  // floor division: the shift is arithmetic
  const double step = portable_tables::kExp2OfSixtyFourths[n.whole & 63];
  return scaleByPowerOfTwo(step + step * expMinusOneSmall(r * kLn2), octaves);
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
  const uint64_t bits = bitsOf(x);
  exponent += static_cast<int32_t>((bits >> 52) & 0x7ff) - 1023;
  const uint64_t mantissa = bits & 0x000fffffffffffffULL;
  const double m = fromBits(mantissa | 0x3ff0000000000000ULL);  // in [1, 2)
  // m = c (1 + t) with c = 1 + j/64 the nearest sixty-fourth, |t| <= 1/128;
  // m - c is exact, and c = 1 (so log2 c = 0) right around 1.
  const int32_t j = static_cast<int32_t>((mantissa + (uint64_t{1} << 45)) >> 46);
  const double t = (m - (1.0 + j * (1.0 / 64.0))) * portable_tables::kInverseOfCentres[j];
  return static_cast<double>(exponent) + (portable_tables::kLog2OfCentres[j] + logOnePlusSmall(t) * kInvLn2);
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
