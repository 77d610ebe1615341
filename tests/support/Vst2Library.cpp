#include "tests/support/Vst2Library.h"

#include "tests/support/LibraryLoader.h"

namespace gyrelle::testing {

Vst2Library::Vst2Library(const std::string& path) {
  handle = openLibrary(path, reason);
  if (handle == nullptr) return;
  entryPoint = reinterpret_cast<PluginEntryProc>(librarySymbol(handle, "VSTPluginMain"));
  if (entryPoint == nullptr) reason = path + " has no VSTPluginMain";
}

Vst2Library::~Vst2Library() { closeLibrary(handle); }

AEffect* Vst2Library::makeInstance(audioMasterCallback callback) const {
  return entryPoint != nullptr ? entryPoint(callback) : nullptr;
}

}  // namespace gyrelle::testing
