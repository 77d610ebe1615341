#include "engine/MotionModes.h"

#include <cmath>

namespace gyrelle {

namespace {

// The lengths from the longest to the shortest, as kCycleLengthNames
// names them from entry kCycleLengthsPerDirection on.
struct Step {
  double quarters;
  int32_t bars;
};
constexpr Step kSteps[kCycleLengthsPerDirection] = {
    {0.0, 16},
    {0.0, 8},
    {0.0, 4},
    {0.0, 2},
    {0.0, 1},
    {3.0, 0},
    {2.0, 0},
    {1.5, 0},
    {4.0 / 3.0, 0},
    {1.0, 0},
    {0.75, 0},
    {2.0 / 3.0, 0},
    {0.5, 0},
    {0.375, 0},
    {1.0 / 3.0, 0},
    {0.25, 0},
    {1.0 / 6.0, 0},
};

constexpr int32_t kLast = kCycleLengthsPerDirection - 1;

// Falling entries run from the fastest (entry 0) to the slowest, rising
// ones from the slowest to the fastest: entry e names step
// kLast - e when falling, e - kCycleLengthsPerDirection when rising.
const Step& stepOf(int32_t entry) {
  return entry < kCycleLengthsPerDirection ? kSteps[kLast - entry] : kSteps[entry - kCycleLengthsPerDirection];
}

int32_t nearestEntry(float value, int32_t count) {
  if (!(value > 0.0f)) return 0;
  if (value >= 1.0f) return count - 1;
  return static_cast<int32_t>(std::floor(value * static_cast<float>(count - 1) + 0.5f));
}

}  // namespace

const char* const kMotionModeNames[kMotionModeCount] = {"Free", "Song", "Tempo"};

// Written out so that a reader sees every text a host lists.
const char* const kCycleLengthNames[kCycleLengthCount] = {
    "1/16T \u2193", "1/16 \u2193", "1/8T \u2193", "1/16D \u2193", "1/8 \u2193", "1/4T \u2193",
    "1/8D \u2193", "1/4 \u2193", "1/2T \u2193", "1/4D \u2193", "1/2 \u2193", "1/2D \u2193",
    "1 bar \u2193", "2 bars \u2193", "4 bars \u2193", "8 bars \u2193", "16 bars \u2193", "16 bars",
    "8 bars", "4 bars", "2 bars", "1 bar", "1/2D", "1/2",
    "1/4D", "1/2T", "1/4", "1/8D", "1/4T", "1/8",
    "1/16D", "1/8T", "1/16", "1/16T",
};

CycleLength cycleLengthAt(int32_t entry) {
  if (entry < 0) entry = 0;
  if (entry >= kCycleLengthCount) entry = kCycleLengthCount - 1;
  const Step& step = stepOf(entry);
  return {step.quarters, step.bars, entry < kCycleLengthsPerDirection ? -1 : 1};
}

MotionMode motionModeFor(float value) { return static_cast<MotionMode>(nearestEntry(value, kMotionModeCount)); }

int32_t cycleLengthEntryFor(float value) { return nearestEntry(value, kCycleLengthCount); }

}  // namespace gyrelle
