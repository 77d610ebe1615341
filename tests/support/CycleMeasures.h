// The grooves' cycle as the output shows it, for the timeline tests of any
// format. With a steady tone in, each groove is the tone moved by its
// pitch, and the grooves stand a fixed number of semitones apart (the
// range over the groove count), so the pitch of whichever groove is
// loudest, over that spacing, tells where the cycle stands: a cycle moves
// every groove on by one spacing. Tracked window by window (PitchTrack.h)
// and fitted with a straight line, it gives the cycle's period and phase
// from the output alone, nothing of the effect's inner state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/PitchTrack.h"

namespace gyrelle::testing {

// The tone the scenes feed in, amplitude 0.5.
constexpr double kToneHz = 500.0;
std::vector<std::vector<float>> tone(int32_t channels, size_t length, double sampleRate);

// The pitch track of `output` between 150 and 2000 Hz, windows of 2048
// samples 256 apart.
std::vector<PitchPoint> groovePitch(const std::vector<float>& output, double sampleRate);

// Where the cycle stands at each point of `track` from `from` to `to`
// seconds (PitchTrack's cycleTrack, in steps of `spacing` semitones from
// kToneHz), unwrapped into a continuous count of cycles.
std::vector<CyclePoint> cyclesOf(const std::vector<PitchPoint>& track, double spacing, double from, double to);

// Where the lines fitted over [at - before, at - gap] and [at + gap, at +
// after] cross, and their periods.
struct CycleKink {
  double seconds;
  CycleFit before, after;
};
CycleKink cycleKink(const std::vector<CyclePoint>& points, double at, double before, double gap, double after);

}  // namespace gyrelle::testing
