// The library's one exported symbol, clap_entry, and the plug-in factory
// behind it.
#include <cstring>
#include <new>

#include "formats/clap/ClapAbi.h"
#include "formats/clap/ClapDescriptors.h"
#include "formats/clap/ClapInstance.h"

namespace gyrelle::clap {
namespace {

// Hosts may call init several times (and deinit as often); the module keeps
// nothing between them, so neither has anything to do.
// Any thread, never at the same time as any other call into the module.
bool GYRELLE_CLAP_CALL moduleInit(const char*) { return true; }

void GYRELLE_CLAP_CALL moduleDeinit() {}

// ---- The factory; every entry thread-safe ----

uint32_t GYRELLE_CLAP_CALL pluginCount(const ClapPluginFactory*) { return kPluginCount; }

const ClapPluginDescriptor* GYRELLE_CLAP_CALL descriptorAt(const ClapPluginFactory*, uint32_t index) {
  return pluginDescriptor(index);
}

// Calls nothing of the host's: it may only be used from the plug-in's init on.
const ClapPlugin* GYRELLE_CLAP_CALL createPlugin(const ClapPluginFactory*, const ClapHost* host, const char* id) {
  const int32_t channels = channelsForId(id);
  if (channels == 0 || host == nullptr || !versionIsCompatible(host->clapVersion)) return nullptr;
  try {
    ClapInstance* instance = new ClapInstance(pluginDescriptor(uint32_t(channels - 1)), host, channels);
    return instance->plugin();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

const ClapPluginFactory kFactory{pluginCount, descriptorAt, createPlugin};

// Thread-safe. The factory is static: it answers whether or not init came first.
const void* GYRELLE_CLAP_CALL factory(const char* id) {
  return id != nullptr && std::strcmp(id, kPluginFactoryId) == 0 ? &kFactory : nullptr;
}

}  // namespace
}  // namespace gyrelle::clap

// The linker's list (exports.map, exports.def) exports the entry and nothing
// else; on Linux it can list only what the compiler left visible, and the
// build hides everything by default. A constant at namespace scope has
// internal linkage in C++: extern "C" keeps it a symbol of the library.
#if !defined(_WIN32)
#pragma GCC visibility push(default)
#endif
extern "C" const gyrelle::clap::ClapPluginEntry clap_entry = {
    gyrelle::clap::kClapVersion, gyrelle::clap::moduleInit, gyrelle::clap::moduleDeinit, gyrelle::clap::factory};
#if !defined(_WIN32)
#pragma GCC visibility pop
#endif
