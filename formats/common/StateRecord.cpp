#include "formats/common/StateRecord.h"

#include <cmath>
#include <cstring>

namespace gyrelle::common {

namespace {

constexpr uint8_t kMagic[4] = {'G', 'Y', 'R', 'L'};
constexpr size_t kBypassAt = kStateRecordV1Bytes;

void putWord(uint32_t word, uint8_t* at) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(word >> (8 * i));
}

uint32_t getWord(const uint8_t* at) {
  uint32_t word = 0;
  for (int i = 0; i < 4; ++i) word |= static_cast<uint32_t>(at[i]) << (8 * i);
  return word;
}

// The length a record of `version` must have: exactly it for versions 1
// and 2, at least it for later ones; 0 for no version.
size_t lengthOf(uint32_t version) {
  if (version == 0) return 0;
  return version == 1 ? kStateRecordV1Bytes : kStateRecordV2Bytes;
}

}  // namespace

size_t encodeStateRecord(const SavedState& state, uint8_t* bytes) {
  const uint32_t version = state.bypassed ? 2 : 1;
  std::memcpy(bytes, kMagic, sizeof kMagic);
  putWord(version, bytes + 4);
  putWord(static_cast<uint32_t>(kNumParams), bytes + 8);
  for (int32_t k = 0; k < kNumParams; ++k) {
    uint32_t word;
    std::memcpy(&word, &state.values[k], sizeof word);
    putWord(word, bytes + 12 + 4 * k);
  }
  if (version == 2) putWord(1, bytes + kBypassAt);
  return lengthOf(version);
}

bool decodeStateRecord(const uint8_t* bytes, size_t size, SavedState& state) {
  if (bytes == nullptr || size < kStateRecordV1Bytes) return false;
  if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return false;
  const uint32_t version = getWord(bytes + 4);
  const size_t length = lengthOf(version);
  // Versions 1 and 2 are whole records; a later one may carry more.
  if (length == 0 || size < length || (version <= 2 && size != length)) return false;
  if (getWord(bytes + 8) != static_cast<uint32_t>(kNumParams)) return false;
  SavedState decoded;
  for (int32_t k = 0; k < kNumParams; ++k) {
    const uint32_t word = getWord(bytes + 12 + 4 * k);
    std::memcpy(&decoded.values[k], &word, sizeof word);
    if (!(decoded.values[k] >= 0.0f && decoded.values[k] <= 1.0f)) return false;  // NaN fails too
  }
  const uint32_t bypass = version >= 2 ? getWord(bytes + kBypassAt) : 0;
  if (bypass > 1) return false;
  decoded.bypassed = bypass == 1;
  state = decoded;
  return true;
}

}  // namespace gyrelle::common
