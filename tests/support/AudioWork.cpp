/*
 * Drives an effect through both its process and processReplacing entries, in blocks of varied
 * lengths over a sine input that carries non-finite and huge samples, and writes and reads
 * parameters between blocks for eight rounds.
 */
#include "tests/support/AudioWork.h"

#include <cmath>

namespace gyrelle::testing {

AudioBuffers::AudioBuffers() : in(10000), left(10000), right(10000) {
  for (size_t i = 0; i < in.size(); ++i) in[i] = 0.4f * std::sin(0.05f * static_cast<float>(i));
  // Every block reads from the start of the buffer, so each block longer than 17 frames meets the
  // NaN.
  in[17] = NAN;
  in[99] = INFINITY;
  in[500] = 1e38f;
}

void audioWork(AEffect* effect, AudioBuffers& buffers) {
  std::vector<float>& in = buffers.in;
  std::vector<float>& left = buffers.left;
  std::vector<float>& right = buffers.right;
  float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {left.data(), right.data()};
  const int32_t blocks[] = {512, 1, 64, 10000, 4192, 300};
  for (int round = 0; round < 8; ++round) {
    for (int32_t frames : blocks) {
      effect->processReplacing(effect, ins, outs, frames);
      effect->process(effect, ins, outs, frames);
      // Round r writes index r, so indices 0 to 7 are each written in turn.
      effect->setParameter(effect, round % 9, 0.1f * static_cast<float>(frames % 10));
      effect->getParameter(effect, 3);
    }
    effect->setParameter(effect, 0, 0.2f * static_cast<float>(round % 5));
    effect->setParameter(effect, 1, 0.125f * static_cast<float>(round));
  }
}

}  // namespace gyrelle::testing
