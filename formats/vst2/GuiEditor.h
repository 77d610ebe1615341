// The VST 2 editor: the object behind the editor opcodes, which owns the
// panel and is the panel's link to the effect in the same process. Panel
// edits become automated parameter writes; the groove display reads the
// engine's live state.
//
// Every parameter write of the effect reaches the panel once, through
// parameterChanged. On the panel's thread the widgets show it at once; from
// another thread the panel holds the value and a refresh is requested,
// which the next editorIdle honours before the panel's refresh pass.
//
// The format has no scale of its own: the panel takes the desktop's
// (HostScalePolicy), asked again whenever the host asks for the rectangle of
// a closed panel and when it opens, until a caller sets one with
// setScaleFactor; a change the host did not ask for is told to it by
// audioMasterSizeWindow.
#pragma once

#include <cstdint>

#include "editor/HostScalePolicy.h"
#include "editor/PanelControls.h"
#include "editor/PanelEditor.h"
#include "formats/vst2/EditorBase.h"

namespace gyrelle {

class GrooveEngine;

class GuiEditor : public EditorBase, public PanelControls {
 public:
  // Host thread that builds the effect: attaches itself to `effect` (not null).
  explicit GuiEditor(GrooveEngine* effect);
  // Host thread that closes the effect.
  ~GuiEditor() override;

  // UI thread (effEditGetRect): the address of the panel rectangle; 1 (0 for a null `out`).
  intptr_t editorRect(ERect** out) override;
  // UI thread (effEditOpen, effEditClose): the panel's own.
  intptr_t openEditor(void* parent) override;
  void closeEditor() override;
  // UI thread (effEditIdle, and the panel's tracking loops): a pending
  // refresh, then the panel's refresh pass.
  void editorIdle() override;
  // UI thread, from editorIdle once a refresh was requested: shows the
  // values other threads handed over.
  void refreshPanel() override;
  // Any thread, after every parameter write of the effect: the panel shows
  // the value, or holds it for the refresh this asks for.
  void parameterChanged(int32_t index, float value) override;
  // UI thread: fixes the panel's scale; the rectangle effEditGetRect
  // answers follows it (the panel's size in device pixels).
  void setScaleFactor(float scale) override;
  float scaleFactor() const override { return panel_.scaleFactor(); }

  // PanelControls, panel thread.
  float parameterValue(int32_t index) const override;
  void beginEdit(int32_t index) override;
  void performEdit(int32_t index, float value) override;
  void endEdit(int32_t index) override;
  GrooveDisplayState grooveDisplayState() const override;
  // editorIdle, then the host's own idle (audioMasterIdle).
  void trackingIdle() override;

  PanelEditor& panel() { return panel_; }

 private:
  GrooveEngine& engine() const;
  // UI thread: the rectangle becomes the panel's size at its scale.
  void updateRectangle();

  PanelEditor panel_;
  HostScalePolicy scalePolicy_;  // attached to panel_ for good
  ERect editorRectangle{0, 0, 0, 0};
};

}  // namespace gyrelle
