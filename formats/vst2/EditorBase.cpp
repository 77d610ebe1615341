/*
 * Default editor behaviour for an effect with no panel: the rectangle and open opcodes answer 0,
 * the scale stays 1, and only the refresh flag does real work.
 */
#include "formats/vst2/EditorBase.h"

namespace gyrelle {

EditorBase::EditorBase(HostedEffect* effect) : ownerEffect(effect) {}

EditorBase::~EditorBase() = default;

intptr_t EditorBase::editorRect(ERect** out) {
  if (out != nullptr) *out = nullptr;
  return 0;
}

intptr_t EditorBase::openEditor(void* parent) {
  parentWindow = parent;
  return 0;
}

void EditorBase::closeEditor() {}

void EditorBase::editorIdle() {
  // exchange reads and clears the flag in one step, so several requests before one idle cause a
  // single refreshPanel.
  if (refreshPending.exchange(0, std::memory_order_acq_rel) != 0) refreshPanel();
}

void EditorBase::refreshPanel() {}

void EditorBase::requestRefresh() { refreshPending.store(1, std::memory_order_release); }

void EditorBase::setScaleFactor(float) {}

float EditorBase::scaleFactor() const { return 1.0f; }

void EditorBase::parameterChanged(int32_t, float) {}

}  // namespace gyrelle
