/*
 * Builds the Speed knob's readout into a fixed buffer without allocating. Motion mode and timeline
 * status choose a fixed message, a cycle-length name, or Speed's own number, optionally after a
 * Song prefix.
 */
#include "editor/SpeedReadout.h"

#include <cstring>

#include "editor/KnobText.h"
#include "engine/EngineConstants.h"

namespace gyrelle {

namespace {

constexpr char kSongPrefix[] = "Song ";  // "Song 0.297 Hz"
constexpr char kNoPosition[] = "no position";

// Copies at most kParameterTextBytes - 1 bytes and always terminates, so an over-long source is
// cut off rather than overrunning.
void copyInto(char (&to)[kParameterTextBytes], const char* from) {
  const size_t n = strnlen(from, kParameterTextBytes - 1);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

}  // namespace

SpeedReadout speedReadout(float speedValue, float modeValue, float lengthValue, TimelineStatus status) {
  SpeedReadout readout{};
  const MotionMode mode = motionModeFor(modeValue);
  // This is checked first, so in Song or Tempo mode a missing position outranks the mode's own
  // readout.
  if (mode != MotionMode::Free && status == TimelineStatus::NoPosition) {
    copyInto(readout.text, kNoPosition);
    readout.withUnit = false;
  } else if (mode == MotionMode::Tempo) {
    copyInto(readout.text, kCycleLengthNames[cycleLengthEntryFor(lengthValue)]);
    readout.withUnit = false;
  } else {
    // Free: Speed's own number; Song: the same after the mode's name.
    char number[kParameterTextBytes];
    knobValueText(kSpeed, speedValue, number);
    // Speed's texts are at most "-19.999", so the two always fit together.
    const size_t prefix = mode == MotionMode::Song ? sizeof kSongPrefix - 1 : 0;
    std::memcpy(readout.text, kSongPrefix, prefix);
    const size_t n = strnlen(number, kParameterTextBytes - 1 - prefix);
    std::memcpy(readout.text + prefix, number, n);
    readout.text[prefix + n] = '\0';
    readout.withUnit = true;
  }
  return readout;
}

}  // namespace gyrelle
