/*
 * Tracks the strongest frequency of a signal window by window and reads the jumps of a sawtooth
 * pitch out of that track. trackPitch applies a Hann window at each hop, runs an in-place FFT and
 * refines the loudest bin in range. sawtoothJumps keeps the large steps in the majority direction,
 * merges close ones and fits a line through their times.
 */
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
  // This is the bit-reversal permutation: j carries i with its bits reversed, and each pair is
  // swapped once, only when i < j.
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
  // A window under 4 or not a power of two, or a zero hop, answers an empty track, since the FFT
  // needs a power-of-two length.
  if (window < 4 || (window & (window - 1)) != 0 || hop == 0) return track;
  std::vector<double> hann(window);
  for (size_t i = 0; i < window; ++i) hann[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(window));
  const double binHz = sampleRate / double(window);
  // At 44100 Hz and 2048 samples a bin is about 21.5 Hz, so lo 100 and hi 2000 search bins 4 to
  // 93. Keeping first at least 1 and last at most window/2 - 1 keeps best - 1 and best + 1 inside
  // the spectrum.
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
    // At a peak the parabola curves downward (curve < 0) and its vertex lies within half a bin; a
    // flat or upturned curve keeps the bin's centre.
    const double offset = curve < 0.0 ? std::clamp(0.5 * (a - c) / curve, -0.5, 0.5) : 0.0;
    track.push_back({(double(start) + 0.5 * double(window)) / sampleRate, (double(best) + offset) * binHz});
  }
  return track;
}

SawtoothJumps sawtoothJumps(const std::vector<PitchPoint>& track, double jumpSemitones, double holdSeconds) {
  SawtoothJumps result;
  struct Step {
    double seconds;
    bool down;
  };
  std::vector<Step> steps;
  int downs = 0;
  for (size_t i = 0; i + 1 < track.size(); ++i) {
    const double step = semitones(track[i].hz, track[i + 1].hz);
    if (!(std::fabs(step) > jumpSemitones)) continue;
    steps.push_back({0.5 * (track[i].seconds + track[i + 1].seconds), step < 0.0});
    downs += step < 0.0 ? 1 : -1;
  }
  if (steps.empty()) return result;
  result.direction = downs >= 0 ? 1 : -1;
  const bool down = result.direction > 0;
  double clusterStart = 0.0, clusterEnd = -1e300;
  for (const Step& step : steps) {
    if (step.down != down) continue;
    // The first step always opens a cluster because clusterEnd starts far in the past. A step more
    // than holdSeconds after the cluster's last one closes it at the midpoint of its first and
    // last steps: steps at 1.00, 1.05 and 2.00 with a 0.1 hold give 1.025 and 2.00.
    if (step.seconds - clusterEnd > holdSeconds) {
      if (clusterEnd > -1e300) result.seconds.push_back(0.5 * (clusterStart + clusterEnd));
      clusterStart = step.seconds;
    }
    clusterEnd = step.seconds;
  }
  result.seconds.push_back(0.5 * (clusterStart + clusterEnd));
  const size_t n = result.seconds.size();
  if (n < 2) return result;

  // Each jump's number from the typical spacing, so that a jump the track
  // missed leaves a gap rather than shifting every later number.
  std::vector<double> spacing;
  for (size_t i = 1; i < n; ++i) spacing.push_back(result.seconds[i] - result.seconds[i - 1]);
  std::nth_element(spacing.begin(), spacing.begin() + long(spacing.size() / 2), spacing.end());
  // This is the median spacing, the upper one for an even count. Jumps at 0, 1, 3 and 4 seconds
  // give spacings 1, 2, 1, a median of 1, and numbers 0, 1, 3, 4.
  const double typical = spacing[spacing.size() / 2];
  std::vector<double> number(n);
  for (size_t i = 0; i < n; ++i) number[i] = std::round((result.seconds[i] - result.seconds[0]) / typical);
  double meanK = 0.0, meanT = 0.0;
  for (size_t i = 0; i < n; ++i) meanK += number[i] / double(n), meanT += result.seconds[i] / double(n);
  double kk = 0.0, kt = 0.0;
  for (size_t i = 0; i < n; ++i) {
    kk += (number[i] - meanK) * (number[i] - meanK);
    kt += (number[i] - meanK) * (result.seconds[i] - meanT);
  }
  // When all numbers are equal there is no slope to fit, and the period stays 0.
  if (!(kk > 0.0)) return result;
  result.period = kt / kk;
  for (size_t i = 0; i < n; ++i) {
    const double fitted = meanT + result.period * (number[i] - meanK);
    result.worstDeviation = std::max(result.worstDeviation, std::fabs(result.seconds[i] - fitted));
  }
  return result;
}

}  // namespace gyrelle::testing
