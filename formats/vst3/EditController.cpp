/*
 * Runs the controller side of a VST 3 instance, keeping a unit-range copy of every parameter in
 * values_, indexed by slot. These values come from the component state, from the host's
 * setParamNormalized and from the panel's edits, and they reach an open panel through showValue.
 * The panel's gestures go on to the host's component handler as begin, perform and end edit, and a
 * program change asks the handler to read all values again. Groove and timeline state are read
 * from the audio component's current core. Reference counting and lifecycle are forwarded to the
 * owning PluginInstance.
 */
#include "formats/vst3/EditController.h"

#include <cmath>
#include <cstring>

#include "formats/vst3/AudioComponent.h"
#include "formats/vst3/PanelView.h"
#include "formats/vst3/PluginInstance.h"
#include "formats/vst3/StateStream.h"
#include "formats/vst3/Utf16.h"

namespace gyrelle::vst3 {

namespace {

// The effect parameters take slots 0 to kNumEffectParams - 1; the bypass and program slots come
// after them.
bool isEffectParameter(int32_t index) { return index >= 0 && index < kNumEffectParams; }

// Clamps to the unit range: -0.2 becomes 0 and 1.5 becomes 1. NaN passes through unchanged, so
// callers reject it first.
double clampUnit(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// The program parameter's slot is the one after common::kBypassIndex.
constexpr int32_t kProgramSlot = common::kBypassIndex + 1;

}  // namespace

EditController::EditController(PluginInstance& owner, AudioComponent& audio)
    : owner_(owner), audio_(audio) {
  // Every slot starts at its parameter's default, so the values are in place before any state
  // arrives.
  for (int32_t slot = 0; slot < kParameterCount; ++slot) values_[slot] = defaultNormalized(parameterIdAt(slot));
}

// The panel goes first: its widgets may still call back into this object.
EditController::~EditController() {
  if (panel_ != nullptr) panel_->closeEditor();
  // Releases the reference this controller holds on the handler.
  dropHost();
}

PanelEditor& EditController::panel() {
  // The panel is built on first use and then kept until the controller is destroyed.
  if (panel_ == nullptr) panel_ = std::make_unique<PanelEditor>(this);
  return *panel_;
}

tresult EditController::queryInterface(const char8* iid, void** obj) { return owner_.queryInterface(iid, obj); }
uint32_t EditController::addRef() { return owner_.addRef(); }
uint32_t EditController::release() { return owner_.release(); }
tresult EditController::initialize(FUnknown* context) { return owner_.initialize(context); }
tresult EditController::terminate() { return owner_.terminate(); }

void EditController::dropHost() {
  // Clearing the pointer makes a second call do nothing.
  if (handler_ != nullptr) handler_->release();
  handler_ = nullptr;
}

// --- State ---

tresult EditController::setComponentState(IBStream* state) {
  common::SavedState saved;
  const tresult result = readStateRecord(state, saved);
  if (result != kResultOk) return result;
  // Mirrors the component's saved values into the slots and an open panel; the bypass is shown as
  // exactly 0 or 1.
  for (int32_t k = 0; k < kNumEffectParams; ++k) showValue(k, saved.values[k]);
  showValue(parameterSlot(kBypassId), saved.bypassed ? 1.0 : 0.0);
  return kResultOk;
}

// The controller keeps nothing of its own beyond the component state.
tresult EditController::setState(IBStream*) { return kResultOk; }
tresult EditController::getState(IBStream*) { return kResultOk; }

// --- Parameters ---

int32_t EditController::getParameterCount() { return kParameterCount; }

tresult EditController::getParameterInfo(int32_t paramIndex, ParameterInfo* info) {
  if (info == nullptr) return kInvalidArgument;
  return describeParameter(paramIndex, *info) ? kResultOk : kInvalidArgument;
}

tresult EditController::getParamStringByValue(ParamID id, ParamValue valueNormalized, char16* string) {
  if (string == nullptr) return kInvalidArgument;
  char text[128];
  // copyUtf16 is given the same 128 as the buffer size.
  if (!parameterText(id, valueNormalized, text, sizeof text)) return kInvalidArgument;
  copyUtf16(text, string, 128);
  return kResultOk;
}

tresult EditController::getParamValueByString(ParamID id, char16* string, ParamValue* valueNormalized) {
  if (string == nullptr || valueNormalized == nullptr) return kInvalidArgument;
  // Room for 128 UTF-16 units at up to three bytes each.
  char text[128 * 3];
  readUtf16(string, 128, text, sizeof text);
  double value = 0.0;
  // Text that cannot be parsed answers kResultFalse and leaves the output untouched.
  if (!parameterFromText(id, text, value)) return kResultFalse;
  *valueNormalized = value;
  return kResultOk;
}

ParamValue EditController::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  return normalizedToPlain(id, valueNormalized);
}

ParamValue EditController::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  return plainToNormalized(id, plainValue);
}

ParamValue EditController::getParamNormalized(ParamID id) {
  const int32_t slot = parameterSlot(id);
  // An unknown id reads as 0.
  return slot >= 0 ? values_[slot] : 0.0;
}

tresult EditController::setParamNormalized(ParamID id, ParamValue value) {
  const int32_t slot = parameterSlot(id);
  // NaN is rejected here because clampUnit would let it through.
  if (slot < 0 || std::isnan(value)) return kInvalidArgument;
  if (slot == kProgramSlot) {
    // The slot stores the clamped value, while the preset is chosen from the value as given.
    values_[slot] = clampUnit(value);
    selectPreset(presetForValue(value));
    return kResultOk;
  }
  showValue(slot, value);
  return kResultOk;
}

void EditController::showValue(int32_t slot, double value) {
  values_[slot] = clampUnit(value);
  // A panel made later reads the values when it opens.
  if (panel_ != nullptr && isEffectParameter(slot)) panel_->parameterChanged(slot, float(values_[slot]));
}

// A program change from the host: the preset's values become the
// controller's, and the host is asked to read them all again.
void EditController::selectPreset(int32_t preset) {
  float values[kNumParams];
  // A preset with no values changes nothing and restarts nothing.
  if (!presetValues(preset, values)) return;
  for (int32_t k = 0; k < kNumParams; ++k) showValue(k, values[k]);
  // The host is asked to read the values only after all of them are written.
  if (handler_ != nullptr) handler_->restartComponent(kParamValuesChanged);
}

tresult EditController::setComponentHandler(IComponentHandler* handler) {
  // Passing the same handler again leaves its reference count alone. A new handler is referenced
  // before the old one is released.
  if (handler == handler_) return kResultOk;
  if (handler != nullptr) handler->addRef();
  dropHost();
  handler_ = handler;
  return kResultOk;
}

IPlugView* EditController::createView(FIDString name) {
  // Only the editor view type gets a view.
  if (name == nullptr || std::strcmp(name, kEditorViewType) != 0) return nullptr;
  return PanelView::create(*this);
}

// --- The panel's link ---

bool EditController::claimPanel(PanelView* view) {
  // One view at a time holds the panel; the holder claiming again still succeeds.
  if (panelOwner_ != nullptr && panelOwner_ != view) return false;
  panelOwner_ = view;
  return true;
}

void EditController::releasePanel(PanelView* view) {
  // Only the holder can give the panel up.
  if (panelOwner_ == view) panelOwner_ = nullptr;
}

float EditController::parameterValue(int32_t index) const {
  // An index outside the effect parameters reads as 0.
  return isEffectParameter(index) ? float(values_[index]) : 0.0f;
}

void EditController::beginEdit(int32_t index) {
  if (isEffectParameter(index) && handler_ != nullptr) handler_->beginEdit(parameterIdAt(index));
}

void EditController::performEdit(int32_t index, float value) {
  if (!isEffectParameter(index) || std::isnan(value)) return;
  showValue(index, value);
  // The host receives the clamped value that the slot now holds.
  if (handler_ != nullptr) handler_->performEdit(parameterIdAt(index), values_[index]);
}

void EditController::endEdit(int32_t index) {
  if (isEffectParameter(index) && handler_ != nullptr) handler_->endEdit(parameterIdAt(index));
}

GrooveDisplayState EditController::grooveDisplayState() const {
  // Reads the core of the current layout, so after a switch the figures come from the other core.
  const GrooveProcessor& processor = audio_.currentCore().processor();
  return GrooveDisplayState{processor.currentGrooveCount(), processor.currentGroovePhase()};
}

TimelineStatus EditController::timelineStatus() const { return audio_.currentCore().processor().timelineStatus(); }

void EditController::trackingIdle() {
  if (panel_ != nullptr) panel_->editorIdle();
}

// --- Units and the program list ---

int32_t EditController::getUnitCount() { return 1; }

tresult EditController::getUnitInfo(int32_t unitIndex, UnitInfo* info) {
  if (info == nullptr || unitIndex != 0) return kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  // The single root unit has no parent and points to the one program list.
  info->id = kRootUnitId;
  info->parentUnitId = kNoParentUnitId;
  copyUtf16("Root", info->name, 128);
  info->programListId = kProgramListId;
  return kResultOk;
}

int32_t EditController::getProgramListCount() { return 1; }

tresult EditController::getProgramListInfo(int32_t listIndex, ProgramListInfo* info) {
  if (info == nullptr || listIndex != 0) return kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  info->id = kProgramListId;
  copyUtf16("Factory Presets", info->name, 128);
  info->programCount = presetCount();
  return kResultOk;
}

tresult EditController::getProgramName(int32_t listId, int32_t programIndex, char16* name) {
  const char* text = presetName(programIndex);
  // presetName gives null for an index without a preset, and that is answered as an invalid
  // argument.
  if (name == nullptr || listId != kProgramListId || text == nullptr) return kInvalidArgument;
  copyUtf16(text, name, 128);
  return kResultOk;
}

// There is no extra program information and there are no pitch names.
tresult EditController::getProgramInfo(int32_t, int32_t, const char8*, char16*) { return kResultFalse; }
tresult EditController::hasProgramPitchNames(int32_t, int32_t) { return kResultFalse; }
tresult EditController::getProgramPitchName(int32_t, int32_t, int16_t, char16*) { return kResultFalse; }
int32_t EditController::getSelectedUnit() { return kRootUnitId; }
tresult EditController::selectUnit(int32_t unitId) { return unitId == kRootUnitId ? kResultOk : kInvalidArgument; }

tresult EditController::getUnitByBus(int32_t, int32_t, int32_t, int32_t, int32_t* unitId) {
  if (unitId == nullptr) return kInvalidArgument;
  *unitId = kRootUnitId;
  return kResultOk;
}

// Program data cannot be set through a unit.
tresult EditController::setUnitProgramData(int32_t, int32_t, IBStream*) { return kNotImplemented; }

}  // namespace gyrelle::vst3
