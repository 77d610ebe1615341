// STUB until the shared state record lands on main: same API.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/EngineConstants.h"

namespace gyrelle {

constexpr size_t kStateRecordBytes = 8 + 4 * kNumParams;

void encodeStateRecord(const float (&values)[kNumParams], uint8_t* bytes);
bool decodeStateRecord(const uint8_t* bytes, size_t size, float (&values)[kNumParams]);

}  // namespace gyrelle
