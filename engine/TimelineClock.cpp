/*
 * Turns the host's last position record, plus the samples taken since it, into one CycleStep per
 * analysis frame. setPosition cleans a record and zeroes the sample count, passed() adds to that
 * count, and frameStep picks a path by mode. Song works the phase out from seconds only after a
 * jump. Tempo works it out from quarter notes on every playing frame. Every other case moves on at
 * a rate. following_ and expectedSample_ carry Song's jump test from one frame to the next.
 */
#include "engine/TimelineClock.h"

#include <cmath>

namespace gyrelle {

namespace {

constexpr double kStartPhase = 0.5;  // where a fresh stream's cycle stands (GrooveMotion::kResetPhase)

// A song position that moved by less than this from where the frames led
// counts as played on: hosts round their positions, and no ear hears it.
constexpr double kJumpSeconds = 0.001;
// The tolerance is the larger of this and kJumpSeconds at the rate: 48 samples at 48 kHz. It never
// falls under two samples, which is what decides below 2 kHz.
constexpr double kJumpSamples = 2.0;

// Sample positions snapped to 1/1024 sample, so that one position reached
// through different blocks (different records and counts) is the same
// number, and what is worked out from it the same bits.
double snapped(double samples) { return std::nearbyint(samples * 1024.0) / 1024.0; }

// Folds a phase into [0, grooves): 5.25 with 4 grooves gives 1.25, and -0.5 gives 3.5. A NaN or
// infinite phase, or zero grooves, makes fmod give NaN, and the result is 0.
float wrapped(double phase, int32_t grooves) {
  const double count = grooves;
  double p = std::fmod(phase, count);
  if (p < 0.0) p += count;
  float f = static_cast<float>(p);
  // A p just below count can round up to count itself as a float, which would leave the range; NaN
  // also fails this test.
  if (!(f >= 0.0f && f < static_cast<float>(count))) f = 0.0f;
  return f;
}

CycleStep moveOn(float speedHz) { return {false, 0.0f, speedHz}; }
CycleStep standAt(double phase, int32_t grooves) { return {true, wrapped(phase, grooves), 0.0f}; }

}  // namespace

TimelinePosition saneTimelinePosition(const TimelinePosition& in) {
  constexpr double kLongestSeconds = 1e9;  // about 30 years
  TimelinePosition out = in;
  const auto keep = [&out](uint32_t flag, bool sane) {
    if (!sane) out.flags &= ~flag;
  };
  keep(TimelinePosition::kHasSeconds, std::fabs(in.seconds) <= kLongestSeconds);  // false for NaN
  // The quarter limit is 1e9 seconds at 200 quarters per second, just above the fastest tempo kept
  // (10000 per minute is about 167 per second).
  keep(TimelinePosition::kHasQuarters, std::fabs(in.quarters) <= kLongestSeconds * 200.0);
  keep(TimelinePosition::kHasTempo, in.tempo >= 0.1 && in.tempo <= 10000.0);
  keep(TimelinePosition::kHasBar, in.barQuarters >= 0.0625 && in.barQuarters <= 1000.0);
  if (!out.has(TimelinePosition::kHasTransport)) out.flags &= ~TimelinePosition::kPlaying;
  out.flags &= TimelinePosition::kHasTransport | TimelinePosition::kPlaying | TimelinePosition::kHasSeconds |
               TimelinePosition::kHasQuarters | TimelinePosition::kHasTempo | TimelinePosition::kHasBar;
  return out;
}

bool TimelineClock::setPosition(const TimelinePosition& position) {
  position_ = saneTimelinePosition(position);
  samplesSince_ = 0;
  // The count above restarts even for a record without transport state; such a record leaves
  // playing_ at its last value and reports no start.
  if (!position_.has(TimelinePosition::kHasTransport)) return false;
  const bool playing = position_.has(TimelinePosition::kPlaying);
  const bool started = playing && !playing_;
  playing_ = playing;
  return started;
}

CycleStep TimelineClock::frameStep(MotionMode mode, int32_t cycleLengthEntry, float speedHz, int32_t grooves,
                                   int32_t hop, float rate) {
  switch (mode) {
    case MotionMode::Song:
      return songStep(speedHz, grooves, hop, rate);
    case MotionMode::Tempo:
      following_ = false;
      return tempoStep(cycleLengthEntry, speedHz, grooves, rate);
    case MotionMode::Free:
      break;
  }
  // Every mode but Song clears following_ (Tempo did so above). A return to Song then works its
  // phase out afresh instead of testing against a stale expectedSample_.
  following_ = false;
  show(TimelineStatus::Free);
  return moveOn(speedHz);
}

CycleStep TimelineClock::songStep(float speedHz, int32_t grooves, int32_t hop, float rate) {
  if (!position_.has(TimelinePosition::kHasSeconds)) {
    following_ = false;
    show(TimelineStatus::NoPosition);
    return moveOn(speedHz);
  }
  if (!playing_) {
    following_ = false;
    show(TimelineStatus::Stopped);
    return moveOn(speedHz);
  }
  show(TimelineStatus::Following);
  const double sample = snapped(position_.seconds * double(rate) + double(samplesSince_));
  const double tolerance = std::fmax(kJumpSamples, kJumpSeconds * double(rate));
  // A frame counts as played on only when the previous Song frame was following and this frame
  // lies within tolerance of the sample that frame expected.
  const bool playedOn = following_ && std::fabs(sample - expectedSample_) <= tolerance;
  following_ = true;
  expectedSample_ = sample + double(hop);
  if (playedOn) return moveOn(speedHz);
  // Example: Speed 0.5 Hz at second 10 with 4 grooves gives 0.5 + 5 / 4 = 1.75.
  return standAt(kStartPhase + double(speedHz) * (sample / double(rate)) / grooves, grooves);
}

CycleStep TimelineClock::tempoStep(int32_t cycleLengthEntry, float speedHz, int32_t grooves, float rate) {
  // has() with both bits needs both, so a record with quarters but no tempo runs free.
  const bool known = position_.has(TimelinePosition::kHasQuarters | TimelinePosition::kHasTempo);
  if (!known) {
    show(TimelineStatus::NoPosition);
    return moveOn(speedHz);
  }
  const CycleLength length = cycleLengthAt(cycleLengthEntry);
  const double bar = position_.has(TimelinePosition::kHasBar) ? position_.barQuarters : 4.0;
  const double lengthQuarters = length.bars > 0 ? length.bars * bar : length.quarters;
  const double quartersPerSecond = position_.tempo / 60.0;
  if (!playing_) {
    show(TimelineStatus::Stopped);
    // At 120 per minute (2 quarters per second), with a one-bar cycle of 4 quarters and direction
    // 1, this gives 0.5 Hz. That is the rate the phase below advances at, before its division by
    // grooves.
    return moveOn(static_cast<float>(length.direction * quartersPerSecond / lengthQuarters));
  }
  show(TimelineStatus::Following);
  const double quarters = position_.quarters + double(samplesSince_) / double(rate) * quartersPerSecond;
  return standAt(kStartPhase + length.direction * quarters / lengthQuarters / grooves, grooves);
}

}  // namespace gyrelle
