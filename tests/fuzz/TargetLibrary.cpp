/*
 * Finds the library a session target fuzzes, in the folder an environment variable names or else
 * the build folder. loadTargetSymbol opens it once and resolves one symbol.
 */
#include "tests/fuzz/TargetLibrary.h"

#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/FuzzFailure.h"
#include "tests/support/LibraryLoader.h"

namespace gyrelle::fuzz {

std::string targetLibraryFolder(const char* built) {
  const char* folder = std::getenv("GYRELLE_FUZZ_PLUGIN_DIR");
  return folder != nullptr ? folder : built;
}

void* loadTargetSymbol(const std::string& path, const char* symbol) {
  std::string error;
  void* library = gyrelle::testing::openLibrary(path, error);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s\n", error.c_str());
    // A library that cannot be opened is a setup problem, so the run exits with status 1 rather
    // than reporting a finding.
    std::exit(1);
  }
  void* found = gyrelle::testing::librarySymbol(library, symbol);
  if (found == nullptr) {
    std::fprintf(stderr, "%s does not export %s\n", path.c_str(), symbol);
    fail("the library has no entry point");
  }
  return found;
}

}  // namespace gyrelle::fuzz
