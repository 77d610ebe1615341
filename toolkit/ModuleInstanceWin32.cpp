#include "toolkit/ModuleInstance.h"

#include <windows.h>

namespace gyrelle {

// Written by the loader thread before any host call, read afterwards.
static uintptr_t loadedModule = 0;

// In a program that links the code itself no load notification comes: the
// program's own module holds the resources then.
uintptr_t moduleInstance() {
  return loadedModule != 0 ? loadedModule : reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr));
}

}  // namespace gyrelle

// Loader thread, while Windows maps or unmaps the library: keeps the module
// handle whatever the reason and reports success.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
  gyrelle::loadedModule = reinterpret_cast<uintptr_t>(instance);
  return TRUE;
}
