// What drives the grooves' cycle, and the musical lengths a cycle can take
// in Tempo mode: the facts behind the Motion Mode and Cycle Length
// parameters (their rows in the parameter table) and the clock that follows
// the host's timeline.
//
// Threads: constant data and pure functions, any thread.
#pragma once

#include <cstdint>

namespace gyrelle {

enum class MotionMode : int32_t {
  Free = 0,   // the cycle runs at Speed from wherever the stream last started
  Song = 1,   // the cycle's phase follows the host's song position in seconds
  Tempo = 2,  // one cycle per musical length, on the host's musical position
};
constexpr int32_t kMotionModeCount = 3;

// "Free", "Song", "Tempo", by mode.
extern const char* const kMotionModeNames[kMotionModeCount];

// Cycle Length's entries: kCycleLengthCount per direction, falling first
// (fastest to slowest), then rising (slowest to fastest), so that the value
// reads like Speed's: falling below the middle, rising above it, the longest
// lengths nearest the middle.
constexpr int32_t kCycleLengthsPerDirection = 17;
constexpr int32_t kCycleLengthCount = 2 * kCycleLengthsPerDirection;
// One bar, rising: the default.
constexpr int32_t kDefaultCycleLength = kCycleLengthsPerDirection + 4;

// Entry 0..kCycleLengthCount - 1: its text ("1 bar", "1/4T", "2 bars ↓"),
// falling entries ending in " ↓" (UTF-8).
extern const char* const kCycleLengthNames[kCycleLengthCount];

// A musical length: `notes` quarter notes plus `bars` of the host's bars.
struct CycleLength {
  double quarters;  // quarter notes (0 for whole bars)
  int32_t bars;     // bars (0 for note values)
  int32_t direction;  // +1 rising, -1 falling
};

// The length of entry `entry` (brought into 0..kCycleLengthCount - 1).
CycleLength cycleLengthAt(int32_t entry);

// The Motion Mode and Cycle Length entries a parameter value (0..1; NaN gives
// the first) chooses: the nearest step.
MotionMode motionModeFor(float value);
int32_t cycleLengthEntryFor(float value);

}  // namespace gyrelle
