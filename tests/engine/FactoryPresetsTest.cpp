// The factory presets: each names every parameter once, by symbol, with a
// value within its range, and reaches the engine as the value it means.
#include "engine/FactoryPresets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/ParameterTable.h"

namespace gyrelle {
namespace {

TEST(FactoryPresets, EachSetsEveryParameterOnceWithinItsRange) {
  std::set<std::string> names;
  std::set<std::string> slugs;
  for (const FactoryPreset& preset : kFactoryPresets) {
    SCOPED_TRACE(preset.name);
    EXPECT_TRUE(names.insert(preset.name).second);
    EXPECT_TRUE(slugs.insert(preset.slug).second);
    // strspn counts the leading characters drawn from the set, so it equals strlen only when every
    // character of the slug is a lowercase letter or a hyphen.
    EXPECT_EQ(std::strspn(preset.slug, "abcdefghijklmnopqrstuvwxyz-"), std::strlen(preset.slug));
    EXPECT_GT(std::strlen(preset.description), 10u);
    for (int32_t i = 0; i < kNumParams; ++i) {
      const PresetSetting& setting = preset.settings[i];
      // Settings must be stored in parameter-index order; ASSERT ends the test at the first one
      // out of place.
      ASSERT_EQ(parameterIndexForSymbol(setting.symbol), i) << setting.symbol;
      const ParameterInfo& p = kParameterTable[i];
      EXPECT_GE(setting.plain, p.minimum) << p.symbol;
      EXPECT_LE(setting.plain, p.maximum) << p.symbol;
    }
    float values[kNumParams];
    ASSERT_TRUE(factoryPresetValues(preset, values));
    for (int32_t i = 0; i < kNumParams; ++i) {
      // A round trip: factoryPresetValues gives normalized values, and plainFromValue must turn
      // each back into the preset's plain setting within 1e-4.
      EXPECT_NEAR(plainFromValue(i, values[i]), preset.settings[i].plain, 1e-4f) << kParameterTable[i].symbol;
    }
  }
  // With the uniqueness checks above, this confirms the loop saw kFactoryPresetCount distinct
  // names.
  EXPECT_EQ(names.size(), size_t(kFactoryPresetCount));
}

TEST(FactoryPresets, EndlessRiseIsTheDefaultSoundRisingAtAThirdOfAHertz) {
  const FactoryPreset& rise = kFactoryPresets[0];
  EXPECT_STREQ(rise.name, "Endless Rise");
  float values[kNumParams];
  ASSERT_TRUE(factoryPresetValues(rise, values));
  EXPECT_FLOAT_EQ(values[kRenderLevel], 0.35f);  // the menu's second entry
  // The stored 0.35 and the table's default must choose the same overlap, even if the two values
  // are not equal.
  EXPECT_EQ(overlapForRenderLevel(values[kRenderLevel]), overlapForRenderLevel(kParameterTable[kRenderLevel].defaultValue));
  EXPECT_EQ(values[kNumGrooves], 0.25f);
  EXPECT_EQ(values[kRange], 0.5f);
  EXPECT_NEAR(speedHz(values[kSpeed]), 0.3f, 1e-5f);
  EXPECT_EQ(values[kDryOutLvl], 0.0f);
  EXPECT_EQ(values[kWetOutLvl], kParameterTable[kWetOutLvl].defaultValue);
}

TEST(FactoryPresets, ASettingWithAnUnknownSymbolIsReportedAndTheRestStillApplies) {
  FactoryPreset odd = kFactoryPresets[3];
  odd.settings[2].symbol = "no_such_parameter";
  float values[kNumParams];
  // One unknown symbol makes the call return false; that slot gets the table's default while the
  // other settings, such as this preset's 4 Hz Speed, still apply.
  EXPECT_FALSE(factoryPresetValues(odd, values));
  EXPECT_EQ(values[kRange], kParameterTable[kRange].defaultValue);
  EXPECT_NEAR(speedHz(values[kSpeed]), 4.0f, 1e-4f);
}

}  // namespace
}  // namespace gyrelle
