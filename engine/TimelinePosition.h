// Where the host's song is at one sample, as a format's face translates it
// from its host's time (VST 3's process context, CLAP's transport, LV2's
// time:Position). The effect extrapolates from it: while the transport plays,
// the song moves on one sample per sample, at the record's tempo.
//
// Threads: plain data, filled and read by the audio thread.
#pragma once

#include <cstdint>

namespace gyrelle {

struct TimelinePosition {
  enum Flags : uint32_t {
    kHasTransport = 1u << 0,  // `playing` says whether the transport runs
    kPlaying = 1u << 1,       // the transport runs (only with kHasTransport)
    kHasSeconds = 1u << 2,    // `seconds` holds the song position
    kHasQuarters = 1u << 3,   // `quarters` holds the musical position
    kHasTempo = 1u << 4,      // `tempo` holds the tempo
    kHasBar = 1u << 5,        // `barQuarters` holds the bar's length
  };
  uint32_t flags = 0;
  double seconds = 0.0;      // song position in seconds from the song's start
  double quarters = 0.0;     // musical position in quarter notes from the song's start
  double tempo = 0.0;        // quarter notes per minute
  double barQuarters = 4.0;  // quarter notes per bar: 4 x numerator / denominator

  bool has(uint32_t flag) const { return (flags & flag) == flag; }
};

// The record with every field a host got wrong dropped: a flag stays only
// where its value is a finite number in a range music can have (positions
// within about 30 years either side of the start, tempos of 0.1 to 10000
// quarters per minute, bars of 1/16 to 1000 quarters), and kPlaying only
// with kHasTransport.
TimelinePosition saneTimelinePosition(const TimelinePosition& position);

}  // namespace gyrelle
