// The one seam between the panel toolkit and a windowing system. The widget
// logic only talks to these interfaces; three implementations exist: X11
// through XCB, Win32 on Windows, and an in-memory headless one for tests.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/PanelSurface.h"
#include "toolkit/PanelTypes.h"

namespace gyrelle {

// What the panel window's events turn into; PanelFrame implements it.
// Called on the panel window's thread: from inside pumpEvents or a popup,
// or (on Windows) from the window procedure while the host's message loop
// dispatches the window's messages.
class PanelWindowEvents {
 public:
  virtual ~PanelWindowEvents() = default;
  virtual void windowExposed() = 0;  // draw the whole panel
  // The left (`left` true) or the right button went down at `where` (device pixels).
  virtual void windowButtonPressed(PanelPoint where, bool left) = 0;
  // The vertical wheel turned by `notches` (positive away from the user;
  // fractions from fine-grained wheels) with the pointer at `where` (device pixels);
  // `modifiers` holds ModShift, ModControl and ModAlt as they were.
  virtual void windowWheelTurned(PanelPoint where, float notches, int32_t modifiers) = 0;
  virtual void windowDestroyed() = 0;  // the window went away
  // Windows: the window's DPI changed (WM_DPICHANGED, or its parent's
  // monitor); `scale` is the new DPI over 96. Ignored by default.
  virtual void windowDpiChanged(float scale) { (void)scale; }
};

// A popup list of entries; "-" entries are separators.
struct PanelPopupRequest {
  const char* const* entries = nullptr;
  int32_t count = 0;
  int32_t checked = -1;        // entry shown with a check mark, -1 for none
  PanelPoint at{0, 0};         // top-left corner in root (screen) coordinates
  float scale = 1.0f;          // the panel's: popups drawn by the toolkit are that many times as large
};

constexpr int32_t kPopupNone = -1;

// One panel child window with its own pixel surface. Its operations, and
// the presenting of its surface's changes, run on the panel window's thread
// and touch only this window's connection and surface.
class PanelWindow {
 public:
  virtual ~PanelWindow() = default;
  // The window's pixel buffer; canvases on it present their changes when
  // they are destroyed.
  virtual PanelSurface& surface() = 0;
  // An id for the window (the X window id, the HWND, or a headless number), never 0.
  virtual uintptr_t id() const = 0;
  // Runs the window's queued events into `events` without waiting.
  virtual void pumpEvents(PanelWindowEvents& events) = 0;
  // A file descriptor that becomes readable when events are queued, for a
  // host's run loop to watch (then pumpEvents); -1 where the platform has
  // none (Win32, which delivers through the window procedure; headless).
  virtual int eventDescriptor() const { return -1; }
  // Live pointer buttons and modifiers as MouseLeft | ModShift | ...
  virtual int32_t readMouseButtons() = 0;
  // Live pointer position relative to the window.
  virtual PanelPoint readMousePosition() = 0;
  // Where the window's own events (crossings, motion, presses) and its last
  // pointer query left the pointer, (-1, -1) when away from the window; asks
  // the window system nothing. False where the platform keeps no such record
  // or has none yet. Hover tracking uses it; drags read the live position.
  virtual bool pointerFromEvents(PanelPoint&) { return false; }
  // The window's top-left corner in root coordinates.
  virtual PanelPoint screenOrigin() = 0;
  // Runs a modal popup; answers the chosen index or kPopupNone. Events of
  // the panel window that arrive meanwhile go to `events`, except button
  // presses, which are swallowed.
  virtual int32_t popupMenu(const PanelPopupRequest& request, PanelWindowEvents& events) = 0;
  // Gives the window (and its surface, whose pixels start black) a new
  // size in device pixels; the caller redraws it. Window thread.
  virtual void resize(int32_t width, int32_t height) = 0;
  // Destroys the window itself at once while this object stays for the
  // code still on the stack (a press being handled); a popup open on it
  // ends without a choice. Afterwards the window reads no input and shows
  // nothing. Window thread.
  virtual void destroyNow() = 0;
};

// Creates panel windows (on the thread that creates the frame) and tells
// the time (any thread). Holds no per-window state.
class PanelPlatform {
 public:
  virtual ~PanelPlatform() = default;
  // A child window of `parent` at (0, 0) with the given size in device
  // pixels and class name,
  // or null when the parent does not exist or no display can be reached.
  // `events` receives what the window's messages turn into for its whole
  // life, where a platform delivers them outside pumpEvents.
  virtual std::unique_ptr<PanelWindow> createWindow(uintptr_t parent, int32_t width, int32_t height,
                                                    const char* className, PanelWindowEvents& events) = 0;
  // Monotonic milliseconds.
  virtual uint32_t tickCount() = 0;
  // The desktop's scale for a window inside `parent` (0: the default screen,
  // or the system's), 1 meaning 96 dpi; 1 where the desktop says nothing.
  // Not snapped. The thread that creates windows.
  virtual float desktopScale(uintptr_t parent) {
    (void)parent;
    return 1.0f;
  }
  // The longest time between the two presses of a double-click, in
  // milliseconds: the desktop's setting where the platform has one.
  virtual uint32_t doubleClickMs() { return 400; }
};

// The platform new frames use: the one installed with
// usePanelPlatformForTesting, else the native one (X11, or Win32 on
// Windows). Any thread.
PanelPlatform& currentPanelPlatform();

// Tests install the headless platform here (null puts the native one
// back). Call it while no frame exists.
void usePanelPlatformForTesting(PanelPlatform* platform);

// The platform's monotonic millisecond clock (the editor's idle throttle).
uint32_t panelTickCount();

}  // namespace gyrelle
