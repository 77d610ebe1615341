// parameterFromText: the value a text typed into a host names. Written by
// hand rather than with strtod, which reads the host's locale and would take
// "0,5" for 0 in some and for 0.5 in others.
#include <cmath>
#include <cstring>

#include "engine/ParameterTable.h"

namespace gyrelle {

namespace {

// Longer texts are not numbers anyone typed.
constexpr size_t kLongestText = 256;
// How many single-precision steps either side of the inverse law's answer
// are tried for one whose host text reads the number typed.
constexpr int kSearchSteps = 64;
// What a level reads as when it is silent.
constexpr const char* kSilenceWords[] = {"-oo", "-inf", "off"};

// A piece of the caller's text, [begin, end).
struct Span {
  const char* begin;
  const char* end;
  size_t size() const { return static_cast<size_t>(end - begin); }
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

Span trimmed(Span s) {
  while (s.begin < s.end && isBlank(*s.begin)) ++s.begin;
  while (s.end > s.begin && isBlank(s.end[-1])) --s.end;
  return s;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `s` is `word`, letters in any case.
bool sameWord(Span s, const char* word) {
  const size_t n = std::strlen(word);
  if (s.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (lower(s.begin[i]) != lower(word[i])) return false;
  }
  return true;
}

// `s` without `unit` at its end, if it has it there.
Span withoutUnit(Span s, const char* unit) {
  const size_t n = std::strlen(unit);
  if (n == 0 || s.size() < n || !sameWord(Span{s.end - n, s.end}, unit)) return s;
  return trimmed(Span{s.begin, s.end - n});
}

// A decimal number that fills `s`: a sign, digits, and '.' or ',' before
// any decimals. Digits beyond the 17th change nothing a float can hold.
bool readNumber(Span s, double& number) {
  constexpr uint64_t kFullMantissa = 100000000000000000ull;
  const char* p = s.begin;
  const bool negative = p < s.end && *p == '-';
  if (p < s.end && (*p == '-' || *p == '+')) ++p;
  uint64_t mantissa = 0;
  int32_t decimals = 0;  // number = mantissa / 10^decimals
  bool anyDigit = false;
  bool afterPoint = false;
  for (; p < s.end; ++p) {
    if (*p == '.' || *p == ',') {
      if (afterPoint) return false;
      afterPoint = true;
      continue;
    }
    if (*p < '0' || *p > '9') return false;
    anyDigit = true;
    if (mantissa < kFullMantissa) {
      mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
      if (afterPoint) ++decimals;
    } else if (!afterPoint) {
      --decimals;
    }
  }
  if (!anyDigit) return false;
  double power = 1.0;  // exact up to 10^22, and the division correctly rounded
  for (int32_t i = 0; i < std::abs(decimals); ++i) power *= 10.0;
  const double magnitude = decimals >= 0 ? static_cast<double>(mantissa) / power : static_cast<double>(mantissa) * power;
  number = negative ? -magnitude : magnitude;
  return true;
}

// The host text of `value` reads `number`, the sign of a zero included.
bool reads(const ParameterInfo& p, float value, double number) {
  char text[kParameterTextBytes];
  p.hostText(value, text);
  double shown = 0.0;
  return readNumber(trimmed(Span{text, text + std::strlen(text)}), shown) && shown == number &&
         std::signbit(shown) == std::signbit(number);
}

// The inverse law's value for `plain`, or the nearest value to it whose
// host text reads `number`: the texts truncate, so the exact inverse may
// show one digit less.
float closestReading(const ParameterInfo& p, float plain, double number) {
  const float start = p.inverseLaw(plain);
  if (reads(p, start, number)) return start;
  float up = start;
  float down = start;
  for (int k = 0; k < kSearchSteps; ++k) {
    up = std::nextafter(up, 2.0f);
    if (up <= 1.0f && reads(p, up, number)) return up;
    down = std::nextafter(down, -1.0f);
    if (down >= 0.0f && reads(p, down, number)) return down;
  }
  return start;
}

}  // namespace

bool parameterFromText(int32_t index, const char* text, float& value) {
  const ParameterInfo* p = parameterInfo(index);
  return p != nullptr && parameterFromText(*p, text, value);
}

bool parameterFromText(const ParameterInfo& row, const char* text, float& value) {
  const ParameterInfo* p = &row;
  if (text == nullptr) return false;
  const size_t length = strnlen(text, kLongestText);
  if (length == kLongestText) return false;
  const Span typed = withoutUnit(withoutUnit(trimmed(Span{text, text + length}), p->unitText), p->label);

  if (p->style == ParameterStyle::Choice) {
    for (int32_t i = 0; i <= p->stepCount; ++i) {
      if (sameWord(typed, p->choices[i])) {
        value = p->inverseLaw(p->minimum + static_cast<float>(i));
        return true;
      }
    }
  }
  if (p->unit == ParameterUnit::Decibels) {
    for (const char* silence : kSilenceWords) {
      if (sameWord(typed, silence)) {
        value = 0.0f;
        return true;
      }
    }
  }
  double number = 0.0;
  if (!readNumber(typed, number)) return false;
  const double plain = number < p->minimum ? p->minimum : (number > p->maximum ? p->maximum : number);
  value = closestReading(*p, static_cast<float>(plain), number);
  return true;
}

}  // namespace gyrelle
