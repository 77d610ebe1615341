// How the panel reads the desktop's scale and the user's forced one: the
// texts a desktop or a user writes, and which scale wins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "toolkit/DesktopScale.h"
#include "toolkit/HeadlessPlatform.h"

namespace gyrelle {
namespace {

// Sets GYRELLE_PANEL_SCALE, or unsets it for null.
void forceScale(const char* value) {
#ifdef _WIN32
  _putenv_s(kPanelScaleVariable, value != nullptr ? value : "");
#else
  if (value != nullptr) {
    setenv(kPanelScaleVariable, value, 1);
  } else {
    unsetenv(kPanelScaleVariable);
  }
#endif
}

TEST(DesktopScale, ScaleTextsParseWithoutTheLocaleAndRefuseJunk) {
  const struct {
    const char* text;
    float scale;
  } cases[] = {{"2", 2.0f},    {"1.5", 1.5f}, {" 1.25 ", 1.25f}, {"3.", 3.0f}, {".5", 0.5f},
               {"0", 0.0f},    {"-2", 0.0f},  {"1,5", 0.0f},     {"", 0.0f},   {"  ", 0.0f},
               {"2x", 0.0f},   {"nan", 0.0f}, {"inf", 0.0f},     {"1e3", 0.0f}, {"1.2.3", 0.0f},
               {nullptr, 0.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(parseScaleText(c.text), c.scale) << (c.text ? c.text : "null");
}

TEST(DesktopScale, XftDpiIsReadFromTheResourceDatabase) {
  const struct {
    const char* resources;
    float scale;
  } cases[] = {
      {"Xft.dpi:\t192\n", 2.0f},
      {"*customization:\t-color\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 1.5f},
      {"Xft.dpi: 120", 1.25f},           // no final newline
      {"  Xft.dpi :\t96\n", 1.0f},        // blanks around the name
      {"Xft.dpi:\t96\nXft.dpi:\t192\n", 2.0f},  // the last one wins
      {"Xft.dpix:\t192\n", 0.0f},         // another name
      {"Xft.dpi:\tlarge\n", 0.0f},
      {"Xft.dpi:\t0\n", 0.0f},
      {"Xcursor.size:\t48\n", 0.0f},
      {"", 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(scaleFromXResources(c.resources, std::strlen(c.resources)), c.scale) << c.resources;
  }
  // A property is not terminated: only `length` bytes count.
  const char cut[] = "Xft.dpi:\t19299";
  EXPECT_FLOAT_EQ(scaleFromXResources(cut, sizeof cut - 3), 2.0f);
  EXPECT_FLOAT_EQ(scaleFromXResources(nullptr, 10), 0.0f);
}

TEST(DesktopScale, GdkScaleIsAWholeNumber) {
  EXPECT_FLOAT_EQ(scaleFromGdkScale("2"), 2.0f);
  EXPECT_FLOAT_EQ(scaleFromGdkScale("1"), 1.0f);
  EXPECT_FLOAT_EQ(scaleFromGdkScale("1.5"), 0.0f);
  EXPECT_FLOAT_EQ(scaleFromGdkScale("0"), 0.0f);
  EXPECT_FLOAT_EQ(scaleFromGdkScale(nullptr), 0.0f);
}

// The user's forced scale wins over the desktop's and a host's.
TEST(DesktopScale, TheForcedScaleWinsOverDesktopAndHost) {
  HeadlessPlatform platform;
  platform.setDesktopScale(1.75f);
  usePanelPlatformForTesting(&platform);
  forceScale(nullptr);
  EXPECT_FLOAT_EQ(desktopPanelScale(0), 1.75f);
  EXPECT_FLOAT_EQ(chosenPanelScale(2.0f), 2.0f);
  forceScale("1.25");
  EXPECT_FLOAT_EQ(desktopPanelScale(0), 1.25f);
  EXPECT_FLOAT_EQ(chosenPanelScale(2.0f), 1.25f);
  forceScale("big");  // unusable: as if unset
  EXPECT_FLOAT_EQ(desktopPanelScale(0), 1.75f);
  EXPECT_FLOAT_EQ(chosenPanelScale(2.0f), 2.0f);
  forceScale(nullptr);
  usePanelPlatformForTesting(nullptr);
}

}  // namespace
}  // namespace gyrelle
