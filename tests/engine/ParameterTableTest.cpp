// The parameter table against what hosts, sessions and the panel have always
// seen: every row, both laws and their round trip, the host texts where they
// disagree with the engine on purpose, and the parsing of typed texts. This is
// the one place that lists the nine parameters case by case.
#include "engine/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace gyrelle {
namespace {

// The expected columns of one parameter. defaultPlain is the plain value the default lands on,
// compared within 1e-6, and defaultText is the host text at the default, compared exactly.
struct Row {
  const char* name;
  const char* label;
  const char* symbol;
  const char* unitText;
  ParameterUnit unit;
  ParameterStyle style;
  float minimum;
  float maximum;
  int32_t stepCount;
  float defaultValue;
  float defaultPlain;
  const char* defaultText;
  PanelNumber panelNumber;
};

using S = ParameterStyle;
using U = ParameterUnit;
using N = PanelNumber;

// Rows are in index order because the test pairs kRows[i] with kParameterTable[i]. The discrete
// defaults trace as minimum + value × stepCount, landing on a step: Num Grooves gives 2 + 0.25 × 8
// = 4, Cycle Length gives (21/33) × 33 = 21, and Render Level gives 1 + 0.3 × 3 = 1.9, which lands
// on 2.
const Row kRows[kNumEffectParams] = {
    {"Render Level", "", "render_level", "", U::None, S::Choice, 1, 4, 3, 0.3f, 2, "2", N::None},
    {"Num Grooves", "", "grooves", "", U::None, S::Integer, 2, 10, 8, 0.25f, 4, "4", N::Whole},
    {"Range", "st", "range", "st", U::Semitones, S::Continuous, 0, 48, 0, 0.5f, 24, "24", N::Whole},
    {"Speed", "Hz", "speed", "Hz", U::Hertz, S::Continuous, -20, 20, 0, 0.7f, 0.2972759f, "0.297", N::Decimals},
    {"Pitch Bias", "", "pitch_bias", "", U::None, S::Continuous, -1, 1, 0, 0.5f, 0, "0", N::Decimals},
    {"Volume Bias", "", "volume_bias", "", U::None, S::Continuous, -1, 1, 0, 0.5f, 0, "0", N::Decimals},
    {"Loudest Pitch", "%", "loudest_pitch", "%", U::Percent, S::Continuous, 10, 90, 0, 0.5f, 50, "50", N::Whole},
    {"Dry Out Lvl", "Db", "dry_level", "dB", U::Decibels, S::Continuous, -90, 1.583625f, 0, 0.0f, -90, "  -oo   ",
     N::None},
    {"Wet Out Lvl", "Db", "wet_level", "dB", U::Decibels, S::Continuous, -90, 1.583625f, 0, 0.8333333f, 0, "0.000000",
     N::None},
    {"Motion Mode", "", "motion_mode", "", U::None, S::Choice, 0, 2, 2, 0.0f, 0, "Free", N::None},
    {"Cycle Length", "", "cycle_length", "", U::None, S::Choice, 0, 33, 33, 21.0f / 33.0f, 21, "1 bar", N::None},
};

// The buffer is seeded with "untouched", so a call that writes nothing shows as that text, which
// is what the unknown-index test expects.
std::string hostText(int32_t index, float value) {
  char text[kParameterTextBytes] = "untouched";
  parameterValueText(index, value, text);
  return text;
}

// This uses the same seed as hostText. For an unknown index the result is empty rather than
// "untouched", so panelValueText writes the buffer even then.
std::string knobText(int32_t index, float value) {
  char text[kParameterTextBytes] = "untouched";
  panelValueText(index, value, text);
  return text;
}

// The bits are read through memcpy, so a value can be pinned exactly where EXPECT_FLOAT_EQ would
// let a few units in the last place pass.
uint32_t bitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Choice and Integer rows both move in whole steps. Only Continuous rows take values between their
// steps.
bool discrete(const ParameterInfo& p) { return p.style != ParameterStyle::Continuous; }

TEST(ParameterTable, EveryRowIsWhatHostsHaveAlwaysSeen) {
  std::set<std::string> symbols;
  for (int32_t i = 0; i < kNumEffectParams; ++i) {
    const ParameterInfo& p = kParameterTable[i];
    const Row& r = kRows[i];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(p.index, i);
    // parameterInfo must hand back the table's own entry, hence the pointer comparison.
    EXPECT_EQ(parameterInfo(i), &p);
    EXPECT_STREQ(p.name, r.name);
    EXPECT_STREQ(p.label, r.label);
    EXPECT_STREQ(p.symbol, r.symbol);
    EXPECT_STREQ(p.unitText, r.unitText);
    EXPECT_EQ(p.unit, r.unit);
    EXPECT_EQ(p.style, r.style);
    EXPECT_FLOAT_EQ(p.minimum, r.minimum);
    EXPECT_FLOAT_EQ(p.maximum, r.maximum);
    EXPECT_EQ(p.stepCount, r.stepCount);
    // Only Choice rows carry a menu; every other row has a null choices pointer.
    EXPECT_EQ(p.choices != nullptr, r.style == S::Choice);
    EXPECT_FLOAT_EQ(p.defaultValue, r.defaultValue);
    // The default is checked through the law as well as stored, so the table and the law cannot
    // drift apart.
    EXPECT_NEAR(plainFromValue(i, p.defaultValue), r.defaultPlain, 1e-6f);
    EXPECT_EQ(hostText(i, p.defaultValue), r.defaultText);
    EXPECT_EQ(p.panelNumber, r.panelNumber);
    EXPECT_GT(std::strlen(p.description), 10u);
    // insert returns false for a symbol already seen, so a duplicate symbol fails here.
    EXPECT_TRUE(symbols.insert(p.symbol).second);
    EXPECT_EQ(parameterIndexForSymbol(p.symbol), i);
  }
  EXPECT_EQ(bitsOf(kParameterTable[kWetOutLvl].defaultValue), 0x3f555555u);  // unity gain
  const char* const entries[] = {"1 (fastest)", "2", "3", "4 (best)"};
  for (int32_t i = 0; i < 4; ++i) EXPECT_STREQ(kParameterTable[kRenderLevel].choices[i], entries[i]);
  // Indices outside 0 to kNumEffectParams − 1, near or far, get no info.
  for (int32_t index : {-1, kNumEffectParams, 1000}) EXPECT_EQ(parameterInfo(index), nullptr);
  // Lookup is by symbol and is case-sensitive, so the display name "Speed" finds nothing. A null
  // symbol also gives -1.
  EXPECT_EQ(parameterIndexForSymbol("Speed"), -1);
  EXPECT_EQ(parameterIndexForSymbol(nullptr), -1);
}

TEST(ParameterTable, TheLawsNumbersAreTheOnesTheProductWasBuiltWith) {
  // The constants are compared exactly after narrowing to float, so any change to their float
  // value fails.
  EXPECT_EQ(static_cast<float>(kLevelFullScale), 1.2f);
  EXPECT_EQ(static_cast<float>(kSpeedScale), 0.001001001f);
  EXPECT_EQ(kRangeSemitones, 48.0f);
  // speedHz and overlapForRenderLevel at their ends: ParameterTextTest.
  EXPECT_EQ(grooveCountFor(0.0f), 2);
  EXPECT_EQ(grooveCountFor(1.0f), 10);
  // A NaN value falls back to the fewest grooves, two.
  EXPECT_EQ(grooveCountFor(NAN), 2);
}

TEST(ParameterTable, TheLawsReachBothEndsOfTheirRange) {
  for (const ParameterInfo& p : kParameterTable) {
    SCOPED_TRACE(p.name);
    // Exactly, so that a format's range and its law can never disagree.
    EXPECT_EQ(plainFromValue(p.index, 0.0f), p.minimum);
    EXPECT_EQ(plainFromValue(p.index, 1.0f), p.maximum);
    // Values outside 0..1, here -5 and 7, clamp to the ends of the plain range.
    EXPECT_EQ(plainFromValue(p.index, -5.0f), p.minimum);
    EXPECT_EQ(plainFromValue(p.index, 7.0f), p.maximum);
    if (p.index == kRenderLevel) {
      EXPECT_FLOAT_EQ(valueFromPlain(p.index, p.minimum), 0.1f);  // the menu's values, clear of the thresholds
      EXPECT_FLOAT_EQ(valueFromPlain(p.index, p.maximum), 0.85f);
    } else {
      EXPECT_EQ(valueFromPlain(p.index, p.minimum), 0.0f);
      EXPECT_EQ(valueFromPlain(p.index, p.maximum), 1.0f);
    }
    // Plain values 1000 beyond either end read as the same value as that end.
    EXPECT_EQ(valueFromPlain(p.index, p.minimum - 1000.0f), valueFromPlain(p.index, p.minimum));
    EXPECT_EQ(valueFromPlain(p.index, p.maximum + 1000.0f), valueFromPlain(p.index, p.maximum));
  }
}

TEST(ParameterTable, EveryValueSurvivesTheTripThroughItsPlainValue) {
  for (const ParameterInfo& p : kParameterTable) {
    // 2001 evenly spaced values from 0 to 1 are each taken to their plain value and back.
    for (int step = 0; step <= 2000; ++step) {
      const float v = float(step) / 2000.0f;
      const float plain = plainFromValue(p.index, v);
      const float back = valueFromPlain(p.index, plain);
      SCOPED_TRACE(::testing::Message() << p.name << " value " << v);
      ASSERT_GE(back, 0.0f);
      ASSERT_LE(back, 1.0f);
      if (discrete(p)) {
        // A discrete plain value is a whole number. Reading it back may give a different value,
        // but it must give the same step.
        EXPECT_EQ(plain, std::floor(plain));
        EXPECT_EQ(plainFromValue(p.index, back), plain);  // the same step
      } else if (p.unit == ParameterUnit::Decibels && v < 3e-5f) {
        EXPECT_EQ(back, 0.0f);  // at or below -90 dB is silence
      } else {
        // The continuous laws invert to within 2e-6 of the starting value.
        EXPECT_NEAR(back, v, 2e-6f);
      }
    }
    if (discrete(p)) {
      // Each of the stepCount + 1 steps (9 for Num Grooves, 2 to 10) maps to a value and back onto
      // itself. A plain value 0.4 above a step still lands on that step.
      for (int32_t k = 0; k <= p.stepCount; ++k) {
        const float plain = p.minimum + float(k);
        EXPECT_EQ(plainFromValue(p.index, valueFromPlain(p.index, plain)), plain) << p.name;
        EXPECT_EQ(plainFromValue(p.index, valueFromPlain(p.index, plain + 0.4f)), plain) << p.name;
      }
    }
  }
}

TEST(ParameterTable, NaNAndUnknownIndicesGiveNothing) {
  for (const ParameterInfo& p : kParameterTable) {
    // NaN passes through both laws as NaN instead of being clamped to an end.
    EXPECT_TRUE(std::isnan(plainFromValue(p.index, NAN)));
    EXPECT_TRUE(std::isnan(valueFromPlain(p.index, NAN)));
  }
  // For an unknown index the laws give NaN, the host text leaves the buffer untouched, and the
  // knob text is empty. Parsing refuses and leaves the output value as it was.
  for (int32_t index : {-1, kNumEffectParams, INT32_MIN}) {
    EXPECT_TRUE(std::isnan(plainFromValue(index, 0.5f)));
    EXPECT_TRUE(std::isnan(valueFromPlain(index, 0.5f)));
    EXPECT_EQ(hostText(index, 0.5f), "untouched");
    EXPECT_EQ(knobText(index, 0.5f), "");
    float value = 0.25f;
    EXPECT_FALSE(parameterFromText(index, "1", value));
    EXPECT_EQ(value, 0.25f);
  }
}

// Where host text, knob text and engine disagree, they have always done so:
// sessions, transcripts and the panel's pictures hold these.
TEST(ParameterTable, TheTextsKeepTheirOwnArithmetic) {
  // Render Level 0.25 runs overlap 4, the second menu entry, while its host text reads "1".
  EXPECT_EQ(overlapForRenderLevel(0.25f), 4);
  // Through the law, 1 + 0.25 × 3 = 1.75 lands on step 2. The host text needs 0.2507 before it
  // follows.
  EXPECT_EQ(plainFromValue(kRenderLevel, 0.25f), 2.0f);
  EXPECT_EQ(hostText(kRenderLevel, 0.25f), "1");
  EXPECT_EQ(hostText(kRenderLevel, 0.2507f), "2");
  // Just below a groove step, the host text truncates the double-precision
  // number; the knob's single-precision sum rounds up onto the step.
  const float belowStep = std::nextafter(0.0625f, 0.0f);
  // 0.0625 × 8 is 0.5, half a groove above the minimum of two; the two texts fall on opposite
  // sides of that half.
  EXPECT_EQ(hostText(kNumGrooves, belowStep), "2");
  EXPECT_EQ(knobText(kNumGrooves, belowStep), "3");
  // Range: the host writes decimals of the single-precision number, the knob whole semitones.
  EXPECT_EQ(hostText(kRange, 0.7f), "33.599");
  EXPECT_EQ(knobText(kRange, 0.7f), "33");
  // The sign is written before the digits are truncated away.
  EXPECT_EQ(hostText(kPitchBias, 0.4999f), "-0");
  // The levels have no knob; their host texts are eight characters.
  EXPECT_EQ(knobText(kWetOutLvl, 0.5f), "");
  // 0.5/1.2 times the 1.2 full scale is a gain of 0.5, and 20·log10(0.5) ≈ -6.0206 is written in
  // eight characters as -6.02059. Value 1.0 gives the table's maximum, 1.583625.
  EXPECT_EQ(hostText(kWetOutLvl, 0.5f / 1.2f), "-6.02059");
  EXPECT_EQ(hostText(kDryOutLvl, 1.0f), "1.583625");
}

TEST(ParameterTable, EveryHostTextReadsBackAsItself) {
  // A grid, and values whose texts sit at an edge ("-0", Render Level's steps).
  std::vector<float> values = {0.4999f, 0.5001f, 0.25f, 0.2507f, 0.5013f, 0.7519f, 1e-4f};
  // A grid of 1001 values is added to the edge values above.
  for (int step = 0; step <= 1000; ++step) values.push_back(float(step) / 1000.0f);
  for (const ParameterInfo& p : kParameterTable) {
    for (float v : values) {
      const std::string text = hostText(p.index, v);
      float back = -1.0f;
      ASSERT_TRUE(parameterFromText(p.index, text.c_str(), back)) << p.name << " \"" << text << "\"";
      // Reading a host text back need not restore the value, only a value whose text is the same.
      EXPECT_EQ(hostText(p.index, back), text) << p.name << " value " << v;
    }
  }
}

// A text and the plain value it should read as. The refusal test leaves plain at 0.
struct Typed {
  int32_t index;
  const char* text;
  float plain;  // what the value read means
};

TEST(ParameterTable, TypedTextsInThePanelsUnits) {
  // The cases cover trimmed spaces, case-insensitive units and menu texts, a comma as decimal
  // point, and a leading plus. They also cover rounding to a step ("2.6" gives 3) and clamping
  // into range ("9" gives 4, "100" Hz gives 20, "-120" dB gives -90). "-oo", "-INF dB" and "off"
  // all read as -90 dB.
  const Typed cases[] = {
      {kRenderLevel, "4 (best)", 4},   {kRenderLevel, " 1 (FASTEST) ", 1}, {kRenderLevel, "3", 3},
      {kRenderLevel, "2.6", 3},        {kRenderLevel, "9", 4},             {kNumGrooves, "7", 7},
      {kNumGrooves, "0", 2},           {kRange, "24 st", 24},              {kRange, "12.5ST", 12.5f},
      {kRange, "-3", 0},               {kSpeed, "0,5 Hz", 0.5f},           {kSpeed, "-3hz", -3},
      {kSpeed, "100", 20},             {kSpeed, "+0.297", 0.297f},         {kPitchBias, "-0.25", -0.25f},
      {kVolumeBias, "1", 1},           {kLoudestPitch, "75 %", 75},        {kLoudestPitch, "12%", 12},
      {kDryOutLvl, "-6 dB", -6},       {kWetOutLvl, "0 Db", 0},            {kWetOutLvl, "1.5", 1.5f},
      {kWetOutLvl, "-oo", -90},        {kDryOutLvl, "-INF dB", -90},       {kDryOutLvl, "off", -90},
      {kWetOutLvl, "-120", -90},
  };
  for (const Typed& c : cases) {
    float value = -1.0f;
    ASSERT_TRUE(parameterFromText(c.index, c.text, value)) << c.index << " \"" << c.text << "\"";
    // Whatever the text, the value written is a normalized one in 0..1.
    EXPECT_GE(value, 0.0f);
    EXPECT_LE(value, 1.0f);
    EXPECT_NEAR(plainFromValue(c.index, value), c.plain, 1e-3f) << c.index << " \"" << c.text << "\"";
  }
  // Typed silence is exactly value 0, not merely a value whose plain reading is near -90.
  float silent = 1.0f;
  ASSERT_TRUE(parameterFromText(kWetOutLvl, "-oo", silent));
  EXPECT_EQ(silent, 0.0f);
}

TEST(ParameterTable, TextsThatNameNoValueAreRefused) {
  // Each of these is refused: empty or blank text, words, malformed numbers, NaN and infinity
  // spelt out, hex, another parameter's unit, a menu text with the wrong number, and "oo" without
  // its minus.
  const Typed cases[] = {
      {kSpeed, "", 0},         {kSpeed, "   ", 0},      {kSpeed, "fast", 0},      {kSpeed, "1.2.3", 0},
      {kSpeed, "--1", 0},      {kSpeed, "nan", 0},      {kSpeed, "inf", 0},       {kSpeed, "-oo", 0},
      {kSpeed, "0x10", 0},     {kSpeed, "5 st", 0},     {kRange, "5 Hz", 0},      {kRange, "+", 0},
      {kRange, ".", 0},        {kRenderLevel, "best", 0}, {kRenderLevel, "2 (fastest)", 0},
      {kDryOutLvl, "oo", 0},   {kDryOutLvl, "-6 dBFS", 0},
  };
  for (const Typed& c : cases) {
    // A refused text must leave the value as it was, so the value starts at the marker 0.25.
    float value = 0.25f;
    EXPECT_FALSE(parameterFromText(c.index, c.text, value)) << c.index << " \"" << c.text << "\"";
    EXPECT_EQ(value, 0.25f);
  }
  float value = 0.25f;
  EXPECT_FALSE(parameterFromText(kSpeed, nullptr, value));
  // 5000 digits are refused, while 200 digits below are accepted, so the limit is on the text's
  // length rather than on the number's size.
  const std::string endless(5000, '1');
  EXPECT_FALSE(parameterFromText(kSpeed, endless.c_str(), value));
  EXPECT_EQ(value, 0.25f);
  // Very many digits are still a number, brought into the range.
  ASSERT_TRUE(parameterFromText(kSpeed, std::string(200, '9').c_str(), value));
  // 200 nines clamp to the top of the speed range, value 1. The next text is all but 0 Hz, the
  // centre of the -20..20 Hz range, so it gives value 0.5.
  EXPECT_EQ(value, 1.0f);
  ASSERT_TRUE(parameterFromText(kSpeed, ("0." + std::string(200, '0') + "1").c_str(), value));
  EXPECT_EQ(value, 0.5f);
}

}  // namespace
}  // namespace gyrelle
