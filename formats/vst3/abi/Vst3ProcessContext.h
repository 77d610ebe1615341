// The VST 3 binary interface, part 6: the transport context a host may hand
// with each block, and the bits a processor asks for it with
// (IProcessContextRequirements).
#pragma once

#include <cstddef>
#include <cstdint>

namespace gyrelle::vst3 {

struct ProcessContextChord {
  uint8_t keyNote;
  uint8_t rootNote;
  int16_t chordMask;
};

struct ProcessContextFrameRate {
  uint32_t framesPerSecond;
  uint32_t flags;
};

struct ProcessContext {
  uint32_t state;               // the kPlaying... bits below
  double sampleRate;
  int64_t projectTimeSamples;   // the song position of the block's first sample
  int64_t systemTime;
  int64_t continousTimeSamples;
  double projectTimeMusic;      // the same position in quarter notes
  double barPositionMusic;      // the last bar's start, in quarter notes
  double cycleStartMusic;
  double cycleEndMusic;
  double tempo;                 // quarter notes per minute
  int32_t timeSigNumerator;
  int32_t timeSigDenominator;
  ProcessContextChord chord;
  int32_t smpteOffsetSubframes;
  ProcessContextFrameRate frameRate;
  int32_t samplesToNextClock;
};
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8);
static_assert(offsetof(ProcessContext, projectTimeSamples) == 16 && offsetof(ProcessContext, projectTimeMusic) == 40);
static_assert(offsetof(ProcessContext, tempo) == 72 && offsetof(ProcessContext, timeSigNumerator) == 80);
static_assert(offsetof(ProcessContext, chord) == 88 && offsetof(ProcessContext, frameRate) == 96);
static_assert(offsetof(ProcessContext, samplesToNextClock) == 104);

// ProcessContext::state: what plays, and which fields hold something.
enum ProcessContextState : uint32_t {
  kContextPlaying = 1u << 1,
  kContextProjectTimeMusicValid = 1u << 9,
  kContextTempoValid = 1u << 10,
  kContextTimeSigValid = 1u << 13,
};

// IProcessContextRequirements::getProcessContextRequirements bits.
enum ProcessContextNeeds : uint32_t {
  kNeedProjectTimeMusic = 1u << 2,
  kNeedTempo = 1u << 6,
  kNeedTimeSignature = 1u << 7,
  kNeedTransportState = 1u << 10,
};

}  // namespace gyrelle::vst3
