/*
 * Makes the test tone and reads the grooves' cycle from the output. tone feeds the scene;
 * groovePitch tracks the output's pitch; cyclesOf keeps the cycle points inside a time window; and
 * cycleKink fits lines on either side of a moment and finds where they cross.
 */
#include "tests/support/CycleMeasures.h"

#include <cmath>

namespace gyrelle::testing {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

std::vector<std::vector<float>> tone(int32_t channels, size_t length, double sampleRate) {
  std::vector<float> x(length);
  // Every channel gets the same sine. At 48000 Hz, one 500 Hz period spans 96 samples.
  for (size_t i = 0; i < length; ++i) x[i] = float(0.5 * std::sin(2.0 * kPi * kToneHz * double(i) / sampleRate));
  return std::vector<std::vector<float>>(static_cast<size_t>(channels), x);
}

std::vector<PitchPoint> groovePitch(const std::vector<float>& output, double sampleRate) {
  return trackPitch(output, sampleRate, 150.0, 2000.0, 2048, 256);
}

std::vector<CyclePoint> cyclesOf(const std::vector<PitchPoint>& track, double spacing, double from, double to) {
  std::vector<CyclePoint> points;
  for (const CyclePoint& p : cycleTrack(track, spacing, kToneHz)) {
    if (p.seconds >= from && p.seconds <= to) points.push_back(p);
  }
  return points;
}

CycleKink cycleKink(const std::vector<CyclePoint>& points, double at, double before, double gap, double after) {
  std::vector<CyclePoint> early, late;
  for (const CyclePoint& p : points) {
    if (p.seconds >= at - before && p.seconds <= at - gap) early.push_back(p);
    if (p.seconds >= at + gap && p.seconds <= at + after) late.push_back(p);
  }
  CycleKink kink{0.0, fitCycle(early), fitCycle(late)};
  // offset_e + t c_e = offset_l + t c_l
  kink.seconds = (kink.after.offset - kink.before.offset) / (kink.before.cyclesPerSecond - kink.after.cyclesPerSecond);
  return kink;
}

}  // namespace gyrelle::testing
