// What a host's audio thread does to a VST 3 instance, for the real-time
// tests of both platforms: queues of every kind (structural changes, the
// bypass, program changes, hostile values, ids it has not), blocks of every
// size in place and not, flushes, and setProcessing, which hosts may call
// on the audio thread.
#pragma once

#include <vector>

#include "tests/support/Vst3TestHost.h"

namespace gyrelle::testing {

struct Vst3AudioBuffers {
  Vst3AudioBuffers();
  std::vector<float> in, left, right;
  ParameterChanges changes;  // the host's memory, filled before any count
};

// The instance must be set up for blocks of up to 10000 samples.
void vst3AudioWork(Vst3Effect& effect, Vst3AudioBuffers& buffers);

}  // namespace gyrelle::testing
