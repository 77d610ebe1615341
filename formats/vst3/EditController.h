// The controller side of the instance: the parameters as the host's
// automation and generic editors see them, the factory presets as a program
// list, the controller's view of the state, and the panel, which it owns
// and which reaches the effect through it (PanelControls). Panel edits go to
// the host as begin/perform/end edit; the host's changes move the panel.
//
// Threads: every entry is called on the host's UI thread, as the format
// requires; the groove display reads the audio side's atomics.
#pragma once

#include <cstdint>
#include <memory>

#include "editor/PanelControls.h"
#include "editor/PanelEditor.h"
#include "formats/vst3/ParameterList.h"
#include "formats/vst3/abi/Vst3Controller.h"

namespace gyrelle::vst3 {

class AudioComponent;
class PanelView;
class PluginInstance;

class EditController : public IEditController, public IUnitInfo, public PanelControls {
 public:
  EditController(PluginInstance& owner, AudioComponent& audio);
  ~EditController() override;
  EditController(const EditController&) = delete;
  EditController& operator=(const EditController&) = delete;

  // FUnknown and IPluginBase: the instance's own.
  tresult GYRELLE_VST3_CALL queryInterface(const char8* iid, void** obj) override;
  uint32_t GYRELLE_VST3_CALL addRef() override;
  uint32_t GYRELLE_VST3_CALL release() override;
  tresult GYRELLE_VST3_CALL initialize(FUnknown* context) override;
  tresult GYRELLE_VST3_CALL terminate() override;

  // IEditController.
  tresult GYRELLE_VST3_CALL setComponentState(IBStream* state) override;
  tresult GYRELLE_VST3_CALL setState(IBStream* state) override;
  tresult GYRELLE_VST3_CALL getState(IBStream* state) override;
  int32_t GYRELLE_VST3_CALL getParameterCount() override;
  tresult GYRELLE_VST3_CALL getParameterInfo(int32_t paramIndex, ParameterInfo* info) override;
  tresult GYRELLE_VST3_CALL getParamStringByValue(ParamID id, ParamValue valueNormalized, char16* string) override;
  tresult GYRELLE_VST3_CALL getParamValueByString(ParamID id, char16* string, ParamValue* valueNormalized) override;
  ParamValue GYRELLE_VST3_CALL normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue GYRELLE_VST3_CALL plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  ParamValue GYRELLE_VST3_CALL getParamNormalized(ParamID id) override;
  tresult GYRELLE_VST3_CALL setParamNormalized(ParamID id, ParamValue value) override;
  tresult GYRELLE_VST3_CALL setComponentHandler(IComponentHandler* handler) override;
  IPlugView* GYRELLE_VST3_CALL createView(FIDString name) override;

  // IUnitInfo: one unit holding one program list, the factory presets.
  int32_t GYRELLE_VST3_CALL getUnitCount() override;
  tresult GYRELLE_VST3_CALL getUnitInfo(int32_t unitIndex, UnitInfo* info) override;
  int32_t GYRELLE_VST3_CALL getProgramListCount() override;
  tresult GYRELLE_VST3_CALL getProgramListInfo(int32_t listIndex, ProgramListInfo* info) override;
  tresult GYRELLE_VST3_CALL getProgramName(int32_t listId, int32_t programIndex, char16* name) override;
  tresult GYRELLE_VST3_CALL getProgramInfo(int32_t listId, int32_t programIndex, const char8* attributeId,
                                           char16* attributeValue) override;
  tresult GYRELLE_VST3_CALL hasProgramPitchNames(int32_t listId, int32_t programIndex) override;
  tresult GYRELLE_VST3_CALL getProgramPitchName(int32_t listId, int32_t programIndex, int16_t midiPitch,
                                                char16* name) override;
  int32_t GYRELLE_VST3_CALL getSelectedUnit() override;
  tresult GYRELLE_VST3_CALL selectUnit(int32_t unitId) override;
  tresult GYRELLE_VST3_CALL getUnitByBus(int32_t type, int32_t dir, int32_t busIndex, int32_t channel,
                                         int32_t* unitId) override;
  tresult GYRELLE_VST3_CALL setUnitProgramData(int32_t listOrUnitId, int32_t programIndex, IBStream* data) override;

  // PanelControls, UI thread: the eleven parameters, Motion Mode and Cycle Length among them.
  int32_t parameterCount() const override { return kNumEffectParams; }
  float parameterValue(int32_t index) const override;
  void beginEdit(int32_t index) override;
  void performEdit(int32_t index, float value) override;
  void endEdit(int32_t index) override;
  GrooveDisplayState grooveDisplayState() const override;
  // The processor of the current arrangement's, as the groove display reads it.
  TimelineStatus timelineStatus() const override;
  // A slider's tracking loop keeps the host's run loop from calling us: the
  // panel's idle runs from there instead.
  void trackingIdle() override;

  // UI thread (terminate): the handler is let go of.
  void dropHost();
  // UI thread, from the views: the panel (made when first asked for: most
  // instances never show one), and which view shows it.
  PanelEditor& panel();
  PluginInstance& owner() { return owner_; }
  bool claimPanel(PanelView* view);
  void releasePanel(PanelView* view);

 private:
  // A value the host or a preset set: stored and shown on the panel.
  void showValue(int32_t slot, double value);
  void selectPreset(int32_t preset);

  PluginInstance& owner_;
  AudioComponent& audio_;
  double values_[kParameterCount];
  IComponentHandler* handler_ = nullptr;  // one reference held
  PanelView* panelOwner_ = nullptr;       // the view the panel is open in
  std::unique_ptr<PanelEditor> panel_;
};

}  // namespace gyrelle::vst3
