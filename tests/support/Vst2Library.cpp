/*
 * Opens a VST 2 library, resolves its VSTPluginMain entry, creates instances through it and starts
 * them as a host would. A failed open or missing entry leaves entryPoint null, so ok() is false
 * and makeInstance answers null.
 */
#include "tests/support/Vst2Library.h"

#include "tests/support/LibraryLoader.h"

namespace gyrelle::testing {

Vst2Library::Vst2Library(const std::string& path) {
  handle = openLibrary(path, reason);
  if (handle == nullptr) return;
  entryPoint = reinterpret_cast<PluginEntryProc>(librarySymbol(handle, "VSTPluginMain"));
  // The handle stays open here. Only the destructor closes it.
  if (entryPoint == nullptr) reason = path + " has no VSTPluginMain";
}

Vst2Library::~Vst2Library() { closeLibrary(handle); }

void startAsHost(AEffect* effect, float sampleRate, int32_t blockSize) {
  // Opens first, then gives rate and block size, then resumes, so the plugin has both before
  // processing starts.
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, sampleRate);
  effect->dispatcher(effect, effSetBlockSize, 0, blockSize, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
}

AEffect* Vst2Library::makeInstance(audioMasterCallback callback) const {
  return entryPoint != nullptr ? entryPoint(callback) : nullptr;
}

}  // namespace gyrelle::testing
