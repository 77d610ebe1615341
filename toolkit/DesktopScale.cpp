/*
 * Turns scale texts into factors with a hand-written decimal parser, the Xft.dpi line of an X
 * resource string over 96, and a GDK_SCALE whole number. Every reader answers 0 for unusable
 * input. A forced GYRELLE_PANEL_SCALE value takes precedence over both the platform's desktop
 * scale and a host's own scale.
 */
#include "toolkit/DesktopScale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/PanelPlatform.h"

namespace gyrelle {

namespace {

constexpr float kStandardDpi = 96.0f;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// By hand rather than strtof: a host's locale may write its decimal point as a comma.
float parseScaleText(const char* text) {
  if (text == nullptr) return 0.0f;
  while (isBlank(*text)) ++text;
  double value = 0.0, unit = 1.0;
  bool digits = false, point = false;
  for (; *text != 0 && !isBlank(*text); ++text) {
    const char c = *text;
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (point) {
        unit /= 10.0;
        value += unit * (c - '0');
      } else if (value < 1e6) {
        value = value * 10.0 + (c - '0');
      }
    } else {
      return 0.0f;
    }
  }
  while (isBlank(*text)) ++text;
  // Blanks may trail but nothing else: "1.5 " gives 1.5, while "1.5 x", "1,5", "." and "1.2.3"
  // give 0.
  if (!digits || *text != 0) return 0.0f;
  return value > 0.0 ? float(value) : 0.0f;
}

float scaleFromXResources(const char* resources, size_t length) {
  if (resources == nullptr) return 0.0f;
  static constexpr char kName[] = "Xft.dpi";
  constexpr size_t kNameLength = sizeof kName - 1;
  float scale = 0.0f;
  // One "name:\tvalue" a line; the last Xft.dpi line wins, as in Xrm.
  size_t start = 0;
  while (start < length) {
    size_t end = start;
    while (end < length && resources[end] != '\n' && resources[end] != 0) ++end;
    size_t at = start;
    while (at < end && isBlank(resources[at])) ++at;
    // Requires text after the name, then optional blanks and a colon, so "Xft.dpiX: 1" does not
    // match; "Xft.dpi:\t144" gives 144 / 96 = 1.5.
    if (end - at > kNameLength && std::memcmp(resources + at, kName, kNameLength) == 0) {
      at += kNameLength;
      while (at < end && isBlank(resources[at])) ++at;
      if (at < end && resources[at] == ':') {
        const std::string value(resources + at + 1, end - at - 1);
        size_t first = 0;
        while (first < value.size() && isBlank(value[first])) ++first;
        const float dpi = parseScaleText(value.c_str() + first);
        // An unusable later line resets the result to 0, since the last matching line counts.
        scale = dpi > 0.0f ? dpi / kStandardDpi : 0.0f;
      }
    }
    // A NUL byte ends the database even before `length`.
    if (end < length && resources[end] == 0) break;
    start = end + 1;
  }
  return scale;
}

float scaleFromGdkScale(const char* value) {
  const float scale = parseScaleText(value);
  // Only whole numbers from 1 count: "2" gives 2, while "1.5" and "0" give 0.
  return scale >= 1.0f && scale == std::floor(scale) ? scale : 0.0f;
}

float forcedPanelScale() { return parseScaleText(std::getenv(kPanelScaleVariable)); }

float desktopPanelScale(uintptr_t parent) {
  const float forced = forcedPanelScale();
  if (forced > 0.0f) return forced;
  return currentPanelPlatform().desktopScale(parent);
}

float chosenPanelScale(float hostScale) {
  const float forced = forcedPanelScale();
  return forced > 0.0f ? forced : hostScale;
}

}  // namespace gyrelle
