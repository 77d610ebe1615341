// The parameters as CLAP hosts see them: ids, flags, ranges, defaults and
// texts, all read from the engine's parameter table; and the conversions
// between a CLAP value and the processor's 0..1 value. Ids are stable: the
// parameter index, and one id of its own for the bypass.
#pragma once

#include <cstdint>

#include "engine/EngineConstants.h"
#include "formats/clap/ClapAbi.h"

namespace gyrelle::clap {

constexpr uint32_t kParamCount = kNumEffectParams + 1;  // the effect's, then the bypass
constexpr ClapId kBypassId = 100;

// Any thread: the effect's index for a parameter, common::kBypassIndex for
// the bypass, -1 for an id that is not ours.
int32_t indexForId(ClapId id);
ClapId idForIndex(int32_t index);

// Main thread: the description of list entry `listIndex`; false past the list.
bool describeParameter(uint32_t listIndex, ClapParamInfo& info);

// Any thread: the CLAP value of a processor value (0..1), and back. A CLAP
// value outside the range is clamped; NaN stays NaN (ignored by callers).
double clapFromProcessor(int32_t index, float value);
float processorFromClap(int32_t index, double value);

// Main thread: the text of a CLAP value, at most `capacity` bytes with the
// terminator; false for an unknown index or no room.
bool clapValueText(int32_t index, double value, char* text, uint32_t capacity);
// Main thread: a CLAP value from what the user typed; false when it says none.
bool clapValueFromText(int32_t index, const char* text, double& value);

}  // namespace gyrelle::clap
