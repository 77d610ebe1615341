#include "toolkit/ThreadToken.h"

#ifndef _WIN32
#include <pthread.h>
#endif

namespace gyrelle {

uintptr_t currentThreadToken() {
#ifdef _WIN32
  // The address of the thread's own information block, which the segment
  // register holds. std::this_thread::get_id() would ask winpthread, which
  // on a thread it did not start makes a handle, an event and a memory block
  // at the first call.
  uintptr_t block;
#if defined(_WIN64)
  __asm__("movq %%gs:0x30, %0" : "=r"(block));
#else
  __asm__("movl %%fs:0x18, %0" : "=r"(block));
#endif
  return block;
#else
  return static_cast<uintptr_t>(pthread_self());
#endif
}

}  // namespace gyrelle
