// What the Speed knob shows under its dial: the number in Hz in Free mode
// (as every other knob shows its value), and in Song and Tempo mode what
// drives the grooves' cycle: "Song" and the Speed the song's seconds turn
// at, the cycle's musical length, or "no position" while the host gives
// none to follow.
#pragma once

#include <cstdint>

#include "engine/MotionModes.h"
#include "engine/ParameterText.h"
#include "engine/TimelineClock.h"

namespace gyrelle {

struct SpeedReadout {
  char text[kParameterTextBytes];
  bool withUnit;  // the knob's unit ("Hz") follows the text
};

// Any thread: the readout for Speed value `speedValue` (0..1), Motion Mode
// and Cycle Length values `modeValue` and `lengthValue` (0..1) and the
// processor's `status`. A status of Free in Song or Tempo mode is that of a
// processor that has not followed the timeline yet (or a face that cannot
// tell): the mode's own readout. Allocates nothing.
SpeedReadout speedReadout(float speedValue, float modeValue, float lengthValue, TimelineStatus status);

}  // namespace gyrelle
