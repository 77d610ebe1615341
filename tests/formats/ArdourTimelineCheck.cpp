// Checks what the headless Ardour timeline session (ardour-timeline.sh)
// rendered, each render a pair of mono files (left, right):
//   ardour_timeline_check same A_L A_R B_L B_R     the two renders are equal, sample for sample, and not silent
//   ardour_timeline_check phase STEP OFFSET A_L A_R B_L B_R
//                                                  B, rendered from OFFSET seconds later in the song,
//                                                  has the grooves' phase A has there (measured from the
//                                                  pitch of a 1 kHz sine through grooves STEP semitones apart)
//   ardour_timeline_check cycle SECONDS L R        the grooves' cycle, measured from the pitch of each
//                                                  channel (a 1 kHz sine through two grooves over 24
//                                                  semitones), lasts SECONDS to within 0.2 %
// Prints what it measured; exits 1 when a check fails.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/MonoSoundFile.h"
#include "tests/support/PitchTrack.h"
#include "tests/support/Signals.h"

using namespace gyrelle::testing;

namespace {

constexpr double kSettleSeconds = 0.25;  // the start, where the grooves' first frames fill in

int usage(const char* program) {
  std::fprintf(stderr, "usage: %s same A_L A_R B_L B_R | phase STEP OFFSET A_L A_R B_L B_R | cycle SECONDS L R\n",
               program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(argv[0]);
  const std::string check = argv[1];
  double rate = 0.0;
  if (check == "same" && argc == 6) {
    size_t differing = 0, length = 0;
    for (int ch = 0; ch < 2; ++ch) {
      const std::vector<float> a = readMonoSoundFile(argv[2 + ch], &rate), b = readMonoSoundFile(argv[4 + ch], &rate);
      if (a.size() != b.size() || a.empty()) {
        std::printf("channel %d: %zu and %zu samples\n", ch, a.size(), b.size());
        return 1;
      }
      const double level = rms(a, 0, a.size());
      std::printf("channel %d: rms %.4f\n", ch, level);
      if (!(level > 0.01)) return 1;  // a silent render proves nothing
      for (size_t i = 0; i < a.size(); ++i) differing += std::memcmp(&a[i], &b[i], sizeof(float)) != 0;
      length += a.size();
    }
    std::printf("%zu of %zu samples differ\n", differing, length);
    return differing == 0 ? 0 : 1;
  }
  if (check == "phase" && argc == 8) {
    const double step = std::atof(argv[2]), offset = std::atof(argv[3]);
    int status = 0;
    for (int ch = 0; ch < 2; ++ch) {
      const auto cycles = [&](const char* path) {
        const std::vector<float> out = readMonoSoundFile(path, &rate);
        std::vector<CyclePoint> settled;
        for (const CyclePoint& p : cycleTrack(trackPitch(out, rate, 300.0, 4000.0), step)) {
          if (p.seconds > kSettleSeconds) settled.push_back(p);
        }
        return settled;
      };
      const std::vector<CyclePoint> a = cycles(argv[4 + ch]), b = cycles(argv[6 + ch]);
      size_t compared = 0, alike = 0;
      for (const CyclePoint& later : b) {
        for (const CyclePoint& p : a) {
          if (std::fabs(p.seconds - (later.seconds + offset)) > 0.5 / rate) continue;
          alike += phaseDistance(p.cycles, later.cycles) < 0.05;
          ++compared;
        }
      }
      std::printf("channel %d: %zu of %zu windows in the same phase\n", ch, alike, compared);
      if (compared < 500 || alike < compared * 95 / 100) status = 1;
    }
    return status;
  }
  if (check == "cycle" && argc == 5) {
    const double expected = std::atof(argv[2]);
    int status = 0;
    for (int ch = 0; ch < 2; ++ch) {
      const std::vector<float> out = readMonoSoundFile(argv[3 + ch], &rate);
      std::vector<CyclePoint> settled;
      for (const CyclePoint& p : cycleTrack(trackPitch(out, rate, 300.0, 4000.0), 12.0)) {
        if (p.seconds > kSettleSeconds) settled.push_back(p);
      }
      const CycleFit fit = fitCycle(settled);
      const double cycles =
          settled.empty() ? 0.0 : (settled.back().seconds - settled.front().seconds) * fit.cyclesPerSecond;
      std::printf(
          "channel %d: a cycle of %.5f s (expected %.5f s) over %.2f cycles, rising %s, worst residual %.3f cycles\n",
          ch, fit.period, expected, cycles, fit.cyclesPerSecond > 0.0 ? "yes" : "no", fit.worstResidual);
      const bool right = fit.cyclesPerSecond > 0.0 && std::fabs(fit.period - expected) <= 0.002 * expected &&
                         cycles >= 2.5 && fit.worstResidual < 0.1;
      if (!right) status = 1;
    }
    return status;
  }
  return usage(argv[0]);
}
