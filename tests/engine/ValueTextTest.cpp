// The eight-character value texts.
#include "engine/ValueText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/engine/TextOf.h"

using namespace gyrelle::valuetext;

namespace {

// Each helper passes kTextWidth + 1 to textOf, one more than the text width, and returns the
// result as a std::string, so a case compares with EXPECT_EQ against a plain literal.
std::string floatText(float v) { return gyrelle::testing::textOf<kTextWidth + 1>(formatFloat, v); }
std::string decibelText(float v) { return gyrelle::testing::textOf<kTextWidth + 1>(formatDecibels, v); }
std::string integerText(int32_t v) { return gyrelle::testing::textOf<kTextWidth + 1>(formatInteger, v); }

// Floats keep as many decimals as eight characters hold: 123.456 gives "123.4560". Negative zero
// loses its sign. 0.999999f is stored just below 0.999999, and its digits are cut rather than
// rounded, so it reads "0.999998". A value that needs more than eight characters with no decimals
// at all, such as 100000000 or -10000000, reads " Huge!  ".
TEST(ValueText, FloatTexts) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0.000000"},      {1.5f, "1.500000"},       {-0.5f, "-0.50000"},   {123.456f, "123.4560"},
      {9999999.0f, "9999999."}, {100000000.0f, " Huge!  "}, {-10000000.0f, " Huge!  "}, {-0.0f, "0.000000"},
      {0.999999f, "0.999998"}, {-9999999.0f, "-9999999"}, {12345678.0f, "12345678"}, {-1234567.0f, "-1234567"},
      {98765432.0f, "98765432"},
  };
  // Streaming the value names the failing case in the report.
  for (const auto& [value, text] : cases) EXPECT_EQ(floatText(value), text) << value;
  EXPECT_EQ(floatText(std::numeric_limits<float>::infinity()), " Huge!  ");
  EXPECT_EQ(floatText(-std::numeric_limits<float>::infinity()), " Huge!  ");
  // NaN has no fixed text here; only its width is held to eight.
  EXPECT_EQ(floatText(std::numeric_limits<float>::quiet_NaN()).size(), 8u);
}

// The decibel value is 20 * log10(v), cut to eight characters: 0.5 gives -6.0206..., shown as
// "-6.02059". Zero, negative zero, negatives and NaN all read "  -oo   ".
TEST(ValueText, DecibelTexts) {
  const std::pair<float, const char*> cases[] = {
      {1.0f, "0.000000"},  {0.5f, "-6.02059"},  {1.2f, "1.583625"}, {2.0f, "6.020599"},
      {0.000001f, "-120.000"}, {0.0f, "  -oo   "}, {-0.0f, "  -oo   "}, {-1.0f, "  -oo   "},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(decibelText(value), text) << value;
  EXPECT_EQ(decibelText(std::numeric_limits<float>::quiet_NaN()), "  -oo   ");
}

// A negative integer that is too long keeps its first eight characters (-12345678 gives
// "-1234567"), while a positive one past 99999999 reads " Huge!  ".
TEST(ValueText, IntegerTexts) {
  const std::pair<int32_t, const char*> cases[] = {
      {5, "      5"},  {-1234567, "-1234567"}, {99999999, "99999999"},
      {100000000, " Huge!  "}, {-12345678, "-1234567"}, {INT32_MIN, "-2147483"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(integerText(value), text) << value;
}

}  // namespace
