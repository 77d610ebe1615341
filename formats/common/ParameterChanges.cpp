/*
 * Keeps one block's changes in a fixed array, plus one overflow slot per index for changes that
 * come once the array is full. sortByFrame orders the kept ones, and overflowFor reports the
 * spilled ones.
 */
#include "formats/common/ParameterChanges.h"

#include <algorithm>
#include <cmath>

namespace gyrelle::common {

void ParameterChangeList::add(int32_t frame, int32_t index, float value) {
  if (index < 0 || index >= kChangeIndices || std::isnan(value)) return;
  if (count_ < kCapacity) {
    // The arrival count breaks ties between equal frames in the sort.
    changes_[count_] = Entry{ParameterChange{frame, index, value}, count_};
    ++count_;
    return;
  }
  Overflow& spill = overflow_[index];
  // Using >= means that of equal frames, the one added last wins.
  if (!spill.present || frame >= spill.frame) spill = Overflow{true, frame, value};
}

void ParameterChangeList::clear() {
  count_ = 0;
  for (Overflow& spill : overflow_) spill.present = false;
}

void ParameterChangeList::sortByFrame() {
  // std::sort works in place: no allocation on the audio thread.
  std::sort(changes_, changes_ + count_, [](const Entry& a, const Entry& b) {
    return a.change.frame != b.change.frame ? a.change.frame < b.change.frame : a.order < b.order;
  });
}

bool ParameterChangeList::overflowFor(int32_t index, int32_t& frame, float& value) const {
  if (index < 0 || index >= kChangeIndices || !overflow_[index].present) return false;
  frame = overflow_[index].frame;
  value = overflow_[index].value;
  return true;
}

}  // namespace gyrelle::common
