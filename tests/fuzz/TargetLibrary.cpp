#include "tests/fuzz/TargetLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/FuzzFailure.h"

namespace gyrelle::fuzz {

std::string targetLibraryFolder(const char* built) {
  const char* folder = std::getenv("GYRELLE_FUZZ_PLUGIN_DIR");
  return folder != nullptr ? folder : built;
}

void* loadTargetSymbol(const std::string& path, const char* symbol) {
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
    std::exit(1);
  }
  void* found = dlsym(library, symbol);
  if (found == nullptr) {
    std::fprintf(stderr, "%s does not export %s\n", path.c_str(), symbol);
    fail("the library has no entry point");
  }
  return found;
}

}  // namespace gyrelle::fuzz
