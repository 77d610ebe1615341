#include "formats/vst3/ParameterList.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/ParameterTable.h"
#include "formats/vst3/Utf16.h"

namespace gyrelle::vst3 {

namespace {

constexpr int32_t kBypassSlot = kNumParams;
constexpr int32_t kProgramSlot = kNumParams + 1;

bool isEffectParameter(ParamID id) { return id < ParamID(kNumParams); }

double clampUnit(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// TEMPORARY until the parameter table carries units, laws and presets.
int32_t stepCountOf(int32_t) { return 0; }

}  // namespace

int32_t parameterSlot(ParamID id) {
  if (isEffectParameter(id)) return int32_t(id);
  if (id == kBypassId) return kBypassSlot;
  if (id == kProgramId) return kProgramSlot;
  return -1;
}

ParamID parameterIdAt(int32_t slot) {
  if (slot == kBypassSlot) return kBypassId;
  if (slot == kProgramSlot) return kProgramId;
  return ParamID(slot);
}

bool describeParameter(int32_t slot, ParameterInfo& info) {
  if (slot < 0 || slot >= kParameterCount) return false;
  std::memset(&info, 0, sizeof info);
  info.id = parameterIdAt(slot);
  info.unitId = kRootUnitId;
  if (slot == kBypassSlot) {
    copyUtf16("Bypass", info.title, 128);
    copyUtf16("Bypass", info.shortTitle, 128);
    info.stepCount = 1;
    info.defaultNormalizedValue = 0.0;
    info.flags = kCanAutomate | kIsBypass;
    return true;
  }
  if (slot == kProgramSlot) {
    copyUtf16("Preset", info.title, 128);
    copyUtf16("Preset", info.shortTitle, 128);
    info.stepCount = presetCount() > 1 ? presetCount() - 1 : 0;
    info.defaultNormalizedValue = 0.0;
    info.flags = kIsProgramChange | kIsList;
    return true;
  }
  const gyrelle::ParameterInfo* facts = parameterInfo(slot);
  copyUtf16(facts->name, info.title, 128);
  copyUtf16(facts->name, info.shortTitle, 128);
  copyUtf16(facts->label, info.units, 128);
  info.stepCount = stepCountOf(slot);
  info.defaultNormalizedValue = facts->defaultValue;
  info.flags = kCanAutomate;
  return true;
}

double defaultNormalized(ParamID id) {
  if (isEffectParameter(id)) return parameterInfo(int32_t(id))->defaultValue;
  return 0.0;
}

bool parameterText(ParamID id, double normalized, char* text, size_t bytes) {
  if (text == nullptr || bytes == 0 || std::isnan(normalized) || parameterSlot(id) < 0) return false;
  const double v = clampUnit(normalized);
  if (id == kBypassId) {
    std::snprintf(text, bytes, "%s", v >= 0.5 ? "On" : "Off");
    return true;
  }
  if (id == kProgramId) {
    std::snprintf(text, bytes, "%s", presetName(presetForValue(v)));
    return true;
  }
  char value[32] = {};
  parameterValueText(int32_t(id), float(v), value);
  std::snprintf(text, bytes, "%s", value);
  return true;
}

bool parameterFromText(ParamID id, const char* text, double& normalized) {
  if (text == nullptr || parameterSlot(id) < 0) return false;
  char* end = nullptr;
  const double number = std::strtod(text, &end);
  if (end == text || !std::isfinite(number)) return false;
  normalized = plainToNormalized(id, number);
  return true;
}

double normalizedToPlain(ParamID id, double normalized) {
  if (parameterSlot(id) < 0 || std::isnan(normalized)) return 0.0;
  const double v = clampUnit(normalized);
  if (id == kProgramId) return presetForValue(v);
  return v;
}

double plainToNormalized(ParamID id, double plain) {
  if (parameterSlot(id) < 0 || std::isnan(plain)) return 0.0;
  if (id == kProgramId) return presetCount() > 1 ? clampUnit(plain / (presetCount() - 1)) : 0.0;
  return clampUnit(plain);
}

int32_t presetCount() { return 1; }

const char* presetName(int32_t preset) { return preset == 0 ? "Default" : nullptr; }

bool presetValues(int32_t preset, float (&values)[kNumParams]) {
  if (preset != 0) return false;
  for (int32_t k = 0; k < kNumParams; ++k) values[k] = parameterInfo(k)->defaultValue;
  return true;
}

int32_t presetForValue(double normalized) {
  const int32_t steps = presetCount() - 1;
  if (steps <= 0 || std::isnan(normalized)) return 0;
  const double v = clampUnit(normalized);
  const int32_t k = int32_t(std::floor(v * (steps + 1)));
  return k > steps ? steps : k;
}

}  // namespace gyrelle::vst3
