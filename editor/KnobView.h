// The rotary knob: a caption strip, a 270-degree dial in a darker shade of
// the knob's colour with a needle and a hub, and the value text below. It is
// turned by pressing on it and moving the pointer up or down (160 pixels for
// the whole range, measured from the press); the frame's idle refresh does
// the tracking. A double-click asks the listener for the default, the
// wheel turns it in steps. The knob never formats its value: the editor
// hands it the text. A knob whose readout opens a menu (setReadoutMenu)
// hands a press on its value text to the listener (readoutPressed) instead
// of starting a drag. Panel thread only.
#pragma once

#include <cstdint>

#include "editor/KnobText.h"
#include "toolkit/Widget.h"

namespace gyrelle {

class OffscreenCanvas;
class PanelBitmap;

class KnobView : public ValueWidget {
 public:
  static constexpr int32_t kDragPixels = 160;

  // `background` is the panel picture (not owned; painted under the knob).
  KnobView(const PanelRect& rect, ValueListener* listener, int32_t tag, PanelFrame* frame,
           PanelBitmap* background, PanelColour colour, const char* caption, const char* unit);
  ~KnobView() override;

  void draw(Canvas& canvas) override;
  void onMouseDown(Canvas& canvas, PanelPoint where) override;
  // Ends the drag its first press began, then asks for the default.
  void onDoubleClick(Canvas& canvas, PanelPoint where) override;
  // Ignored while a drag holds the knob.
  bool onWheel(Canvas& canvas, PanelPoint where, float notches, int32_t modifiers) override;
  void refresh(Canvas& canvas) override;

  // Stores the value and the text to show, followed by the knob's unit
  // unless `withUnit` is false; draws nothing.
  void setValueText(float value, const char* text, bool withUnit = true);
  // Whether a press on the value text asks the listener for the readout's
  // menu (off: it turns the knob like any other press).
  void setReadoutMenu(bool on) { readoutMenu_ = on; }
  bool hasReadoutMenu() const { return readoutMenu_; }
  // The value text's strip below the dial, in panel coordinates.
  PanelRect readoutRect() const { return PanelRect{rect.left, rect.top + rect.width(), rect.right, rect.bottom}; }

  // The geometry the drawing uses, in knob coordinates.
  PanelPoint needleCentre() const;
  PanelPoint needleTip() const;
  int32_t captionHeight() const { return captionHeight_; }
  PanelColour colour() const { return colour_; }
  PanelColour darkColour() const { return darkColour_; }
  const char* valueText() const { return valueText_; }
  bool unitShown() const { return withUnit_; }
  // The value text and unit as drawn.
  const char* shownText();
  bool isDragging() const { return dragging_; }

 private:
  PanelBitmap* offscreenPicture_;
  OffscreenCanvas* offscreen_ = nullptr;
  PanelRect localRect_;
  PanelBitmap* background_;
  int32_t captionHeight_;
  char shownText_[kParameterTextBytes] = {};
  char caption_[kParameterTextBytes] = {};
  char unit_[kParameterTextBytes] = {};
  char valueText_[kParameterTextBytes] = {};
  PanelColour colour_;
  PanelColour darkColour_;
  bool withUnit_ = true;
  bool readoutMenu_ = false;
  bool dragging_ = false;
  int32_t pressRow_ = 0;
  float pressValue_ = 0.0f;
};

}  // namespace gyrelle
