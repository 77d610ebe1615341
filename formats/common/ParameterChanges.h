// STUB until the shared change list lands on main: same API.
#pragma once

#include <cstdint>

#include "engine/EngineConstants.h"

namespace gyrelle {

constexpr int32_t kBypassIndex = kNumParams;

struct ParameterChange {
  int32_t frame;
  int32_t index;
  float value;
};

class ParameterChangeList {
 public:
  static constexpr int32_t kCapacity = 1024;
  void clear() {
    count_ = 0;
    for (bool& o : overflowSet_) o = false;
  }
  void add(int32_t frame, int32_t index, float value) {
    if (index < 0 || index > kBypassIndex) return;
    if (count_ < kCapacity) {
      changes_[count_++] = ParameterChange{frame, index, value};
    } else {
      overflow_[index] = value;
      overflowSet_[index] = true;
    }
  }
  int32_t size() const { return count_; }
  ParameterChange* begin() { return changes_; }
  ParameterChange* end() { return changes_ + count_; }
  bool overflowSet(int32_t index) const { return overflowSet_[index]; }
  float overflowValue(int32_t index) const { return overflow_[index]; }

 private:
  ParameterChange changes_[kCapacity];
  int32_t count_ = 0;
  float overflow_[kBypassIndex + 1] = {};
  bool overflowSet_[kBypassIndex + 1] = {};
};

}  // namespace gyrelle
