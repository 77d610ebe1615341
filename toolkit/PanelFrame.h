// The panel: one child window inside the host's window, a background
// bitmap and an ordered list of widgets drawn over it. Created and
// destroyed by the editor on the host's user-interface thread; all its
// operations, drawing included, run there.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/PanelPlatform.h"
#include "toolkit/Widget.h"

namespace gyrelle {

class PanelBitmap;

class PanelFrame : public Widget, private PanelWindowEvents {
 public:
  // Two left presses on one widget make a double-click when they are at
  // most this far apart (in each direction) and the platform's double-click
  // time apart.
  static constexpr int32_t kDoubleClickDistance = 4;
  // A scroll burst is over when no notch has come for this long (checked
  // at each refresh), or when a press, a notch over another widget or the
  // window's end comes first.
  static constexpr uint32_t kWheelBurstEndMs = 300;

  // Opens the panel window in `parentWindow` (an X11 window id, an HWND) on the
  // current platform; a parent of 0, one that does not exist or a display
  // that cannot be reached leave the frame without a window. `rect` is in
  // panel units; the window is `scale` times as large in device pixels.
  PanelFrame(const PanelRect& rect, uintptr_t parentWindow, PanelIdleHost* idleHost,
             float scale = 1.0f);
  ~PanelFrame() override;

  void draw(Canvas& canvas) override;
  void onMouseDown(Canvas& canvas, PanelPoint where) override;
  void onDoubleClick(Canvas& canvas, PanelPoint where) override;
  void refresh(Canvas& canvas) override;
  // Appends; from then on the frame owns the widget. False (and capacity 0)
  // when the list cannot grow, or for a null widget.
  virtual bool addWidget(Widget* widget);
  // Removes the first occurrence without deleting it. Always true.
  virtual bool removeWidget(Widget* widget);

  void setBackground(PanelBitmap* bitmap);
  // Draws `widget` at once if it is in the list, else the whole panel.
  void drawWidgetNow(Widget* widget);
  // Runs the window's queued events, then (once painted and while open)
  // the refresh pass over all widgets.
  void refreshAll();
  // Runs the window's queued events only (tracking loops call it).
  void pumpEvents();
  // Runs a popup on the panel window (kPopupNone without a window); the
  // window's events keep being handled meanwhile.
  int32_t runPopup(const PanelPopupRequest& request);
  // True while a press on the panel is being handled (a popup or a widget's
  // own tracking loop may be running inside it).
  bool handlingPress() const { return inPress_; }
  // Destroys the panel window now; the frame and its widgets stay for the
  // press handling still on the stack, closed.
  void destroyWindowNow();
  // Device pixels per panel unit. setScale resizes the window to the
  // panel's size at the new scale and draws the whole panel again (the
  // widgets' pictures must be those of the new scale by then).
  float scale() const { return scale_; }
  void setScale(float scale);
  // Where a device pixel of the window lies in panel units: every input
  // position from the platform passes through here.
  PanelPoint panelPointFromDevice(PanelPoint device) const;
  // Ends the scroll burst in progress, if any (its widget ends its gesture).
  void endWheelBurst();
  // A wheel turn that the host passed on in its own terms: it goes to the
  // widget under the pointer, with the modifiers held now. True when a
  // widget used it.
  bool wheelAtPointer(float notches);
  Widget* wheelWidget() const { return wheelWidget_; }
  void setFocusWidget(Widget* widget) { focusWidget_ = widget; }
  Widget* focusWidget() const { return focusWidget_; }

  // The panel window's id (0 without a window).
  uintptr_t window() const;
  PanelWindow* platformWindow() const { return window_.get(); }
  PanelIdleHost* idleHost() const { return idleHost_; }
  uintptr_t parentWindow() const { return parentWindow_; }
  PanelBitmap* background() const { return background_; }
  int32_t widgetCount() const { return count_; }
  Widget* widgetAt(int32_t index) const;
  bool isOpen() const { return open_; }
  bool notPaintedYet() const { return notPaintedYet_; }

 private:
  void windowExposed() override;
  void windowButtonPressed(PanelPoint where, bool left) override;
  void windowWheelTurned(PanelPoint where, float notches, int32_t modifiers) override;
  bool turnWheel(PanelPoint where, float notches, int32_t modifiers);
  void windowDestroyed() override;
  // Goes to the idle host, which decides the panel's scale.
  void windowDpiChanged(float scale) override;
  bool contains(const Widget* widget) const;
  Widget* widgetUnder(PanelPoint where) const;
  // Whether a left press at `where` now completes a double-click; notes
  // the press for the next one either way.
  bool completesDoubleClick(PanelPoint where, bool left);
  void handlePress(PanelPoint where, bool doubleClick);
  // Moves the focus away from a widget that does not contain `where`.
  void moveFocusFor(PanelPoint where);

  PanelIdleHost* idleHost_;
  uintptr_t parentWindow_;
  PanelBitmap* background_ = nullptr;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  Widget** widgets_ = nullptr;
  Widget* focusWidget_ = nullptr;
  bool notPaintedYet_ = true;
  bool open_ = true;
  bool inPress_ = false;
  float scale_ = 1.0f;
  bool inPopup_ = false;
  // The last left press that may begin a double-click.
  bool clickNoted_ = false;
  PanelPoint clickWhere_{0, 0};
  uint32_t clickTicks_ = 0;
  Widget* clickWidget_ = nullptr;
  // A double-click whose second press came while the first was still being
  // handled (a slider's drag loop): handled as soon as that returns.
  bool doubleClickPending_ = false;
  PanelPoint pendingWhere_{0, 0};
  // The scroll burst in progress: its widget and the time of its last notch.
  Widget* wheelWidget_ = nullptr;
  uint32_t wheelTicks_ = 0;
  std::unique_ptr<PanelWindow> window_;
};

// The module-wide window class: "Plugin%08x" from the low 32 bits of the
// library's load address, kept while at least one frame has a window.
// Formats the class name of `handle` into `out` (at least 16 bytes).
void formatPanelWindowClassName(uintptr_t handle, char* out);
// The class name in use ("" while no frame has a window). UI thread.
const char* panelWindowClassName();
// How many frames hold the window class. UI thread.
int32_t panelWindowClassUseCount();

}  // namespace gyrelle
