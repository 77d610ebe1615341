// The calling thread's CPU time, in seconds: what the benches time with, so
// that a machine shared with other work slows a measurement little.
#pragma once

#include <time.h>

namespace gyrelle {

inline double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

}  // namespace gyrelle
