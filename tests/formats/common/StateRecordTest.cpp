// The saved-state record: its bytes written out by hand, and what a
// hostile host may hand back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "formats/common/StateRecord.h"

namespace gyrelle::common {
namespace {

// The defaults (0.3, 0.25, 0.5, 0.7, 0.5, 0.5, 0.5, 0, 1/1.2) as a record.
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
const float kDefaults[kNumParams] = {0.3f, 0.25f, 0.5f, 0.7f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f / 1.2f};

TEST(StateRecord, WritesTheDocumentedBytes) {
  uint8_t bytes[kStateRecordBytes];
  encodeStateRecord(kDefaults, bytes);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + kStateRecordBytes), kDefaultsRecord);
}

TEST(StateRecord, ReadsBackEveryBit) {
  const float odd[kNumParams] = {0.0f, 1.0f, 1e-30f, 0.1f, 0.99999994f, 0.5f, 0.25f, 0.7f, 0.123456789f};
  uint8_t bytes[kStateRecordBytes];
  encodeStateRecord(odd, bytes);
  float back[kNumParams] = {};
  ASSERT_TRUE(decodeStateRecord(bytes, sizeof bytes, back));
  EXPECT_EQ(std::memcmp(back, odd, sizeof odd), 0);
}

void setValue(std::vector<uint8_t>& record, int index, float value) {
  std::memcpy(record.data() + 12 + 4 * index, &value, 4);
}

TEST(StateRecord, RefusesAnythingElseAndKeepsTheValues) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {{"empty", {}}};
  auto record = [] { return kDefaultsRecord; };
  cases.push_back({"truncated", std::vector<uint8_t>(kDefaultsRecord.begin(), kDefaultsRecord.end() - 1)});
  cases.push_back({"oversized", record()});
  cases.back().bytes.push_back(0);
  cases.push_back({"foreign magic", record()});
  cases.back().bytes[0] = 'g';
  cases.push_back({"later version", record()});
  cases.back().bytes[4] = 2;
  cases.push_back({"other count", record()});
  cases.back().bytes[8] = 8;
  const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.25f,
                           1.0000001f};
  for (float value : hostile) {
    cases.push_back({"value out of range", record()});
    setValue(cases.back().bytes, 4, value);
  }
  cases.push_back({"garbage", std::vector<uint8_t>(kStateRecordBytes, 0xff)});

  for (const Case& c : cases) {
    float values[kNumParams];
    std::fill(std::begin(values), std::end(values), 0.625f);
    EXPECT_FALSE(decodeStateRecord(c.bytes.data(), c.bytes.size(), values)) << c.what;
    for (float v : values) EXPECT_EQ(v, 0.625f) << c.what;
  }
  float values[kNumParams] = {};
  EXPECT_FALSE(decodeStateRecord(nullptr, kStateRecordBytes, values));
}

}  // namespace
}  // namespace gyrelle::common
