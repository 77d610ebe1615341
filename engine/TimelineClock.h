// The grooves' cycle on the host's timeline: for every frame, whether the
// cycle moves on at a rate (Free mode, and the other modes whenever the
// host's time cannot lead) or stands at a phase the song's position gives.
//
// Rules at the edges:
// - Song: the phase is 0.5 + Speed x t / grooves at song second t, so the
//   same position always gives the same phase. While the transport plays on
//   without a jump the cycle moves on at Speed from there (a Speed change
//   never jumps); at a start, a jump or a loop the phase is worked out again.
// - Tempo: the phase is 0.5 + q / length / grooves at quarter note q (the
//   length in quarter notes, falling lengths negative), worked out for every
//   frame, so the cycle keeps to the beat through tempo changes and loops.
// - Transport stopped: the cycle runs on from where it stands, at Speed
//   (Song) or at the rate the last tempo gives (Tempo): no jump at the stop.
// - No position (or, in Tempo mode, no musical position or tempo): Free.
// A frame's position is that of the sample after its last input sample.
//
// Threads: the stream's owner (the audio thread), except status(), which any
// thread (the panel) reads.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/MotionModes.h"
#include "engine/TimelinePosition.h"

namespace gyrelle {

// What drives the cycle now, for the panel.
enum class TimelineStatus : int32_t {
  Free = 0,        // Free mode
  Following = 1,   // Song or Tempo, following the playing transport
  Stopped = 2,     // Song or Tempo, the transport stopped: running on from where it stands
  NoPosition = 3,  // Song or Tempo, but the host gives no position (or tempo) to follow
};

// How one frame moves the cycle.
struct CycleStep {
  bool atPhase;    // true: stand at `phase`; false: move on at `speedHz`
  float phase;     // in [0, grooves)
  float speedHz;   // cycles per second
};

class TimelineClock {
 public:
  // The host's position at the next sample the stream takes. Answers true
  // when the transport has just started (the stream should start afresh, so
  // that a playback from one place always sounds the same).
  bool setPosition(const TimelinePosition& position);
  // `samples` more samples were taken since.
  void passed(int32_t samples) { samplesSince_ += samples; }
  // The stream started afresh: the next frame works its phase out again.
  void restart() { following_ = false; }

  // The step for the frame just completed, `hop` samples after the last.
  CycleStep frameStep(MotionMode mode, int32_t cycleLengthEntry, float speedHz, int32_t grooves, int32_t hop,
                      float rate);

  // Any thread.
  TimelineStatus status() const { return status_.load(std::memory_order_relaxed); }

 private:
  CycleStep songStep(float speedHz, int32_t grooves, int32_t hop, float rate);
  CycleStep tempoStep(int32_t cycleLengthEntry, float speedHz, int32_t grooves, float rate);
  void show(TimelineStatus status) { status_.store(status, std::memory_order_relaxed); }

  TimelinePosition position_;
  int64_t samplesSince_ = 0;
  bool playing_ = false;    // the transport as last known
  bool following_ = false;  // Song: the last frame stood on the song's position
  double expectedSample_ = 0.0;  // Song: where the next frame lies if nothing jumps
  std::atomic<TimelineStatus> status_{TimelineStatus::Free};
};

}  // namespace gyrelle
