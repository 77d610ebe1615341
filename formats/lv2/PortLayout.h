// The LV2 plug-ins' ports and URIs, shared by the DSP library, its Turtle
// and the panel's UI library: the controls first (port index = parameter
// index), then the two control outputs, then the audio ports.
#pragma once

#include <cstdint>

#include "engine/EngineConstants.h"

namespace gyrelle::lv2 {

// One port per parameter, its plain value (plainFromValue) in the panel's units.
constexpr uint32_t kControlPorts = static_cast<uint32_t>(kNumParams);
constexpr uint32_t kLatencyPort = kControlPorts;          // output: the latency in frames, always 1024
constexpr uint32_t kGroovePhasePort = kControlPorts + 1;  // output: the grooves' phase at the end of each run
constexpr uint32_t kFirstAudioPort = kControlPorts + 2;   // inputs (1 or 2), then the two outputs

constexpr uint32_t portCount(int32_t channels) { return kFirstAudioPort + static_cast<uint32_t>(channels) + 2; }

// The plug-ins' URIs; the UI's is declared beside them. The bundle's
// Turtle is written from these (formats/lv2/turtle).
constexpr char kMonoUri[] = "urn:quillfen:gyrelle:mono";
constexpr char kStereoUri[] = "urn:quillfen:gyrelle:stereo";
constexpr char kUiUri[] = "urn:quillfen:gyrelle:ui";

// The two plug-ins of the bundle, in descriptor order; `build` names each
// in the build and in the Turtle templates' markers.
struct Lv2Build {
  const char* build;
  const char* uri;
  int32_t channels;
};
constexpr Lv2Build kBuilds[] = {{"mono", kMonoUri, 1}, {"stereo", kStereoUri, 2}};

}  // namespace gyrelle::lv2
