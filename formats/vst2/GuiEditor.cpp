#include "formats/vst2/GuiEditor.h"

#include "formats/vst2/GrooveEngine.h"

namespace gyrelle {

// The host learns a size it did not ask for from audioMasterSizeWindow.
GuiEditor::GuiEditor(GrooveEngine* effect)
    : EditorBase(effect), panel_(this), scalePolicy_(HostSizing::kHostAsks, [this](PanelPixelSize) {
        updateRectangle();
        engine().hostSizeWindow(editorRectangle.right, editorRectangle.bottom);
      }) {
  scalePolicy_.attach(panel_);
  updateRectangle();
  effect->attachEditor(this);
}

void GuiEditor::setScaleFactor(float scale) {
  scalePolicy_.fixScale(scale);
  updateRectangle();
}

// The panel goes first: its widgets may still call back into this object.
GuiEditor::~GuiEditor() { panel_.closeEditor(); }

// The constructor took a GrooveEngine, so the owner is one.
GrooveEngine& GuiEditor::engine() const { return *static_cast<GrooveEngine*>(ownerEffect); }

// The panel's size in device pixels at its scale (that of its picture at 1).
void GuiEditor::updateRectangle() {
  if (panel_.scaleFactor() != 1.0f) {
    const PanelPixelSize size = panel_.pixelSize();
    editorRectangle.bottom = int16_t(editorRectangle.top + size.height);
    editorRectangle.right = int16_t(editorRectangle.left + size.width);
  } else {
    const PanelRect bounds = panel_.panelBounds();
    editorRectangle.bottom = int16_t(bounds.bottom);
    editorRectangle.right = int16_t(bounds.right);
  }
}

// A closed panel takes the desktop's scale as it is now.
intptr_t GuiEditor::editorRect(ERect** out) {
  if (out == nullptr) return 0;
  if (!panel_.isOpen()) scalePolicy_.followDesktop(0);
  updateRectangle();  // the panel's scale may have been set on the panel itself
  *out = &editorRectangle;
  return 1;
}

intptr_t GuiEditor::openEditor(void* parent) {
  requestRefresh();
  EditorBase::openEditor(parent);
  const intptr_t opened = scalePolicy_.open(panel_, parent);
  updateRectangle();
  return opened;
}

void GuiEditor::closeEditor() { panel_.closeEditor(); }

void GuiEditor::editorIdle() {
  EditorBase::editorIdle();
  panel_.editorIdle();
}

void GuiEditor::refreshPanel() { panel_.showHandedOver(); }

// The request follows the hand-over: an idle that sees it also sees the value.
void GuiEditor::parameterChanged(int32_t index, float value) {
  if (panel_.parameterChanged(index, value)) requestRefresh();
}

float GuiEditor::parameterValue(int32_t index) const { return engine().readParameter(index); }

// VST 2 hosts record automation from the writes themselves; no gesture is announced.
void GuiEditor::beginEdit(int32_t) {}

void GuiEditor::performEdit(int32_t index, float value) { engine().writeParameterAndNotify(index, value); }

void GuiEditor::endEdit(int32_t) {}

GrooveDisplayState GuiEditor::grooveDisplayState() const {
  return GrooveDisplayState{engine().currentGrooveCount(), engine().currentGroovePhase()};
}

void GuiEditor::trackingIdle() {
  editorIdle();
  engine().hostIdle();
}

}  // namespace gyrelle
