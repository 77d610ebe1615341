/*
 * Draws fuzzed transport changes into a ScriptedTimeline. drawTransportChange reads one of eight
 * choices and records a play, stop, start, tempo change, jump or a fully raw state at sample `at`.
 * The tables mix usual values with zero, negative, NaN, infinite and extreme ones.
 */
#include "tests/fuzz/TransportScript.h"

#include <iterator>
#include <limits>

namespace gyrelle::fuzz {

namespace {

using testing::TransportState;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kTempos[] = {120.0, 90.0, 60.0, 240.0, 1.0, 0.05, 0.0, -120.0, 1e4, 2e4, kNan, kInf, 1e-300, 1e300};
const double kTimes[] = {0.0, 1.0, 10.0, 123.456, -1.0, -3600.0, 1e9, 2e9, 1e15, 1e300, kNan, kInf, -kInf, 1e-300};
const int32_t kNumerators[] = {4, 3, 6, 7, 1, 0, -3, 65536, 1 << 30};
const int32_t kDenominators[] = {4, 8, 2, 16, 1, 0, -8, 65536, 3};
// 3600 * 48000 = 172,800,000 samples.
constexpr uint32_t kHour = 3600u * 48000u;  // song positions in samples up to an hour

// Three times in four a value comes from the table; otherwise it is any double.
double tempo(ByteReader& in) { return in.below(4) != 0 ? kTempos[in.below(std::size(kTempos))] : in.anyDouble(); }
double position(ByteReader& in) { return in.below(4) != 0 ? kTimes[in.below(std::size(kTimes))] : in.anyDouble(); }

// Every field as the bytes say.
TransportState anyState(ByteReader& in) {
  TransportState s;
  // Each of the eight bits decides one thing. For example, 0x45 means playing with a tempo, and
  // the sample count read from a full 64-bit word.
  const uint8_t bits = in.byte();
  s.playing = (bits & 1) != 0;
  s.hasQuarters = (bits & 2) != 0;
  s.hasTempo = (bits & 4) != 0;
  s.hasSignature = (bits & 8) != 0;
  s.hasSeconds = (bits & 16) != 0;
  s.extraFlags = (bits & 32) != 0 ? in.word() : 0u;
  // Without bit 6, the sample count stays within an hour at 48 kHz.
  s.samples = (bits & 64) != 0 ? int64_t(in.longWord()) : int64_t(in.word() % kHour);
  s.seconds = position(in);
  s.quarters = position(in);
  s.tempo = tempo(in);
  const bool raw = (bits & 128) != 0;
  s.numerator = raw ? in.signedWord() : kNumerators[in.below(std::size(kNumerators))];
  s.denominator = raw ? in.signedWord() : kDenominators[in.below(std::size(kDenominators))];
  return s;
}

}  // namespace

// The reads are statements of their own: the order of a call's arguments is the compiler's.
void drawTransportChange(ByteReader& in, int64_t at, testing::ScriptedTimeline& timeline) {
  // Cases 5 to 7 all fall to the default, so a raw state is drawn three times in eight.
  switch (in.below(8)) {
    case 0: {
      const int64_t from = int64_t(in.word() % kHour);
      const double beat = tempo(in);
      const int32_t numerator = kNumerators[in.below(std::size(kNumerators))];
      const int32_t denominator = kDenominators[in.below(std::size(kDenominators))];
      timeline.play(at, from, beat, numerator, denominator);
      break;
    }
    case 1: timeline.stop(at); break;
    case 2: timeline.start(at); break;
    case 3: timeline.changeTempo(at, tempo(in)); break;
    case 4: {
      const int64_t to = int64_t(in.word() % kHour);
      // Because `to` is below kHour, subtracting kHour always gives a negative position.
      timeline.jump(at, in.below(4) == 0 ? to - int64_t(kHour) : to);  // before the song's start now and then
      break;
    }
    default: timeline.set(at, anyState(in)); break;
  }
}

}  // namespace gyrelle::fuzz
