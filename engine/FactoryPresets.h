// The factory presets: each a name, a stable slug and a setting for every
// parameter, written by symbol in the panel's units. Every format offers
// them (LV2 through its generated Turtle); the parameter table's inverse
// laws turn them into values.
//
// Threads: constant data and pure functions, any thread; nothing allocates.
#pragma once

#include <cstdint>

#include "engine/EngineConstants.h"

namespace gyrelle {

struct PresetSetting {
  const char* symbol;  // a parameter's symbol (ParameterInfo::symbol)
  float plain;         // in the panel's units (plainFromValue's)
};

struct FactoryPreset {
  const char* name;         // "Endless Rise"
  const char* slug;         // "endless-rise": stable, part of identifiers such as LV2's preset URIs
  const char* description;  // one sentence
  PresetSetting settings[kNumParams];  // every parameter once, in index order
};

constexpr int32_t kFactoryPresetCount = 6;
extern const FactoryPreset kFactoryPresets[kFactoryPresetCount];

// The preset's values (0..1) of the nine parameters, in index order. A
// parameter the preset does not name keeps its default; false if a setting
// names none of the nine.
bool factoryPresetValues(const FactoryPreset& preset, float values[kNumParams]);

}  // namespace gyrelle
