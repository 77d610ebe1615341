// Loading a built library as a host does, on either platform: dlopen on
// Linux, LoadLibrary on Windows (under Wine in this project's tests).
#pragma once

#include <string>

namespace gyrelle::testing {

// The file name ending of a plug-in library here: ".so" or ".dll".
extern const char* const kLibrarySuffix;

// Null when the library cannot be loaded; `error` then says why.
void* openLibrary(const std::string& path, std::string& error);
// Null when the library exports no such name.
void* librarySymbol(void* library, const char* name);
void closeLibrary(void* library);

}  // namespace gyrelle::testing
