// The C++ runtime's per-thread exception record, for a plug-in that carries
// its own copy of the runtime (the portable Linux build links libstdc++
// statically). The runtime's own definition reaches its thread-local
// storage through the dynamic loader's __tls_get_addr, which would make
// the plug-in need ld-linux.so by name; built here with TLS descriptors
// (-mtls-dialect=gnu2) it needs nothing of the loader's. Same layout and
// behaviour as the runtime's: one record per thread, zeroed at its start.
// Any thread (the runtime calls it when throwing and catching); touches
// only the calling thread's record.

namespace __cxxabiv1 {
struct __cxa_eh_globals {
  void* caughtExceptions;
  unsigned int uncaughtExceptions;
};
}  // namespace __cxxabiv1

namespace {
thread_local __cxxabiv1::__cxa_eh_globals exceptionGlobals;
}  // namespace

extern "C" __cxxabiv1::__cxa_eh_globals* __cxa_get_globals() noexcept { return &exceptionGlobals; }
extern "C" __cxxabiv1::__cxa_eh_globals* __cxa_get_globals_fast() noexcept { return &exceptionGlobals; }
