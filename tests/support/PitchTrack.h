// The pitch a listener follows in a signal, and the period of the sawtooth
// it draws when the grooves turn: with a sine in and two or more grooves,
// the loudest groove's pitch climbs (or falls) through one groove's share of
// the range and then jumps back as the next groove takes over, once per
// cycle. Measured from the output alone, so a test of the cycle's timing
// needs nothing of the effect's inner state.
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

struct SawtoothJumps {
  std::vector<double> seconds;  // when each jump happened (the middle of a cluster of switches)
  int direction = 0;            // +1: the pitch climbs between jumps (jumps down); -1: it falls; 0: no jumps
  // The period fitted by least squares through every jump (time against
  // jump number); 0 with fewer than two jumps.
  double period = 0.0;
  // The largest distance of a jump from the fitted line, in seconds.
  double worstDeviation = 0.0;
};

// The jumps of the track: steps between neighbouring points of more than
// `jumpSemitones`, in the direction most of them take; steps closer together
// than `holdSeconds` (the loudest groove flickering while two are equally
// loud) count as one jump.
SawtoothJumps sawtoothJumps(const std::vector<PitchPoint>& track, double jumpSemitones, double holdSeconds = 0.1);

}  // namespace gyrelle::testing
