#include "formats/clap/ClapParameters.h"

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

// The text without the padding of the fixed-width host texts.
const char* trimmed(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
  while (*text == ' ') ++text;
  return text;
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
  const ParameterInfo& parameter = *parameterInfo(index);
  info.id = ClapId(index);
  info.flags = kParamIsAutomatable;
  if (parameter.style != ParameterStyle::Continuous) info.flags |= kParamIsStepped;
  if (parameter.style == ParameterStyle::Choice) info.flags |= kParamIsEnum;
  copyText(info.name, parameter.name, sizeof info.name);
  info.minValue = double(parameter.minimum);
  info.maxValue = double(parameter.maximum);
  info.defaultValue = double(plainFromValue(index, parameter.defaultValue));
  return true;
}

double clapFromProcessor(int32_t index, float value) {
  if (index == common::kBypassIndex) return value >= 0.5f ? 1.0 : 0.0;
  return double(plainFromValue(index, value));
}

float processorFromClap(int32_t index, double value) {
  if (std::isnan(value)) return NAN;
  if (index == common::kBypassIndex) return value >= 0.5 ? 1.0f : 0.0f;
  // Far beyond the range, a double may not fit a float: the range's end does the same.
  const ParameterInfo* parameter = parameterInfo(index);
  if (parameter == nullptr) return NAN;
  const double plain = std::fmin(std::fmax(value, double(parameter->minimum)), double(parameter->maximum));
  return valueFromPlain(index, float(plain));
}

bool clapValueText(int32_t index, double value, char* text, uint32_t capacity) {
  if (text == nullptr || capacity == 0) return false;
  if (index == common::kBypassIndex) {
    const char* word = value >= 0.5 ? "On" : "Off";
    if (std::strlen(word) + 1 > capacity) return false;
    std::strcpy(text, word);
    return true;
  }
  if (!isParameter(index) || std::isnan(value)) return false;
  char raw[kParameterTextBytes] = {};
  parameterValueText(index, processorFromClap(index, value), raw);
  char full[2 * kParameterTextBytes];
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
  if (text == nullptr) return false;
  if (index == common::kBypassIndex) {
    while (*text == ' ') ++text;
    if (std::strcmp(text, "On") == 0 || std::strcmp(text, "on") == 0) {
      value = 1.0;
    } else if (std::strcmp(text, "Off") == 0 || std::strcmp(text, "off") == 0) {
      value = 0.0;
    } else {
      return false;
    }
    return true;
  }
  float parsed = 0.0f;
  if (!isParameter(index) || !parameterFromText(index, text, parsed)) return false;
  // The plain value whose way back to the processor reads as the text did:
  // the two laws meet only within a float's last bits, and the texts are
  // truncated, so the nearest plain values are tried in turn.
  char wanted[kParameterTextBytes] = {};
  parameterValueText(index, parsed, wanted);
  const float plain = plainFromValue(index, parsed);
  for (int32_t step = 0; step < 16; ++step) {
    float candidate = plain;
    for (int32_t k = 0; k < step / 2 + step % 2; ++k) {
      candidate = std::nextafter(candidate, step % 2 == 1 ? INFINITY : -INFINITY);
    }
    char shown[kParameterTextBytes] = {};
    parameterValueText(index, processorFromClap(index, candidate), shown);
    if (std::strcmp(shown, wanted) == 0) {
      value = double(candidate);
      return true;
    }
  }
  value = double(plain);
  return true;
}

}  // namespace gyrelle::clap
