// The VST 3 binary interface, part 4: the edit controller (parameters as the
// host and its automation see them), the host's component handler that
// edits are reported to, and the unit/program-list interface that carries
// the factory presets.
#pragma once

#include <cstddef>

#include "formats/vst3/abi/Vst3Base.h"

namespace gyrelle::vst3 {

// Only named here, because createView returns a pointer to it and the table's layout needs nothing
// more.
class IPlugView;

// Filled by getParameterInfo for each index below getParameterCount; its three texts are UTF-16
// String128 fields.
struct ParameterInfo {
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  // For example, stepCount 1 gives two values, normalized 0 and 1, and stepCount 4 gives five
  // values spaced 0.25 apart.
  int32_t stepCount;  // 0 continuous, n: n + 1 discrete values
  ParamValue defaultNormalizedValue;
  int32_t unitId;
  int32_t flags;
};
// Each String128 is 128 char16, or 256 bytes: title spans 4..260, shortTitle ends at 516 and units
// at 772. defaultNormalizedValue at 776 is already 8-aligned, so no padding is needed. The double
// makes the whole struct align to 8 (792 = 99 * 8).
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
static_assert(offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260);
static_assert(offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(offsetof(ParameterInfo, unitId) == 784 && offsetof(ParameterInfo, flags) == 788);

// Host object, called on the UI thread only.
class IComponentHandler : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
  // The panel reports an edit as beginEdit, any number of performEdit calls with normalized
  // values, then endEdit, all with the same id.
  virtual tresult GYRELLE_VST3_CALL beginEdit(ParamID id) = 0;
  virtual tresult GYRELLE_VST3_CALL performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult GYRELLE_VST3_CALL endEdit(ParamID id) = 0;
  // flags are restart bits such as kParamValuesChanged or kLatencyChanged.
  virtual tresult GYRELLE_VST3_CALL restartComponent(int32_t flags) = 0;
};

// Derives from IPluginBase, so initialize and terminate come before these slots.
class IEditController : public IPluginBase {
 public:
  static constexpr Uid kIid = makeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
  // Receives the stream the component's getState wrote, so the controller can match its parameters
  // to the processor's state.
  virtual tresult GYRELLE_VST3_CALL setComponentState(IBStream* state) = 0;
  virtual tresult GYRELLE_VST3_CALL setState(IBStream* state) = 0;
  virtual tresult GYRELLE_VST3_CALL getState(IBStream* state) = 0;
  virtual int32_t GYRELLE_VST3_CALL getParameterCount() = 0;
  // paramIndex runs from 0 to getParameterCount() - 1.
  virtual tresult GYRELLE_VST3_CALL getParameterInfo(int32_t paramIndex, ParameterInfo* info) = 0;
  // string is a String128 buffer that receives the value's text in UTF-16.
  virtual tresult GYRELLE_VST3_CALL getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                          char16* string) = 0;
  virtual tresult GYRELLE_VST3_CALL getParamValueByString(ParamID id, char16* string,
                                                          ParamValue* valueNormalized) = 0;
  // Normalized values lie in 0..1; these two map them to and from the parameter's plain units.
  virtual ParamValue GYRELLE_VST3_CALL normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue GYRELLE_VST3_CALL plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue GYRELLE_VST3_CALL getParamNormalized(ParamID id) = 0;
  virtual tresult GYRELLE_VST3_CALL setParamNormalized(ParamID id, ParamValue value) = 0;
  // The handler set here receives the panel's beginEdit, performEdit and endEdit calls.
  virtual tresult GYRELLE_VST3_CALL setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* GYRELLE_VST3_CALL createView(FIDString name) = 0;
};

struct UnitInfo {
  int32_t id;
  int32_t parentUnitId;
  String128 name;
  int32_t programListId;
};
// id and parentUnitId take bytes 0 and 4, and name's 256 bytes run from 8 to 264. programListId
// follows at 264, for 268 in all; with no 8-byte field, there is no padding.
static_assert(sizeof(UnitInfo) == 268 && offsetof(UnitInfo, name) == 8 && offsetof(UnitInfo, programListId) == 264);

// programCount gives how many program indexes this list's id accepts.
struct ProgramListInfo {
  int32_t id;
  String128 name;
  int32_t programCount;
};
static_assert(sizeof(ProgramListInfo) == 264 && offsetof(ProgramListInfo, programCount) == 260);

// Units form a tree under kRootUnitId, whose parent is kNoParentUnitId; a unit without programs
// reports kNoProgramListId.
class IUnitInfo : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
  virtual int32_t GYRELLE_VST3_CALL getUnitCount() = 0;
  virtual tresult GYRELLE_VST3_CALL getUnitInfo(int32_t unitIndex, UnitInfo* info) = 0;
  virtual int32_t GYRELLE_VST3_CALL getProgramListCount() = 0;
  virtual tresult GYRELLE_VST3_CALL getProgramListInfo(int32_t listIndex, ProgramListInfo* info) = 0;
  // listId is a ProgramListInfo id, not a list index; name is a String128 that receives the text.
  virtual tresult GYRELLE_VST3_CALL getProgramName(int32_t listId, int32_t programIndex, char16* name) = 0;
  virtual tresult GYRELLE_VST3_CALL getProgramInfo(int32_t listId, int32_t programIndex, const char8* attributeId,
                                                   char16* attributeValue) = 0;
  virtual tresult GYRELLE_VST3_CALL hasProgramPitchNames(int32_t listId, int32_t programIndex) = 0;
  virtual tresult GYRELLE_VST3_CALL getProgramPitchName(int32_t listId, int32_t programIndex, int16_t midiPitch,
                                                        char16* name) = 0;
  virtual int32_t GYRELLE_VST3_CALL getSelectedUnit() = 0;
  virtual tresult GYRELLE_VST3_CALL selectUnit(int32_t unitId) = 0;
  virtual tresult GYRELLE_VST3_CALL getUnitByBus(int32_t type, int32_t dir, int32_t busIndex, int32_t channel,
                                                 int32_t* unitId) = 0;
  // listOrUnitId names either a program list or a unit; data carries the program's state as a
  // stream.
  virtual tresult GYRELLE_VST3_CALL setUnitProgramData(int32_t listOrUnitId, int32_t programIndex,
                                                       IBStream* data) = 0;
};

}  // namespace gyrelle::vst3
