/*
 * Keeps entry texts in separate heap buffers of kTextBufferSize bytes, plus the current index,
 * which is -1 for none. A plain left press draws the pressed look, takes focus and calls
 * onFocusGained. That runs runMenuPopup modally and, on a choice, makes it current, tells the
 * listener and redraws on a fresh window canvas. Entry edits shift texts by content and adjust
 * current_ when entries before it move.
 */
#include "toolkit/ChoiceMenu.h"

#include <cstring>

#include "toolkit/Canvas.h"
#include "toolkit/PanelBitmap.h"
#include "toolkit/PanelFrame.h"
#include "toolkit/PanelScaling.h"
#include "toolkit/PanelPlatform.h"
#include "toolkit/PopupMenuLook.h"

namespace gyrelle {

namespace {
// Copies at most kTextBufferSize - 1 characters and always terminates, so a longer text is cut and
// null becomes the empty text.
void copyText(char* into, const char* text) {
  std::strncpy(into, text != nullptr ? text : "", kTextBufferSize - 1);
  into[kTextBufferSize - 1] = 0;
}
}  // namespace

ChoiceMenu::ChoiceMenu(const PanelRect& r, ValueListener* l, int32_t t, PanelBitmap* background,
                       PanelBitmap* pressed, int32_t style)
    : TextDisplay(r, background, style), pressed_(pressed) {
  listener = l;
  tag = t;
  if (pressed_ != nullptr) pressed_->addRef();
}

ChoiceMenu::~ChoiceMenu() {
  removeAllEntries();
  if (pressed_ != nullptr) pressed_->release();
}

bool ChoiceMenu::isSeparator(int32_t index) const { return std::strcmp(entries_[index], "-") == 0; }

void ChoiceMenu::draw(Canvas& canvas) {
  drawTextBox(canvas, current_ >= 0 ? entries_[current_] : "", nullptr);
}

void ChoiceMenu::onMouseDown(Canvas& canvas, PanelPoint) {
  // readMouseButtons includes modifiers, so only a plain left press opens the popup; a
  // shift-click, a right press or any press while disabled is ignored.
  if (!enabled_ || canvas.readMouseButtons() != MouseLeft) return;
  if (pressed_ != nullptr) drawTextBox(canvas, current_ >= 0 ? entries_[current_] : "", pressed_);
  // What was drawn so far shows before the popup's loop takes over.
  if (canvas.surface() != nullptr) canvas.surface()->presentChanges();
  if (frame != nullptr) frame->setFocusWidget(this);
  onFocusGained();
}

void ChoiceMenu::onFocusLost() { popupOpen_ = false; }

int32_t runMenuPopup(PanelFrame& frame, const PanelRect& anchor, bool atTop, const char* const* entries,
                     int32_t count, int32_t checked) {
  PanelWindow* window = frame.platformWindow();
  if (window == nullptr || entries == nullptr || count <= 0) return kPopupNone;
  const PanelPoint origin = window->screenOrigin();
  PanelPopupRequest request;
  request.entries = entries;
  request.count = count;
  request.checked = checked;
  request.scale = frame.scale();
  // The window's origin is in device pixels; so is the popup's corner.
  const float scale = frame.scale();
  // The corner sits under the anchor's left edge, at its bottom edge or, with atTop, its top edge,
  // in screen device pixels.
  request.at = PanelPoint{origin.h + scaleToDevice(anchor.left, scale),
                          origin.v + scaleToDevice(atTop ? anchor.top : anchor.bottom, scale)};
  const int32_t chosen = frame.runPopup(request);
  // Only entries that could be chosen count: a separator or a stale index is no choice.
  if (chosen < 0 || chosen >= count || isPopupSeparator(entries[chosen])) return kPopupNone;
  return chosen;
}

void ChoiceMenu::onFocusGained() {
  int32_t chosen = kPopupNone;
  PanelWindow* window = frame != nullptr ? frame->platformWindow() : nullptr;
  if (window != nullptr) {
    popupOpen_ = true;
    chosen = runMenuPopup(*frame, rect, (style_ & StyleMenuAtTop) != 0, entries_, count_,
                          (style_ & StyleMenuCheck) ? current_ : -1);
    popupOpen_ = false;
  }
  if (frame != nullptr) frame->setFocusWidget(nullptr);
  // With no choice and no pressed bitmap nothing on screen changed, so nothing is redrawn; with a
  // pressed bitmap the box is redrawn to drop the pressed look.
  if (chosen == kPopupNone && pressed_ == nullptr) return;
  if (window == nullptr) return;
  // The press's canvas is not available here, so a new one is made on the window's surface; its
  // destructor shows the changes.
  Canvas canvas(frame, &window->surface(), window);
  if (chosen != kPopupNone) {
    current_ = chosen;
    if (listener != nullptr) listener->widgetChanged(canvas, this);
  }
  draw(canvas);
}

bool ChoiceMenu::addEntry(const char* text, int32_t index) {
  if (count_ >= kMaxMenuEntries) return false;
  // The new buffer always goes into the last slot; on insertion texts are shifted up by content,
  // so the buffer at `index` is then overwritten.
  entries_[count_] = new char[kTextBufferSize];
  if (index >= 0 && index < count_) {
    for (int32_t i = count_; i > index; --i) std::memcpy(entries_[i], entries_[i - 1], kTextBufferSize);
    // Keeps current_ on the same text: with entries A, B and current 1 (B), inserting at 0 moves B
    // to 2 and current_ becomes 2.
    if (current_ >= index) ++current_;
  } else {
    index = count_;
  }
  copyText(entries_[index], text);
  ++count_;
  if (current_ == -1) current_ = 0;
  return true;
}

int32_t ChoiceMenu::currentIndex(char* text) const {
  if (text != nullptr && current_ >= 0) copyText(text, entries_[current_]);
  return current_;
}

bool ChoiceMenu::setCurrentIndex(int32_t index) {
  if (index < 0 || index >= count_ || isSeparator(index)) return false;
  current_ = index;
  // drawnValue_ is made to differ from value_ in every case: 0 becomes 1, anything else becomes 0.
  drawnValue_ = value_ == 0.0f ? 1.0f : 0.0f;
  return true;
}

bool ChoiceMenu::entryText(int32_t index, char* text) const {
  if (index < 0 || index >= count_) return false;
  if (text != nullptr) copyText(text, entries_[index]);
  return true;
}

bool ChoiceMenu::removeEntry(int32_t index) {
  if (index < 0 || index >= count_) return false;
  for (int32_t i = index; i + 1 < count_; ++i) std::memcpy(entries_[i], entries_[i + 1], kTextBufferSize);
  // Removing an entry before or at the current one lowers current_ by one, so an entry after it
  // stays current.
  if (current_ >= index) --current_;
  delete[] entries_[count_ - 1];
  entries_[count_ - 1] = nullptr;
  --count_;
  if (count_ == 0) current_ = -1;
  return true;
}

bool ChoiceMenu::removeAllEntries() {
  for (int32_t i = 0; i < count_; ++i) {
    delete[] entries_[i];
    entries_[i] = nullptr;
  }
  count_ = 0;
  current_ = -1;
  return true;
}

int32_t ChoiceMenu::entryCount() const { return count_; }

}  // namespace gyrelle
