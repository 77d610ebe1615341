// How a session target finds the built library it fuzzes, as a host does:
// loaded once (through the tests' loader seam), one symbol looked up.
#pragma once

#include <string>

namespace gyrelle::fuzz {

// GYRELLE_FUZZ_PLUGIN_DIR when it is set (the copy a long campaign keeps
// while the tree is rebuilt), else `built`, the build tree's folder.
std::string targetLibraryFolder(const char* built);

// Loads the library at `path` for the rest of the run and answers `symbol`
// in it. A library that cannot be loaded ends the run with its reason; one
// without the symbol is a finding.
void* loadTargetSymbol(const std::string& path, const char* symbol);

}  // namespace gyrelle::fuzz
