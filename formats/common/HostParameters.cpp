/*
 * Adds the bypass row to the engine's table and turns a value in 0..1 into the text a host lists.
 * hostParameter picks the row. displayText passes the value through the row's law, clamps the
 * result into the row's range, and writes a choice entry, "-oo" or a rounded number. valueFromText
 * hands typed text to the table's parser for that same row.
 */
#include "formats/common/HostParameters.h"

#include <cmath>
#include <cstring>

#include "engine/ParameterText.h"

namespace gyrelle::common {

namespace {

constexpr const char* kBypassEntries[] = {"Off", "On"};

// Any value from 0.5 up counts as On, so this law only gives the end points 0 or 1; the row below
// uses it in both of its law slots.
float bypassLaw(float value) { return value >= 0.5f ? 1.0f : 0.0f; }
void bypassText(float value, char* text) { std::strcpy(text, kBypassEntries[value >= 0.5f ? 1 : 0]); }

// A plain value rounded to three decimals, trailing zeros dropped; no "-0".
void roundedText(float plain, char* text) {
  // The clamp keeps the scaled value inside int64_t and its negation inside range. Rounding
  // happens before the sign is read: -0.0004 scales to -0.4 and rounds to 0, so no "-" is written.
  constexpr double kLargest = 1e12;  // far beyond every range, and exact in an integer
  const double scaled = std::round(std::fmin(std::fmax(double(plain), -kLargest), kLargest) * 1000.0);
  const int64_t milli = int64_t(scaled);
  const uint64_t magnitude = uint64_t(milli < 0 ? -milli : milli);
  char* out = text;
  if (milli < 0) *out++ = '-';
  integerText(int64_t(magnitude / 1000), out);
  out += std::strlen(out);
  const uint64_t decimals = magnitude % 1000;
  if (decimals != 0) {
    *out++ = '.';
    // Digits are written from tenths down, and the loop stops as soon as the remainder is 0. For
    // 0.297, milli 297 gives '2', '9', '7'. For 0.05, milli 50 gives '0', then '5', then stops:
    // ".05".
    for (uint64_t place = 100, rest = decimals; rest != 0; place /= 10) {
      *out++ = char('0' + rest / place);
      rest %= place;
    }
  }
  *out = '\0';
}

}  // namespace

const ParameterInfo kBypassParameter = {
    kBypassIndex, "Bypass", "", "bypass", "Passes the input through, delayed by the effect's latency.", "",
    ParameterUnit::None, ParameterStyle::Choice, 0.0f, 1.0f, 1, kBypassEntries, 0.0f, PanelNumber::None,
    bypassLaw, bypassLaw, bypassText};

const ParameterInfo* hostParameter(int32_t index) {
  return index == kBypassIndex ? &kBypassParameter : parameterInfo(index);
}

void displayText(int32_t index, float value, char* text, bool withUnit) {
  text[0] = '\0';
  const ParameterInfo* row = hostParameter(index);
  // An unknown index or NaN leaves the empty text written above.
  if (row == nullptr || std::isnan(value)) return;
  float plain = row->law(clampParameter(value));
  plain = plain < row->minimum ? row->minimum : (plain > row->maximum ? row->maximum : plain);
  if (row->style == ParameterStyle::Choice) {
    // The entry is the clamped plain value minus the minimum, truncated: the bypass's plain 1
    // picks "On".
    std::strcpy(text, row->choices[int32_t(plain - row->minimum)]);
  } else if (row->unit == ParameterUnit::Decibels && plain <= kSilentDecibels) {
    std::strcpy(text, "-oo");
  } else {
    roundedText(plain, text);
  }
  if (withUnit && row->unitText[0] != '\0') {
    std::strcat(text, " ");
    std::strcat(text, row->unitText);
  }
}

bool valueFromText(int32_t index, const char* text, float& value) {
  const ParameterInfo* row = hostParameter(index);
  // The parser is only reached with a real row; otherwise false, and `value` is not touched.
  return row != nullptr && parameterFromText(*row, text, value);
}

}  // namespace gyrelle::common
