// The VST 2 host callback of a host that watches nothing: it answers the
// host version and nothing else. For the instances of the benches, the fuzz
// targets and the stress tests, and for TestHost's calls that come before
// it knows its instance.
#pragma once

#include <cstdint>

#include "formats/vst2/VstAbi.h"

namespace gyrelle {

inline intptr_t quietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace gyrelle
