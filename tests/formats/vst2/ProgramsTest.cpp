// Parameters and programs as a host lists, reads, writes and names them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "tests/support/LoadedPlugin.h"

using namespace gyrelle::testing;

namespace {

// One parameter's expected name, unit label, default normalized value, and display text at that
// default. The entry's position in kParameters is the parameter index it describes.
struct ParameterCase {
  const char* name;
  const char* label;
  float defaultValue;
  const char* defaultText;
};

// Nine entries in index order 0..8, read by position in the loops below. The texts must match byte
// for byte, including the padding spaces in "  -oo   ".
const ParameterCase kParameters[] = {
    {"Render Level", "", 0.3f, "2"},     {"Num Grooves", "", 0.25f, "4"},     {"Range", "st", 0.5f, "24"},
    {"Speed", "Hz", 0.7f, "0.297"},      {"Pitch Bias", "", 0.5f, "0"},       {"Volume Bias", "", 0.5f, "0"},
    {"Loudest Pitch", "%", 0.5f, "50"},  {"Dry Out Lvl", "Db", 0.0f, "  -oo   "},
    {"Wet Out Lvl", "Db", 0.8333333f, "0.000000"},
};

// Each parameter is read on a fresh instance, so every value checked is the build's own default.
TEST(Parameters, NamesLabelsDefaultsAndDefaultTexts) {
  Instance instance("gyrelle-stereo");
  for (int32_t i = 0; i < 9; ++i) {
    const ParameterCase& p = kParameters[i];
    EXPECT_EQ(instance.text(effGetParamName, i), p.name);
    EXPECT_EQ(instance.text(effGetParamLabel, i), p.label);
    EXPECT_FLOAT_EQ(instance.getParameter(i), p.defaultValue) << p.name;
    EXPECT_EQ(instance.text(effGetParamDisplay, i), p.defaultText) << p.name;
  }
  // EXPECT_FLOAT_EQ allows a few ULPs of slack, so the wet default is also pinned bit for bit.
  float wet = instance.getParameter(8);
  uint32_t bits;
  std::memcpy(&bits, &wet, sizeof bits);
  EXPECT_EQ(bits, 0x3f555555u);
}

// One write followed by one display read: the parameter index, the normalized value written, and
// the text expected back.
struct TextCase {
  int32_t index;
  float value;
  const char* text;
};

// All cases run in order on one instance, so each write stays in effect for later rows. Values sit
// on both sides of step edges: parameter 0 shows "1" at 0.25 but "2" at 0.2507. Parameter 4 at
// 0.4999 must keep the sign in "-0".
const TextCase kTexts[] = {
    {0, 0.0f, "1"},       {0, 0.25f, "1"},      {0, 0.2507f, "2"},     {0, 0.5013f, "3"},  {0, 0.7519f, "4"},
    {0, 1.0f, "4"},       {1, 0.0f, "2"},       {1, 0.1f, "3"},        {1, 0.3125f, "5"},  {1, 1.0f, "10"},
    {2, 0.7f, "33.599"},  {2, 0.3f, "14.4"},    {2, 0.0f, "0"},        {3, 0.0f, "-20"},   {3, 0.25f, "-0.613"},
    {3, 0.5f, "0"},       {3, 0.75f, "0.613"},  {3, 0.9f, "5.008"},    {3, 1.0f, "20"},    {4, 0.4999f, "-0"},
    {4, 0.0f, "-1"},      {4, 0.35f, "-0.3"},   {5, 1.0f, "1"},        {6, 0.0f, "10"},    {6, 1.0f, "90"},
    {7, 1.0f / 1.2f, "0.000000"}, {7, 0.5f / 1.2f, "-6.02059"}, {7, 1.0f, "1.583625"}, {8, 0.0f, "  -oo   "},
};

TEST(Parameters, ValueTexts) {
  Instance instance("gyrelle-mono");
  for (const TextCase& c : kTexts) {
    instance.setParameter(c.index, c.value);
    EXPECT_EQ(instance.text(effGetParamDisplay, c.index), c.text) << "parameter " << c.index << " at " << c.value;
  }
}

// Writes above 1 read back as 1 and writes below 0 as 0. A NaN write leaves the previous 0.25 in
// place. Parameter 1 at plus or minus infinity shows "10" and "2", the same texts kTexts expects
// at 1.0 and 0.0.
TEST(Parameters, OutOfRangeWritesAreClampedAndNanIgnored) {
  Instance instance("gyrelle-stereo");
  instance.setParameter(2, 7.5f);
  EXPECT_EQ(instance.getParameter(2), 1.0f);
  instance.setParameter(2, -3.0f);
  EXPECT_EQ(instance.getParameter(2), 0.0f);
  instance.setParameter(2, 0.25f);
  instance.setParameter(2, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(instance.getParameter(2), 0.25f);
  instance.setParameter(1, std::numeric_limits<float>::infinity());
  EXPECT_EQ(instance.text(effGetParamDisplay, 1), "10");
  instance.setParameter(1, -std::numeric_limits<float>::infinity());
  EXPECT_EQ(instance.text(effGetParamDisplay, 1), "2");
}

// Every text is expected to come back as 255 bytes of 0x7f. A call that wrote anything into the
// buffer, even a lone terminator, would fail the comparison.
TEST(Parameters, UnknownIndicesStoreNothingAndReadZero) {
  Instance instance("gyrelle-stereo");
  for (int32_t index : {9, -1, 1000, INT32_MIN}) {
    instance.setParameter(index, 0.7f);
    EXPECT_EQ(instance.getParameter(index), 0.0f);
    EXPECT_EQ(instance.text(effGetParamName, index), std::string(255, '\x7f')) << index;
    EXPECT_EQ(instance.text(effGetParamDisplay, index), std::string(255, '\x7f')) << index;
    EXPECT_EQ(instance.text(effGetParamLabel, index), std::string(255, '\x7f')) << index;
  }
  // After the stray writes, all nine real parameters still hold their defaults, so no write at an
  // unknown index (INT32_MIN included) reached a real parameter.
  for (int32_t i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(instance.getParameter(i), kParameters[i].defaultValue);
}

// Program numbers run 0..15, but names are 1-based: program 2 is "Init 3". Renaming program 2 to
// "Init" still reads back "Init 3". A long name is cut to 23 characters, and an empty name is kept
// empty.
TEST(Programs, NamesAndRenaming) {
  Instance instance("gyrelle-stereo");
  for (int32_t p = 0; p < 16; ++p) {
    instance.dispatch(effSetProgram, 0, p);
    EXPECT_EQ(instance.dispatch(effGetProgram), p);
    EXPECT_EQ(instance.text(effGetProgramName), "Init " + std::to_string(p + 1));
  }
  instance.dispatch(effSetProgram, 0, 2);
  instance.dispatch(effSetProgramName, 0, 0, const_cast<char*>("Rising pad"));
  EXPECT_EQ(instance.text(effGetProgramName), "Rising pad");
  instance.dispatch(effSetProgramName, 0, 0, const_cast<char*>("Init"));
  EXPECT_EQ(instance.text(effGetProgramName), "Init 3");
  instance.dispatch(effSetProgramName, 0, 0, const_cast<char*>("A name that is far too long for a program"));
  EXPECT_EQ(instance.text(effGetProgramName), "A name that is far too ");  // 23 characters
  instance.dispatch(effSetProgramName, 0, 0, const_cast<char*>(""));
  EXPECT_EQ(instance.text(effGetProgramName), "");
}

TEST(Programs, OutOfRangeProgramNumbersAreIgnored) {
  Instance instance("gyrelle-mono");
  // Program 5 is selected first, so any write that wrongly took effect would move the answer away
  // from 5.
  instance.dispatch(effSetProgram, 0, 5);
  // Where the value is wider than 32 bits, one whose low half is a valid program.
  const intptr_t wide = sizeof(intptr_t) > 4 ? static_cast<intptr_t>((uint64_t{1} << 40) | 3) : INT32_MAX;
  // The wide value has 3 in its low 32 bits. A dispatcher that truncated the value would select
  // program 3 instead of ignoring the write.
  for (intptr_t p : {intptr_t{16}, intptr_t{-1}, intptr_t{1000}, intptr_t{INT32_MIN}, wide}) {
    instance.dispatch(effSetProgram, 0, p);
    EXPECT_EQ(instance.dispatch(effGetProgram), 5) << p;
  }
}

// Parameter 3 is 0.9 in program 0 and keeps its default 0.7 in program 1. Parameter 6 is set only
// in program 1, so program 0 still reads the default 0.5 for it.
TEST(Programs, EditsStayWithTheirProgram) {
  Instance instance("gyrelle-stereo");
  instance.setParameter(3, 0.9f);  // program 0
  instance.dispatch(effSetProgram, 0, 1);
  EXPECT_FLOAT_EQ(instance.getParameter(3), 0.7f);
  instance.setParameter(6, 0.1f);
  instance.dispatch(effSetProgram, 0, 0);
  EXPECT_FLOAT_EQ(instance.getParameter(3), 0.9f);
  EXPECT_FLOAT_EQ(instance.getParameter(6), 0.5f);
  instance.dispatch(effSetProgram, 0, 1);
  EXPECT_FLOAT_EQ(instance.getParameter(6), 0.1f);
}

}  // namespace
