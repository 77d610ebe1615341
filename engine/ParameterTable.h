// What each parameter is, written down once: its name and
// symbol, the value the panel shows for it (range, unit, steps, choice
// entries), the law between the host's 0..1 value and that plain value in
// both directions, its default, the text hosts show for it and the parsing
// of a text a user types. Every plug-in format, the panel and the signal path
// read it; nothing else describes a parameter.
//
// Threads: everything here is constant data and pure functions. Any thread,
// the audio thread included, may call any of them; none allocates, locks or
// makes a system call.
//
// Values: a "value" is what hosts automate, a single-precision float in
// 0..1. A "plain" value is the same setting in the panel's units: Render
// Level 1 to 4, Num Grooves 2 to 10, Range 0 to 48 semitones, Speed -20 to
// 20 Hz, the biases -1 to 1, Loudest Pitch 10 to 90 %, the levels -90 to
// +1.58 dB (-90 dB and below is silence), Motion Mode and Cycle Length their
// entry 0, 1, 2... (engine/MotionModes.h).
//
// The indices (kRenderLevel to kCycleLength), kNumParams (the nine every face
// shows) and kNumEffectParams (all of them) are in engine/EngineConstants.h,
// included here.
#pragma once

#include <cstdint>

#include "engine/EngineConstants.h"
#include "engine/ParameterText.h"

namespace gyrelle {

// --- The numbers the laws are made of, each defined here and nowhere else ---

// The gain at the top of a level slider: level = kLevelFullScale x value (+1.58 dB).
constexpr double kLevelFullScale = 1.2;
// The quietest level a plain value names; it and anything below it is silence.
constexpr float kSilentDecibels = -90.0f;
// The pitch range at Range 1.
constexpr float kRangeSemitones = 48.0f;
// Speed in Hz = s x (kSpeedCurve^(2 |x - 0.5|) - 1) x kSpeedTopHz x kSpeedScale,
// s = -1 below x = 0.5 and +1 from there. The law uses kSpeedScale rounded to
// single precision, which makes both ends exactly +-20 Hz.
constexpr double kSpeedCurve = 1000.0;
constexpr double kSpeedTopHz = 20.0;
constexpr double kSpeedScale = 0.001001001;  // 1 / (kSpeedCurve - 1)

// --- The table ---

enum class ParameterStyle : uint8_t {
  Continuous,  // any plain value between minimum and maximum
  Integer,     // whole plain values only
  Choice,      // whole plain values, each named by an entry of `choices`
};

// The plain value's unit, for formats that name units (LV2's unit URIs).
enum class ParameterUnit : uint8_t { None, Semitones, Hertz, Percent, Decibels };

// How a knob on the panel writes its plain value (see panelValueText).
enum class PanelNumber : uint8_t {
  None,      // no knob: the render menu and the level sliders
  Whole,     // the plain value truncated to an integer
  Decimals,  // up to three truncated decimals
};

struct ParameterInfo {
  int32_t index;            // its place in every list, 0 to kNumEffectParams - 1
  const char* name;         // the name hosts list: "Render Level"
  const char* label;        // VST 2's unit label as hosts have always shown it: "", "st", "Hz", "%", "Db"
  const char* symbol;       // stable identifier, never changed once released: "render_level"
  const char* description;  // one or two sentences for a host's tooltip or a port comment
  const char* unitText;     // the plain value's unit for display: "", "st", "Hz", "%", "dB"
  ParameterUnit unit;
  ParameterStyle style;
  float minimum;            // plain value at 0
  float maximum;            // plain value at 1
  int32_t stepCount;        // 0 when continuous, else the number of values minus one:
                            // Render Level 3 (four entries), Num Grooves 8 (nine counts)
  const char* const* choices;  // Choice only: stepCount + 1 texts, for minimum, minimum + 1, ...
  float defaultValue;       // 0..1, what a new instance and every new program holds
  PanelNumber panelNumber;

  // The functions the row names. Call them through the functions below,
  // which check the index and bring values into range first.
  float (*law)(float value);          // value in 0..1 to plain value
  float (*inverseLaw)(float plain);   // plain value to 0..1
  void (*hostText)(float value, char* text);
};

// Index 0..kNumEffectParams - 1 in order; constant data, initialised before any code runs.
extern const ParameterInfo kParameterTable[kNumEffectParams];

// The row of parameter `index`; null for any other index.
const ParameterInfo* parameterInfo(int32_t index);
// The index of the parameter with this symbol; -1 for an unknown symbol or null.
int32_t parameterIndexForSymbol(const char* symbol);

// --- Between values and plain values ---

// A host value brought into 0..1 (NaN is the caller's to reject).
float clampParameter(float value);
// The plain value of `value` (brought into 0..1 first); Integer and Choice
// parameters give whole numbers. NaN, and any index outside the table, give NaN.
float plainFromValue(int32_t index, float value);
// The value (0..1) of plain value `plain`: the inverse of plainFromValue.
// Plain values beyond the range are brought into it, Integer and Choice ones
// rounded to the nearest step, which becomes that step's value (Render Level
// n gives 0.1 + 0.25 (n - 1), the values the panel's menu writes; Num Grooves
// n gives (n - 2) / 8). Levels at or below kSilentDecibels give 0.
// NaN, and any index outside the table, give NaN.
float valueFromPlain(int32_t index, float plain);

// --- Texts ---

// Every text below fits kParameterTextBytes (engine/ParameterText.h).

// The text VST 2 hosts show for `value` (effGetParamDisplay: at most eight
// characters for the nine; Motion Mode and Cycle Length, which VST 2 does
// not show, write their entry's name); nothing for an index outside the table.
void parameterValueText(int32_t index, float value, char* text);

// The number a knob shows for `value` (without its unit), "" for parameters
// that have no knob (PanelNumber::None) and for indices outside the table.
void panelValueText(int32_t index, float value, char* text);

// The value a user's typed `text` names, into `value`; false (and `value`
// untouched) for a text that names none. Accepted, with blanks around and
// letters in any case: the host text itself; a plain number with '.' or ','
// as the decimal mark, with or without the unit (unitText or label); a choice
// entry; for the levels "-oo", "-inf" and "off". Numbers beyond the range are
// brought into it. Where the host text of the answer can read the number
// typed, it does: parameterValueText(parameterFromText(t)) gives t back for
// every t that parameterValueText writes.
bool parameterFromText(int32_t index, const char* text, float& value);
// The same for any row described as the table's are (a format's own
// parameter, such as a bypass).
bool parameterFromText(const ParameterInfo& row, const char* text, float& value);

// --- The laws the signal path uses ---

// Render Level value to overlap: 2, 4, 8 or 16 (x < 0.25, then x >= 0.75, then x >= 0.5).
int32_t overlapForRenderLevel(float value);
// Num Grooves value to the groove count, 2 to 10.
int32_t grooveCountFor(float value);
// Speed value to cycles per second, -20 to +20.
float speedHz(float value);

}  // namespace gyrelle
