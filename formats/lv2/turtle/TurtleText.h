// The Turtle that the parameter table and the factory presets describe, as
// text to put into the bundle's files: the control ports, the presets, and
// the ports the panel is told of. Build machine only (the bundle's
// generator); it allocates freely.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gyrelle::lv2 {

struct TurtlePlugin {
  std::string uri;          // "urn:quillfen:gyrelle:mono"
  std::string presetsFile;  // the bundle's file of its presets: "presets-mono.ttl"
};

// Every port of the plug-in with `channels` inputs in index order (the nine
// controls, latency, groove phase, audio inputs, the two outputs, the later
// controls, the time port, the timeline status): the body of its lv2:port list.
std::string portsTurtle(int32_t channels);
// Every factory preset of `plugin`, each with all its settings.
std::string presetsTurtle(const TurtlePlugin& plugin);
// The manifest's entry of every preset of every plug-in.
std::string presetEntriesTurtle(const std::vector<TurtlePlugin>& plugins);
// The UI's port notifications: every control, the groove phase and the
// timeline status of every plug-in.
std::string portNotificationsTurtle(const std::vector<TurtlePlugin>& plugins);

}  // namespace gyrelle::lv2
