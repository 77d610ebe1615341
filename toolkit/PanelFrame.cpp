#include "toolkit/PanelFrame.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "toolkit/ModuleInstance.h"
#include "toolkit/Canvas.h"
#include "toolkit/PanelBitmap.h"
#include "toolkit/PanelScaling.h"

namespace gyrelle {

namespace {

// Module-wide window class, shared by every frame of the loaded library.
char windowClassName[16] = "";
std::atomic<int32_t> windowClassUseCount{0};

void acquireWindowClass() {
  if (windowClassUseCount.fetch_add(1) == 0) {
    formatPanelWindowClassName(moduleInstance(), windowClassName);
  }
}

void releaseWindowClass() {
  if (windowClassUseCount.fetch_sub(1) == 1) windowClassName[0] = 0;
}

}  // namespace

void formatPanelWindowClassName(uintptr_t handle, char* out) {
  if (out == nullptr) return;
  std::snprintf(out, 16, "Plugin%08x", unsigned(handle & 0xFFFFFFFFu));
}

const char* panelWindowClassName() { return windowClassName; }
int32_t panelWindowClassUseCount() { return windowClassUseCount.load(); }

PanelFrame::PanelFrame(const PanelRect& r, uintptr_t parentWindow, PanelIdleHost* idleHost,
                       float scale)
    : Widget(r), idleHost_(idleHost), parentWindow_(parentWindow), scale_(scale > 0.0f ? scale : 1.0f) {
  if (parentWindow_ == 0) return;
  acquireWindowClass();
  window_ = currentPanelPlatform().createWindow(parentWindow_, scaleToDevice(r.width(), scale_),
                                                scaleToDevice(r.height(), scale_), windowClassName, *this);
  if (window_) window_->surface().setScale(scale_);
  // A frame without a window holds no class, so the name goes away with the
  // last real window even after failed openings.
  if (!window_) releaseWindowClass();
}

PanelFrame::~PanelFrame() {
  endWheelBurst();
  if (focusWidget_ != nullptr) {
    Widget* focus = focusWidget_;
    focusWidget_ = nullptr;
    focus->onFocusLost();
  }
  for (int32_t i = 0; i < count_; ++i) delete widgets_[i];
  delete[] widgets_;
  widgets_ = nullptr;
  count_ = capacity_ = 0;
  if (background_ != nullptr) background_->release();
  background_ = nullptr;
  if (window_) {
    window_.reset();
    releaseWindowClass();
  }
}

uintptr_t PanelFrame::window() const { return window_ ? window_->id() : 0; }

Widget* PanelFrame::widgetAt(int32_t index) const {
  return (index >= 0 && index < count_) ? widgets_[index] : nullptr;
}

bool PanelFrame::contains(const Widget* widget) const {
  for (int32_t i = 0; i < count_; ++i) {
    if (widgets_[i] == widget) return true;
  }
  return false;
}

void PanelFrame::setBackground(PanelBitmap* bitmap) {
  if (bitmap != nullptr) bitmap->addRef();  // first, in case it is the current one
  if (background_ != nullptr) background_->release();
  background_ = bitmap;
}

bool PanelFrame::addWidget(Widget* widget) {
  if (widget == nullptr || widget == this) return false;
  if (count_ >= capacity_) {
    const int32_t grown = capacity_ + 10;
    Widget** list = new (std::nothrow) Widget*[grown];
    if (list == nullptr) {
      capacity_ = 0;
      return false;
    }
    for (int32_t i = 0; i < count_; ++i) list[i] = widgets_[i];
    delete[] widgets_;
    widgets_ = list;
    capacity_ = grown;
  }
  widgets_[count_++] = widget;
  widget->frame = this;
  return true;
}

bool PanelFrame::removeWidget(Widget* widget) {
  for (int32_t i = 0; i < count_; ++i) {
    if (widgets_[i] != widget) continue;
    for (int32_t j = i; j + 1 < count_; ++j) widgets_[j] = widgets_[j + 1];
    --count_;
    if (focusWidget_ == widget) focusWidget_ = nullptr;  // never point at a widget we no longer hold
    if (wheelWidget_ == widget) endWheelBurst();
    if (clickWidget_ == widget) {
      clickWidget_ = nullptr;
      clickNoted_ = false;
    }
    break;
  }
  return true;
}

void PanelFrame::draw(Canvas& canvas) {
  notPaintedYet_ = false;
  if (background_ != nullptr) {
    background_->paint(canvas, PanelRect{0, 0, background_->width(), background_->height()},
                       PanelPoint{0, 0});
  }
  for (int32_t i = 0; i < count_; ++i) widgets_[i]->draw(canvas);
}

void PanelFrame::moveFocusFor(PanelPoint where) {
  if (focusWidget_ != nullptr && !focusWidget_->rect.contains(where)) {
    Widget* focus = focusWidget_;
    focusWidget_ = nullptr;
    focus->onFocusLost();
  }
}

Widget* PanelFrame::widgetUnder(PanelPoint where) const {
  for (int32_t i = count_ - 1; i >= 0; --i) {
    if (widgets_[i]->rect.contains(where)) return widgets_[i];
  }
  return nullptr;
}

void PanelFrame::onMouseDown(Canvas& canvas, PanelPoint where) {
  moveFocusFor(where);
  if (Widget* widget = widgetUnder(where)) widget->onMouseDown(canvas, where);
}

void PanelFrame::onDoubleClick(Canvas& canvas, PanelPoint where) {
  moveFocusFor(where);
  if (Widget* widget = widgetUnder(where)) widget->onDoubleClick(canvas, where);
}

void PanelFrame::refresh(Canvas& canvas) {
  if (!open_) return;
  for (int32_t i = 0; i < count_; ++i) widgets_[i]->refresh(canvas);
}

void PanelFrame::drawWidgetNow(Widget* widget) {
  PanelSurface* surface = window_ ? &window_->surface() : nullptr;
  Canvas canvas(this, surface, window_.get());
  if (widget != nullptr && contains(widget)) {
    widget->draw(canvas);
  } else {
    draw(canvas);
  }
}

void PanelFrame::setScale(float scale) {
  if (!(scale > 0.0f) || scale == scale_) return;
  scale_ = scale;
  if (!window_) return;
  window_->resize(scaleToDevice(rect.width(), scale_), scaleToDevice(rect.height(), scale_));
  window_->surface().setScale(scale_);
  if (open_) drawWidgetNow(nullptr);
}

PanelPoint PanelFrame::panelPointFromDevice(PanelPoint device) const {
  return PanelPoint{scaleToPanel(device.h, scale_), scaleToPanel(device.v, scale_)};
}

void PanelFrame::pumpEvents() {
  if (window_) window_->pumpEvents(*this);
}

void PanelFrame::refreshAll() {
  pumpEvents();
  if (wheelWidget_ != nullptr && panelTickCount() - wheelTicks_ >= kWheelBurstEndMs) {
    endWheelBurst();
  }
  if (!open_ || notPaintedYet_) return;
  PanelSurface* surface = window_ ? &window_->surface() : nullptr;
  Canvas canvas(this, surface, window_.get());
  refresh(canvas);
}

int32_t PanelFrame::runPopup(const PanelPopupRequest& request) {
  if (!window_) return kPopupNone;
  const bool wasInPress = inPress_;
  const bool wasInPopup = inPopup_;
  inPress_ = true;  // presses meanwhile are the popup's, never the panel's
  inPopup_ = true;
  const int32_t chosen = window_->popupMenu(request, *this);
  inPress_ = wasInPress;
  inPopup_ = wasInPopup;
  clickNoted_ = false;  // the clicks that went to the popup begin no double-click
  return chosen;
}

void PanelFrame::destroyWindowNow() {
  if (window_) window_->destroyNow();
  windowDestroyed();
}

// The window lost what it showed: all of it is presented again, the pixels
// that the drawing leaves as they were included.
void PanelFrame::windowExposed() {
  if (!window_) return;
  PanelSurface& surface = window_->surface();
  Canvas canvas(this, &surface, window_.get());
  draw(canvas);
  surface.markChanged(0, 0, surface.width(), surface.height());
}

bool PanelFrame::completesDoubleClick(PanelPoint where, bool left) {
  PanelPlatform& platform = currentPanelPlatform();
  const uint32_t now = platform.tickCount();
  Widget* under = widgetUnder(where);
  // Unsigned difference: the 32-bit millisecond clock may wrap.
  const bool completes = left && clickNoted_ && under != nullptr && under == clickWidget_ &&
                         now - clickTicks_ <= platform.doubleClickMs() &&
                         std::abs(where.h - clickWhere_.h) <= kDoubleClickDistance &&
                         std::abs(where.v - clickWhere_.v) <= kDoubleClickDistance;
  // A completed double-click begins no other: a third press is a press.
  clickNoted_ = left && !completes;
  clickWhere_ = where;
  clickTicks_ = now;
  clickWidget_ = under;
  return completes;
}

void PanelFrame::windowButtonPressed(PanelPoint device, bool left) {
  if (!window_) return;
  const PanelPoint where = panelPointFromDevice(device);
  if (inPress_) {
    // A press that arrives while another press is being handled (a drag
    // loop pumping events) is dropped rather than nested, except the second
    // press of a double-click, which waits until the first is handled.
    if (!inPopup_ && completesDoubleClick(where, left)) {
      doubleClickPending_ = true;
      pendingWhere_ = where;
    } else {
      clickNoted_ = false;
    }
    return;
  }
  handlePress(where, completesDoubleClick(where, left));
  // A completed double-click notes no press, so at most one waits here.
  if (doubleClickPending_) {
    doubleClickPending_ = false;
    if (open_) handlePress(pendingWhere_, true);
  }
}

void PanelFrame::handlePress(PanelPoint where, bool doubleClick) {
  inPress_ = true;
  endWheelBurst();  // a press begins a gesture of its own
  {
    Canvas canvas(this, &window_->surface(), window_.get());
    if (doubleClick) {
      onDoubleClick(canvas, where);
    } else {
      onMouseDown(canvas, where);
    }
  }
  inPress_ = false;
}

void PanelFrame::windowDpiChanged(float scale) {
  if (idleHost_ != nullptr) idleHost_->panelDpiChanged(scale);
}

void PanelFrame::windowResized(int32_t width, int32_t height) {
  if (idleHost_ != nullptr) idleHost_->panelResized(width, height);
}

void PanelFrame::windowWheelTurned(PanelPoint device, float notches, int32_t modifiers) {
  turnWheel(panelPointFromDevice(device), notches, modifiers);
}

bool PanelFrame::wheelAtPointer(float notches) {
  if (!window_ || !open_ || inPress_) return false;
  const PanelPoint where = panelPointFromDevice(window_->readMousePosition());
  if (!rect.contains(where)) return false;
  return turnWheel(where, notches, window_->readMouseButtons() & (ModShift | ModControl | ModAlt));
}

bool PanelFrame::turnWheel(PanelPoint where, float notches, int32_t modifiers) {
  // No wheel during a drag or a popup: the press owns the pointer.
  if (!window_ || !open_ || inPress_) return false;
  Widget* target = widgetUnder(where);
  bool used = false;
  inPress_ = true;  // host calls made from the edit cannot close the panel under us
  if (target != wheelWidget_) endWheelBurst();
  if (target != nullptr) {
    Canvas canvas(this, &window_->surface(), window_.get());
    used = target->onWheel(canvas, where, notches, modifiers);
    if (used) {
      wheelWidget_ = target;
      wheelTicks_ = currentPanelPlatform().tickCount();
    }
  }
  inPress_ = false;
  return used;
}

void PanelFrame::endWheelBurst() {
  Widget* widget = wheelWidget_;
  if (widget == nullptr) return;
  wheelWidget_ = nullptr;
  widget->onWheelBurstEnded();
}

void PanelFrame::windowDestroyed() {
  open_ = false;
  parentWindow_ = 0;
}

}  // namespace gyrelle
