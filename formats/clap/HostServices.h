// The host as one instance sees it: the host object and the extensions it
// offers, looked up once in the plug-in's init. Every one may be missing
// (a scanning host offers none); each call here then does nothing or
// answers false. The thread each may be called from is the host's rule.
#pragma once

#include <cstdint>

#include "formats/clap/ClapAbi.h"

namespace gyrelle::clap {

class HostServices {
 public:
  // Any thread (the factory): remembers the host; calls nothing.
  explicit HostServices(const ClapHost* host) : host_(host) {}

  // Main thread (the plug-in's init): looks up the host's extensions.
  void lookUpExtensions();

  // Thread-safe, never the audio thread: the host is to call flush (or
  // process) soon, to hear about the panel's edits.
  void requestFlush() const;
  // Main thread: parameter values changed other than by the host's events.
  void rescanValues() const;
  // Main thread: timers and file descriptors for the panel; false when the
  // host has no such support or refuses.
  bool hasTimerSupport() const;
  bool registerTimer(uint32_t periodMs, ClapId& id) const;
  void unregisterTimer(ClapId id) const;
  bool hasFdSupport() const;
  bool registerFd(int fd) const;
  void unregisterFd(int fd) const;
  // Main thread: asks the host to resize the panel's window; false when
  // the host has no gui extension or refuses (the panel keeps its size).
  bool requestResize(uint32_t width, uint32_t height) const;

  // Any thread: a line in the host's log, if it keeps one.
  void log(int32_t severity, const char* message) const;

  const ClapHost* host() const { return host_; }

 private:
  const void* extension(const char* id) const;

  const ClapHost* const host_;
  const ClapHostParams* params_ = nullptr;
  const ClapHostLog* log_ = nullptr;
  const ClapHostTimerSupport* timers_ = nullptr;
  const ClapHostPosixFdSupport* fds_ = nullptr;
  const ClapHostGui* gui_ = nullptr;
};

}  // namespace gyrelle::clap
