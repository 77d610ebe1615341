// What the module exports: the factory, and on Linux the entry and exit the
// format requires there. Windows needs no more than the factory (the
// library's load notification records the module handle).
#include "formats/vst3/PluginFactory.h"

// The linker's list (exports.map, exports.def) names the exports; on Linux it
// can list only what the compiler left visible, and the build hides
// everything by default.
#if !defined(_WIN32)
#pragma GCC visibility push(default)
#endif

extern "C" {

// Any thread, after the entry: the factory with a reference for the caller.
gyrelle::vst3::IPluginFactory* GYRELLE_VST3_CALL GetPluginFactory() { return gyrelle::vst3::PluginFactory::acquire(); }

#if !defined(_WIN32)
// The host's loading thread. Entry and exit may come in pairs more than once;
// nothing is set up or torn down by them.
bool ModuleEntry(void*) { return true; }
bool ModuleExit() { return true; }
#endif

}  // extern "C"

#if !defined(_WIN32)
#pragma GCC visibility pop
#endif
