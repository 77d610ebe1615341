#include <windows.h>

#include <map>
#include <mutex>

#include "toolkit/ModuleInstance.h"
#include "toolkit/PanelResources.h"

namespace gyrelle {

// Windows keeps the pictures as bitmap resources of the module. Any thread:
// the first lookup of an id asks the module's resource table, later ones
// answer from the entries kept here (resource memory lives as long as the
// module).
const PanelResource* findPanelResource(uint32_t id) {
  static std::mutex lock;
  static std::map<uint32_t, PanelResource> found;
  const uint32_t key = id & 0xFFFFu;
  std::lock_guard<std::mutex> guard(lock);
  auto known = found.find(key);
  if (known != found.end()) return known->second.data != nullptr ? &known->second : nullptr;
  PanelResource entry{key, nullptr, nullptr, 0, nullptr};
  const HMODULE module = reinterpret_cast<HMODULE>(moduleInstance());
  if (HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(key), MAKEINTRESOURCEA(2) /* RT_BITMAP */)) {
    if (HGLOBAL loaded = LoadResource(module, info)) {
      entry.data = static_cast<const uint8_t*>(LockResource(loaded));
      entry.size = entry.data != nullptr ? SizeofResource(module, info) : 0;
    }
  }
  const PanelResource& kept = found.emplace(key, entry).first->second;
  return kept.data != nullptr ? &kept : nullptr;
}

}  // namespace gyrelle
