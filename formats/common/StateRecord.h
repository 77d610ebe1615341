// The effect's state as the VST 3 and CLAP bindings save it: a small
// versioned binary record of the parameter values and the bypass, the same
// bytes on every platform.
//
// Version 1 (48 bytes), written whenever the effect is not bypassed, so that
// builds that know only version 1 load it:
//   bytes 0-3    magic "GYRL"
//   bytes 4-7    version, 32-bit little-endian: 1
//   bytes 8-11   parameter count, 32-bit little-endian: 9
//   bytes 12-47  the nine values (0..1), IEEE single precision, little-endian,
//                in parameter index order
// Version 2 (52 bytes), written when the effect is bypassed: version 1's
// fields with 2 as the version, then
//   bytes 48-51  the bypass, 32-bit little-endian: 1 bypassed, 0 not
// Builds that know only version 1 refuse a version 2 record as a whole.
// Version 3 (60 bytes), written when Motion Mode or Cycle Length is not at
// its default: version 2's fields with 3 as the version (the parameter count
// stays 9, the bypass word is 0 or 1), then
//   bytes 52-55  Motion Mode's value (0..1), as the nine are written
//   bytes 56-59  Cycle Length's value (0..1)
// Builds that know versions 1 and 2 read its first 52 bytes (below), so it
// loads there with the same nine values and bypass, in Free mode.
// A version 1 or 2 record loads with both at their defaults (Free, 1 bar).
//
// Every later version begins with version 3's fields and adds its own after
// them: this build reads those 60 bytes of it and ignores the rest. Version
// 1 and 2 records must have exactly their own length, version 3 at least its.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/EngineConstants.h"

namespace gyrelle::common {

constexpr size_t kStateRecordV1Bytes = 12 + 4 * kNumParams;
constexpr size_t kStateRecordV2Bytes = kStateRecordV1Bytes + 4;
constexpr size_t kStateRecordV3Bytes = kStateRecordV2Bytes + 4 * (kNumEffectParams - kNumParams);
// The longest record this build writes, and what a reader reads at most:
// one byte more tells a version 1 or 2 record from a longer stream.
constexpr size_t kStateRecordMaxBytes = kStateRecordV3Bytes;
constexpr size_t kStateRecordReadBytes = kStateRecordMaxBytes + 1;

// What a record holds.
struct SavedState {
  float values[kNumEffectParams];
  bool bypassed;
};

// Any thread: writes the shortest record that holds `state` (version 1, 2
// or 3, as above) into `bytes`, which holds kStateRecordMaxBytes; answers its length.
size_t encodeStateRecord(const SavedState& state, uint8_t* bytes);

// Any thread: false, with `state` untouched, unless `bytes` holds exactly one
// record of version 1 or 2, or one of version 3 or later, whose every value
// is a finite number in 0..1 and whose bypass is 0 or 1. Version 1 is not
// bypassed.
bool decodeStateRecord(const uint8_t* bytes, size_t size, SavedState& state);

}  // namespace gyrelle::common
