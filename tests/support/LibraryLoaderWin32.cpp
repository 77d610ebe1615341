/*
 * Windows loader behind LibraryLoader.h, wrapping LoadLibraryA, GetProcAddress and FreeLibrary.
 */
#include <windows.h>

#include "tests/support/LibraryLoader.h"

namespace gyrelle::testing {

const char* const kLibrarySuffix = ".dll";

void* openLibrary(const std::string& path, std::string& error) {
  HMODULE library = LoadLibraryA(path.c_str());
  // The text carries GetLastError's numeric code and the path, since no system message is fetched.
  if (library == nullptr) error = "LoadLibrary failed with error " + std::to_string(GetLastError()) + ": " + path;
  return reinterpret_cast<void*>(library);
}

void* librarySymbol(void* library, const char* name) {
  // The exported address is returned as void*, for callers to cast to the function type they
  // expect.
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library) {
  if (library != nullptr) FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace gyrelle::testing
