/*
 * Widget supplies do-nothing defaults for every event, and ValueWidget adds the value state shared
 * by controls. refresh redraws only when value_ differs from drawnValue_, and pumpIdle serves
 * widgets' own mouse-tracking loops. Wheel input is grouped into bursts: turnByWheel begins the
 * listener's gesture on a burst's first notch and onWheelBurstEnded ends it.
 */
#include "toolkit/Widget.h"

#include <cmath>

#include "toolkit/Canvas.h"
#include "toolkit/PanelFrame.h"

namespace gyrelle {

Widget::Widget(const PanelRect& r) : rect(r) {}
Widget::~Widget() = default;
void Widget::draw(Canvas&) {}
void Widget::onMouseDown(Canvas&, PanelPoint) {}
void Widget::onDoubleClick(Canvas& canvas, PanelPoint where) { onMouseDown(canvas, where); }
bool Widget::onWheel(Canvas&, PanelPoint, float, int32_t) { return false; }
void Widget::onWheelBurstEnded() {}
void Widget::refresh(Canvas&) {}
void Widget::onFocusLost() {}
void Widget::onFocusGained() {}

void Widget::attachOffscreen(OffscreenCanvas* offscreen) {
  if (offscreen == nullptr) return;
  // An offscreen that is too small leaves any earlier one attached.
  if (offscreen->width() >= rect.width() && offscreen->height() >= rect.height()) {
    attachedOffscreen = offscreen;
  }
}

void Widget::redrawNow() {
  if (frame != nullptr) frame->drawWidgetNow(this);
}

ValueWidget::ValueWidget(const PanelRect& r, ValueListener* l, int32_t t)
    : Widget(r), listener(l), tag(t) {}

void ValueWidget::refresh(Canvas& canvas) {
  // drawnValue_ starts at -1, so the first refresh draws for any value in 0..1.
  if (value_ != drawnValue_) {
    draw(canvas);
    drawnValue_ = value_;
  }
}

void ValueWidget::pumpIdle() {
  if (frame == nullptr) return;
  // Queued window events run before the idle host's step.
  frame->pumpEvents();
  if (frame->idleHost() != nullptr) frame->idleHost()->idleWhileTracking();
}

void ValueWidget::setValue(float v) { value_ = v; }
float ValueWidget::value() const { return value_; }
void ValueWidget::setMinimum(float v) { minimum_ = v; }
float ValueWidget::minimum() const { return minimum_; }
void ValueWidget::setMaximum(float v) { maximum_ = v; }
float ValueWidget::maximum() const { return maximum_; }
void ValueWidget::setDrawnValue(float v) { drawnValue_ = v; }
float ValueWidget::drawnValue() const { return drawnValue_; }
void ValueWidget::setDefaultValue(float v) { defaultValue_ = v; }
float ValueWidget::defaultValue() const { return defaultValue_; }
void ValueWidget::setEnabled(bool e) { enabled_ = e; }
bool ValueWidget::isEnabled() const { return enabled_; }

void ValueWidget::setWheelSteps(float coarse, float fine, bool snap) {
  // The negated comparisons make NaN steps fail too. A rejected pair leaves all three settings
  // unchanged.
  if (!(coarse > 0.0f && coarse <= 1.0f) || !(fine > 0.0f && fine <= 1.0f)) return;
  wheelCoarse_ = coarse;
  wheelFine_ = fine;
  wheelSnap_ = snap;
}

float ValueWidget::wheelStep(int32_t modifiers) const {
  return (modifiers & ModShift) ? wheelFine_ : wheelCoarse_;
}

bool ValueWidget::turnByWheel(Canvas& canvas, float notches, int32_t modifiers) {
  if (!enabled_ || !std::isfinite(notches) || notches == 0.0f) return false;
  if (!inWheelBurst_) {
    inWheelBurst_ = true;
    wheelCarry_ = 0.0f;
    if (listener != nullptr) listener->gestureBegan(this);
  }
  const float step = wheelStep(modifiers);
  // Without snap the value moves by notches times step, fractions included.
  float v = value_ + notches * step;
  if (wheelSnap_) {
    // Whole steps only: the fractions of a fine-grained wheel add up until
    // they make one.
    wheelCarry_ += notches;
    const float whole = std::trunc(wheelCarry_);
    wheelCarry_ -= whole;
    // Example: value 0.5, step 0.02, notches 0.4 per call. Carries of 0.4 and 0.8 give no whole
    // step, so v stays round(25) * 0.02 = 0.5. The third call makes 1.2, so whole is 1, carry 0.2
    // and v 0.52. An off-grid value is also rounded onto the grid.
    v = std::round(value_ / step + whole) * step;
  }
  if (v > maximum_) v = maximum_;
  if (v < minimum_) v = minimum_;
  if (v != value_) {
    value_ = v;
    if (listener != nullptr) listener->widgetChanged(canvas, this);
  }
  // Returns true even when clamping left the value unchanged, so the frame still counts the notch
  // into the burst.
  return true;
}

void ValueWidget::onWheelBurstEnded() {
  // The guard ends each burst's gesture only once.
  if (!inWheelBurst_) return;
  inWheelBurst_ = false;
  if (listener != nullptr) listener->gestureEnded(this);
}

}  // namespace gyrelle
