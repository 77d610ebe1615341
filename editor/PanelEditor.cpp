#include "editor/PanelEditor.h"

#include <cmath>
#include <cstring>

#include "editor/GrooveDisplay.h"
#include "editor/HelpView.h"
#include "editor/HostScalePolicy.h"
#include "editor/KnobText.h"
#include "editor/KnobView.h"
#include "editor/LevelScaleView.h"
#include "editor/MotionMenu.h"
#include "editor/PanelIds.h"
#include "editor/PanelLabel.h"
#include "editor/PanelLayout.h"
#include "editor/ScaledPictures.h"
#include "editor/SpeedReadout.h"
#include "editor/ViewGroupSet.h"
#include "engine/ParameterTable.h"
#include "toolkit/ChoiceMenu.h"
#include "toolkit/PanelBitmap.h"
#include "toolkit/PanelFrame.h"
#include "toolkit/PanelPlatform.h"
#include "toolkit/ThreadToken.h"
#include "toolkit/VerticalSlider.h"

namespace gyrelle {

static_assert(std::atomic<uintptr_t>::is_always_lock_free, "parameterChanged must never take a lock");

namespace {

struct KnobSettings {
  PanelColour colour;
  const char* caption;
  const char* unit;
};

constexpr KnobSettings kKnobSettings[PanelEditor::kKnobs] = {
    {{196, 128, 128, 0}, "Grooves", ""},
    {{196, 128, 196, 0}, "Range", "s/ tones"},
    {{128, 128, 196, 0}, "Speed", "Hz"},
    {{128, 196, 196, 0}, "pitch bias", ""},
    {{128, 196, 128, 0}, "vol bias", ""},
    {{196, 196, 128, 0}, "loudest pitch", "%"},
};

// A widget's tag is the index of the parameter it shows.
constexpr int32_t kRenderTag = kRenderLevel;
constexpr int32_t kFirstKnobTag = kNumGrooves;
constexpr int32_t kDryTag = kDryOutLvl;
constexpr int32_t kWetTag = kWetOutLvl;
constexpr int32_t kSpeedKnob = kSpeed - kFirstKnobTag;

// The parameters the face has, as it says (any answer is brought into the table's).
int32_t facesParameterCount(const PanelControls& controls) {
  const int32_t count = controls.parameterCount();
  return count < 0 ? 0 : count > kNumEffectParams ? kNumEffectParams : count;
}

PanelLabel* makeCaption(const PanelRect& rect, PanelFontId font, const char* text) {
  auto* label = new PanelLabel(rect);
  label->setFont(font);
  label->setTextColour(ColourGrey);
  label->setBackColour(ColourBlack);
  label->setFrameColour(ColourBlack);
  label->setLabelText(text);
  return label;
}

}  // namespace

PanelEditor::PanelEditor(PanelControls* controls)
    : controls_(controls), lastIdleTicks(panelTickCount()), background_(new PanelBitmap(kPanelPictureId)) {
  bounds_ = PanelRect{0, 0, background_->width(), background_->height()};
}

PanelEditor::~PanelEditor() {
  if (scalePolicy_ != nullptr) scalePolicy_->detach();
  closeEditor();
  background_->release();
}

int32_t PanelEditor::renderEntryFor(float value) {
  if (std::isnan(value)) return 0;
  const ParameterInfo& render = kParameterTable[kRenderTag];
  return int32_t(plainFromValue(kRenderTag, value) - render.minimum);
}

float PanelEditor::renderValueFor(int32_t entry) {
  return valueFromPlain(kRenderTag, kParameterTable[kRenderTag].minimum + float(entry));
}

KnobView* PanelEditor::knob(int32_t tag) const {
  return tag >= 1 && tag <= kKnobs ? knobs_[tag - 1] : nullptr;
}

VerticalSlider* PanelEditor::slider(int32_t tag) const {
  return tag == kDryTag ? drySlider_ : tag == kWetTag ? wetSlider_ : nullptr;
}

bool PanelEditor::onPanelThread() const {
  return panelThread_.load(std::memory_order_acquire) == currentThreadToken();
}

intptr_t PanelEditor::openEditor(void* parent) {
  // From a host call made while the panel handles its own events, the
  // panel in use cannot be replaced.
  if (idleDepth_ > 0 || (frame != nullptr && frame->handlingPress())) return 0;
  if (frame != nullptr) closeEditor();  // hosts do not always pair open and close
  panelThread_.store(currentThreadToken(), std::memory_order_release);
  handOver_.clear();
  acceptsHandOver_.store(true, std::memory_order_release);

  const int32_t parameters = facesParameterCount(*controls_);
  timeline_ = parameters > kCycleLength;
  shownStatus_ = timeline_ ? controls_->timelineStatus() : TimelineStatus::Free;
  motionMode_ = cycleLength_ = 0.0f;
  if (sliderTrack_ == nullptr) sliderTrack_ = new PanelBitmap(kSliderTrackPictureId);
  if (sliderHandle_ == nullptr) sliderHandle_ = new PanelBitmap(kSliderHandlePictureId);
  usePicturesForScale();
  frame = new PanelFrame(PanelRect{0, 0, background_->width(), background_->height()},
                         reinterpret_cast<uintptr_t>(parent), this, scale_);
  frame->setBackground(background_);
  viewGroups_ = new ViewGroupSet(frame);
  buildWidgets();
  viewGroups_->showGroup(0, false);
  helpView_ = new HelpView(computePanelLayout(background_->width()).helpOverlay, viewGroups_);
  frame->addWidget(helpView_);

  for (int32_t index = 1; index < parameters; ++index) {
    parameterChanged(index, controls_->parameterValue(index));
  }
  open_ = true;
  return 1;
}

void PanelEditor::buildWidgets() {
  const PanelLayout layout = computePanelLayout(background_->width());

  renderMenu_ = new ChoiceMenu(layout.renderMenu, this, kRenderTag, nullptr, nullptr, 0);
  renderMenu_->setFont(kFontArial11);
  renderMenu_->setTextColour(ColourWhite);
  renderMenu_->setBackColour(ColourBlack);
  renderMenu_->setFrameColour(ColourBlack);
  const ParameterInfo& render = kParameterTable[kRenderTag];
  for (int32_t i = 0; i <= render.stepCount; ++i) renderMenu_->addEntry(render.choices[i], i);
  renderMenu_->setCurrentIndex(renderEntryFor(controls_->parameterValue(0)));
  viewGroups_->addToGroup(renderMenu_, 0);

  renderCaption_ = makeCaption(layout.renderCaption, kFontArial11, "Render Level");
  viewGroups_->addToGroup(renderCaption_, 0);

  for (int32_t i = 0; i < kKnobs; ++i) {
    const KnobSettings& k = kKnobSettings[i];
    knobs_[i] = new KnobView(layout.knobs[i], this, kFirstKnobTag + i, frame, background_,
                             k.colour, k.caption, k.unit);
    // A knob of whole steps moves one step a notch, shift or not.
    const int32_t steps = kParameterTable[kFirstKnobTag + i].stepCount;
    if (steps > 0) knobs_[i]->setWheelSteps(1.0f / float(steps), 1.0f / float(steps), true);
    viewGroups_->addToGroup(knobs_[i], 0);
  }
  // Where the face has the timeline's parameters, Speed's readout chooses them.
  knobs_[kSpeedKnob]->setReadoutMenu(timeline_);

  const int32_t bottomRow = sliderBottomRow(sliderTrack_->height(), sliderHandle_->height());
  drySlider_ = new VerticalSlider(layout.drySlider, this, kDryTag, kSliderTopRow, bottomRow,
                                  sliderHandle_, sliderTrack_, PanelPoint{0, 0}, SliderTopIsMaximum);
  viewGroups_->addToGroup(drySlider_, 0);
  wetSlider_ = new VerticalSlider(layout.wetSlider, this, kWetTag, kSliderTopRow, bottomRow,
                                  sliderHandle_, sliderTrack_, PanelPoint{0, 0}, SliderTopIsMaximum);
  viewGroups_->addToGroup(wetSlider_, 0);

  dryCaption_ = makeCaption(layout.dryCaption, kFontSmall9, "dry");
  viewGroups_->addToGroup(dryCaption_, 0);
  wetCaption_ = makeCaption(layout.wetCaption, kFontSmall9, "wet");
  viewGroups_->addToGroup(wetCaption_, 0);

  levelScale_ =
      new LevelScaleView(layout.levelScale, ColourBlack, ColourGrey, static_cast<float>(kLevelFullScale));
  viewGroups_->addToGroup(levelScale_, 0);

  grooveDisplay_ = new GrooveDisplay(layout.grooveDisplay, controls_, frame);
  viewGroups_->addToGroup(grooveDisplay_, 0);
}

void PanelEditor::panelDpiChanged(float scale) {
  if (scalePolicy_ != nullptr) scalePolicy_->windowDpiChanged(scale);
}

void PanelEditor::panelResized(int32_t width, int32_t height) {
  if (scalePolicy_ != nullptr) scalePolicy_->userResized(width, height);
}

void PanelEditor::letHostResize() {
  PanelWindow* window = frame != nullptr ? frame->platformWindow() : nullptr;
  if (window == nullptr) return;
  const PanelPixelSize smallest = panelPixelSize(kPanelScales[0]);
  const PanelPixelSize largest = panelPixelSize(kPanelScales[kNumPanelScales - 1]);
  window->setSizeRange(smallest.width, smallest.height, largest.width, largest.height);
}

void PanelEditor::setScaleFactor(float requested) {
  const float scale = snapPanelScale(requested);
  if (scale == scale_) return;
  scale_ = scale;
  if (frame == nullptr) return;
  usePicturesForScale();
  frame->setScale(scale_);
}

void PanelEditor::usePicturesForScale() {
  background_->usePicture(panelPictureAt(kPanelPictureId, scale_));
  if (sliderTrack_ != nullptr) sliderTrack_->usePicture(panelPictureAt(kSliderTrackPictureId, scale_));
  if (sliderHandle_ != nullptr) sliderHandle_->usePicture(panelPictureAt(kSliderHandlePictureId, scale_));
}

void PanelEditor::closeEditor() {
  if (frame == nullptr && viewGroups_ == nullptr) return;  // nothing is open
  const bool inPress = frame != nullptr && frame->handlingPress();
  if (idleDepth_ > 0 || inPress) {
    // A host call inside the panel's own event handling (automation or the
    // host's idle from a widget; on Windows also the host's own messages,
    // which a popup's modal loop dispatches): the widgets on the stack must
    // outlive it. Their window goes at once, which ends a popup or a drag.
    closeDeferred_ = true;
    if (inPress) frame->destroyWindowNow();
    return;
  }
  closeDeferred_ = false;
  endGestures();  // a drag cut short by the close
  open_ = false;
  acceptsHandOver_.store(false, std::memory_order_release);
  delete frame;  // destroys the widgets in it and its window
  frame = nullptr;
  if (viewGroups_ != nullptr) {
    // With the help overlay open, group 0 is out of the frame and ours to destroy.
    if (!viewGroups_->isShown(0)) {
      for (int32_t i = 0; i < viewGroups_->count(0); ++i) delete viewGroups_->member(0, i);
    }
    delete viewGroups_;
    viewGroups_ = nullptr;
  }
  if (sliderTrack_ != nullptr) sliderTrack_->release();
  if (sliderHandle_ != nullptr) sliderHandle_->release();
  sliderTrack_ = sliderHandle_ = nullptr;
  // The widgets are gone; nothing may reach them through a stale pointer.
  helpView_ = nullptr;
  renderMenu_ = nullptr;
  renderCaption_ = dryCaption_ = wetCaption_ = nullptr;
  for (KnobView*& k : knobs_) k = nullptr;
  drySlider_ = wetSlider_ = nullptr;
  levelScale_ = nullptr;
  grooveDisplay_ = nullptr;
  panelThread_.store(0, std::memory_order_release);
}

void PanelEditor::editorIdle() {
  ++idleDepth_;
  followTimelineStatus();
  if (frame != nullptr) frame->refreshAll();
  --idleDepth_;
  if (idleDepth_ == 0 && closeDeferred_) closeEditor();
}

void PanelEditor::idleWhileTracking() {
  const uint32_t now = panelTickCount();
  // Unsigned difference: the 32-bit millisecond clock may wrap.
  if (now - lastIdleTicks < kTrackingIdleMs) return;
  lastIdleTicks = now;
  if (controls_ != nullptr) controls_->trackingIdle();
}

bool PanelEditor::wheelAtPointer(float notches) {
  return frame != nullptr && idleDepth_ == 0 && frame->wheelAtPointer(notches);
}

void PanelEditor::redrawPanel(const PanelRect&) {
  if (frame != nullptr) frame->drawWidgetNow(nullptr);
}

void PanelEditor::showHandedOver() {
  if (frame == nullptr) return;
  float value = 0.0f;
  char text[kParameterTextBytes];
  for (int32_t index = 0; index < kNumEffectParams; ++index) {
    if (!handOver_.take(index, value)) continue;
    knobValueText(index, value, text);
    showParameter(index, value, text);
  }
}

bool PanelEditor::parameterChanged(int32_t index, float value) {
  char text[kParameterTextBytes];
  if (onPanelThread()) {
    if (frame == nullptr) return false;
    knobValueText(index, value, text);
    showParameter(index, value, text);
    return true;
  }
  // Another thread: the panel's widgets are not ours to touch here.
  if (!acceptsHandOver_.load(std::memory_order_acquire)) return false;
  handOver_.post(index, value);
  return true;
}

// Each widget is changed only when it would show something else, so a value
// written again (a held drag, a host repeating its automation) draws nothing.
void PanelEditor::showParameter(int32_t index, float value, const char* knobText) {
  if (frame == nullptr) return;
  if (index == kRenderTag) {
    const int32_t entry = renderEntryFor(value);
    // The next refresh pass draws a menu whose entry changed.
    if (renderMenu_->currentIndex(nullptr) != entry) renderMenu_->setCurrentIndex(entry);
  } else if (index == kSpeed) {
    showSpeed(value);
  } else if (index >= kFirstKnobTag && index < kFirstKnobTag + kKnobs) {
    showKnob(knobs_[index - kFirstKnobTag], value, knobText, true);
  } else if (index == kDryTag || index == kWetTag) {
    // The next refresh pass draws a slider whose value differs from the drawn one.
    slider(index)->setValue(value);
  } else if (index == kMotionMode || index == kCycleLength) {
    if (index == kMotionMode) motionMode_ = value;
    if (index == kCycleLength) cycleLength_ = value;
    showSpeed(knobs_[kSpeedKnob]->value());
  }
}

// A knob draws nothing in the refresh pass: it is drawn here, at once.
void PanelEditor::showKnob(KnobView* k, float value, const char* text, bool withUnit) {
  const bool shown =
      k->drawnValue() == value && k->unitShown() == withUnit && std::strcmp(k->valueText(), text) == 0;
  k->setValueText(value, text, withUnit);
  if (open_ && !shown) k->redrawNow();
}

// Without the timeline's parameters the readout is Free mode's: Speed's number.
void PanelEditor::showSpeed(float speedValue) {
  const SpeedReadout readout = timeline_ ? speedReadout(speedValue, motionMode_, cycleLength_, shownStatus_)
                                         : speedReadout(speedValue, 0.0f, 0.0f, TimelineStatus::Free);
  showKnob(knobs_[kSpeedKnob], speedValue, readout.text, readout.withUnit);
}

void PanelEditor::followTimelineStatus() {
  if (!timeline_ || frame == nullptr) return;
  const TimelineStatus status = controls_->timelineStatus();
  if (status == shownStatus_) return;
  shownStatus_ = status;
  showSpeed(knobs_[kSpeedKnob]->value());
}

void PanelEditor::widgetChanged(Canvas& canvas, ValueWidget* widget) {
  if (widget == nullptr || frame == nullptr) return;
  const int32_t tag = widget->tag;
  if (tag == kRenderTag && widget == renderMenu_) {
    const int32_t entry = renderMenu_->currentIndex(nullptr);
    if (entry < 0) return;
    edit(kRenderTag, renderValueFor(entry));
    renderMenu_->refresh(canvas);
  } else if (tag >= kFirstKnobTag && tag <= kWetTag) {
    edit(tag, widget->value());
    // The write came back through parameterChanged, which already drew a
    // knob; a slider is still to be drawn.
    if (widget->drawnValue() != widget->value()) widget->redrawNow();
  }
}

// A change outside a drag (a menu choice, a slider reset) is a gesture of its own.
void PanelEditor::edit(int32_t index, float value) {
  if (inGesture_[index]) {
    controls_->performEdit(index, value);
    return;
  }
  controls_->beginEdit(index);
  controls_->performEdit(index, value);
  controls_->endEdit(index);
}

void PanelEditor::gestureBegan(ValueWidget* widget) {
  if (widget == nullptr || frame == nullptr) return;
  const int32_t tag = widget->tag;
  if (tag < kFirstKnobTag || tag > kWetTag || inGesture_[tag]) return;
  inGesture_[tag] = true;
  controls_->beginEdit(tag);
}

void PanelEditor::gestureEnded(ValueWidget* widget) {
  if (widget == nullptr) return;
  const int32_t tag = widget->tag;
  if (tag < kFirstKnobTag || tag > kWetTag || !inGesture_[tag]) return;
  inGesture_[tag] = false;
  controls_->endEdit(tag);
}

void PanelEditor::resetRequested(Canvas&, ValueWidget* widget) {
  if (widget == nullptr || frame == nullptr) return;
  const int32_t tag = widget->tag;
  if (tag < kFirstKnobTag || tag > kWetTag) return;
  if (inGesture_[tag]) {  // a drag still open on it ends first
    inGesture_[tag] = false;
    controls_->endEdit(tag);
  }
  edit(tag, kParameterTable[tag].defaultValue);
  // The write came back through parameterChanged, which drew a knob; a
  // slider is still to be drawn.
  if (frame != nullptr && open_ && widget->drawnValue() != widget->value()) widget->redrawNow();
}

void PanelEditor::readoutPressed(Canvas&, ValueWidget* widget) {
  if (!timeline_ || frame == nullptr || widget == nullptr || widget != knobs_[kSpeedKnob]) return;
  const PanelRect anchor = knobs_[kSpeedKnob]->readoutRect();
  const int32_t mode = runMenuPopup(*frame, anchor, false, kMotionModeNames, kMotionModeCount,
                                    int32_t(motionModeFor(motionMode_)));
  // A host that closed the panel meanwhile gets no edit from it.
  if (mode == kPopupNone || closeDeferred_ || !frame->isOpen()) return;
  edit(kMotionMode, valueFromPlain(kMotionMode, float(mode)));
  if (mode != int32_t(MotionMode::Tempo) || closeDeferred_ || !frame->isOpen()) return;
  // Tempo: the cycle's musical length, from the same place.
  const char* rows[kCycleLengthRows];
  cycleLengthMenuRows(rows);
  const int32_t row =
      runMenuPopup(*frame, anchor, false, rows, kCycleLengthRows, cycleLengthRowOf(cycleLengthEntryFor(cycleLength_)));
  const int32_t entry = cycleLengthEntryAtRow(row);
  if (entry < 0 || closeDeferred_ || !frame->isOpen()) return;
  edit(kCycleLength, valueFromPlain(kCycleLength, float(entry)));
}

void PanelEditor::endGestures() {
  for (int32_t index = 0; index < kNumEffectParams; ++index) {
    if (!inGesture_[index]) continue;
    inGesture_[index] = false;
    controls_->endEdit(index);
  }
}

uintptr_t PanelEditor::panelWindow() const { return frame != nullptr ? frame->window() : 0; }

int PanelEditor::eventDescriptor() const {
  return frame != nullptr && frame->platformWindow() != nullptr ? frame->platformWindow()->eventDescriptor() : -1;
}

bool PanelEditor::windowAlive() const { return frame != nullptr && frame->isOpen() && frame->window() != 0; }

}  // namespace gyrelle
