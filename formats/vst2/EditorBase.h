// The editor as the effect sees it: the object behind the editor opcodes.
// The panel editor derives from it; the effect owns it and deletes it last.
#pragma once

#include <atomic>
#include <cstdint>

#include "formats/vst2/VstAbi.h"

namespace gyrelle {

class HostedEffect;

class EditorBase {
 public:
  // Host thread that builds the effect.
  explicit EditorBase(HostedEffect* effect);
  // Host thread that closes the effect (effClose); the panel is closed by then.
  virtual ~EditorBase();

  EditorBase(const EditorBase&) = delete;
  EditorBase& operator=(const EditorBase&) = delete;

  // UI thread (effEditGetRect): stores the address of the panel rectangle in *out; answers 1 when it did.
  virtual intptr_t editorRect(ERect** out);
  // UI thread (effEditOpen): opens the panel inside the host's window; answers 1 when it did.
  virtual intptr_t openEditor(void* parent);
  // UI thread (effEditClose).
  virtual void closeEditor();
  // UI thread (effEditIdle): runs a pending refresh (refreshPanel) once.
  virtual void editorIdle();
  // UI thread, from editorIdle when a refresh was requested.
  virtual void refreshPanel();
  // Any thread: asks for a refresh at the next idle; touches only an atomic flag.
  virtual void requestRefresh();
  // UI thread: the panel's scale (PanelEditor::setScaleFactor and
  // scaleFactor); an editor without a panel keeps 1.
  virtual void setScaleFactor(float scale);
  virtual float scaleFactor() const;
  // Any thread, the audio thread included, after every parameter write of
  // the effect; must not block or allocate.
  virtual void parameterChanged(int32_t index, float value);

 protected:
  HostedEffect* const ownerEffect;            // not owned; it owns this editor
  void* parentWindow = nullptr;               // the host's window given to the last openEditor (UI thread)
  std::atomic<int32_t> refreshPending{0};     // set by any thread, cleared by the UI thread
};

}  // namespace gyrelle
