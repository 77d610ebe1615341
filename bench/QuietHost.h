// The VST 2 host callback the benches give an effect: it answers the host
// version and nothing else.
#pragma once

#include <cstdint>

#include "formats/vst2/VstAbi.h"

namespace gyrelle {

inline intptr_t quietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace gyrelle
