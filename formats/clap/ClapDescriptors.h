// The two plug-ins in Gyrelle.clap, as the factory describes them.
#pragma once

#include <cstdint>

#include "formats/clap/ClapAbi.h"

namespace gyrelle::clap {

constexpr uint32_t kPluginCount = 2;
constexpr char kMonoId[] = "com.quillfen.gyrelle.mono";
constexpr char kStereoId[] = "com.quillfen.gyrelle.stereo";

// Any thread: plug-in 0 is the mono build, 1 the stereo build; null past them.
const ClapPluginDescriptor* pluginDescriptor(uint32_t index);
// Any thread: the processed channels (1 or 2) of the plug-in with that id,
// 0 for an id that is not ours (null included).
int32_t channelsForId(const char* id);

}  // namespace gyrelle::clap
