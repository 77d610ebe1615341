#include "formats/common/ParameterChanges.h"

#include <cmath>

namespace gyrelle {

void ParameterChangeList::clear() {
  count_ = 0;
  if (overflowed_) {
    for (float& v : overflow_) v = NAN;
    overflowed_ = false;
  }
}

void ParameterChangeList::add(int32_t frame, int32_t index, float value) {
  if (index < 0 || index > kBypassIndex) return;
  if (count_ < kCapacity) {
    changes_[count_++] = ParameterChange{frame, index, value};
    return;
  }
  if (!overflowed_) {
    for (float& v : overflow_) v = NAN;
    overflowed_ = true;
  }
  overflow_[index] = value;
}

void ParameterChangeList::sort() {
  // Insertion sort: lists are short and mostly in order already.
  for (int32_t k = 1; k < count_; ++k) {
    const ParameterChange moving = changes_[k];
    int32_t j = k;
    while (j > 0 && changes_[j - 1].frame > moving.frame) {
      changes_[j] = changes_[j - 1];
      --j;
    }
    changes_[j] = moving;
  }
}

}  // namespace gyrelle
