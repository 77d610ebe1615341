#include "tests/support/CycleMeasures.h"

#include <algorithm>
#include <cmath>

namespace gyrelle::testing {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

std::vector<std::vector<float>> tone(int32_t channels, size_t length, double sampleRate) {
  std::vector<float> x(length);
  for (size_t i = 0; i < length; ++i) x[i] = float(0.5 * std::sin(2.0 * kPi * kToneHz * double(i) / sampleRate));
  return std::vector<std::vector<float>>(static_cast<size_t>(channels), x);
}

std::vector<PitchPoint> groovePitch(const std::vector<float>& output, double sampleRate) {
  return trackPitch(output, sampleRate, 150.0, 2000.0, 2048, 256);
}

double cycleDistance(double cycles) { return cycles - std::round(cycles); }

std::vector<CyclePoint> cyclesOf(const std::vector<PitchPoint>& track, double spacing, double from, double to) {
  std::vector<CyclePoint> points;
  for (const PitchPoint& p : track) {
    if (p.seconds < from || p.seconds > to) continue;
    const double at = 12.0 * std::log2(p.hz / kToneHz) / spacing;
    // The step from the last point, the shorter way round the cycle.
    const double cycles = points.empty() ? at : points.back().cycles + cycleDistance(at - points.back().cycles);
    points.push_back({p.seconds, cycles});
  }
  return points;
}

CycleFit fitCycle(const std::vector<CyclePoint>& points) {
  CycleFit fit;
  double n = 0, t = 0, c = 0, tt = 0, tc = 0;
  for (const CyclePoint& p : points) n += 1, t += p.seconds, c += p.cycles, tt += p.seconds * p.seconds, tc += p.seconds * p.cycles;
  if (n < 2) return fit;
  const double slope = (n * tc - t * c) / (n * tt - t * t);
  fit.period = 1.0 / slope;
  fit.offset = (c - slope * t) / n;
  fit.points = points.size();
  for (const CyclePoint& p : points) fit.worst = std::max(fit.worst, std::fabs(p.cycles - fit.cyclesAt(p.seconds)));
  return fit;
}

CycleKink cycleKink(const std::vector<CyclePoint>& points, double at, double before, double gap, double after) {
  std::vector<CyclePoint> early, late;
  for (const CyclePoint& p : points) {
    if (p.seconds >= at - before && p.seconds <= at - gap) early.push_back(p);
    if (p.seconds >= at + gap && p.seconds <= at + after) late.push_back(p);
  }
  CycleKink kink{0.0, fitCycle(early), fitCycle(late)};
  // offset_e + t / T_e = offset_l + t / T_l
  kink.seconds = (kink.after.offset - kink.before.offset) / (1.0 / kink.before.period - 1.0 / kink.after.period);
  return kink;
}

}  // namespace gyrelle::testing
