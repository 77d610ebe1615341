/*
 * Writes and reads the record one byte at a time in little-endian order, so the bytes are the same
 * whatever the machine's own order. Encoding picks the lowest version that holds the state.
 * Decoding checks magic, version, length and count, then reads every value into a scratch state.
 * The caller's state is only replaced once every field has passed.
 */
#include "formats/common/StateRecord.h"

#include <cmath>
#include <cstring>

#include "engine/ParameterTable.h"

namespace gyrelle::common {

namespace {

constexpr uint8_t kMagic[4] = {'G', 'Y', 'R', 'L'};
constexpr size_t kBypassAt = kStateRecordV1Bytes;
constexpr size_t kTimelineAt = kStateRecordV2Bytes;

void putWord(uint32_t word, uint8_t* at) {
  // Byte i gets bits 8i to 8i+7: the word 3 is written as 03 00 00 00.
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
  switch (version) {
    case 0: return 0;
    case 1: return kStateRecordV1Bytes;
    case 2: return kStateRecordV2Bytes;
    // Every version from 3 up needs at least version 3's 60 bytes.
    default: return kStateRecordV3Bytes;
  }
}

void putValue(float value, uint8_t* at) {
  uint32_t word;
  std::memcpy(&word, &value, sizeof word);
  putWord(word, at);
}

// False for anything but a finite number in 0..1 (NaN included).
bool getValue(const uint8_t* at, float& value) {
  const uint32_t word = getWord(at);
  std::memcpy(&value, &word, sizeof word);
  // NaN fails both comparisons, and the infinities fall outside 0..1, so both are refused.
  return value >= 0.0f && value <= 1.0f;
}

bool timelineAtDefaults(const SavedState& state) {
  for (int32_t k = kNumParams; k < kNumEffectParams; ++k) {
    if (state.values[k] != parameterInfo(k)->defaultValue) return false;
  }
  return true;
}

}  // namespace

size_t encodeStateRecord(const SavedState& state, uint8_t* bytes) {
  // Motion Mode or Cycle Length away from its default forces version 3, even when not bypassed.
  // Otherwise, bypassed gives version 2 and not bypassed gives version 1.
  const uint32_t version = !timelineAtDefaults(state) ? 3 : (state.bypassed ? 2 : 1);
  std::memcpy(bytes, kMagic, sizeof kMagic);
  putWord(version, bytes + 4);
  putWord(static_cast<uint32_t>(kNumParams), bytes + 8);
  for (int32_t k = 0; k < kNumParams; ++k) putValue(state.values[k], bytes + 12 + 4 * k);
  if (version >= 2) putWord(state.bypassed ? 1 : 0, bytes + kBypassAt);
  for (int32_t k = kNumParams; version >= 3 && k < kNumEffectParams; ++k) {
    putValue(state.values[k], bytes + kTimelineAt + 4 * (k - kNumParams));
  }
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
    if (!getValue(bytes + 12 + 4 * k, decoded.values[k])) return false;
  }
  for (int32_t k = kNumParams; k < kNumEffectParams; ++k) {
    // The defaults are set first, so records of versions 1 and 2 load with both timeline values at
    // their defaults.
    decoded.values[k] = parameterInfo(k)->defaultValue;
    if (version >= 3 && !getValue(bytes + kTimelineAt + 4 * (k - kNumParams), decoded.values[k])) return false;
  }
  // Version 1 has no bypass word and reads as not bypassed.
  const uint32_t bypass = version >= 2 ? getWord(bytes + kBypassAt) : 0;
  if (bypass > 1) return false;
  decoded.bypassed = bypass == 1;
  state = decoded;
  return true;
}

}  // namespace gyrelle::common
