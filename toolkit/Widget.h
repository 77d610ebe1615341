// The root of everything placed on the panel, and the value widget that
// every control shares. Widgets live on the panel window's thread: they are
// built, changed, drawn and destroyed there and nowhere else.
#pragma once

#include <cstdint>

#include "toolkit/PanelTypes.h"

namespace gyrelle {

class Canvas;
class OffscreenCanvas;
class PanelFrame;
class ValueWidget;

// Told about value changes made with the mouse; the editor implements it.
class ValueListener {
 public:
  virtual ~ValueListener() = default;
  // Called on the panel window's thread with the canvas the widget holds.
  virtual void widgetChanged(Canvas& canvas, ValueWidget* widget) = 0;
  // A drag with the mouse starts and ends: the changes in between form one
  // gesture (hosts record automation from it). Panel window's thread.
  virtual void gestureBegan(ValueWidget*) {}
  virtual void gestureEnded(ValueWidget*) {}
  // A double-click asks for the widget's parameter default, written as a
  // gesture of its own. Panel window's thread.
  virtual void resetRequested(Canvas&, ValueWidget*) {}
  // A press on a widget's readout that offers a menu (the listener runs
  // it, modal, inside the press). Panel window's thread.
  virtual void readoutPressed(Canvas&, ValueWidget*) {}
};

// What a frame offers widgets that track the mouse in a loop of their own:
// the editor's throttled idle step (it refreshes the panel and lets the host
// run its idle work). The editor implements it.
class PanelIdleHost {
 public:
  virtual ~PanelIdleHost() = default;
  // Called on the panel window's thread from inside a tracking loop.
  virtual void idleWhileTracking() = 0;
  // Called on the panel window's thread when the window's DPI changed
  // (Windows); `scale` is the new DPI over 96. Ignored by default.
  virtual void panelDpiChanged(float scale) { (void)scale; }
  // Called on the panel window's thread when the host gave the window
  // another size (X11), in device pixels. Ignored by default.
  virtual void panelResized(int32_t width, int32_t height) { (void)width, (void)height; }
};

class Widget {
 public:
  explicit Widget(const PanelRect& rect);
  virtual ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  // The frame calls these on the panel window's thread.
  virtual void draw(Canvas& canvas);
  virtual void onMouseDown(Canvas& canvas, PanelPoint where);
  // The second press of a double-click of the left button on this widget;
  // the first came to onMouseDown. A widget without a use for it takes it
  // as another press.
  virtual void onDoubleClick(Canvas& canvas, PanelPoint where);
  // The wheel turned over this widget (see PanelWindowEvents). True when
  // the widget used it: the frame then counts it into a scroll burst, which
  // ends with onWheelBurstEnded.
  virtual bool onWheel(Canvas& canvas, PanelPoint where, float notches, int32_t modifiers);
  virtual void onWheelBurstEnded();
  virtual void refresh(Canvas& canvas);
  virtual void onFocusLost();
  virtual void onFocusGained();
  // Stores `offscreen` if it is at least as large as the rect; a null or
  // too small one changes nothing.
  virtual void attachOffscreen(OffscreenCanvas* offscreen);

  // Panel window's thread: draws this widget at once through its frame;
  // nothing without a frame.
  void redrawNow();

  PanelRect rect;
  PanelFrame* frame = nullptr;             // set by PanelFrame::addWidget, not owned
  OffscreenCanvas* attachedOffscreen = nullptr;  // not owned
};

class ValueWidget : public Widget {
 public:
  ValueWidget(const PanelRect& rect, ValueListener* listener, int32_t tag);

  void draw(Canvas& canvas) override = 0;
  // Draws when the value differs from the drawn value, then marks it drawn.
  void refresh(Canvas& canvas) override;

  // Runs the editor's idle step from inside a mouse-tracking loop (and the
  // panel window's queued events); nothing without a frame.
  virtual void pumpIdle();
  virtual void setValue(float value);
  virtual float value() const;
  virtual void setMinimum(float minimum);
  virtual float minimum() const;
  virtual void setMaximum(float maximum);
  virtual float maximum() const;
  virtual void setDrawnValue(float drawn);
  virtual float drawnValue() const;
  virtual void setDefaultValue(float value);
  virtual float defaultValue() const;
  virtual void setEnabled(bool enabled);
  virtual bool isEnabled() const;
  // The value one wheel notch moves, plain and with shift; with `snap` a
  // turned value lands on a whole multiple of the step.
  void setWheelSteps(float coarse, float fine, bool snap);
  float wheelStep(int32_t modifiers) const;
  bool inWheelBurst() const { return inWheelBurst_; }
  // Ends the listener's gesture that the burst's first notch began.
  void onWheelBurstEnded() override;

  ValueListener* listener;  // not owned, may be null
  int32_t tag;

 protected:
  // For widgets that take the wheel: the first notch of a burst begins the
  // listener's gesture, each notch moves the value and tells the listener.
  bool turnByWheel(Canvas& canvas, float notches, int32_t modifiers);

  bool enabled_ = true;
  float drawnValue_ = -1.0f;
  float defaultValue_ = 0.5f;
  float value_ = 0.0f;
  float minimum_ = 0.0f;
  float maximum_ = 1.0f;
  float wheelCoarse_ = 0.02f;
  float wheelFine_ = 0.002f;
  bool wheelSnap_ = false;
  bool inWheelBurst_ = false;
  float wheelCarry_ = 0.0f;  // notches turned in this burst that made no whole step yet
};

}  // namespace gyrelle
