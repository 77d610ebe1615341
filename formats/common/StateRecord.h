// The effect's saved state as bytes, the same for every format that saves
// a blob: a magic, a version and the nine parameter values, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/EngineConstants.h"

namespace gyrelle {

constexpr size_t kStateRecordBytes = 4 + 4 + 4 * kNumParams;

// Any thread: writes exactly kStateRecordBytes.
void encodeStateRecord(const float (&values)[kNumParams], uint8_t* bytes);
// Any thread: false (and nothing written) for a wrong size, magic or
// version, or any value that is not finite or outside 0..1.
bool decodeStateRecord(const uint8_t* bytes, size_t size, float (&values)[kNumParams]);

}  // namespace gyrelle
