// STUB until the shared state record lands on main.
#include "formats/common/StateRecord.h"

#include <cmath>
#include <cstring>

namespace gyrelle {

namespace {
constexpr uint8_t kMagic[4] = {'G', 'y', 'r', 'l'};
constexpr uint32_t kVersion = 1;
}  // namespace

void encodeStateRecord(const float (&values)[kNumParams], uint8_t* bytes) {
  std::memcpy(bytes, kMagic, 4);
  for (int i = 0; i < 4; ++i) bytes[4 + i] = uint8_t(kVersion >> (8 * i));
  for (int32_t k = 0; k < kNumParams; ++k) {
    uint32_t bits;
    std::memcpy(&bits, &values[k], 4);
    for (int i = 0; i < 4; ++i) bytes[8 + 4 * k + i] = uint8_t(bits >> (8 * i));
  }
}

bool decodeStateRecord(const uint8_t* bytes, size_t size, float (&values)[kNumParams]) {
  if (bytes == nullptr || size != kStateRecordBytes || std::memcmp(bytes, kMagic, 4) != 0) return false;
  uint32_t version = 0;
  for (int i = 0; i < 4; ++i) version |= uint32_t(bytes[4 + i]) << (8 * i);
  if (version != kVersion) return false;
  float decoded[kNumParams];
  for (int32_t k = 0; k < kNumParams; ++k) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= uint32_t(bytes[8 + 4 * k + i]) << (8 * i);
    std::memcpy(&decoded[k], &bits, 4);
    if (!std::isfinite(decoded[k]) || decoded[k] < 0.0f || decoded[k] > 1.0f) return false;
  }
  std::memcpy(values, decoded, sizeof decoded);
  return true;
}

}  // namespace gyrelle
