/*
 * Picks the windowing platform for new frames, preferring one installed by tests over the native
 * one fixed at compile time; the tick clock reads through whichever is current.
 */
#include "toolkit/PanelPlatform.h"

#include <atomic>

#ifdef _WIN32
#include "toolkit/Win32Platform.h"
#else
#include "toolkit/XcbPlatform.h"
#endif

namespace gyrelle {

namespace {
std::atomic<PanelPlatform*> testPlatform{nullptr};
}  // namespace

PanelPlatform& currentPanelPlatform() {
  PanelPlatform* platform = testPlatform.load();
  if (platform != nullptr) return *platform;
#ifdef _WIN32
  return win32PanelPlatform();
#else
  return xcbPanelPlatform();
#endif
}

void usePanelPlatformForTesting(PanelPlatform* platform) { testPlatform.store(platform); }

uint32_t panelTickCount() { return currentPanelPlatform().tickCount(); }

}  // namespace gyrelle
