/*
 * Draws a knob with its caption above a square dial, a darker pie behind a needle set by value_,
 * and the value text over the dial's bottom; a vertical drag, the wheel or a double click report
 * changes and gestures to the listener. A drag is started by onMouseDown and then polled by
 * refresh, which reads the button and the pointer at each idle until the left button is released.
 */
#include "editor/KnobView.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/PortableMath.h"
#include "toolkit/Canvas.h"
#include "toolkit/PanelBitmap.h"

namespace gyrelle {

namespace {

constexpr float kPi = 3.1415927f;

// Copies at most kParameterTextBytes - 1 characters and always terminates, so the destination must
// hold kParameterTextBytes; null copies as empty.
void copyText(char* to, const char* from) {
  if (from == nullptr) from = "";
  const size_t n = strnlen(from, kParameterTextBytes - 1);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

// Two thirds of each colour channel, alpha kept: 255 becomes 170.
PanelColour darker(PanelColour c) {
  return PanelColour{uint8_t(2 * c.red / 3), uint8_t(2 * c.green / 3), uint8_t(2 * c.blue / 3),
                     c.alpha};
}

// Moves a non-zero component to the nearest of -1, 0, 1 after dividing by len.
int32_t unitOffset(int32_t component, int32_t len) {
  // Pushes the magnitude up before the truncating division, so a non-zero part of a length rounds
  // away from zero: 3 of 10 gives 1, -3 of 10 gives -1, while 0 of 10 gives 0.
  component = component > 0 ? component + len - 1 : component + 1 - len;
  return len > 1 ? component / len : component;
}

}  // namespace

KnobView::KnobView(const PanelRect& rect, ValueListener* listener, int32_t tag, PanelFrame* frame,
                   PanelBitmap* background, PanelColour colour, const char* caption,
                   const char* unit)
    : ValueWidget(rect, listener, tag),
      offscreenPicture_(new PanelBitmap(frame, rect.width(), rect.height())),
      localRect_{0, 0, rect.width(), rect.height()},
      background_(background),
      captionHeight_(rect.height() - rect.width()),
      colour_(colour),
      darkColour_(darker(colour)) {
  copyText(caption_, caption);
  copyText(unit_, unit);
}

KnobView::~KnobView() {
  delete offscreen_;
  offscreenPicture_->release();
}

void KnobView::setValueText(float value, const char* text, bool withUnit) {
  value_ = value;
  copyText(valueText_, text);
  withUnit_ = withUnit;
}

PanelPoint KnobView::needleCentre() const {
  const int32_t w = rect.width();
  return PanelPoint{w / 2, w / 2 + captionHeight_};
}

PanelPoint KnobView::needleTip() const {
  // Value 0 gives -135 degrees, 0.5 straight up and 1 gives +135 degrees, a 270-degree sweep; the
  // cosine is subtracted because rows grow downward.
  const float angle = (2.0f * value_ - 1.0f) * kPi * 0.75f;
  const PanelPoint m = needleCentre();
  const int32_t radius = rect.width() / 2 - 2;
  return PanelPoint{m.h + int32_t(portableSin(angle) * float(radius)),
                    m.v - int32_t(portableCos(angle) * float(radius))};
}

const char* KnobView::shownText() {
  std::memcpy(shownText_, valueText_, sizeof shownText_);
  if (withUnit_ && unit_[0] != '\0') {
    const size_t used = std::strlen(shownText_);
    std::snprintf(shownText_ + used, sizeof shownText_ - used, " %s", unit_);
  }
  return shownText_;
}

void KnobView::draw(Canvas& canvas) {
  const int32_t w = rect.width();
  const int32_t h = rect.height();
  const int32_t k = captionHeight_;
  offscreen_ = OffscreenCanvas::atScaleOf(offscreen_, canvas, offscreenPicture_, PanelPoint{rect.left, rect.top});
  OffscreenCanvas& off = *offscreen_;

  if (background_ != nullptr) background_->paint(off, localRect_, PanelPoint{rect.left, rect.top});
  off.selectFont(kFontArial11, 0);
  off.setTextColour(colour_);
  off.drawText(caption_, PanelRect{0, 0, w, k}, false, AlignCentre);

  off.setFillColour(darkColour_);
  // The pie's rays toward the square's bottom corners lie 135 degrees either side of upright, the
  // needle's two ends.
  off.fillInnerPie(PanelRect{0, k, w, h}, PanelPoint{w, h}, PanelPoint{0, h});

  const PanelPoint m = needleCentre();
  const PanelPoint t = needleTip();
  off.setFillColour(colour_);
  off.setPenColour(colour_);
  const int32_t dx = m.h - t.h;
  const int32_t dy = m.v - t.v;
  const int32_t len = int32_t(std::sqrt(float(dx * dx + dy * dy)));
  // Offsets perpendicular to the needle, at most one pixel each way, make it a quad about two
  // pixels wide.
  const int32_t ox = unitOffset(t.v - m.v, len);
  const int32_t oy = unitOffset(dx, len);
  const PanelPoint corners[4] = {
      {m.h - ox, m.v - oy}, {m.h + ox, m.v + oy}, {t.h + ox, t.v + oy}, {t.h - ox, t.v - oy}};
  off.drawPolyline(corners, 4);
  off.fillPolygon(corners, 4);

  off.setFillColour(colour_);
  off.fillInnerEllipse(PanelRect{m.h - 4, m.v - 4, m.h + 4, m.v + 4});

  off.drawText(shownText(), PanelRect{0, w, w, h}, false, AlignCentre);
  off.blitTo(canvas, rect, PanelPoint{0, 0});
  drawnValue_ = value_;
}

void KnobView::onMouseDown(Canvas& canvas, PanelPoint where) {
  if (readoutMenu_ && readoutRect().contains(where)) {
    if (listener != nullptr && canvas.readMouseButtons() == MouseLeft) listener->readoutPressed(canvas, this);
    return;
  }
  pressRow_ = where.v;
  pressValue_ = value_;
  dragging_ = true;
  if (listener != nullptr) listener->gestureBegan(this);
}

// An open drag is ended first so the listener sees its gesture close before the reset.
void KnobView::onDoubleClick(Canvas& canvas, PanelPoint) {
  if (dragging_) {
    dragging_ = false;
    if (listener != nullptr) listener->gestureEnded(this);
  }
  if (listener != nullptr) listener->resetRequested(canvas, this);
}

bool KnobView::onWheel(Canvas& canvas, PanelPoint, float notches, int32_t modifiers) {
  if (dragging_) return false;
  return turnByWheel(canvas, notches, modifiers);
}

void KnobView::refresh(Canvas& canvas) {
  if (!dragging_) return;
  if ((canvas.readMouseButtons() & MouseLeft) == 0) {
    dragging_ = false;
    if (listener != nullptr) listener->gestureEnded(this);
    return;
  }
  PanelPoint where{0, 0};
  canvas.readMousePosition(where);
  if (where.v == pressRow_) return;
  // Measured from the press, not from the last idle: moving 50 rows up with kDragPixels at 100
  // from 0.2 gives 0.7, and clamping at the ends leaves no drift.
  float v = float(pressRow_ - where.v) / float(kDragPixels) + pressValue_;
  if (v > 1.0f) v = 1.0f;
  if (v < 0.0f) v = 0.0f;
  value_ = v;
  if (listener != nullptr) listener->widgetChanged(canvas, this);
}

}  // namespace gyrelle
