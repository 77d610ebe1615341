// The function tables the host calls through: the plug-in object's own and
// each extension's. Every entry finds its instance through plugin_data and
// answers a defined "no" to a null or foreign plug-in object.
#pragma once

#include "formats/clap/ClapAbi.h"

namespace gyrelle::clap {

// Any thread: the plug-in object's functions, with desc and plugin_data unset.
ClapPlugin pluginCalls();

// Any thread: the table of extension `id`, or null when Gyrelle has none.
const void* extensionCalls(const char* id);

}  // namespace gyrelle::clap
