// CLAP's transport (clap_event_transport: the process's own and the
// transport events within a block) and its translation into the effect's
// one position record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/TimelinePosition.h"
#include "formats/clap/ClapAbi.h"

namespace gyrelle::clap {

struct ClapEventTransport {
  ClapEventHeader header;
  uint32_t flags;           // the kTransport... bits below
  int64_t songPosBeats;     // fixed point, kClapTimeFactor per quarter note
  int64_t songPosSeconds;   // fixed point, kClapTimeFactor per second
  double tempo;             // quarter notes per minute
  double tempoIncrement;
  int64_t loopStartBeats;
  int64_t loopEndBeats;
  int64_t loopStartSeconds;
  int64_t loopEndSeconds;
  int64_t barStart;
  int32_t barNumber;
  uint16_t timeSignatureNumerator;
  uint16_t timeSignatureDenominator;
};
static_assert(sizeof(ClapEventTransport) == 104 && alignof(ClapEventTransport) == 8);
static_assert(offsetof(ClapEventTransport, flags) == 16 && offsetof(ClapEventTransport, songPosBeats) == 24);
static_assert(offsetof(ClapEventTransport, songPosSeconds) == 32 && offsetof(ClapEventTransport, tempo) == 40);
static_assert(offsetof(ClapEventTransport, barStart) == 88 && offsetof(ClapEventTransport, barNumber) == 96);
static_assert(offsetof(ClapEventTransport, timeSignatureNumerator) == 100);
static_assert(offsetof(ClapEventTransport, timeSignatureDenominator) == 102);

constexpr double kClapTimeFactor = double(int64_t(1) << 31);

enum TransportFlags : uint32_t {
  kTransportHasTempo = 1u << 0,
  kTransportHasBeatsTimeline = 1u << 1,
  kTransportHasSecondsTimeline = 1u << 2,
  kTransportHasTimeSignature = 1u << 3,
  kTransportIsPlaying = 1u << 4,
};

// Audio thread: the position a transport names; null names none.
TimelinePosition positionFromTransport(const ClapEventTransport* transport);

}  // namespace gyrelle::clap
