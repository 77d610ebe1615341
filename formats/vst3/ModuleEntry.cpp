// What the module exports: the factory, and on Linux the entry and exit the
// format requires there. Windows needs no more than the factory (the
// library's load notification records the module handle).
#include "formats/vst3/PluginFactory.h"

#ifdef _WIN32
#define GYRELLE_VST3_EXPORT extern "C"
#else
#define GYRELLE_VST3_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Any thread, after the entry: the factory with a reference for the caller.
GYRELLE_VST3_EXPORT gyrelle::vst3::IPluginFactory* GYRELLE_VST3_CALL GetPluginFactory() {
  return gyrelle::vst3::PluginFactory::acquire();
}

#ifndef _WIN32
// The host's loading thread. Entry and exit may come in pairs more than once;
// nothing is set up or torn down by them.
GYRELLE_VST3_EXPORT bool ModuleEntry(void*) { return true; }
GYRELLE_VST3_EXPORT bool ModuleExit() { return true; }
#endif
