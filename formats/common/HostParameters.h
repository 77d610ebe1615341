// The parameters as the formats with a bypass list them to their hosts (VST 3
// and CLAP): every row of the engine's table, then the bypass, described as
// they are; and the one text each value shows in a host's list, in the
// panel's units, with the one parser of what a user types. VST 2 keeps the
// texts and labels it has always had (the table's hostText and label).
//
// Threads: constant data and pure functions, any thread; none allocates.
#pragma once

#include <cstdint>

#include "engine/ParameterTable.h"
#include "formats/common/ParameterChanges.h"

namespace gyrelle::common {

// Index kBypassIndex: "Bypass", a choice of "Off" (0) and "On" (1), default Off.
extern const ParameterInfo kBypassParameter;

constexpr int32_t kHostParameterCount = kChangeIndices;  // the effect's, then the bypass

// The row of index 0..kBypassIndex; null for any other.
const ParameterInfo* hostParameter(int32_t index);

// The text a host lists for `value` (0..1, brought into range): a choice's
// entry; a whole number for Integer rows; otherwise the plain value rounded to
// three decimals, trailing zeros dropped ("0.297", "-15", "0"); a level at or
// below its silence "-oo". With `withUnit`, " " and the row's unit follow
// when it has one ("-6.021 dB"). Writes "" for an unknown index or NaN.
// `text` holds kParameterTextBytes.
void displayText(int32_t index, float value, char* text, bool withUnit);

// The value (0..1) a typed text names, as parameterFromText reads it: any
// text displayText writes gives a value that displays the same text again.
// False, with `value` untouched, for an unknown index or a text naming none.
bool valueFromText(int32_t index, const char* text, float& value);

}  // namespace gyrelle::common
