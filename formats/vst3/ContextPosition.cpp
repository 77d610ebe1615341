#include "formats/vst3/ContextPosition.h"

namespace gyrelle::vst3 {

TimelinePosition positionFromContext(const ProcessContext* context, double sampleRate) {
  TimelinePosition position;
  if (context == nullptr) return position;
  using P = TimelinePosition;
  // The transport state has no validity bit: a context always carries it.
  position.flags = P::kHasTransport | ((context->state & kContextPlaying) != 0 ? P::kPlaying : 0u);
  if (sampleRate > 0.0) {
    position.flags |= P::kHasSeconds;
    position.seconds = double(context->projectTimeSamples) / sampleRate;
  }
  if ((context->state & kContextProjectTimeMusicValid) != 0) {
    position.flags |= P::kHasQuarters;
    position.quarters = context->projectTimeMusic;
  }
  if ((context->state & kContextTempoValid) != 0) {
    position.flags |= P::kHasTempo;
    position.tempo = context->tempo;
  }
  if ((context->state & kContextTimeSigValid) != 0 && context->timeSigNumerator > 0 &&
      context->timeSigDenominator > 0) {
    position.flags |= P::kHasBar;
    position.barQuarters = 4.0 * context->timeSigNumerator / context->timeSigDenominator;
  }
  // The engine drops whatever is out of range or not a number.
  return position;
}

}  // namespace gyrelle::vst3
