// The saved-state record: its bytes written out by hand (version 1 as every
// build before the bypass was saved wrote it, version 2 with the bypass,
// version 3 with the timeline's two parameters),
// later versions read as far as this build knows them, and what a hostile
// host may hand back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "formats/common/StateRecord.h"

namespace gyrelle::common {
namespace {

// The defaults (0.3, 0.25, 0.5, 0.7, 0.5, 0.5, 0.5, 0, 1/1.2) as a version 1 record.
const std::vector<uint8_t> kDefaultsRecord = {
    'G', 'Y', 'R', 'L', 1, 0, 0, 0, 9, 0, 0, 0,
    0x9a, 0x99, 0x99, 0x3e,  // 0.3
    0x00, 0x00, 0x80, 0x3e,  // 0.25
    0x00, 0x00, 0x00, 0x3f,  // 0.5
    0x33, 0x33, 0x33, 0x3f,  // 0.7
    0x00, 0x00, 0x00, 0x3f, 0x00, 0x00, 0x00, 0x3f, 0x00, 0x00, 0x00, 0x3f,
    0x00, 0x00, 0x00, 0x00,  // 0
    0x55, 0x55, 0x55, 0x3f,  // 1 / 1.2
};
// Motion Mode Free (0) and Cycle Length one bar, rising (21 / 33) are the
// timeline's defaults, which versions 1 and 2 leave out.
constexpr float kOneBar = 21.0f / 33.0f;
const SavedState kDefaults = {{0.3f, 0.25f, 0.5f, 0.7f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f / 1.2f, 0.0f, kOneBar}, false};

// The same values bypassed: version 2, the bypass word after the values.
std::vector<uint8_t> bypassedRecord() {
  std::vector<uint8_t> bytes = kDefaultsRecord;
  // Byte 4 is the low byte of the little-endian version word after the four magic bytes, so
  // version 1 becomes version 2.
  bytes[4] = 2;
  // The word lands at offset 48, after the 12-byte header and the nine 4-byte values, and the
  // record grows from 48 to 52 bytes.
  for (uint8_t b : {1, 0, 0, 0}) bytes.push_back(b);
  return bytes;
}

// Version 3: version 2's fields, then Motion Mode and Cycle Length.
std::vector<uint8_t> timelineRecord(float mode, float length, bool bypassed) {
  std::vector<uint8_t> bytes = bypassedRecord();
  bytes[4] = 3;
  // Offset 48 is the bypass word's low byte, so the argument sets the bypass whatever
  // bypassedRecord wrote there.
  bytes[48] = bypassed ? 1 : 0;
  // Each float goes in as its raw host-order bytes, which match the hand-written little-endian
  // header only on a little-endian machine.
  for (float value : {mode, length}) {
    uint8_t word[4];
    std::memcpy(word, &value, 4);
    bytes.insert(bytes.end(), word, word + 4);
  }
  return bytes;
}

std::vector<uint8_t> encoded(const SavedState& state) {
  // Only the length the encoder returns is kept, so every comparison with a hand-written record
  // also checks the record's size.
  uint8_t bytes[kStateRecordMaxBytes];
  const size_t length = encodeStateRecord(state, bytes);
  return std::vector<uint8_t>(bytes, bytes + length);
}

bool sameState(const SavedState& a, const SavedState& b) {
  // Compares bit patterns rather than float values, so a decode that gave -0 for 0 or rounded a
  // value would count as a change.
  return std::memcmp(a.values, b.values, sizeof a.values) == 0 && a.bypassed == b.bypassed;
}

// The version follows the content: 1 with the bypass off and the timeline at its defaults, 2 when
// only the bypass is on, and 3 once a timeline value differs.
TEST(StateRecord, WritesTheDocumentedBytes) {
  // Not bypassed: byte for byte the record of the builds before.
  EXPECT_EQ(encoded(kDefaults), kDefaultsRecord);
  SavedState bypassed = kDefaults;
  bypassed.bypassed = true;
  EXPECT_EQ(encoded(bypassed), bypassedRecord());
  // Song mode (0.5), or a length other than one bar: version 3, 60 bytes.
  SavedState song = kDefaults;
  song.values[9] = 0.5f;
  EXPECT_EQ(encoded(song), timelineRecord(0.5f, kOneBar, false));
  SavedState quarter = bypassed;
  // Index 10 is Cycle Length, here step 26 of 0..33 instead of the default step 21.
  quarter.values[10] = 26.0f / 33.0f;
  EXPECT_EQ(encoded(quarter), timelineRecord(0.0f, 26.0f / 33.0f, true));
  // 12 header bytes, eleven 4-byte values and the 4-byte bypass word make 60.
  EXPECT_EQ(encoded(quarter).size(), 60u);
}

TEST(StateRecord, ReadsBackEveryBitAndTheBypass) {
  for (bool bypass : {false, true}) {
    // Both ends of 0..1, a tiny value, the largest float below 1 and decimals with no exact float
    // such as 0.1, so any rounding in the round trip would show.
    const SavedState odd = {{0.0f, 1.0f, 1e-30f, 0.1f, 0.99999994f, 0.5f, 0.25f, 0.7f, 0.123456789f, 1.0f, 1e-7f},
                            bypass};
    const std::vector<uint8_t> bytes = encoded(odd);
    // Zero values and the opposite bypass make any field the decoder left unwritten fail the
    // comparison.
    SavedState back = {{}, !bypass};
    ASSERT_TRUE(decodeStateRecord(bytes.data(), bytes.size(), back)) << bypass;
    EXPECT_TRUE(sameState(back, odd)) << bypass;
  }
}

TEST(StateRecord, ReadsEveryVersionItKnowsAndTheStartOfLaterOnes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool bypassed;
  };
  std::vector<Case> cases = {{"version 1, saved before the bypass was", kDefaultsRecord, false},
                             {"version 2, bypassed", bypassedRecord(), true}};
  cases.push_back({"version 2, not bypassed", bypassedRecord(), false});
  // Clearing the bypass word's low byte leaves a version 2 record whose bypass word is 0.
  cases.back().bytes[48] = 0;
  cases.push_back({"version 3 at the defaults", timelineRecord(0.0f, kOneBar, true), true});
  // A later version: version 3's fields, then fields this build ignores.
  for (size_t extra : {1, 7, 200}) {
    cases.push_back({"version 4", timelineRecord(0.0f, kOneBar, true), true});
    cases.back().bytes[4] = 4;
    cases.back().bytes.insert(cases.back().bytes.end(), extra, 0xA5);
  }
  cases.push_back({"version 4000000000", timelineRecord(0.0f, kOneBar, false), false});
  // Here four raw bytes replace the whole version word, not only its low byte as elsewhere.
  std::memcpy(&cases.back().bytes[4], "\x00\x28\x6b\xee", 4);

  for (const Case& c : cases) {
    SavedState state = {{}, !c.bypassed};
    std::fill(std::begin(state.values), std::end(state.values), 0.625f);
    ASSERT_TRUE(decodeStateRecord(c.bytes.data(), c.bytes.size(), state)) << c.what;
    EXPECT_EQ(state.bypassed, c.bypassed) << c.what;
    // Versions 1 and 2 carry no timeline values, so matching kDefaults shows the decoder writes
    // the timeline defaults rather than keeping 0.625.
    EXPECT_EQ(std::memcmp(state.values, kDefaults.values, sizeof state.values), 0) << c.what;
  }
}

void setValue(std::vector<uint8_t>& record, int index, float value) {
  // Value k starts at 12 + 4k, after the header: index 4 at byte 28, index 8 at byte 44.
  std::memcpy(record.data() + 12 + 4 * index, &value, 4);
}

TEST(StateRecord, RefusesAnythingElseAndKeepsTheState) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {{"empty", {}}};
  auto record = [] { return kDefaultsRecord; };
  cases.push_back({"truncated", std::vector<uint8_t>(kDefaultsRecord.begin(), kDefaultsRecord.end() - 1)});
  // A known version must have its exact length, though a later version may carry extra bytes.
  cases.push_back({"version 1, one byte more", record()});
  cases.back().bytes.push_back(0);
  cases.push_back({"version 1 with a bypass word", bypassedRecord()});
  cases.back().bytes[4] = 1;
  cases.push_back({"version 2 without its bypass", record()});
  cases.back().bytes[4] = 2;
  cases.push_back({"version 2, one byte short", bypassedRecord()});
  cases.back().bytes.pop_back();
  cases.push_back({"version 2, one byte more", bypassedRecord()});
  cases.back().bytes.push_back(0);
  cases.push_back({"version 3 shorter than version 2", bypassedRecord()});
  cases.back().bytes[4] = 3;
  cases.back().bytes.pop_back();
  cases.push_back({"version 3 without its timeline", bypassedRecord()});
  cases.back().bytes[4] = 3;
  cases.push_back({"version 3, one byte short", timelineRecord(0.5f, kOneBar, false)});
  cases.back().bytes.pop_back();
  cases.push_back({"version 0", record()});
  cases.back().bytes[4] = 0;
  cases.push_back({"foreign magic", record()});
  cases.back().bytes[0] = 'g';
  cases.push_back({"other count", record()});
  cases.back().bytes[8] = 8;
  cases.push_back({"later version, other count", timelineRecord(0.0f, kOneBar, false)});
  // The count word stays 9 in version 3 records too, although they hold eleven values.
  cases.back().bytes[8] = 11;
  for (uint8_t bypass : {2, 0x80}) {
    cases.push_back({"bypass neither 0 nor 1", bypassedRecord()});
    // Byte 51 at 0x80 leaves the low byte at 1, so only a check of the whole word refuses it.
    cases.back().bytes[bypass == 2 ? 48 : 51] = bypass;
  }
  // Each value must be finite and within 0..1; 1.0000001f is the float just above 1.
  const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.25f,
                           1.0000001f};
  for (float value : hostile) {
    cases.push_back({"value out of range", record()});
    setValue(cases.back().bytes, 4, value);
    cases.push_back({"value out of range, bypassed", bypassedRecord()});
    setValue(cases.back().bytes, 8, value);
    cases.push_back({"timeline value out of range", timelineRecord(value, kOneBar, false)});
    cases.push_back({"cycle length out of range", timelineRecord(0.5f, value, false)});
  }
  cases.push_back({"garbage", std::vector<uint8_t>(kStateRecordReadBytes, 0xff)});

  for (const Case& c : cases) {
    SavedState state;
    std::fill(std::begin(state.values), std::end(state.values), 0.625f);
    state.bypassed = true;
    const SavedState before = state;
    EXPECT_FALSE(decodeStateRecord(c.bytes.data(), c.bytes.size(), state)) << c.what;
    EXPECT_TRUE(sameState(state, before)) << c.what;
  }
  SavedState state = kDefaults;
  // A null pointer is refused even with a length that fits a version 1 record.
  EXPECT_FALSE(decodeStateRecord(nullptr, kStateRecordV1Bytes, state));
}

}  // namespace
}  // namespace gyrelle::common
