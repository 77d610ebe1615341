// Powers, exponentials and cosines that give the same bits with every C
// library and compiler. The grooves' ratios and gains and the analysis
// window feed the loudest-bin choice, where one bit of difference can hand
// a near-tied bin to another groove; the C libraries of Linux and Windows
// round these functions differently in the last bit. Each function works in
// double precision with plain IEEE operations only, then rounds once, so
// its float result is the correctly rounded one in all but vanishingly
// rare cases, as the good float functions of a C library are.
// Pure functions: any thread, no allocation, no system call.
#pragma once

namespace gyrelle {

double portableExp2(double x);
double portableLog2(double x);  // x > 0; 0 gives -inf, a negative or NaN x gives NaN
double portablePow(double base, double exponent);  // base >= 0 (a negative base gives NaN)
double portableCos(double x);
double portableSin(double x);

inline float portableExp2(float x) { return static_cast<float>(portableExp2(static_cast<double>(x))); }
inline float portablePow(float base, float exponent) {
  return static_cast<float>(portablePow(static_cast<double>(base), static_cast<double>(exponent)));
}
inline float portableCos(float x) { return static_cast<float>(portableCos(static_cast<double>(x))); }
inline float portableSin(float x) { return static_cast<float>(portableSin(static_cast<double>(x))); }

}  // namespace gyrelle
