#include "formats/common/StateRecord.h"

#include <cmath>
#include <cstring>

namespace gyrelle {

namespace {

constexpr uint32_t kMagic = 0x4C525947u;  // "GYRL"
constexpr uint32_t kVersion = 1;

void putWord(uint8_t* at, uint32_t word) {
  for (int k = 0; k < 4; ++k) at[k] = uint8_t(word >> (8 * k));
}

uint32_t getWord(const uint8_t* at) {
  uint32_t word = 0;
  for (int k = 0; k < 4; ++k) word |= uint32_t(at[k]) << (8 * k);
  return word;
}

}  // namespace

void encodeStateRecord(const float (&values)[kNumParams], uint8_t* bytes) {
  putWord(bytes, kMagic);
  putWord(bytes + 4, kVersion);
  for (int32_t k = 0; k < kNumParams; ++k) {
    uint32_t word;
    std::memcpy(&word, &values[k], 4);
    putWord(bytes + 8 + 4 * k, word);
  }
}

bool decodeStateRecord(const uint8_t* bytes, size_t size, float (&values)[kNumParams]) {
  if (bytes == nullptr || size != kStateRecordBytes) return false;
  if (getWord(bytes) != kMagic || getWord(bytes + 4) != kVersion) return false;
  float decoded[kNumParams];
  for (int32_t k = 0; k < kNumParams; ++k) {
    const uint32_t word = getWord(bytes + 8 + 4 * k);
    std::memcpy(&decoded[k], &word, 4);
    if (!std::isfinite(decoded[k]) || decoded[k] < 0.0f || decoded[k] > 1.0f) return false;
  }
  std::memcpy(values, decoded, sizeof decoded);
  return true;
}

}  // namespace gyrelle
