// What a host's audio thread does to an instance, for the real-time tests of
// both platforms: blocks of every size through both entries, automation on
// the audio thread (structural changes included), hostile samples.
#pragma once

#include <vector>

#include "formats/vst2/VstAbi.h"

namespace gyrelle::testing {

struct AudioBuffers {
  AudioBuffers();
  std::vector<float> in, left, right;
};

// The effect must have been started with a block size of at least 512; the
// work uses larger blocks too, as hosts do.
void audioWork(AEffect* effect, AudioBuffers& buffers);

}  // namespace gyrelle::testing
