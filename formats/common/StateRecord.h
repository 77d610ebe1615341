// The effect's state as the VST 3 and CLAP bindings save it: a small
// versioned binary record of the nine parameter values, the same bytes on
// every platform.
//
//   bytes 0-3    magic "GYRL"
//   bytes 4-7    version, 32-bit little-endian: 1
//   bytes 8-11   parameter count, 32-bit little-endian: 9
//   bytes 12-47  the nine values (0..1), IEEE single precision, little-endian,
//                in parameter index order
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/EngineConstants.h"

namespace gyrelle::common {

constexpr size_t kStateRecordBytes = 12 + 4 * kNumParams;
constexpr uint32_t kStateRecordVersion = 1;

// Any thread: writes exactly kStateRecordBytes.
void encodeStateRecord(const float (&values)[kNumParams], uint8_t* bytes);

// Any thread: false, with `values` untouched, unless `bytes` holds exactly
// one record of this version whose every value is a finite number in 0..1.
bool decodeStateRecord(const uint8_t* bytes, size_t size, float (&values)[kNumParams]);

}  // namespace gyrelle::common
