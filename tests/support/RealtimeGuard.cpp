/*
 * Counts, on threads that ask for it, what a real-time audio thread must not do. Program-wide
 * malloc, free and lock functions bump shared counters when the calling thread's flag is set, then
 * pass the call to glibc's __libc_ entry points or, for locks, to the real function.
 * trapSystemCalls puts a thread under a seccomp filter whose SIGSYS handler counts each trapped
 * call and makes it fail. audioThreadFindings runs the work once unwatched, resets the counters,
 * then runs it again counted and trapped.
 */
#include "tests/support/RealtimeGuard.h"

#include <dlfcn.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <thread>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
using gyrelle::testing::realtimeCounters;
// Starts false, and each thread has its own copy, so only a thread that calls
// countOnThisThread(true) is counted.
thread_local bool onAudioThread = false;

void noteAllocation() {
  if (onAudioThread) ++realtimeCounters().allocations;
}

template <typename Function>
Function next(const char* name) {
  // RTLD_NEXT skips this program's own definitions, so the lookup finds the library's function and
  // not the replacement itself.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
using MutexFunction = int (*)(pthread_mutex_t*);
using RwFunction = int (*)(pthread_rwlock_t*);
}  // namespace

// The replaced lock functions find the real ones on first use.
#define FORWARD_LOCK(Type, name, argument)    \
  if (onAudioThread) ++realtimeCounters().locks; \
  static const Type real = next<Type>(name);     \
  return real(argument)

extern "C" {
void* malloc(size_t size) {
  noteAllocation();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  noteAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
  noteAllocation();
  return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
  noteAllocation();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  noteAllocation();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  noteAllocation();
  *out = __libc_memalign(alignment, size);
  return *out != nullptr ? 0 : ENOMEM;
}
void free(void* p) {
  if (onAudioThread && p != nullptr) ++realtimeCounters().frees;
  __libc_free(p);
}
// A function-local static is initialised once even across threads, so FORWARD_LOCK's dlsym lookup
// runs only on each function's first call.
int pthread_mutex_lock(pthread_mutex_t* m) { FORWARD_LOCK(MutexFunction, "pthread_mutex_lock", m); }
int pthread_mutex_trylock(pthread_mutex_t* m) { FORWARD_LOCK(MutexFunction, "pthread_mutex_trylock", m); }
int pthread_rwlock_rdlock(pthread_rwlock_t* l) { FORWARD_LOCK(RwFunction, "pthread_rwlock_rdlock", l); }
int pthread_rwlock_wrlock(pthread_rwlock_t* l) { FORWARD_LOCK(RwFunction, "pthread_rwlock_wrlock", l); }
}

namespace {

void onTrappedSyscall(int, siginfo_t* info, void* context) {
  ++realtimeCounters().syscallsTrapped;
  realtimeCounters().lastSyscall = info->si_syscall;
  // Writing -ENOSYS into the saved RAX (the x86-64 layout) makes the trapped call return that
  // error to its caller instead of running.
  static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RAX] = -ENOSYS;
}

}  // namespace

namespace gyrelle::testing {

namespace {
// Constant-initialised, so the first allocation of the program can count.
RealtimeCounters counters;
}  // namespace

RealtimeCounters& realtimeCounters() { return counters; }

void countOnThisThread(bool on) { onAudioThread = on; }

// Traps every system call of the calling thread except those a thread needs to end.
bool trapSystemCalls() {
  struct sigaction action {};
  action.sa_sigaction = &onTrappedSyscall;
  action.sa_flags = SA_SIGINFO;
  sigaction(SIGSYS, &action, nullptr);
  // A jump's true offset counts from the next instruction, so every match lands on the final
  // ALLOW: the exit test at index 1 with offset 6 goes to 1 + 1 + 6 = 8. Any other number falls
  // through to the TRAP at index 7. rt_sigreturn must pass so that the SIGSYS handler can return.
  static sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_exit, 6, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rt_sigreturn, 5, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rt_sigprocmask, 4, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_madvise, 3, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_munmap, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_futex, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  static sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  // The kernel accepts a filter from an unprivileged thread only after no_new_privs is set.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  // With flags 0 the filter binds the calling thread and threads it later starts, not the rest of
  // the process.
  return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

}  // namespace gyrelle::testing

namespace gyrelle::testing {

std::string audioThreadFindings(const std::function<void()>& work) {
  // The first run on a thread of its own: a process's first threads map
  // their stacks, arenas and thread-local blocks, which a thread started
  // later reuses.
  std::thread first(work);
  first.join();
  realtimeCounters().reset();
  bool filtered = false;
  std::thread audio([&] {
    // The trap goes in before counting starts, so the calls that install it are neither trapped
    // nor counted.
    filtered = trapSystemCalls();
    countOnThisThread(true);
    work();
    // Counting stops before the thread ends, so its teardown is left out.
    countOnThisThread(false);
  });
  audio.join();
  if (!filtered) return "the system-call trap could not be installed";
  return realtimeCounters().findings();
}

}  // namespace gyrelle::testing
