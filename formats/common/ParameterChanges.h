// Parameter changes of one block at their sample positions, collected by a
// format binding from its host's events and applied by EffectCore.
#pragma once

#include <cstdint>

#include "engine/EngineConstants.h"

namespace gyrelle {

// The bypass travels with the parameters: value >= 0.5 is bypassed.
constexpr int32_t kBypassIndex = kNumParams;

struct ParameterChange {
  int32_t frame;
  int32_t index;
  float value;
};

class ParameterChangeList {
 public:
  static constexpr int32_t kCapacity = 512;

  // Audio thread (or the main thread while not processing).
  void clear();
  // Any order; never allocates. When full, the change still reaches the end
  // of the block, the last per parameter winning.
  void add(int32_t frame, int32_t index, float value);

  int32_t size() const { return count_; }
  const ParameterChange& operator[](int32_t k) const { return changes_[k]; }
  // Sorts by frame, keeping the order of equal frames.
  void sort();
  // Per index 0..kBypassIndex: the late value kept when full, or NaN.
  float overflow(int32_t index) const { return overflow_[index]; }
  bool hasOverflow() const { return overflowed_; }

 private:
  ParameterChange changes_[kCapacity];
  int32_t count_ = 0;
  float overflow_[kNumParams + 1] = {};
  bool overflowed_ = false;
};

}  // namespace gyrelle
