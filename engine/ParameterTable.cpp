#include "engine/ParameterTable.h"

#include <cmath>
#include <cstring>

#include "engine/MotionModes.h"
#include "engine/ParameterText.h"
#include "engine/PortableMath.h"
#include "engine/ValueText.h"

namespace gyrelle {

// Each law below keeps the arithmetic the product has always had, bit for
// bit, and the three kinds of text disagree with each other and with the
// engine in places, on purpose. Hosts' stored sessions, the recorded
// transcripts and the panel's pictures depend on every one of them: do not
// "fix" one side to match another.
// - Render Level's host text is 1 - trunc(x * -3.99): its steps fall just
//   above x = 1/3.99, 2/3.99 and 3/3.99, not at the quarter points that choose
//   the overlap, so x = 0.25 runs overlap 4 (plain 2) while the text reads "1".
// - The integer host texts (Render Level, Num Grooves, Loudest Pitch) work in
//   double precision and truncate without rounding to single precision first;
//   the decimal ones (Range, Speed, the biases) round to single precision and
//   then truncate to three decimals; the levels are formatDecibels of 1.2 x.
// - The knobs' texts (panelValueText) work in single precision through the
//   laws themselves, so Num Grooves and Loudest Pitch can read one less than
//   the host text just below a step, and Range shows whole semitones only.
// - Levels: the engine scales by 1.2 in single precision, the texts and the
//   plain values (decibels) in double precision.

namespace {

// --- Small pieces the laws share ---

float clampTo(float value, float lowest, float highest) {
  return value < lowest ? lowest : (value > highest ? highest : value);
}

// Nearest whole step, of a value already within its range.
float nearestStep(float value) { return std::floor(value + 0.5f); }

// The whole part of a knob's number; NaN and absurd values give 0.
int64_t truncatedOrZero(float x) {
  if (!(std::fabs(x) < 1e15f)) return 0;
  return static_cast<int64_t>(x);
}

// 20 log10(gain), for the table's constant data: ln by its atanh series.
constexpr double naturalLog(double x) {
  const double z = (x - 1.0) / (x + 1.0);
  double term = z;
  double sum = 0.0;
  for (int k = 1; k < 400; k += 2) {
    sum += term / k;
    term *= z * z;
  }
  return 2.0 * sum;
}
constexpr float kLevelTopDecibels = static_cast<float>(20.0 * naturalLog(kLevelFullScale) / naturalLog(10.0));

// --- Render Level: four entries, 1 (overlap 2) to 4 (overlap 16) ---

constexpr const char* kRenderEntries[] = {"1 (fastest)", "2", "3", "4 (best)"};
// The values the panel's menu writes for entries 0 to 3, clear of every
// threshold of both the overlap and the host text.
constexpr float kRenderEntryStep = 0.25f;
constexpr float kRenderEntryOffset = 0.1f;

float renderLevelLaw(float value) {
  switch (overlapForRenderLevel(value)) {
    case 2: return 1.0f;
    case 4: return 2.0f;
    case 8: return 3.0f;
    default: return 4.0f;
  }
}

float renderLevelInverse(float plain) {
  return (nearestStep(clampTo(plain, 1.0f, 4.0f)) - 1.0f) * kRenderEntryStep + kRenderEntryOffset;
}

void renderLevelText(float value, char* text) {
  integerText(1 - static_cast<int64_t>(std::trunc(static_cast<double>(value) * -3.99)), text);
}

// --- Num Grooves: 2 to 10 ---

constexpr float kGrooveSteps = static_cast<float>(kMaxGrooves - kMinGrooves);

float groovesLaw(float value) {
  return static_cast<float>(truncatedOrZero(kGrooveSteps * value + 0.5f) + kMinGrooves);
}

float groovesInverse(float plain) {
  return (nearestStep(clampTo(plain, kMinGrooves, kMaxGrooves)) - static_cast<float>(kMinGrooves)) / kGrooveSteps;
}

void groovesText(float value, char* text) {
  const double x = value;
  integerText(static_cast<int64_t>(std::trunc(static_cast<double>(kGrooveSteps) * x + 0.5)) + kMinGrooves, text);
}

// --- Range: 0 to 48 semitones ---

float rangeLaw(float value) { return kRangeSemitones * value; }

float rangeInverse(float plain) { return clampParameter(plain / kRangeSemitones); }

void rangeText(float value, char* text) {
  decimalText(static_cast<float>(static_cast<double>(kRangeSemitones) * value), text);
}

// --- Speed: -20 to +20 Hz ---

constexpr float kSpeedTop = static_cast<float>(kSpeedTopHz);

float speedInverse(float plain) {
  const double hz = clampTo(plain, -kSpeedTop, kSpeedTop);
  const double unit = kSpeedTopHz * kSpeedScale;
  const double magnitude = std::log(1.0 + std::fabs(hz) / unit) / std::log(kSpeedCurve);
  return clampParameter(static_cast<float>(hz < 0.0 ? 0.5 - 0.5 * magnitude : 0.5 + 0.5 * magnitude));
}

void speedText(float value, char* text) { decimalText(speedHz(value), text); }

// --- Pitch Bias and Volume Bias: -1 to 1 ---

float biasLaw(float value) { return 2.0f * value - 1.0f; }

float biasInverse(float plain) { return clampParameter((plain + 1.0f) * 0.5f); }

void biasText(float value, char* text) { decimalText(static_cast<float>(2.0 * static_cast<double>(value) - 1.0), text); }

// --- Loudest Pitch: 10 to 90 % ---

constexpr float kLoudestLow = 10.0f;
constexpr float kLoudestHigh = 90.0f;
constexpr float kLoudestSpan = kLoudestHigh - kLoudestLow;

float loudestLaw(float value) { return kLoudestSpan * value + kLoudestLow; }

float loudestInverse(float plain) { return clampParameter((plain - kLoudestLow) / kLoudestSpan); }

void loudestText(float value, char* text) {
  const double x = value;
  integerText(static_cast<int64_t>(std::trunc(static_cast<double>(kLoudestLow) + static_cast<double>(kLoudestSpan) * x)),
              text);
}

// --- Dry and wet level: a gain of 1.2 x, in decibels; -90 dB and below is silence ---

float levelLaw(float value) {
  if (!(value > 0.0f)) return kSilentDecibels;
  const float decibels = static_cast<float>(20.0 * std::log10(kLevelFullScale * static_cast<double>(value)));
  return decibels < kSilentDecibels ? kSilentDecibels : decibels;
}

float levelInverse(float decibels) {
  if (!(decibels > kSilentDecibels)) return 0.0f;
  return clampParameter(static_cast<float>(std::pow(10.0, static_cast<double>(decibels) / 20.0) / kLevelFullScale));
}

void levelText(float value, char* text) {
  valuetext::formatDecibels(static_cast<float>(kLevelFullScale * static_cast<double>(value)), text);
}

// --- Motion Mode and Cycle Length: choices whose plain value is the entry ---

float motionModeLaw(float value) { return static_cast<float>(motionModeFor(value)); }

float motionModeInverse(float plain) {
  return nearestStep(clampTo(plain, 0.0f, kMotionModeCount - 1.0f)) / (kMotionModeCount - 1.0f);
}

void motionModeText(float value, char* text) {
  std::strcpy(text, kMotionModeNames[static_cast<int32_t>(motionModeFor(value))]);
}

float cycleLengthLaw(float value) { return static_cast<float>(cycleLengthEntryFor(value)); }

float cycleLengthInverse(float plain) {
  return nearestStep(clampTo(plain, 0.0f, kCycleLengthCount - 1.0f)) / (kCycleLengthCount - 1.0f);
}

void cycleLengthText(float value, char* text) { std::strcpy(text, kCycleLengthNames[cycleLengthEntryFor(value)]); }

}  // namespace

// --- The table ---

const ParameterInfo kParameterTable[kNumEffectParams] = {
    {kRenderLevel, "Render Level", "", "render_level",
     "Frame overlap of the pitch shifter: 1 is the fastest (overlap 2), 4 the best (overlap 16). "
     "A change restarts the stream.",
     "", ParameterUnit::None, ParameterStyle::Choice, 1.0f, 4.0f, 3, kRenderEntries, 0.3f, PanelNumber::None,
     renderLevelLaw, renderLevelInverse, renderLevelText},
    {kNumGrooves, "Num Grooves", "", "grooves",
     "How many pitch-shifted copies of the input move around the cycle. A change restarts the stream.",
     "", ParameterUnit::None, ParameterStyle::Integer, static_cast<float>(kMinGrooves), static_cast<float>(kMaxGrooves),
     kMaxGrooves - kMinGrooves, nullptr, 0.25f, PanelNumber::Whole, groovesLaw, groovesInverse, groovesText},
    {kRange, "Range", "st", "range", "The pitch range the grooves travel through.",
     "st", ParameterUnit::Semitones, ParameterStyle::Continuous, 0.0f, kRangeSemitones, 0, nullptr, 0.5f,
     PanelNumber::Whole, rangeLaw, rangeInverse, rangeText},
    {kSpeed, "Speed", "Hz", "speed", "Cycles per second of the grooves' motion: positive rises, negative falls.",
     "Hz", ParameterUnit::Hertz, ParameterStyle::Continuous, -kSpeedTop, kSpeedTop, 0, nullptr, 0.7f,
     PanelNumber::Decimals, speedHz, speedInverse, speedText},
    {kPitchBias, "Pitch Bias", "", "pitch_bias",
     "Bends the grooves' spacing toward the low (negative) or the high (positive) end of the range.",
     "", ParameterUnit::None, ParameterStyle::Continuous, -1.0f, 1.0f, 0, nullptr, 0.5f, PanelNumber::Decimals,
     biasLaw, biasInverse, biasText},
    {kVolumeBias, "Volume Bias", "", "volume_bias",
     "Shapes the grooves' fade in and out: negative narrows it, positive widens it.",
     "", ParameterUnit::None, ParameterStyle::Continuous, -1.0f, 1.0f, 0, nullptr, 0.5f, PanelNumber::Decimals,
     biasLaw, biasInverse, biasText},
    {kLoudestPitch, "Loudest Pitch", "%", "loudest_pitch", "Where in the range a groove is loudest.",
     "%", ParameterUnit::Percent, ParameterStyle::Continuous, kLoudestLow, kLoudestHigh, 0, nullptr, 0.5f,
     PanelNumber::Whole, loudestLaw, loudestInverse, loudestText},
    {kDryOutLvl, "Dry Out Lvl", "Db", "dry_level", "Level of the unprocessed input in the output; -90 dB is off.",
     "dB", ParameterUnit::Decibels, ParameterStyle::Continuous, kSilentDecibels, kLevelTopDecibels, 0, nullptr, 0.0f,
     PanelNumber::None, levelLaw, levelInverse, levelText},
    // Unity gain: 1 / 1.2 in single precision (bits 0x3f555555).
    {kWetOutLvl, "Wet Out Lvl", "Db", "wet_level", "Level of the grooves in the output; -90 dB is off.",
     "dB", ParameterUnit::Decibels, ParameterStyle::Continuous, kSilentDecibels, kLevelTopDecibels, 0, nullptr,
     1.0f / static_cast<float>(kLevelFullScale), PanelNumber::None, levelLaw, levelInverse, levelText},
    {kMotionMode, "Motion Mode", "", "motion_mode",
     "What drives the cycle: Free runs at Speed; Song follows the host's song position, so that every "
     "playback from one place sounds the same; Tempo turns once per Cycle Length on the host's beat.",
     "", ParameterUnit::None, ParameterStyle::Choice, 0.0f, kMotionModeCount - 1.0f, kMotionModeCount - 1,
     kMotionModeNames, 0.0f, PanelNumber::None, motionModeLaw, motionModeInverse, motionModeText},
    {kCycleLength, "Cycle Length", "", "cycle_length",
     "In Tempo mode, the musical length of one cycle; entries marked with a down arrow fall.",
     "", ParameterUnit::None, ParameterStyle::Choice, 0.0f, kCycleLengthCount - 1.0f, kCycleLengthCount - 1,
     kCycleLengthNames, static_cast<float>(kDefaultCycleLength) / (kCycleLengthCount - 1.0f), PanelNumber::None,
     cycleLengthLaw, cycleLengthInverse, cycleLengthText},
};

const ParameterInfo* parameterInfo(int32_t index) {
  return static_cast<uint32_t>(index) < static_cast<uint32_t>(kNumEffectParams) ? &kParameterTable[index] : nullptr;
}

int32_t parameterIndexForSymbol(const char* symbol) {
  if (symbol == nullptr) return -1;
  for (const ParameterInfo& p : kParameterTable) {
    if (std::strcmp(p.symbol, symbol) == 0) return p.index;
  }
  return -1;
}

float clampParameter(float value) {
  if (value < 0.0f) return 0.0f;
  if (value > 1.0f) return 1.0f;
  return value;
}

float plainFromValue(int32_t index, float value) {
  const ParameterInfo* p = parameterInfo(index);
  if (p == nullptr || std::isnan(value)) return NAN;
  return clampTo(p->law(clampParameter(value)), p->minimum, p->maximum);
}

float valueFromPlain(int32_t index, float plain) {
  const ParameterInfo* p = parameterInfo(index);
  if (p == nullptr || std::isnan(plain)) return NAN;
  return p->inverseLaw(plain);
}

void parameterValueText(int32_t index, float value, char* text) {
  if (const ParameterInfo* p = parameterInfo(index)) p->hostText(value, text);
}

void panelValueText(int32_t index, float value, char* text) {
  text[0] = '\0';
  const ParameterInfo* p = parameterInfo(index);
  if (p == nullptr) return;
  switch (p->panelNumber) {
    case PanelNumber::Whole:
      integerText(truncatedOrZero(p->law(value)), text);
      break;
    case PanelNumber::Decimals:
      decimalText(p->law(value), text);
      break;
    case PanelNumber::None:
      break;
  }
}

// --- The laws the signal path uses ---

int32_t overlapForRenderLevel(float value) {
  if (value < 0.25f) return 2;
  if (value >= 0.75f) return 16;
  if (value >= 0.5f) return 8;
  return 4;
}

int32_t grooveCountFor(float value) {
  const int32_t count = static_cast<int32_t>(groovesLaw(clampParameter(value)));
  return count < kMinGrooves ? kMinGrooves : (count > kMaxGrooves ? kMaxGrooves : count);
}

float speedHz(float value) {
  const double sign = value < 0.5f ? -1.0 : 1.0;
  const float distance = static_cast<float>(std::fabs(static_cast<double>(value) - 0.5));
  const double rise = portablePow(kSpeedCurve, 2.0 * distance) - 1.0;
  return static_cast<float>(sign * rise * kSpeedTopHz * static_cast<double>(static_cast<float>(kSpeedScale)));
}

}  // namespace gyrelle
