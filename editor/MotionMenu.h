// The rows of the Speed readout's menus: the motion modes ("Free", "Song",
// "Tempo"), and for Tempo the cycle lengths in the parameter's own order
// (the falling ones, a separator, the rising ones), so the list reads like
// the Speed knob: falling below the middle, rising above it.
//
// Threads: constant data and pure functions, any thread.
#pragma once

#include <cstdint>

#include "engine/MotionModes.h"

namespace gyrelle {

constexpr int32_t kCycleLengthRows = kCycleLengthCount + 1;  // the lengths and one separator

// Every row's text, the separator "-" among them.
void cycleLengthMenuRows(const char* (&rows)[kCycleLengthRows]);
// The row of Cycle Length entry `entry` (brought into range).
int32_t cycleLengthRowOf(int32_t entry);
// The entry of row `row`; -1 for the separator and for rows outside the menu.
int32_t cycleLengthEntryAtRow(int32_t row);

}  // namespace gyrelle
