/*
 * Wraps each host call in a check that both the host and the extension's function exist, so a host
 * without an extension makes the call do nothing or answer false. Extensions are fetched in
 * lookUpExtensions and kept as pointers until the next lookup.
 */
#include "formats/clap/HostServices.h"

namespace gyrelle::clap {

const void* HostServices::extension(const char* id) const {
  if (host_ == nullptr || host_->getExtension == nullptr) return nullptr;
  return host_->getExtension(host_, id);
}

void HostServices::lookUpExtensions() {
  params_ = static_cast<const ClapHostParams*>(extension(kExtParams));
  log_ = static_cast<const ClapHostLog*>(extension(kExtLog));
  timers_ = static_cast<const ClapHostTimerSupport*>(extension(kExtTimerSupport));
  fds_ = static_cast<const ClapHostPosixFdSupport*>(extension(kExtPosixFdSupport));
  gui_ = static_cast<const ClapHostGui*>(extension(kExtGui));
}

void HostServices::requestFlush() const {
  if (params_ != nullptr && params_->requestFlush != nullptr) {
    params_->requestFlush(host_);
  } else if (host_ != nullptr && host_->requestProcess != nullptr) {
    host_->requestProcess(host_);
  }
}

void HostServices::rescanValues() const {
  // Only the values are asked to be rescanned, not the parameter list.
  if (params_ != nullptr && params_->rescan != nullptr) params_->rescan(host_, kParamRescanValues);
}

bool HostServices::hasTimerSupport() const {
  return timers_ != nullptr && timers_->registerTimer != nullptr && timers_->unregisterTimer != nullptr;
}

bool HostServices::registerTimer(uint32_t periodMs, ClapId& id) const {
  id = kInvalidId;
  // id is reset first so that a failure leaves no stale id. A host that answers true but gives
  // kInvalidId still counts as a failure.
  return hasTimerSupport() && timers_->registerTimer(host_, periodMs, &id) && id != kInvalidId;
}

void HostServices::unregisterTimer(ClapId id) const {
  if (hasTimerSupport() && id != kInvalidId) timers_->unregisterTimer(host_, id);
}

bool HostServices::hasFdSupport() const {
  return fds_ != nullptr && fds_->registerFd != nullptr && fds_->unregisterFd != nullptr;
}

// Negative descriptors are refused, and only readiness to read is asked for.
bool HostServices::registerFd(int fd) const { return hasFdSupport() && fd >= 0 && fds_->registerFd(host_, fd, kFdRead); }

void HostServices::unregisterFd(int fd) const {
  if (hasFdSupport() && fd >= 0) fds_->unregisterFd(host_, fd);
}

bool HostServices::requestResize(uint32_t width, uint32_t height) const {
  return gui_ != nullptr && gui_->requestResize != nullptr && gui_->requestResize(host_, width, height);
}

void HostServices::log(int32_t severity, const char* message) const {
  if (log_ != nullptr && log_->log != nullptr) log_->log(host_, severity, message);
}

}  // namespace gyrelle::clap
