/*
 * Maps between CLAP's parameter ids and the effect's indices, fills the host's parameter
 * descriptions from the shared table, and converts values and texts. The bypass is handled
 * separately throughout, as a 0-or-1 switch at its own id.
 */
#include "formats/clap/ClapParameters.h"

#include <cmath>
#include <cstring>

#include "engine/ParameterTable.h"
#include "formats/common/HostParameters.h"

namespace gyrelle::clap {

namespace {

bool isParameter(int32_t index) { return index >= 0 && index < kNumEffectParams; }

void copyText(char* to, const char* from, size_t capacity) {
  // capacity must be at least 1, and a longer name is cut and always terminated.
  std::strncpy(to, from, capacity - 1);
  to[capacity - 1] = '\0';
}

}  // namespace

int32_t indexForId(ClapId id) {
  // Ids below kNumEffectParams are the index itself, and any other id except kBypassId gives -1.
  if (id < uint32_t(kNumEffectParams)) return int32_t(id);
  return id == kBypassId ? common::kBypassIndex : -1;
}

// Any index outside the effect's range, kBypassIndex included, maps to kBypassId.
ClapId idForIndex(int32_t index) { return isParameter(index) ? ClapId(index) : kBypassId; }

bool describeParameter(uint32_t listIndex, ClapParamInfo& info) {
  if (listIndex >= kParamCount) return false;
  // Zeroing leaves every field not set below empty.
  std::memset(&info, 0, sizeof info);
  const int32_t index = int32_t(listIndex);
  const ParameterInfo& parameter = *common::hostParameter(index);
  info.id = idForIndex(index);
  info.flags = kParamIsAutomatable;
  if (index == common::kBypassIndex) info.flags |= kParamIsBypass;
  if (parameter.style != ParameterStyle::Continuous) info.flags |= kParamIsStepped;
  // The bypass is flagged as a stepped bypass but never as an enum.
  if (parameter.style == ParameterStyle::Choice && index != common::kBypassIndex) info.flags |= kParamIsEnum;
  copyText(info.name, parameter.name, sizeof info.name);
  info.minValue = double(parameter.minimum);
  info.maxValue = double(parameter.maximum);
  // The table's default is a processor value, so it is converted like any other value.
  info.defaultValue = clapFromProcessor(index, parameter.defaultValue);
  return true;
}

double clapFromProcessor(int32_t index, float value) {
  // Values from 0.5 up mean bypassed, so 0.49 gives 0 and 0.5 gives 1.
  if (index == common::kBypassIndex) return value >= 0.5f ? 1.0 : 0.0;
  return double(plainFromValue(index, value));
}

float processorFromClap(int32_t index, double value) {
  if (std::isnan(value)) return NAN;
  if (index == common::kBypassIndex) return value >= 0.5 ? 1.0f : 0.0f;
  // Far beyond the range, a double may not fit a float: the range's end does the same.
  const ParameterInfo* parameter = parameterInfo(index);
  if (parameter == nullptr) return NAN;
  // Clamping happens before the float cast, so a double such as 1e300 becomes the range's maximum
  // instead of overflowing the float.
  const double plain = std::fmin(std::fmax(value, double(parameter->minimum)), double(parameter->maximum));
  return valueFromPlain(index, float(plain));
}

bool clapValueText(int32_t index, double value, char* text, uint32_t capacity) {
  if (text == nullptr || capacity == 0 || common::hostParameter(index) == nullptr || std::isnan(value)) return false;
  char shown[kParameterTextBytes];
  common::displayText(index, processorFromClap(index, value), shown, true);
  // Text that does not fit in capacity with its terminator is refused rather than cut.
  if (std::strlen(shown) + 1 > capacity) return false;
  std::strcpy(text, shown);
  return true;
}

bool clapValueFromText(int32_t index, const char* text, double& value) {
  float parsed = 0.0f;
  if (!common::valueFromText(index, text, parsed)) return false;
  value = clapFromProcessor(index, parsed);
  return true;
}

}  // namespace gyrelle::clap
