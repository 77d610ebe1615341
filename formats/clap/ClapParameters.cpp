#include "formats/clap/ClapParameters.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/ParameterTable.h"
#include "formats/common/ParameterChanges.h"

namespace gyrelle::clap {

namespace {

constexpr char kBypassName[] = "Bypass";

bool isParameter(int32_t index) { return index >= 0 && index < kNumParams; }

void copyText(char* to, const char* from, size_t capacity) {
  std::strncpy(to, from, capacity - 1);
  to[capacity - 1] = '\0';
}

// The text without the padding of the fixed-width VST 2 texts.
const char* trimmed(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
  while (*text == ' ') ++text;
  return text;
}

// The number at the start of a text ("-oo" and "-inf" are minus infinity);
// what follows it (a unit) is ignored.
bool readNumber(const char* text, double& number) {
  while (*text == ' ') ++text;
  if (std::strncmp(text, "-oo", 3) == 0 || std::strncmp(text, "-inf", 4) == 0) {
    number = -INFINITY;
    return true;
  }
  if (*text == '+') ++text;
  const std::from_chars_result result = std::from_chars(text, text + std::strlen(text), number);
  return result.ec == std::errc() && !std::isnan(number);
}

// Numbers in the order texts show them: "-0" comes just before "0".
double ordered(double number) { return number == 0.0 && std::signbit(number) ? -1e-300 : number; }

// The number a parameter's text shows for processor value `value`.
double shownNumber(int32_t index, float value) {
  char raw[64] = {};
  parameterValueText(index, value, raw);
  double number = 0.0;
  return readNumber(raw, number) ? ordered(number) : -INFINITY;
}

}  // namespace

int32_t indexForId(ClapId id) {
  if (id < uint32_t(kNumParams)) return int32_t(id);
  return id == kBypassId ? common::kBypassIndex : -1;
}

ClapId idForIndex(int32_t index) { return isParameter(index) ? ClapId(index) : kBypassId; }

bool describeParameter(uint32_t listIndex, ClapParamInfo& info) {
  if (listIndex >= kParamCount) return false;
  std::memset(&info, 0, sizeof info);
  const int32_t index = int32_t(listIndex);
  if (index == common::kBypassIndex) {
    info.id = kBypassId;
    info.flags = kParamIsBypass | kParamIsStepped | kParamIsAutomatable;
    copyText(info.name, kBypassName, sizeof info.name);
    info.minValue = 0.0;
    info.maxValue = 1.0;
    info.defaultValue = 0.0;
    return true;
  }
  const ParameterInfo* parameter = parameterInfo(index);
  info.id = ClapId(index);
  info.flags = kParamIsAutomatable;
  copyText(info.name, parameter->name, sizeof info.name);
  info.minValue = 0.0;
  info.maxValue = 1.0;
  info.defaultValue = parameter->defaultValue;
  return true;
}

double clapFromProcessor(int32_t index, float value) {
  if (index == common::kBypassIndex) return value >= 0.5f ? 1.0 : 0.0;
  return double(clampParameter(value));
}

float processorFromClap(int32_t index, double value) {
  if (std::isnan(value)) return NAN;
  if (index == common::kBypassIndex) return value >= 0.5 ? 1.0f : 0.0f;
  return clampParameter(float(value));
}

bool clapValueText(int32_t index, double value, char* text, uint32_t capacity) {
  if (text == nullptr || capacity == 0) return false;
  if (index == common::kBypassIndex) {
    copyText(text, value >= 0.5 ? "On" : "Off", capacity);
    return true;
  }
  if (!isParameter(index) || std::isnan(value)) return false;
  char raw[64] = {};
  parameterValueText(index, processorFromClap(index, value), raw);
  char full[96];
  const char* unit = parameterInfo(index)->label;
  std::strcpy(full, trimmed(raw));
  if (unit[0] != '\0') {
    std::strcat(full, " ");
    std::strcat(full, unit);
  }
  if (std::strlen(full) + 1 > capacity) return false;
  std::strcpy(text, full);
  return true;
}

bool clapValueFromText(int32_t index, const char* text, double& value) {
  if (text == nullptr || (index != common::kBypassIndex && !isParameter(index))) return false;
  while (*text == ' ') ++text;
  if (index == common::kBypassIndex) {
    if (std::strcmp(text, "On") == 0 || std::strcmp(text, "on") == 0) value = 1.0;
    else if (std::strcmp(text, "Off") == 0 || std::strcmp(text, "off") == 0) value = 0.0;
    else return false;
    return true;
  }
  double wanted = 0.0;
  if (!readNumber(text, wanted)) return false;
  wanted = ordered(wanted);
  // Every parameter's text grows with its value: the lowest value whose
  // text reads at least the number typed.
  float low = 0.0f, high = 1.0f;
  if (shownNumber(index, high) < wanted) {
    low = high;
  } else {
    for (int step = 0; step < 40 && high - low > 0.0f; ++step) {
      const float middle = low + 0.5f * (high - low);
      if (middle <= low || middle >= high) break;
      (shownNumber(index, middle) >= wanted ? high : low) = middle;
    }
    if (shownNumber(index, low) < wanted) low = high;
  }
  value = clapFromProcessor(index, low);
  return true;
}

}  // namespace gyrelle::clap
