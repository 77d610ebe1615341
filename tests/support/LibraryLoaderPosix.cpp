/*
 * POSIX loader behind LibraryLoader.h, wrapping dlopen, dlsym and dlclose.
 */
#include <dlfcn.h>

#include "tests/support/LibraryLoader.h"

namespace gyrelle::testing {

const char* const kLibrarySuffix = ".so";

void* openLibrary(const std::string& path, std::string& error) {
  // RTLD_NOW makes an unresolved symbol fail here rather than at first call; RTLD_LOCAL keeps the
  // library's symbols out of other libraries' lookups.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) error = dlerror();
  return library;
}

void* librarySymbol(void* library, const char* name) { return dlsym(library, name); }

void closeLibrary(void* library) {
  if (library != nullptr) dlclose(library);
}

}  // namespace gyrelle::testing
