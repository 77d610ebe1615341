/*
 * Translates a CLAP transport record into the effect's timeline position, setting a flag for each
 * piece the host marks as present.
 */
#include "formats/clap/ClapTransport.h"

namespace gyrelle::clap {

TimelinePosition positionFromTransport(const ClapEventTransport* transport) {
  TimelinePosition position;
  if (transport == nullptr) return position;
  using P = TimelinePosition;
  const uint32_t flags = transport->flags;
  // The playing flag is always meaningful: a transport that says nothing stops.
  position.flags = P::kHasTransport | ((flags & kTransportIsPlaying) != 0 ? P::kPlaying : 0u);
  if ((flags & kTransportHasSecondsTimeline) != 0) {
    position.flags |= P::kHasSeconds;
    // Converts fixed point to double, so a songPosSeconds of 3·2^31 gives 3.0 seconds.
    position.seconds = double(transport->songPosSeconds) / kClapTimeFactor;
  }
  if ((flags & kTransportHasBeatsTimeline) != 0) {
    position.flags |= P::kHasQuarters;
    position.quarters = double(transport->songPosBeats) / kClapTimeFactor;
  }
  if ((flags & kTransportHasTempo) != 0) {
    position.flags |= P::kHasTempo;
    position.tempo = transport->tempo;
  }
  // A zero numerator or denominator leaves out the bar length instead of dividing by zero.
  if ((flags & kTransportHasTimeSignature) != 0 && transport->timeSignatureNumerator > 0 &&
      transport->timeSignatureDenominator > 0) {
    position.flags |= P::kHasBar;
    // Gives the bar length in quarter notes, so 6/8 gives 4·6/8 = 3.
    position.barQuarters = 4.0 * transport->timeSignatureNumerator / transport->timeSignatureDenominator;
  }
  return position;
}

}  // namespace gyrelle::clap
