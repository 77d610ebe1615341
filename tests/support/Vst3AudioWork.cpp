#include "tests/support/Vst3AudioWork.h"

#include <cmath>
#include <cstdint>

#include "tests/support/Vst3Timeline.h"

namespace gyrelle::testing {

Vst3AudioBuffers::Vst3AudioBuffers() : in(10000), left(10000), right(10000) {
  for (size_t i = 0; i < in.size(); ++i) in[i] = 0.4f * std::sin(0.05f * float(i));
  in[17] = NAN;
  in[500] = 1e38f;
  // Every parameter, the bypass and the program change, at sample positions in and beyond the blocks.
  for (ParamID id = 0; id <= 10; ++id) {
    for (int32_t offset : {0, 1, 33, 299, 511, 4000, 9999, 20000}) {
      changes.add(id, offset, std::fmod(0.37 * offset + 0.11 * id, 1.0));
    }
  }
  changes.add(1, 50, NAN);
  changes.add(0, 60, INFINITY);
  changes.add(2, 70, -3.0);
  changes.add(12345, 5, 0.5);
  // Motion Mode (id 11) and Cycle Length (id 12): Free, Song at 2 bars, Tempo at 1/16T.
  for (int mode = 0; mode < 3; ++mode) {
    modes[mode].add(11, 0, 0.5 * mode);
    modes[mode].add(12, 0, mode == 2 ? 1.0 : 20.0 / 33.0);
  }
  TransportState playing;
  playing.playing = true;
  playing.samples = 480000;
  playing.seconds = 10.0;
  playing.quarters = 20.0;
  TransportState stopped = playing, jumped = playing, garbage = playing;
  stopped.playing = false;
  jumped.samples = 7;
  jumped.quarters = 0.01;
  garbage.quarters = garbage.tempo = NAN;
  garbage.samples = INT64_MIN;
  garbage.numerator = garbage.denominator = 0;
  garbage.extraFlags = 0xFFFFFFFFu;
  const TransportState states[4] = {playing, stopped, jumped, garbage};
  for (int k = 0; k < 4; ++k) contexts[k] = processContextOf(states[k], 48000.0);
}

void vst3AudioWork(Vst3Effect& effect, Vst3AudioBuffers& b) {
  const int32_t blocks[] = {512, 0, 1, 64, 10000, 4096, 300};
  for (int round = 0; round < 6; ++round) {
    const bool inPlace = round % 2 == 1;
    // The round's mode, then blocks with every kind of context, none among them.
    effect.processBlock(nullptr, nullptr, 0, &b.modes[round % 3]);
    int32_t k = round;
    for (int32_t frames : blocks) {
      float* in[2] = {b.in.data(), b.in.data()};
      float* out[2] = {inPlace ? b.in.data() : b.left.data(), b.right.data()};
      const ProcessContext* context = k % 5 < 4 ? &b.contexts[k % 5] : nullptr;
      ++k;
      effect.processBlock(in, out, frames, &b.changes, context);
      effect.processor->setProcessing(round % 3 == 0 ? 0 : 1);
      effect.processor->setProcessing(1);
    }
  }
}

}  // namespace gyrelle::testing
