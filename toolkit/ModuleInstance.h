// The module handle of this library (its load address), recorded when it is
// loaded: by the library's load notification on Windows, by a load-time
// constructor elsewhere. The panel toolkit names its window class after it
// and, on Windows, finds its window class and pictures through it.
#pragma once

#include <cstdint>

namespace gyrelle {

// Any thread. In programs that link the code themselves it is the
// program's own module.
uintptr_t moduleInstance();

}  // namespace gyrelle
