// A number that tells the calling thread apart from every other live thread,
// read without a call into the system or the C library (the audio thread
// asks for it when a host writes a parameter there).
#pragma once

#include <cstdint>

namespace gyrelle {

// Any thread; never 0. A thread that has ended may leave its token to a new one.
uintptr_t currentThreadToken();

}  // namespace gyrelle
