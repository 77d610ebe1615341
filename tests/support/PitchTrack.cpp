#include "tests/support/PitchTrack.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace gyrelle::testing {

namespace {

constexpr double kPi = 3.14159265358979323846;

// In-place radix-2 FFT of a power-of-two length.
void fft(std::vector<std::complex<double>>& x) {
  const size_t n = x.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t length = 2; length <= n; length <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2.0 * kPi / static_cast<double>(length));
    for (size_t start = 0; start < n; start += length) {
      std::complex<double> w = 1.0;
      for (size_t k = 0; k < length / 2; ++k, w *= step) {
        const std::complex<double> a = x[start + k], b = x[start + k + length / 2] * w;
        x[start + k] = a + b;
        x[start + k + length / 2] = a - b;
      }
    }
  }
}

double semitones(double fromHz, double toHz) { return 12.0 * std::log2(toHz / fromHz); }

}  // namespace

std::vector<PitchPoint> trackPitch(const std::vector<float>& signal, double sampleRate, double lo, double hi,
                                   size_t window, size_t hop) {
  std::vector<PitchPoint> track;
  if (window < 4 || (window & (window - 1)) != 0 || hop == 0) return track;
  std::vector<double> hann(window);
  for (size_t i = 0; i < window; ++i) hann[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(window));
  const double binHz = sampleRate / double(window);
  const size_t first = std::max<size_t>(1, size_t(std::floor(lo / binHz)));
  const size_t last = std::min(window / 2 - 1, size_t(std::ceil(hi / binHz)));
  std::vector<std::complex<double>> bins(window);
  for (size_t start = 0; start + window <= signal.size(); start += hop) {
    double energy = 0.0;
    for (size_t i = 0; i < window; ++i) {
      bins[i] = hann[i] * double(signal[start + i]);
      energy += double(signal[start + i]) * double(signal[start + i]);
    }
    if (!(energy > 1e-12 * double(window))) continue;  // silence (or a fault's NaN): no pitch
    fft(bins);
    size_t best = first;
    for (size_t k = first; k <= last; ++k) {
      if (std::norm(bins[k]) > std::norm(bins[best])) best = k;
    }
    // The peak of the parabola through the log magnitudes around the loudest bin.
    const double a = std::log(std::abs(bins[best - 1]) + 1e-30), b = std::log(std::abs(bins[best]) + 1e-30),
                 c = std::log(std::abs(bins[best + 1]) + 1e-30);
    const double curve = a - 2.0 * b + c;
    const double offset = curve < 0.0 ? std::clamp(0.5 * (a - c) / curve, -0.5, 0.5) : 0.0;
    track.push_back({(double(start) + 0.5 * double(window)) / sampleRate, (double(best) + offset) * binHz});
  }
  return track;
}

std::vector<CyclePoint> cycleTrack(const std::vector<PitchPoint>& track, double stepSemitones, double referenceHz) {
  std::vector<CyclePoint> cycles;
  for (const PitchPoint& p : track) {
    const double steps = semitones(referenceHz, p.hz) / stepSemitones;
    double phase = steps - std::floor(steps);
    if (!cycles.empty()) phase += std::round(cycles.back().cycles - phase);
    cycles.push_back({p.seconds, phase});
  }
  return cycles;
}

CycleFit fitCycle(const std::vector<CyclePoint>& points) {
  CycleFit fit;
  const double n = double(points.size());
  if (points.size() < 2) return fit;
  double meanT = 0.0, meanC = 0.0;
  for (const CyclePoint& p : points) meanT += p.seconds / n, meanC += p.cycles / n;
  double tt = 0.0, tc = 0.0;
  for (const CyclePoint& p : points) {
    tt += (p.seconds - meanT) * (p.seconds - meanT);
    tc += (p.seconds - meanT) * (p.cycles - meanC);
  }
  if (!(tt > 0.0)) return fit;
  fit.cyclesPerSecond = tc / tt;
  fit.offset = meanC - fit.cyclesPerSecond * meanT;
  fit.period = fit.cyclesPerSecond != 0.0 ? 1.0 / std::fabs(fit.cyclesPerSecond) : 0.0;
  for (const CyclePoint& p : points)
    fit.worstResidual = std::max(fit.worstResidual, std::fabs(p.cycles - fit.cyclesAt(p.seconds)));
  return fit;
}

double phaseDistance(double a, double b) {
  const double d = std::fabs(a - b);
  const double turn = d - std::floor(d);
  return std::min(turn, 1.0 - turn);
}

}  // namespace gyrelle::testing
