/*
 * Holds the factory presets and turns one into the nine parameter values. Each preset pairs its
 * texts with settings that name a parameter by symbol and give a plain value. factoryPresetValues
 * resolves each symbol through parameterIndexForSymbol and converts it with valueFromPlain, so the
 * table does not depend on parameter order.
 */
#include "engine/FactoryPresets.h"

#include "engine/ParameterTable.h"

namespace gyrelle {

// Every preset below sets all nine parameters by symbol, so none leans on the defaults
// factoryPresetValues starts from.
const FactoryPreset kFactoryPresets[kFactoryPresetCount] = {
    {"Endless Rise", "endless-rise",
     "The classic: four grooves climbing through two octaves, about once every three seconds.",
     {{"render_level", 2}, {"grooves", 4}, {"range", 24.0f}, {"speed", 0.3f}, {"pitch_bias", 0.0f},
      {"volume_bias", 0.0f}, {"loudest_pitch", 50.0f}, {"dry_level", -90.0f}, {"wet_level", 0.0f}}},
    {"Endless Fall", "endless-fall", "The same cycle turning downwards, a little slower.",
     {{"render_level", 2}, {"grooves", 4}, {"range", 24.0f}, {"speed", -0.2f}, {"pitch_bias", 0.0f},
      {"volume_bias", 0.0f}, {"loudest_pitch", 50.0f}, {"dry_level", -90.0f}, {"wet_level", 0.0f}}},
    {"Slow Drift Pad", "slow-drift-pad",
     "Ten grooves over four octaves at the best render level, rising so slowly that a chord turns into a "
     "shifting pad.",
     {{"render_level", 4}, {"grooves", 10}, {"range", 48.0f}, {"speed", 0.05f}, {"pitch_bias", 0.0f},
      {"volume_bias", 0.4f}, {"loudest_pitch", 50.0f}, {"dry_level", -90.0f}, {"wet_level", 0.0f}}},
    {"Fast Shimmer", "fast-shimmer",
     "Six grooves racing up an octave four times a second, loudest near the top: a bright shimmer over the "
     "dry sound.",
     {{"render_level", 3}, {"grooves", 6}, {"range", 12.0f}, {"speed", 4.0f}, {"pitch_bias", 0.0f},
      {"volume_bias", 0.0f}, {"loudest_pitch", 70.0f}, {"dry_level", -3.0f}, {"wet_level", -3.0f}}},
    {"Gentle Detune", "gentle-detune",
     "Two grooves a semitone apart drifting slowly under the dry signal: a wide, chorus-like thickening.",
     {{"render_level", 3}, {"grooves", 2}, {"range", 1.0f}, {"speed", 0.1f}, {"pitch_bias", 0.0f},
      {"volume_bias", 0.0f}, {"loudest_pitch", 50.0f}, {"dry_level", 0.0f}, {"wet_level", -6.0f}}},
    {"Low Rumble Descent", "low-rumble-descent",
     "Eight grooves sinking through three octaves, their spacing bent towards the bottom and loudest low down.",
     {{"render_level", 3}, {"grooves", 8}, {"range", 36.0f}, {"speed", -0.5f}, {"pitch_bias", -0.5f},
      {"volume_bias", 0.0f}, {"loudest_pitch", 30.0f}, {"dry_level", -90.0f}, {"wet_level", 0.0f}}},
};

bool factoryPresetValues(const FactoryPreset& preset, float values[kNumParams]) {
  // Starting from every default means a preset that leaves a parameter out, or names an unknown
  // symbol, still yields all nine values.
  for (int32_t k = 0; k < kNumParams; ++k) values[k] = kParameterTable[k].defaultValue;
  bool known = true;
  for (const PresetSetting& setting : preset.settings) {
    // Presets set the nine; the timeline's parameters stay where the user put them.
    const int32_t index = parameterIndexForSymbol(setting.symbol);
    // Indices 9 and 10 land here too: they count as unknown, so the answer turns false while the
    // remaining settings still apply.
    if (index < 0 || index >= kNumParams) {
      known = false;
      continue;
    }
    // When two settings name the same symbol, the later one wins, since each overwrites
    // values[index].
    values[index] = valueFromPlain(index, setting.plain);
  }
  // True only when every setting named one of the nine.
  return known;
}

}  // namespace gyrelle
