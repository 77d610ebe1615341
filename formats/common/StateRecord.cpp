#include "formats/common/StateRecord.h"

#include <cmath>
#include <cstring>

namespace gyrelle::common {

namespace {

constexpr uint8_t kMagic[4] = {'G', 'Y', 'R', 'L'};

void putWord(uint32_t word, uint8_t* at) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(word >> (8 * i));
}

uint32_t getWord(const uint8_t* at) {
  uint32_t word = 0;
  for (int i = 0; i < 4; ++i) word |= static_cast<uint32_t>(at[i]) << (8 * i);
  return word;
}

}  // namespace

void encodeStateRecord(const float (&values)[kNumParams], uint8_t* bytes) {
  std::memcpy(bytes, kMagic, sizeof kMagic);
  putWord(kStateRecordVersion, bytes + 4);
  putWord(static_cast<uint32_t>(kNumParams), bytes + 8);
  for (int32_t k = 0; k < kNumParams; ++k) {
    uint32_t word;
    std::memcpy(&word, &values[k], sizeof word);
    putWord(word, bytes + 12 + 4 * k);
  }
}

bool decodeStateRecord(const uint8_t* bytes, size_t size, float (&values)[kNumParams]) {
  if (bytes == nullptr || size != kStateRecordBytes) return false;
  if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return false;
  if (getWord(bytes + 4) != kStateRecordVersion || getWord(bytes + 8) != static_cast<uint32_t>(kNumParams)) {
    return false;
  }
  float decoded[kNumParams];
  for (int32_t k = 0; k < kNumParams; ++k) {
    const uint32_t word = getWord(bytes + 12 + 4 * k);
    std::memcpy(&decoded[k], &word, sizeof word);
    if (!(decoded[k] >= 0.0f && decoded[k] <= 1.0f)) return false;  // NaN fails too
  }
  std::memcpy(values, decoded, sizeof decoded);
  return true;
}

}  // namespace gyrelle::common
