// Parameters and state as a CLAP host sees them: every parameter's
// description, its texts as listed (the same as VST 3's), text back to
// value, values set by flush; the state record saved, loaded into another
// instance and refused when it is not one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "formats/vst2/VstAbi.h"
#include "tests/formats/common/DisplayTexts.h"
#include "tests/support/ClapTestHost.h"
#include "tests/support/LoadedPlugin.h"

namespace gyrelle::testing {
namespace {

// Checks the CLAP params and state extensions of the mono and stereo builds as a host relies on
// them. Each test opens the library through ClapLibrary and creates an instance with
// ClapInstanceHandle, bound to a ClapTestHost that records host calls and rule violations.
// Parameter descriptions and defaults are checked against a VST 2 instance of the same build, with
// clapValue turning a VST 2 normalized value into the CLAP plain value. The state tests save
// through streams and load into fresh instances, including one of the other build. They also feed
// malformed records and failing streams, and expect each to be refused with the values left
// unchanged.
constexpr ClapId kBypass = 100;
// Indexed by the test parameter: 0 is the mono build and 1 the stereo build. The state test uses 1
// - GetParam() to reach the other build.
constexpr const char* kIds[2] = {"com.quillfen.gyrelle.mono", "com.quillfen.gyrelle.stereo"};

// The int parameter picks the entry of kIds; the instantiation at the end runs every test for 0
// (Mono) and 1 (Stereo).
class ClapParams : public ::testing::TestWithParam<int> {};

TEST_P(ClapParams, EveryParameterAndTheBypassDescribeThemselves) {
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle clap(library, host, kIds[GetParam()]);
  // The VST 2 library of the same build is the reference for the names and default values of
  // entries 0 to 8.
  Instance vst(GetParam() == 0 ? "gyrelle-mono" : "gyrelle-stereo");
  const ClapPluginParams& params = clap.params();
  const ClapPlugin* p = clap.plugin();
  // Twelve entries: 0 to 8 are the panel parameters, 9 and 10 the two enums, and 11 the bypass,
  // whose id is kBypass (100) rather than its index.
  ASSERT_EQ(params.count(p), 12u);
  for (uint32_t k = 0; k < 12; ++k) {
    ClapParamInfo info;
    // Filling with 0x55 first means a name or module that getInfo leaves without a terminator
    // fails the strlen checks, instead of passing by chance on zeroed memory.
    std::memset(&info, 0x55, sizeof info);
    ASSERT_TRUE(params.getInfo(p, k, &info));
    SCOPED_TRACE(info.name);
    EXPECT_LT(std::strlen(info.name), sizeof info.name);
    EXPECT_LT(std::strlen(info.module), sizeof info.module);
    EXPECT_TRUE(info.flags & kParamIsAutomatable);
    EXPECT_FALSE(info.flags & (kParamIsHidden | kParamIsReadonly));
    EXPECT_LT(info.minValue, info.maxValue);
    EXPECT_GE(info.defaultValue, info.minValue);
    EXPECT_LE(info.defaultValue, info.maxValue);
    double value = -1.0;
    ASSERT_TRUE(params.getValue(p, info.id, &value));
    // Exact equality: a fresh instance reports each value as exactly its declared default.
    EXPECT_EQ(value, info.defaultValue);
    if (k == 9 || k == 10) {
      // Motion Mode (Free, Song, Tempo) and Cycle Length (34 lengths), by entry.
      EXPECT_EQ(info.id, k);
      EXPECT_EQ(std::string(info.name), k == 9 ? "Motion Mode" : "Cycle Length");
      EXPECT_TRUE(info.flags & kParamIsStepped);
      EXPECT_TRUE(info.flags & kParamIsEnum);
      EXPECT_EQ(info.minValue, 0.0);
      // The maximum is the entry count minus one: three modes give 0 to 2, and 34 lengths give 0
      // to 33.
      EXPECT_EQ(info.maxValue, k == 9 ? 2.0 : 33.0);
      EXPECT_EQ(info.defaultValue, k == 9 ? 0.0 : 21.0);
    } else if (k == 11) {
      // The bypass is the only entry whose id differs from its index, which is why getValue with
      // 11 must fail below.
      EXPECT_EQ(info.id, kBypass);
      EXPECT_TRUE(info.flags & kParamIsBypass);
      EXPECT_TRUE(info.flags & kParamIsStepped);
      EXPECT_EQ(info.minValue, 0.0);
      EXPECT_EQ(info.maxValue, 1.0);
      EXPECT_EQ(info.defaultValue, 0.0);
    } else {
      // The panel's units: render level 1 to 4 and 2 to 10 grooves in whole
      // steps, semitones, Hz, the biases, percent, dB.
      const double ranges[9][2] = {{1, 4}, {2, 10}, {0, 48}, {-20, 20}, {-1, 1}, {-1, 1}, {10, 90}, {-90, 1.58}, {-90, 1.58}};
      EXPECT_NEAR(info.minValue, ranges[k][0], 0.01);
      EXPECT_NEAR(info.maxValue, ranges[k][1], 0.01);
      // Only indices 0 and 1 (render level and grooves) are stepped; the other seven are
      // continuous.
      EXPECT_EQ((info.flags & kParamIsStepped) != 0, k < 2);
      EXPECT_EQ(info.id, k);
      EXPECT_EQ(std::string(info.name), vst.text(effGetParamName, int32_t(k)));
      const double expected = clapValue(int32_t(k), vst.getParameter(int32_t(k)));
      // The tolerance is relative but never below 1e-5: an expected default of -90 allows a
      // difference of up to 9e-4.
      EXPECT_NEAR(info.defaultValue, expected, 1e-5 * std::fmax(1.0, std::fabs(expected)));
    }
  }
  ClapParamInfo info;
  // Index 12 is one past the last entry.
  EXPECT_FALSE(params.getInfo(p, 12, &info));
  EXPECT_FALSE(params.getInfo(p, 0, nullptr));
  double value;
  // Valid ids are 0 to 10 and 100, so 11 (an index, not an id) and 99 are both unknown.
  EXPECT_FALSE(params.getValue(p, 11, &value));
  EXPECT_FALSE(params.getValue(p, 99, &value));
  EXPECT_FALSE(params.getValue(p, 0, nullptr));
  EXPECT_TRUE(host.violations().empty());
}

TEST_P(ClapParams, TextsAreTheListedOnesAndReadBack) {
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle clap(library, host, kIds[GetParam()]);
  const ClapPluginParams& params = clap.params();
  const ClapPlugin* p = clap.plugin();
  for (const DisplayCase& expected : displayCases()) {
    // displayCases marks the bypass with index kNumParams. That maps to id kBypass, and its value
    // is used as is rather than through clapValue.
    const ClapId id = expected.index == kNumParams ? kBypass : ClapId(expected.index);
    const double value = expected.index == kNumParams ? double(expected.value) : clapValue(expected.index, expected.value);
    char text[256];
    ASSERT_TRUE(params.valueToText(p, id, value, text, sizeof text));
    // The expected text is the number, followed by a space and the unit when the case has one.
    const std::string unit = expected.unit[0] != '\0' ? std::string(" ") + expected.unit : "";
    EXPECT_EQ(std::string(text), expected.number + unit) << "parameter " << expected.index << " at " << expected.value;
  }
  // The nine panel parameters are swept at 41 evenly spaced normalized positions, step/40 from 0
  // to 1.
  for (int32_t index = 0; index < 9; ++index) {
    for (int step = 0; step <= 40; ++step) {
      // A CLAP value is the plain value: continuous ones read as it, to three decimals.
      const double value = clapValue(index, float(step) / 40.0f);
      char text[256];
      ASSERT_TRUE(params.valueToText(p, ClapId(index), value, text, sizeof text));
      // Only parameters kRange to kLoudestPitch are parsed with stod. A rendering to three
      // decimals keeps them within half a thousandth of the value.
      if (index >= kRange && index <= kLoudestPitch) {
        EXPECT_NEAR(std::stod(text), value, 0.0005) << text;
      }
      // Text that reads back gives the same text again.
      double back = -1.0;
      // The round trip is text to value to text, and it must reproduce the text exactly, even
      // where back differs from value by the text's rounding.
      ASSERT_TRUE(params.textToValue(p, ClapId(index), text, &back)) << text;
      char again[256];
      ASSERT_TRUE(params.valueToText(p, ClapId(index), back, again, sizeof again));
      EXPECT_STREQ(again, text) << "parameter " << index;
    }
    char small[1];  // room for the terminator alone
    // A one-byte buffer holds only the terminator, so any text must be refused rather than cut; a
    // null buffer is refused too.
    EXPECT_FALSE(params.valueToText(p, ClapId(index), 0.5, small, sizeof small));
    EXPECT_FALSE(params.valueToText(p, ClapId(index), 0.5, nullptr, 64));
    double value;
    // Unparseable, empty and null texts are all refused.
    EXPECT_FALSE(params.textToValue(p, ClapId(index), "loud", &value));
    EXPECT_FALSE(params.textToValue(p, ClapId(index), "", &value));
    EXPECT_FALSE(params.textToValue(p, ClapId(index), nullptr, &value));
  }
  char text[16];
  ASSERT_TRUE(params.valueToText(p, kBypass, 1.0, text, sizeof text));
  EXPECT_STREQ(text, "On");
  ASSERT_TRUE(params.valueToText(p, kBypass, 0.0, text, sizeof text));
  EXPECT_STREQ(text, "Off");
  double value = -1.0;
  // bypassTypings pairs each accepted typing with the 0 or 1 it must parse to.
  for (const auto& [typed, expected] : bypassTypings()) {
    EXPECT_TRUE(params.textToValue(p, kBypass, typed, &value)) << typed;
    EXPECT_EQ(value, expected) << typed;
  }
  for (double bypass : {0.0, 1.0}) {  // value, text, value
    ASSERT_TRUE(params.valueToText(p, kBypass, bypass, text, sizeof text));
    EXPECT_TRUE(params.textToValue(p, kBypass, text, &value));
    EXPECT_EQ(value, bypass);
  }
  // 55 is neither an id in 0 to 10 nor kBypass, so both conversions refuse it.
  EXPECT_FALSE(params.valueToText(p, 55, 0.5, text, sizeof text));
  EXPECT_FALSE(params.textToValue(p, 55, "1", &value));
}

TEST_P(ClapParams, FlushWhileInactiveSetsValuesAndReportsNothingBack) {
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle clap(library, host, kIds[GetParam()]);
  InputEvents events;
  // All three events are at time 0, so only their order in the list tells which value of parameter
  // 2 remains.
  events.value(0, 2, clapValue(2, 0.9f));
  events.value(0, kBypass, 1.0);
  events.value(0, 2, clapValue(2, 0.25f));  // the later one wins
  OutputEvents out;
  // The instance has never been activated; flush must still apply the values.
  clap.params().flush(clap.plugin(), events.list(), out.list());
  EXPECT_DOUBLE_EQ(clap.value(2), clapValue(2, 0.25f));
  EXPECT_EQ(clap.value(kBypass), 1.0);
  // Applying host changes produces no output events back to the host.
  EXPECT_TRUE(out.events.empty());
  // A flush with no input list and no output list must be accepted without a host rule violation.
  clap.params().flush(clap.plugin(), nullptr, nullptr);
  EXPECT_TRUE(host.violations().empty());
}

// ---- State ----

std::vector<double> allValues(const ClapInstanceHandle& clap) {
  // Collects the panel parameters with ids 0 to 8; the enums and the bypass are not part of the
  // comparison.
  std::vector<double> values;
  for (ClapId id = 0; id < 9; ++id) values.push_back(clap.value(id));
  return values;
}

TEST_P(ClapParams, StateSavesAndLoadsIntoAnotherInstance) {
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle first(library, host, kIds[GetParam()]);
  InputEvents events;
  // Each id gets its own normalized value, 0.1·(id+1): id 0 gets 0.1 and id 8 gets 0.9, so a
  // swapped or lost slot shows.
  for (ClapId id = 0; id < 9; ++id) events.value(0, id, clapValue(int32_t(id), 0.1f * float(id + 1)));
  events.value(0, kBypass, 1.0);
  first.params().flush(first.plugin(), events.list(), nullptr);
  const std::vector<uint8_t> bytes = first.save(1);  // a stream taking one byte at a time
  ASSERT_EQ(bytes.size(), 52u);  // bypassed: the record with the bypass
  // A stream taking everything at once gives the same bytes, so the record does not depend on how
  // the stream is fed.
  EXPECT_EQ(first.save(), bytes);

  ClapInstanceHandle second(library, host, kIds[GetParam()]);
  // The second instance is active before the load, so loading must work while active.
  ASSERT_TRUE(second.start());
  ASSERT_TRUE(second.load(bytes, 1));  // a stream handing over one byte at a time
  EXPECT_EQ(allValues(second), allValues(first));
  EXPECT_EQ(second.value(kBypass), 1.0);
  EXPECT_EQ(second.save(), bytes);
  // After a load, the host must have been asked to rescan parameter values.
  EXPECT_TRUE(host.rescanFlags() & kParamRescanValues);
  // The record is the same for both builds: a session moves between them.
  ClapInstanceHandle other(library, host, kIds[1 - GetParam()]);
  // The other build loads the same record and reaches the same values.
  EXPECT_TRUE(other.load(bytes));
  EXPECT_EQ(allValues(other), allValues(first));
  EXPECT_EQ(other.value(kBypass), 1.0);

  // Unbypassed, the record is the 48 bytes builds before the bypass was
  // saved wrote and read; it takes the bypass off.
  InputEvents on;
  on.value(0, kBypass, 0.0);
  first.params().flush(first.plugin(), on.list(), nullptr);
  // The first instance keeps its panel values and only loses the bypass, so the two records differ
  // only in size and bypass.
  const std::vector<uint8_t> unbypassed = first.save(1);
  ASSERT_EQ(unbypassed.size(), 48u);
  // The load goes into an instance whose bypass is on, so the shorter record must switch it off
  // rather than leave it.
  ASSERT_TRUE(second.load(unbypassed, 1));
  EXPECT_EQ(second.value(kBypass), 0.0);
  EXPECT_EQ(allValues(second), allValues(first));
  EXPECT_TRUE(host.violations().empty());
}

TEST_P(ClapParams, HostileStateIsRefusedAndChangesNothing) {
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle clap(library, host, kIds[GetParam()]);
  InputEvents events;
  events.value(0, 2, clapValue(2, 0.3f));
  clap.params().flush(clap.plugin(), events.list(), nullptr);
  const std::vector<uint8_t> good = clap.save();
  // The record is checked to be at least 12 bytes long, since the cases below overwrite bytes at
  // both of its ends.
  ASSERT_GE(good.size(), 12u);
  const std::vector<double> before = allValues(clap);

  // Copies the good record and overwrites one of the nine 4-byte floats in its last 36 bytes. For
  // a 48-byte record and slot 3, it writes at offset 48 - 36 + 12 = 24.
  auto withFloat = [&](size_t at, float value) {
    std::vector<uint8_t> bytes = good;
    std::memcpy(bytes.data() + bytes.size() - 4 * 9 + 4 * at, &value, 4);
    return bytes;
  };
  // Empty, one byte, one byte short, all 0xFF, 4096 zeros, then a NaN, an infinity and the two
  // out-of-range floats 1.5 and -0.25.
  std::vector<std::vector<uint8_t>> hostile = {
      {},
      {0x47},
      std::vector<uint8_t>(good.begin(), good.end() - 1),
      std::vector<uint8_t>(good.size(), 0xFF),
      std::vector<uint8_t>(4096, 0),
      withFloat(0, NAN),
      withFloat(3, INFINITY),
      withFloat(8, 1.5f),
      withFloat(7, -0.25f),
  };
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  // One trailing byte too many is refused as well, so the length has to match exactly.
  hostile.push_back(longer);
  for (size_t k = 0; k < 8; ++k) {
    std::vector<uint8_t> flipped = good;
    flipped[k] ^= 0x10;  // the magic and the version
    hostile.push_back(flipped);
  }
  for (size_t k = 0; k < hostile.size(); ++k) {
    // Each case is tried whole and a byte at a time, and after each attempt the values are
    // compared to show that a refused load changed nothing.
    EXPECT_FALSE(clap.load(hostile[k])) << "case " << k;
    EXPECT_FALSE(clap.load(hostile[k], 1)) << "case " << k << ", a byte at a time";
    EXPECT_EQ(allValues(clap), before) << "case " << k;
  }
  // Streams that fail, and no stream at all.
  struct Failing {
    // read reports an error, tooMuch claims one byte more than was asked for, write reports an
    // error, and writeNothing makes no progress; each must make load or save return false.
    static int64_t GYRELLE_CLAP_CALL read(const ClapInputStream*, void*, uint64_t) { return -1; }
    static int64_t GYRELLE_CLAP_CALL tooMuch(const ClapInputStream*, void*, uint64_t size) { return int64_t(size) + 1; }
    static int64_t GYRELLE_CLAP_CALL write(const ClapOutputStream*, const void*, uint64_t) { return -1; }
    static int64_t GYRELLE_CLAP_CALL writeNothing(const ClapOutputStream*, const void*, uint64_t) { return 0; }
  };
  // noReadIn has no read function at all.
  const ClapInputStream errorIn{nullptr, Failing::read}, liarIn{nullptr, Failing::tooMuch}, noReadIn{nullptr, nullptr};
  const ClapOutputStream errorOut{nullptr, Failing::write}, stuckOut{nullptr, Failing::writeNothing};
  const ClapPluginState& state = clap.state();
  EXPECT_FALSE(state.load(clap.plugin(), &errorIn));
  EXPECT_FALSE(state.load(clap.plugin(), &liarIn));
  EXPECT_FALSE(state.load(clap.plugin(), &noReadIn));
  EXPECT_FALSE(state.load(clap.plugin(), nullptr));
  EXPECT_FALSE(state.save(clap.plugin(), &errorOut));
  EXPECT_FALSE(state.save(clap.plugin(), &stuckOut));
  EXPECT_FALSE(state.save(clap.plugin(), nullptr));
  EXPECT_EQ(allValues(clap), before);
  // None of the refused loads asked the host to rescan.
  EXPECT_EQ(host.rescanFlags(), 0u);
}

// Names each instantiation Mono or Stereo by its parameter.
INSTANTIATE_TEST_SUITE_P(Builds, ClapParams, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(info.param == 0 ? "Mono" : "Stereo"); });

}  // namespace
}  // namespace gyrelle::testing
