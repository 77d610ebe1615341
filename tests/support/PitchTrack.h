// The pitch a listener follows in a signal, and the grooves' cycle it
// shows: with a sine in and two or more grooves, the loudest groove's pitch
// climbs (or falls) through one groove's share of the range and then jumps
// back as the next groove takes over, once per cycle. Measured from the
// output alone, so a test of the cycle's timing needs nothing of the
// effect's inner state.
#pragma once

#include <cstddef>
#include <vector>

namespace gyrelle::testing {

struct PitchPoint {
  double seconds;  // the window's centre, from the signal's first sample
  double hz;       // its strongest frequency
};

// The strongest frequency between `lo` and `hi` hertz of every window of
// `window` samples (a power of two), `hop` samples apart: a Hann-windowed
// FFT's loudest bin, refined by a parabola through the log magnitudes of it
// and its neighbours. Windows of silence are left out.
std::vector<PitchPoint> trackPitch(const std::vector<float>& signal, double sampleRate, double lo, double hi,
                                   size_t window = 2048, size_t hop = 128);

// The grooves' cycle as the pitch track shows it. With neighbouring grooves
// `stepSemitones` apart in pitch (Range / Num Grooves at a neutral Pitch
// Bias), the loudest groove's pitch climbs one step per cycle, then the next
// groove takes over a step lower: counted in steps from `referenceHz`, the
// pitch modulo one is the cycle's phase, whichever groove is loudest (so a
// loudest groove that flickers while two are equally loud changes nothing).
struct CyclePoint {
  double seconds;
  double cycles;  // unwrapped: each point the nearest to the one before of its phase plus whole cycles
};
std::vector<CyclePoint> cycleTrack(const std::vector<PitchPoint>& track, double stepSemitones,
                                   double referenceHz = 1000.0);

// A straight line through a cycle track, by least squares.
struct CycleFit {
  double cyclesPerSecond = 0.0;  // negative while the grooves fall
  double period = 0.0;           // seconds per cycle, always positive; 0 for a standing cycle
  double worstResidual = 0.0;    // the largest distance of a point from the line, in cycles
  double cyclesAt(double seconds) const { return offset + cyclesPerSecond * seconds; }
  double offset = 0.0;
};
CycleFit fitCycle(const std::vector<CyclePoint>& points);

// How far apart two phases are, in cycles, the shorter way round: 0 to 0.5.
double phaseDistance(double a, double b);

}  // namespace gyrelle::testing
