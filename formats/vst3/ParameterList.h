// The parameters as a VST 3 host sees them: the effect's (the nine with ids
// 0 to 8, their own indices, then Motion Mode and Cycle Length with ids 11
// and 12), the bypass and the program change that selects a factory preset. What each parameter is comes from the engine's
// table; this is only its VST 3 dress. Any thread: nothing here has state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/EngineConstants.h"
#include "formats/common/ParameterChanges.h"
#include "formats/vst3/abi/Vst3Controller.h"

namespace gyrelle::vst3 {

// Stable ids: sessions and automation refer to them for ever.
constexpr ParamID kBypassId = 9;
constexpr ParamID kProgramId = 10;
constexpr ParamID kMotionModeId = 11;
constexpr ParamID kCycleLengthId = 12;
// List order (the slots): the effect's parameters in index order, the bypass, the program.
constexpr int32_t kParameterCount = kNumEffectParams + 2;
constexpr int32_t kProgramListId = 1;

// The list position (and controller slot) of an id, or -1 for an unknown
// one. An effect parameter's slot is its index, the bypass's common::kBypassIndex.
int32_t parameterSlot(ParamID id);
// The effect parameter index behind an id, or -1 for any other id.
int32_t effectIndexOf(ParamID id);
// The id at a list position; the position must be valid.
ParamID parameterIdAt(int32_t slot);

// False for an index outside the list.
bool describeParameter(int32_t slot, ParameterInfo& info);
double defaultNormalized(ParamID id);

// The host's text for a normalized value (formats/common's display text,
// without the unit, which the host shows from the parameter's units); false
// for an unknown id or a NaN value.
bool parameterText(ParamID id, double normalized, char* text, size_t bytes);
// A host's typed text back to a normalized value; false when it reads as none.
bool parameterFromText(ParamID id, const char* text, double& normalized);
// Normalized values and the plain ones a host shows (the panel's units).
double normalizedToPlain(ParamID id, double normalized);
double plainToNormalized(ParamID id, double plain);

// The factory presets, selected through the program change parameter.
int32_t presetCount();
const char* presetName(int32_t preset);  // null outside 0..presetCount()-1
// The nine values of a preset (0..1); false outside the range.
bool presetValues(int32_t preset, float (&values)[kNumParams]);
// The preset a normalized program change value selects.
int32_t presetForValue(double normalized);

}  // namespace gyrelle::vst3
