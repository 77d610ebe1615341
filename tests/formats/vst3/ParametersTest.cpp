// The parameters as hosts list and show them: eleven entries (the nine of
// the effect, the bypass, the program change), the texts listed in the
// panel's units as CLAP lists them, texts typed back, the controller's values
// and the factory presets as a program list.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/formats/common/DisplayTexts.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/Vst3TestHost.h"

namespace gyrelle::testing {
namespace {

using vst3::ParameterInfo;  // not the engine's table row

// Ids the host sees for the bypass and the program change. They are checked against the flags, not
// the list positions, because the list may order the entries differently from their ids.
constexpr ParamID kBypass = 9, kProgram = 10;

// Gives the controller's text for a normalized value, or the marker "<refused>" when the call is
// not kResultOk, so a refusal compares as its own string in EXPECT_EQ. Zeroing the first unit
// first means a failing call that writes nothing reads as empty, not as stale stack data.
std::string text(IEditController* controller, ParamID id, double value) {
  String128 out;
  out[0] = 0;
  if (controller->getParamStringByValue(id, value, out) != kResultOk) return "<refused>";
  return narrow(out);
}

// Widens each char to one UTF-16 code unit. That is enough for the ASCII texts the tests type
// back.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Sorts each of the thirteen positions into the bypass, the program change, the two list
// parameters after the nine, or one of the nine, and checks the flags, steps and defaults each
// kind needs.
TEST(Vst3Parameters, TheListNamesEveryParameterOnceWithTheVst2Names) {
  Vst3Module module;
  Vst3Effect effect(module);
  // The VST 2 build of the same effect supplies the reference names for the nine.
  Instance vst2("gyrelle-stereo");
  ASSERT_TRUE(effect.valid() && vst2.valid());
  IEditController* c = effect.controller;
  ASSERT_EQ(c->getParameterCount(), 13);
  std::set<ParamID> ids;
  int32_t bypasses = 0, programChanges = 0;
  for (int32_t i = 0; i < 13; ++i) {
    ParameterInfo info{};
    ASSERT_EQ(c->getParameterInfo(i, &info), kResultOk);
    // The set catches duplicates: thirteen positions giving twelve distinct ids fails the size
    // check after the loop.
    ids.insert(info.id);
    EXPECT_EQ(info.unitId, 0);
    EXPECT_GE(info.defaultNormalizedValue, 0.0);
    EXPECT_LE(info.defaultNormalizedValue, 1.0);
    if (info.flags & kIsBypass) {
      ++bypasses;
      EXPECT_EQ(info.id, kBypass);
      EXPECT_EQ(info.stepCount, 1);
      EXPECT_TRUE(info.flags & kCanAutomate);
    } else if (info.flags & kIsProgramChange) {
      ++programChanges;
      EXPECT_EQ(info.id, kProgram);
      EXPECT_FALSE(info.flags & kCanAutomate);
      EXPECT_TRUE(info.flags & kIsList);
    } else if (i >= 9) {
      // The timeline's two, after the nine, with ids of their own.
      EXPECT_EQ(info.id, i == 9 ? 11u : 12u);
      EXPECT_EQ(narrow(info.title), i == 9 ? "Motion Mode" : "Cycle Length");
      // stepCount counts the steps between the first and last entry. Two steps is three choices
      // and 33 is thirty-four.
      EXPECT_EQ(info.stepCount, i == 9 ? 2 : 33);
      EXPECT_TRUE(info.flags & kCanAutomate);
      EXPECT_TRUE(info.flags & kIsList);
      EXPECT_DOUBLE_EQ(c->getParamNormalized(info.id), info.defaultNormalizedValue);
    } else {
      // Each of the nine keeps its position as its id, so position 4 is id 4 and must carry the
      // VST 2 name of index 4.
      EXPECT_EQ(info.id, ParamID(i));
      EXPECT_EQ(narrow(info.title), vst2.text(effGetParamName, i));
      EXPECT_TRUE(info.flags & kCanAutomate);
      // The controller starts at the default it announces.
      EXPECT_DOUBLE_EQ(c->getParamNormalized(info.id), info.defaultNormalizedValue);
    }
  }
  EXPECT_EQ(ids.size(), 13u);
  EXPECT_EQ(bypasses, 1);
  EXPECT_EQ(programChanges, 1);
  ParameterInfo info{};
  // Thirteen is one past the end. Both it and -1 must be refused, and so must a null output
  // struct, rather than be written.
  EXPECT_NE(c->getParameterInfo(13, &info), kResultOk);
  EXPECT_NE(c->getParameterInfo(-1, &info), kResultOk);
  EXPECT_NE(c->getParameterInfo(0, nullptr), kResultOk);
}

TEST(Vst3Parameters, ValueTextsAreTheListedOnesInThePanelsUnits) {
  Vst3Module module;
  Vst3Effect effect(module);
  IEditController* c = effect.controller;
  // Each shared case names a parameter, a normalized value, the number text expected there and the
  // unit that parameter announces.
  for (const DisplayCase& expected : displayCases()) {
    EXPECT_EQ(text(c, ParamID(expected.index), expected.value), expected.number)
        << "parameter " << expected.index << " at " << expected.value;
    ParameterInfo info{};
    ASSERT_EQ(c->getParameterInfo(expected.index, &info), kResultOk);
    EXPECT_EQ(narrow(info.units), expected.unit) << "parameter " << expected.index;
  }
  // Any continuous value reads as its plain value to three decimals.
  for (ParamID id : {2u, 3u, 4u, 5u, 6u}) {
    // 201 points step by 0.005 over the range. The 0.0005 tolerance is half of 0.001, the smallest
    // shown step, so a text correctly rounded to three decimals always passes.
    for (int i = 0; i <= 200; ++i) {
      const double plain = c->normalizedParamToPlain(id, i / 200.0);
      EXPECT_NEAR(std::stod(text(c, id, i / 200.0)), plain, 0.0005) << "parameter " << id << " at " << i / 200.0;
    }
  }
  // Out of range is the nearest end; unknown ids and NaN are refused.
  EXPECT_EQ(text(c, 2, 7.0), text(c, 2, 1.0));
  // -7.0 clamps to 0.0, as 7.0 clamps to 1.0 above it.
  EXPECT_EQ(text(c, 2, -7.0), text(c, 2, 0.0));
  EXPECT_EQ(text(c, 2, std::nan("")), "<refused>");
  EXPECT_EQ(text(c, 77, 0.5), "<refused>");
  // A null output buffer is refused rather than written.
  EXPECT_NE(c->getParamStringByValue(0, 0.5, nullptr), kResultOk);
  // Each typed bypass text from the shared table must parse to exactly the listed normalized
  // value, with no tolerance.
  for (const auto& [typed, value] : bypassTypings()) {
    auto wideText = wide(typed);
    // Starting at -1.0, outside the range, exposes an accepted call that never writes.
    ParamValue back = -1.0;
    ASSERT_EQ(c->getParamValueByString(kBypass, wideText.data(), &back), kResultOk) << typed;
    EXPECT_EQ(back, value) << typed;
  }
}

TEST(Vst3Parameters, TypedTextsComeBackAsTheirValues) {
  Vst3Module module;
  Vst3Effect effect(module);
  IEditController* c = effect.controller;
  // Every text the controller shows reads back as a value that shows the same text.
  for (ParamID id = 0; id < 9; ++id) {
    // Both ends and in-between values. The texts are compared, not the values, because a
    // three-decimal text maps back to a nearby value, not to v itself.
    for (double v : {0.0, 0.13, 0.5, 0.71, 0.94, 1.0}) {
      const std::string shown = text(c, id, v);
      auto typed = wide(shown);
      ParamValue back = -1.0;
      ASSERT_EQ(c->getParamValueByString(id, typed.data(), &back), kResultOk) << id << " '" << shown << "'";
      EXPECT_EQ(text(c, id, back), shown) << "parameter " << id << " text '" << shown << "'";
    }
  }
  ParamValue v = 0.0;
  auto junk = wide("not a number");
  // Unparseable text, null text, a null output and an unknown id are each refused.
  EXPECT_NE(c->getParamValueByString(2, junk.data(), &v), kResultOk);
  EXPECT_NE(c->getParamValueByString(2, nullptr, &v), kResultOk);
  auto number = wide("12");
  EXPECT_NE(c->getParamValueByString(2, number.data(), nullptr), kResultOk);
  EXPECT_NE(c->getParamValueByString(99, number.data(), &v), kResultOk);
}

TEST(Vst3Parameters, PlainValuesFollowTheNormalizedOnesBothWays) {
  Vst3Module module;
  Vst3Effect effect(module);
  IEditController* c = effect.controller;
  // The eleven ids 0 to 10 must map normalized to plain as finite and non-decreasing over 101
  // points.
  for (ParamID id = 0; id < 11; ++id) {
    // Starts below any finite plain value, so the first comparison passes whatever its sign.
    double last = -1e300;
    for (int i = 0; i <= 100; ++i) {
      const double v = i / 100.0;
      const double plain = c->normalizedParamToPlain(id, v);
      ASSERT_TRUE(std::isfinite(plain));
      EXPECT_GE(plain, last) << "parameter " << id << " is not monotonic at " << v;
      last = plain;
      // Back and forth gives the same plain value.
      EXPECT_NEAR(c->normalizedParamToPlain(id, c->plainParamToNormalized(id, plain)), plain, 1e-4 * (1 + std::fabs(plain)))
          << id << " at " << v;
    }
    // Extreme inputs, a plain 1e30 and a NaN normalized value, must still come out finite.
    EXPECT_TRUE(std::isfinite(c->plainParamToNormalized(id, 1e30)));
    EXPECT_TRUE(std::isfinite(c->normalizedParamToPlain(id, std::nan(""))));
  }
}

TEST(Vst3Parameters, TheControllerKeepsWhatTheHostSets) {
  Vst3Module module;
  Vst3Effect effect(module);
  IEditController* c = effect.controller;
  EXPECT_EQ(c->setParamNormalized(4, 0.75), kResultOk);
  EXPECT_DOUBLE_EQ(c->getParamNormalized(4), 0.75);
  // 3.0 is clamped, so 1.0 reads back. The NaN after it is refused and leaves that 1.0 in place.
  EXPECT_EQ(c->setParamNormalized(4, 3.0), kResultOk);
  EXPECT_DOUBLE_EQ(c->getParamNormalized(4), 1.0);
  EXPECT_NE(c->setParamNormalized(4, std::nan("")), kResultOk);
  EXPECT_DOUBLE_EQ(c->getParamNormalized(4), 1.0);
  EXPECT_NE(c->setParamNormalized(1234, 0.5), kResultOk);
  // An unknown id is refused when set and reads back as 0.0.
  EXPECT_EQ(c->getParamNormalized(1234), 0.0);
  // The host's own changes are not echoed back to it.
  EXPECT_TRUE(effect.handler.calls().empty());
}

TEST(Vst3Parameters, FactoryPresetsAreAProgramListTheProgramChangeSelects) {
  Vst3Module module;
  Vst3Effect effect(module);
  // The units interface comes from the component, not the controller, and is released at the end.
  auto* units = query<IUnitInfo>(effect.component);
  ASSERT_NE(units, nullptr);
  // One unit only: the root, id 0, with no parent (-1).
  ASSERT_EQ(units->getUnitCount(), 1);
  UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, &unit), kResultOk);
  EXPECT_EQ(unit.id, 0);
  EXPECT_EQ(unit.parentUnitId, -1);
  ASSERT_EQ(units->getProgramListCount(), 1);
  ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, &list), kResultOk);
  // The unit points at the one program list by its id.
  EXPECT_EQ(unit.programListId, list.id);
  ASSERT_GE(list.programCount, 1);
  ParameterInfo program{};
  // The entry at position 12 must step once per preset. With eight presets that is seven steps.
  ASSERT_EQ(effect.controller->getParameterInfo(12, &program), kResultOk);
  EXPECT_EQ(program.stepCount, list.programCount - 1);
  for (int32_t p = 0; p < list.programCount; ++p) {
    String128 name;
    ASSERT_EQ(units->getProgramName(list.id, p, name), kResultOk);
    // Preset p sits at p/(count-1). With five presets, preset 3 is 0.75. A single preset uses 0.0
    // to avoid dividing by zero.
    const double value = list.programCount > 1 ? double(p) / (list.programCount - 1) : 0.0;
    // The program change's text at that value is the preset's name.
    EXPECT_EQ(text(effect.controller, kProgram, value), narrow(name));

    // Through the controller (the host's preset menu): its values shown, the host told to read them.
    effect.handler.clear();
    ASSERT_EQ(effect.controller->setParamNormalized(kProgram, value), kResultOk);
    const auto calls = effect.handler.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "restart");
    EXPECT_EQ(int32_t(calls[0].value) & kParamValuesChanged, kParamValuesChanged);
    std::vector<double> shown;
    // The nine values the controller shows after the preset, kept to compare with what the
    // processor takes.
    for (ParamID id = 0; id < 9; ++id) shown.push_back(effect.controller->getParamNormalized(id));

    // Through the block: the processor takes the same values.
    Vst3Effect dsp(module);
    std::vector<float> silence(64);
    // A separate instance takes the same preset as a queued change at sample 10 of 64 silent
    // samples.
    dsp.run({silence, silence}, 64, {{10, kProgram, value}});
    Vst3Effect check(module);
    // A third instance restored from that state shows what the processor held. The comparison is
    // in float because that is how the state stores values.
    ASSERT_EQ(check.restore(dsp.state()), kResultOk);
    for (ParamID id = 0; id < 9; ++id) {
      EXPECT_EQ(float(check.controller->getParamNormalized(id)), float(shown[id])) << "preset " << p << " parameter " << id;
    }
  }
  String128 name;
  // One past the last preset, an unknown list id and a null name buffer are each refused, and so
  // are a second unit or list.
  EXPECT_NE(units->getProgramName(list.id, list.programCount, name), kResultOk);
  EXPECT_NE(units->getProgramName(list.id + 1, 0, name), kResultOk);
  EXPECT_NE(units->getProgramName(list.id, 0, nullptr), kResultOk);
  EXPECT_NE(units->getUnitInfo(1, &unit), kResultOk);
  EXPECT_NE(units->getProgramListInfo(1, &list), kResultOk);
  units->release();
}

}  // namespace
}  // namespace gyrelle::testing
