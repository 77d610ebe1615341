/*
 * Turns the VST 3 parameter ids into list slots and effect indices, and dresses each parameter for
 * the host: its info, its text both ways and its plain-value conversions. It does this with
 * stateless free functions over the engine's parameter table and the factory presets. Ids below
 * kNumParams are effect indices as they stand, Motion Mode and Cycle Length ids map to their own
 * indices, and the bypass and program take the two slots after the effect's. The program's
 * normalized 0..1 range is cut into presetCount equal bands, one per preset.
 */
#include "formats/vst3/ParameterList.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/FactoryPresets.h"
#include "engine/ParameterTable.h"
#include "formats/common/HostParameters.h"
#include "formats/vst3/Utf16.h"

namespace gyrelle::vst3 {

namespace {

// parameterSlot and parameterIdAt must stay each other's inverse for these two slots, or the
// controller's values would land on the wrong id.
constexpr int32_t kBypassSlot = common::kBypassIndex;
constexpr int32_t kProgramSlot = common::kBypassIndex + 1;

// NaN falls through both comparisons unchanged, so callers reject NaN before clamping.
double clampUnit(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// A preset's name, blanks around and letters in any case.
bool sameText(const char* a, const char* b) {
  while (*a == ' ') ++a;
  // Only the typed text `a` is trimmed; the comparison runs over the preset name `b`, folding only
  // ASCII A-Z, so "  warm " matches "Warm". A text that ends early fails at its terminator instead
  // of reading past it.
  for (; *b != 0; ++a, ++b) {
    const char x = (*a >= 'A' && *a <= 'Z') ? char(*a - 'A' + 'a') : *a;
    const char y = (*b >= 'A' && *b <= 'Z') ? char(*b - 'A' + 'a') : *b;
    if (x != y) return false;
  }
  while (*a == ' ') ++a;
  return *a == 0;
}

}  // namespace

// An id below kNumParams is its own index; any id with no mapping gives -1.
int32_t effectIndexOf(ParamID id) {
  if (id < ParamID(kNumParams)) return int32_t(id);
  if (id == kMotionModeId) return kMotionMode;
  if (id == kCycleLengthId) return kCycleLength;
  return -1;
}

int32_t parameterSlot(ParamID id) {
  if (id == kBypassId) return kBypassSlot;
  if (id == kProgramId) return kProgramSlot;
  return effectIndexOf(id);
}

// Any other slot passes through as its own id; an invalid slot is not caught here.
ParamID parameterIdAt(int32_t slot) {
  if (slot == kBypassSlot) return kBypassId;
  if (slot == kProgramSlot) return kProgramId;
  if (slot == kMotionMode) return kMotionModeId;
  if (slot == kCycleLength) return kCycleLengthId;
  return ParamID(slot);
}

bool describeParameter(int32_t slot, ParameterInfo& info) {
  if (slot < 0 || slot >= kParameterCount) return false;
  // Zeroing leaves the fields each branch skips empty, such as the units of the bypass and the
  // program, and a default of 0 (the first preset) for the program.
  std::memset(&info, 0, sizeof info);
  info.id = parameterIdAt(slot);
  info.unitId = kRootUnitId;
  if (slot == kBypassSlot) {
    const gyrelle::ParameterInfo& bypass = common::kBypassParameter;
    copyUtf16(bypass.name, info.title, 128);
    copyUtf16(bypass.name, info.shortTitle, 128);
    info.stepCount = bypass.stepCount;
    info.defaultNormalizedValue = bypass.defaultValue;
    info.flags = kCanAutomate | kIsBypass;
    return true;
  }
  if (slot == kProgramSlot) {
    copyUtf16("Preset", info.title, 128);
    copyUtf16("Preset", info.shortTitle, 128);
    // One step per gap between presets: five presets give four steps. The program is not flagged
    // as automatable.
    info.stepCount = presetCount() - 1;
    info.flags = kIsProgramChange | kIsList;
    return true;
  }
  // Only effect slots reach here, because the bypass and program slots returned above.
  const gyrelle::ParameterInfo& row = *parameterInfo(slot);
  copyUtf16(row.name, info.title, 128);
  copyUtf16(row.name, info.shortTitle, 128);
  copyUtf16(row.unitText, info.units, 128);
  info.stepCount = row.stepCount;
  info.defaultNormalizedValue = row.defaultValue;
  // Stepped parameters are lists: hosts offer their values by name.
  info.flags = kCanAutomate | (row.stepCount > 0 ? kIsList : 0);
  return true;
}

double defaultNormalized(ParamID id) {
  const int32_t index = effectIndexOf(id);
  // Any id that is not an effect parameter gets 0.0 here.
  return index >= 0 ? double(parameterInfo(index)->defaultValue) : 0.0;
}

bool parameterText(ParamID id, double normalized, char* text, size_t bytes) {
  if (text == nullptr || bytes == 0 || std::isnan(normalized) || parameterSlot(id) < 0) return false;
  const double v = clampUnit(normalized);
  if (id == kProgramId) {
    std::snprintf(text, bytes, "%s", presetName(presetForValue(v)));
  } else {
    // The unit is the host's to show, from the parameter's units.
    char value[kParameterTextBytes] = {};
    common::displayText(parameterSlot(id), float(v), value, false);
    std::snprintf(text, bytes, "%s", value);
  }
  return true;
}

bool parameterFromText(ParamID id, const char* text, double& normalized) {
  if (text == nullptr || parameterSlot(id) < 0) return false;
  if (id == kProgramId) {
    for (int32_t p = 0; p < presetCount(); ++p) {
      if (sameText(text, presetName(p))) {
        // Preset p becomes p/(count-1), which presetForValue maps back to p: with five presets,
        // p=2 gives 0.5 and floor(0.5*5) is 2.
        normalized = presetCount() > 1 ? double(p) / (presetCount() - 1) : 0.0;
        return true;
      }
    }
    return false;
  }
  float value = 0.0f;
  // The shared text parser's result is already normalized, so it is passed on as it stands.
  if (!common::valueFromText(parameterSlot(id), text, value)) return false;
  normalized = value;
  return true;
}

double normalizedToPlain(ParamID id, double normalized) {
  if (parameterSlot(id) < 0 || std::isnan(normalized)) return 0.0;
  const double v = clampUnit(normalized);
  // The bypass is on from 0.5 up.
  if (id == kBypassId) return v >= 0.5 ? 1.0 : 0.0;
  if (id == kProgramId) return presetForValue(v);
  return plainFromValue(effectIndexOf(id), float(v));
}

double plainToNormalized(ParamID id, double plain) {
  if (parameterSlot(id) < 0 || std::isnan(plain)) return 0.0;
  if (id == kBypassId) return plain >= 0.5 ? 1.0 : 0.0;
  // The plain value is a preset number, rounded, then divided by count-1 and clamped: with five
  // presets, 2.4 gives 2/4 = 0.5 and 9 gives 1.0.
  if (id == kProgramId) return presetCount() > 1 ? clampUnit(std::round(plain) / (presetCount() - 1)) : 0.0;
  // Far beyond a float's range is still the nearest end.
  const double bounded = plain > 1e30 ? 1e30 : (plain < -1e30 ? -1e30 : plain);
  return valueFromPlain(effectIndexOf(id), float(bounded));
}

int32_t presetCount() { return kFactoryPresetCount; }

const char* presetName(int32_t preset) {
  return preset >= 0 && preset < kFactoryPresetCount ? kFactoryPresets[preset].name : nullptr;
}

bool presetValues(int32_t preset, float (&values)[kNumParams]) {
  if (preset < 0 || preset >= kFactoryPresetCount) return false;
  return factoryPresetValues(kFactoryPresets[preset], values);
}

// floor(v*count) picks the band, and 1.0 is pulled back onto the last preset: with five presets,
// 0.39 gives 1 and 1.0 gives 5, then 4. With one preset or none, every value gives 0.
int32_t presetForValue(double normalized) {
  const int32_t steps = presetCount() - 1;
  if (steps <= 0 || std::isnan(normalized)) return 0;
  const int32_t k = int32_t(std::floor(clampUnit(normalized) * (steps + 1)));
  return k > steps ? steps : k;
}

}  // namespace gyrelle::vst3
