// The texts a VST 3 or a CLAP host lists for the parameters, written out by
// hand: the same text for the same value in both formats, in the panel's
// units (a VST 3 host shows the unit from the parameter's units, a CLAP
// host gets it in the text). Index 9 is the bypass.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ParameterTable.h"

namespace gyrelle::testing {

struct DisplayCase {
  int32_t index;
  float value;         // 0..1
  const char* number;  // the text without its unit
  const char* unit;    // "" for none
};

inline std::vector<DisplayCase> displayCases() {
  return {
      {kRenderLevel, 0.0f, "1 (fastest)", ""},
      {kRenderLevel, 0.25f, "2", ""},  // overlap 4, whatever the VST 2 text's own steps say
      {kRenderLevel, 0.6f, "3", ""},
      {kRenderLevel, 1.0f, "4 (best)", ""},
      {kNumGrooves, 0.25f, "4", ""},
      {kNumGrooves, 1.0f, "10", ""},
      {kRange, 0.5f, "24", "st"},
      {kRange, 0.3f, "14.4", "st"},
      {kSpeed, 0.7f, "0.297", "Hz"},
      {kSpeed, valueFromPlain(kSpeed, -15.0f), "-15", "Hz"},
      {kSpeed, 0.0f, "-20", "Hz"},
      {kPitchBias, 0.5f, "0", ""},
      {kVolumeBias, 0.25f, "-0.5", ""},
      {kLoudestPitch, 0.5f, "50", "%"},
      {kDryOutLvl, 0.0f, "-oo", "dB"},
      {kDryOutLvl, 0.5f, "-4.437", "dB"},
      {kWetOutLvl, 1.0f / 1.2f, "0", "dB"},  // the default, a hair below unity
      {kWetOutLvl, 1.0f, "1.584", "dB"},
      {kNumParams, 0.0f, "Off", ""},
      {kNumParams, 1.0f, "On", ""},
  };
}

// Typed texts each format reads as the bypass's values, letters in any case.
inline std::vector<std::pair<const char*, double>> bypassTypings() {
  return {{"On", 1.0}, {"on", 1.0}, {" ON ", 1.0}, {"1", 1.0}, {"Off", 0.0}, {"off", 0.0}, {"OFF", 0.0}, {"0", 0.0}};
}

}  // namespace gyrelle::testing
