/*
 * Holds the two static descriptors the factory hands out, mono at index 0 and stereo at 1, and
 * maps an id back to a channel count. Because the channel count minus one is the descriptor index,
 * channelsForId also selects the descriptor.
 */
#include "formats/clap/ClapDescriptors.h"

#include <cstring>

#include "engine/ProductName.h"

namespace gyrelle::clap {

namespace {

// Each feature list ends in nullptr, which is how the host finds its end.
const char* const kMonoFeatures[] = {"audio-effect", "pitch-shifter", "mono", nullptr};
const char* const kStereoFeatures[] = {"audio-effect", "pitch-shifter", "stereo", nullptr};

const ClapPluginDescriptor kDescriptors[kPluginCount] = {
    {kClapVersion, kMonoId, GYRELLE_EFFECT_NAME GYRELLE_MONO_SUFFIX, kVendorName, "", "", "", GYRELLE_VERSION_TEXT,
     GYRELLE_DESCRIPTION, kMonoFeatures},
    {kClapVersion, kStereoId, kEffectName, kVendorName, "", "", "", GYRELLE_VERSION_TEXT, GYRELLE_DESCRIPTION,
     kStereoFeatures},
};

}  // namespace

const ClapPluginDescriptor* pluginDescriptor(uint32_t index) {
  return index < kPluginCount ? &kDescriptors[index] : nullptr;
}

int32_t channelsForId(const char* id) {
  if (id == nullptr) return 0;
  if (std::strcmp(id, kMonoId) == 0) return 1;
  if (std::strcmp(id, kStereoId) == 0) return 2;
  return 0;
}

}  // namespace gyrelle::clap
