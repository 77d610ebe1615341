// The LV2 plug-ins' ports and URIs, shared by the DSP library, its Turtle
// and the panel's UI library: the nine controls first (port index =
// parameter index), then the two control outputs, then the audio ports,
// then what came later, so that saved sessions keep their port indices:
// the controls of the parameters beyond the nine (Motion Mode, Cycle
// Length), the time port, an atom input the host's transport arrives on,
// and an output that tells what drives the grooves' cycle.
#pragma once

#include <cstdint>

#include "engine/EngineConstants.h"

namespace gyrelle::lv2 {

// One port per parameter, its plain value (plainFromValue) in the panel's units.
constexpr uint32_t kControlPorts = static_cast<uint32_t>(kNumParams);
constexpr uint32_t kLatencyPort = kControlPorts;          // output: the latency in frames, always 1024
constexpr uint32_t kGroovePhasePort = kControlPorts + 1;  // output: the grooves' phase at the end of each run
constexpr uint32_t kFirstAudioPort = kControlPorts + 2;   // inputs (1 or 2), then the two outputs

// The controls of the parameters kNumParams to kNumEffectParams - 1, in
// parameter order, after the audio outputs.
constexpr uint32_t kLaterControlPorts = static_cast<uint32_t>(kNumEffectParams - kNumParams);
constexpr uint32_t firstLaterControlPort(int32_t channels) {
  return kFirstAudioPort + static_cast<uint32_t>(channels) + 2;
}
// The atom input of time:Position objects, after those controls.
constexpr uint32_t timePort(int32_t channels) { return firstLaterControlPort(channels) + kLaterControlPorts; }
// Output: the TimelineStatus (engine/TimelineClock.h) at the end of each run, 0 to 3.
constexpr uint32_t timelineStatusPort(int32_t channels) { return timePort(channels) + 1; }
constexpr uint32_t portCount(int32_t channels) { return timelineStatusPort(channels) + 1; }

// The control port of parameter `index` (0 to kNumEffectParams - 1).
constexpr uint32_t parameterPort(int32_t index, int32_t channels) {
  return index < kNumParams ? static_cast<uint32_t>(index)
                            : firstLaterControlPort(channels) + static_cast<uint32_t>(index - kNumParams);
}
// The parameter whose control port `port` is; -1 for every other port.
constexpr int32_t portParameter(uint32_t port, int32_t channels) {
  if (port < kControlPorts) return static_cast<int32_t>(port);
  if (port >= firstLaterControlPort(channels) && port < timePort(channels)) {
    return kNumParams + static_cast<int32_t>(port - firstLaterControlPort(channels));
  }
  return -1;
}

constexpr char kTimePortSymbol[] = "time";
constexpr char kTimelineStatusSymbol[] = "timeline_status";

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
