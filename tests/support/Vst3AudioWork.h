// What a host's audio thread does to a VST 3 instance, for the real-time
// tests of both platforms: queues of every kind (structural changes, the
// bypass, program changes, hostile values, ids it has not), blocks of every
// size in place and not, flushes, and setProcessing, which hosts may call
// on the audio thread; in Free, Song and Tempo mode in turn, with a
// transport context that plays, stops, jumps, holds garbage or is absent.
#pragma once

#include <vector>

#include "formats/vst3/abi/Vst3ProcessContext.h"
#include "tests/support/Vst3TestHost.h"

namespace gyrelle::testing {

struct Vst3AudioBuffers {
  Vst3AudioBuffers();
  std::vector<float> in, left, right;
  // The host's memory, filled before any count.
  ParameterChanges changes;
  ParameterChanges modes[3];        // Free, Song, Tempo, each with a cycle length
  ProcessContext contexts[4];       // playing, stopped, jumped, garbage
};

// The instance must be set up for blocks of up to 10000 samples.
void vst3AudioWork(Vst3Effect& effect, Vst3AudioBuffers& buffers);

}  // namespace gyrelle::testing
