// A VST 2 library loaded as a host loads it: through the loader seam
// (dlopen, or LoadLibrary on Windows), with its entry point VSTPluginMain.
// For the tests, the fuzz targets' hosts, the Windows panel host, the
// long-run tool and the benchmark alike.
#pragma once

#include <cstdint>
#include <string>

#include "formats/vst2/VstAbi.h"

namespace gyrelle::testing {

class Vst2Library {
 public:
  // Loads the library at `path`; ok() says whether it loaded and has the
  // entry point, error() why not.
  explicit Vst2Library(const std::string& path);
  ~Vst2Library();  // unloads it
  Vst2Library(const Vst2Library&) = delete;
  Vst2Library& operator=(const Vst2Library&) = delete;

  bool ok() const { return entryPoint != nullptr; }
  const std::string& error() const { return reason; }
  PluginEntryProc entry() const { return entryPoint; }
  void* library() const { return handle; }
  // A new instance from the entry point, with `callback` as its host; null
  // when the library is not ok or the entry refuses.
  AEffect* makeInstance(audioMasterCallback callback) const;

 private:
  void* handle = nullptr;
  PluginEntryProc entryPoint = nullptr;
  std::string reason;
};

// What a host does before the first block: effOpen, the sample rate, the
// largest block and resume (effMainsChanged 1).
void startAsHost(AEffect* effect, float sampleRate, int32_t blockSize);

}  // namespace gyrelle::testing
