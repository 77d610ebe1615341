// The parameter changes a host delivers with one block, each at its own
// sample: collected in any order by a format binding, then applied by
// EffectCore in time order between the pieces of the block.
//
// Threads: the audio thread alone fills, reads and clears a list.
#pragma once

#include <cstdint>

#include "engine/EngineConstants.h"

namespace gyrelle::common {

// Change indices 0 to kNumEffectParams - 1 are the effect's parameters; this one
// is the bypass (values of 0.5 and above bypass).
constexpr int32_t kBypassIndex = kNumEffectParams;
constexpr int32_t kChangeIndices = kNumEffectParams + 1;

struct ParameterChange {
  int32_t frame;  // sample position in the block
  int32_t index;  // 0..kBypassIndex
  float value;
};

class ParameterChangeList {
 public:
  // Changes kept apart, at their own sample; beyond that, the latest one of
  // each parameter still reaches the end of the block.
  static constexpr int32_t kCapacity = 8192;

  ParameterChangeList() { clear(); }

  // Audio thread. Unknown indices and NaN values are dropped; frames are
  // taken as they are (EffectCore clamps them into its block).
  void add(int32_t frame, int32_t index, float value);
  void clear();

  // Audio thread, by EffectCore: puts the kept changes in time order (equal
  // frames in the order they were added).
  void sortByFrame();
  int32_t count() const { return count_; }
  const ParameterChange& at(int32_t i) const { return changes_[i].change; }
  // The latest change of `index` that found the list full, if any: true
  // with its frame and value.
  bool overflowFor(int32_t index, int32_t& frame, float& value) const;

 private:
  struct Entry {
    ParameterChange change;
    int32_t order;  // makes the sort stable without a stable sort's buffer
  };
  struct Overflow {
    bool present;
    int32_t frame;
    float value;
  };

  Entry changes_[kCapacity];
  int32_t count_ = 0;
  Overflow overflow_[kChangeIndices];
};

}  // namespace gyrelle::common
