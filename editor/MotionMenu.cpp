/*
 * Maps Cycle Length entries to menu rows and back, with one separator row at kSeparatorRow that
 * has no entry.
 */
#include "editor/MotionMenu.h"

namespace gyrelle {

namespace {

constexpr int32_t kSeparatorRow = kCycleLengthsPerDirection;

}  // namespace

void cycleLengthMenuRows(const char* (&rows)[kCycleLengthRows]) {
  for (int32_t row = 0; row < kCycleLengthRows; ++row) {
    const int32_t entry = cycleLengthEntryAtRow(row);
    rows[row] = entry >= 0 ? kCycleLengthNames[entry] : "-";
  }
}

int32_t cycleLengthRowOf(int32_t entry) {
  if (entry < 0) entry = 0;
  if (entry >= kCycleLengthCount) entry = kCycleLengthCount - 1;
  // Entries from the separator on shift down one row; with kSeparatorRow 3, entry 3 is row 4.
  return entry < kSeparatorRow ? entry : entry + 1;
}

int32_t cycleLengthEntryAtRow(int32_t row) {
  if (row < 0 || row == kSeparatorRow || row >= kCycleLengthRows) return -1;
  return row < kSeparatorRow ? row : row - 1;
}

}  // namespace gyrelle
