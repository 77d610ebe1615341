// The grooves' cycle on the host's timeline, frame by frame: the phase each
// mode gives at a position (against the formulas written out here), the
// rules at a start, a jump, a stop and a missing position, the records a
// host gets wrong; and the musical lengths against their own names.
#include "engine/TimelineClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/EngineConstants.h"
#include "engine/GrooveProcessor.h"
#include "engine/MotionModes.h"

using namespace gyrelle;

namespace {

constexpr float kRate = 48000.0f;
constexpr int32_t kHop = 256;
constexpr int32_t kGrooves = 4;
constexpr int32_t kOneBarRising = kDefaultCycleLength;
using P = TimelinePosition;

TimelinePosition playingAt(double seconds, bool playing = true) {
  TimelinePosition p;
  p.flags = P::kHasTransport | (playing ? P::kPlaying : 0u) | P::kHasSeconds;
  p.seconds = seconds;
  return p;
}

TimelinePosition musicalAt(double quarters, double tempo, bool playing = true, double barQuarters = 4.0) {
  TimelinePosition p;
  p.flags = P::kHasTransport | (playing ? P::kPlaying : 0u) | P::kHasQuarters | P::kHasTempo | P::kHasBar;
  p.quarters = quarters;
  p.tempo = tempo;
  p.barQuarters = barQuarters;
  return p;
}

// The phase a position gives, written out: 0.5 + cycles / grooves, wrapped into [0, grooves).
float expectedPhase(double cycles) {
  double p = std::fmod(0.5 + cycles / kGrooves, double(kGrooves));
  if (p < 0.0) p += kGrooves;
  return float(p);
}

CycleStep songFrame(TimelineClock& clock, float speed) {
  clock.passed(kHop);
  return clock.frameStep(MotionMode::Song, kOneBarRising, speed, kGrooves, kHop, kRate);
}

TEST(TimelineClock, SongStandsOnThePositionAtAStartAndAJumpAndMovesOnBetween) {
  TimelineClock clock;
  EXPECT_TRUE(clock.setPosition(playingAt(10.0)));  // the transport starts
  CycleStep step = songFrame(clock, 2.0f);
  const double t = 10.0 + kHop / double(kRate);  // the frame's position: after its last input sample
  ASSERT_TRUE(step.atPhase);
  EXPECT_FLOAT_EQ(step.phase, expectedPhase(2.0 * t));
  EXPECT_EQ(clock.status(), TimelineStatus::Following);

  // Played on: the next frames move on at Speed; a Speed change moves on too.
  step = songFrame(clock, 2.0f);
  EXPECT_FALSE(step.atPhase);
  EXPECT_EQ(step.speedHz, 2.0f);
  EXPECT_FALSE(clock.setPosition(playingAt(10.0 + 2 * kHop / double(kRate))));  // the host's next block, on time
  step = songFrame(clock, -5.0f);
  EXPECT_FALSE(step.atPhase);
  EXPECT_EQ(step.speedHz, -5.0f);

  // A loop back to 4 s: the phase of 4 s at today's Speed, at once.
  EXPECT_FALSE(clock.setPosition(playingAt(4.0)));
  step = songFrame(clock, -5.0f);
  ASSERT_TRUE(step.atPhase);
  EXPECT_FLOAT_EQ(step.phase, expectedPhase(-5.0 * (4.0 + kHop / double(kRate))));
}

TEST(TimelineClock, SongRunsOnWhileStoppedOrWithoutAPositionAndStartsAfresh) {
  TimelineClock clock;
  EXPECT_FALSE(clock.setPosition(playingAt(3.0, false)));
  CycleStep step = songFrame(clock, 1.5f);
  EXPECT_FALSE(step.atPhase);
  EXPECT_EQ(step.speedHz, 1.5f);
  EXPECT_EQ(clock.status(), TimelineStatus::Stopped);

  EXPECT_TRUE(clock.setPosition(playingAt(3.0)));    // a start
  EXPECT_FALSE(clock.setPosition(playingAt(3.0)));   // still playing: no second start
  EXPECT_TRUE(songFrame(clock, 1.5f).atPhase);
  clock.restart();                                    // the stream started afresh (a structural change)
  EXPECT_TRUE(songFrame(clock, 1.5f).atPhase);

  TimelinePosition nothing;  // a host that names no time at all
  EXPECT_FALSE(clock.setPosition(nothing));
  step = songFrame(clock, 1.5f);
  EXPECT_FALSE(step.atPhase);
  EXPECT_EQ(clock.status(), TimelineStatus::NoPosition);
  // A record that says nothing of the transport leaves it as it was.
  EXPECT_FALSE(clock.setPosition(playingAt(3.0)));
}

TEST(TimelineClock, TempoStandsOnTheBeatEveryFrame) {
  struct Case {
    const char* what;
    int32_t entry;
    double tempo, barQuarters, lengthQuarters;
  };
  // Entries from the falling end: 0 is "1/16T ↓", 16 is "16 bars ↓"; from 17 rising.
  const Case cases[] = {
      {"1 bar in 4/4 at 120", kOneBarRising, 120.0, 4.0, 4.0},
      {"1 bar in 3/4 at 90", kOneBarRising, 90.0, 3.0, 3.0},
      {"2 bars falling in 6/8", kCycleLengthsPerDirection - 1 - 3, 100.0, 3.0, -6.0},
      {"1/4T rising", kCycleLengthsPerDirection + 11, 140.0, 4.0, 2.0 / 3.0},
      {"1/16T falling", 0, 60.0, 4.0, -1.0 / 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TimelineClock clock;
    clock.setPosition(musicalAt(37.25, c.tempo, true, c.barQuarters));
    for (int frame = 1; frame <= 3; ++frame) {
      clock.passed(kHop);
      const CycleStep step = clock.frameStep(MotionMode::Tempo, c.entry, 9.0f, kGrooves, kHop, kRate);
      const double quarters = 37.25 + frame * kHop / double(kRate) * c.tempo / 60.0;
      ASSERT_TRUE(step.atPhase);
      EXPECT_NEAR(step.phase, expectedPhase(quarters / c.lengthQuarters), 2e-6f);
    }
    // Stopped: on from where it stands at the rate the tempo gives.
    clock.setPosition(musicalAt(37.25, c.tempo, false, c.barQuarters));
    clock.passed(kHop);
    const CycleStep stopped = clock.frameStep(MotionMode::Tempo, c.entry, 9.0f, kGrooves, kHop, kRate);
    EXPECT_FALSE(stopped.atPhase);
    EXPECT_NEAR(stopped.speedHz, c.tempo / 60.0 / c.lengthQuarters, 1e-5);
    EXPECT_EQ(clock.status(), TimelineStatus::Stopped);
  }
}

TEST(TimelineClock, TempoWithoutAMusicalPositionOrTempoIsFree) {
  TimelineClock clock;
  TimelinePosition noTempo = musicalAt(8.0, 120.0);
  noTempo.flags &= ~P::kHasTempo;
  for (const TimelinePosition& p : {playingAt(2.0), noTempo}) {
    clock.setPosition(p);
    clock.passed(kHop);
    const CycleStep step = clock.frameStep(MotionMode::Tempo, kOneBarRising, 3.0f, kGrooves, kHop, kRate);
    EXPECT_FALSE(step.atPhase);
    EXPECT_EQ(step.speedHz, 3.0f);
    EXPECT_EQ(clock.status(), TimelineStatus::NoPosition);
  }
  clock.passed(kHop);
  EXPECT_EQ(clock.frameStep(MotionMode::Free, kOneBarRising, 3.0f, kGrooves, kHop, kRate).speedHz, 3.0f);
  EXPECT_EQ(clock.status(), TimelineStatus::Free);
}

TEST(TimelineClock, FieldsAHostGotWrongAreDropped) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    TimelinePosition in;
    uint32_t kept;
  };
  const uint32_t all = P::kHasTransport | P::kPlaying | P::kHasSeconds | P::kHasQuarters | P::kHasTempo | P::kHasBar;
  const Case cases[] = {
      {"sane", {all, 12.0, 24.0, 120.0, 4.0}, all},
      {"NaN everywhere", {all, nan, nan, nan, nan}, P::kHasTransport | P::kPlaying},
      {"infinities", {all, -inf, inf, inf, -inf}, P::kHasTransport | P::kPlaying},
      {"tempo 0, bar 0", {all, 1.0, 1.0, 0.0, 0.0}, P::kHasTransport | P::kPlaying | P::kHasSeconds | P::kHasQuarters},
      {"a millennium in", {all, 3.2e10, 1.0, 120.0, 4.0}, all & ~P::kHasSeconds},
      {"playing, transport unknown", {P::kPlaying | P::kHasSeconds, 1.0, 0.0, 0.0, 4.0}, P::kHasSeconds},
      {"unknown flags", {0xffffff00u | P::kHasSeconds, 1.0, 0.0, 0.0, 4.0}, P::kHasSeconds},
  };
  for (const Case& c : cases) EXPECT_EQ(saneTimelinePosition(c.in).flags, c.kept) << c.what;
  // Whatever a host sends, a frame's phase is a number inside the cycle.
  for (const Case& c : cases) {
    TimelineClock clock;
    clock.setPosition(c.in);
    for (MotionMode mode : {MotionMode::Song, MotionMode::Tempo}) {
      clock.passed(kHop);
      const CycleStep step = clock.frameStep(mode, kOneBarRising, 20.0f, kGrooves, kHop, kRate);
      const bool sane = step.atPhase ? step.phase >= 0.0f && step.phase < float(kGrooves) : std::isfinite(step.speedHz);
      EXPECT_TRUE(sane) << c.what;
    }
  }
}

// A length's quarter notes and direction read from its name alone: "1/nT"
// is two thirds of 1/n, "1/nD" one and a half, "k bar(s)" k bars, " ↓" falls.
CycleLength lengthNamed(const std::string& name) {
  CycleLength length{0.0, 0, name.find("\u2193") != std::string::npos ? -1 : 1};
  if (name.compare(0, 2, "1/") == 0) {
    char* end = nullptr;
    const double n = std::strtod(name.c_str() + 2, &end);
    const double factor = *end == 'T' ? 2.0 / 3.0 : (*end == 'D' ? 1.5 : 1.0);
    length.quarters = 4.0 / n * factor;
  } else {
    length.bars = std::atoi(name.c_str());
  }
  return length;
}

TEST(MotionModes, EveryCycleLengthIsWhatItsNameSaysAndTheyRunLikeSpeed) {
  double previousSpeed = -1e9;  // "speed" in cycles per quarter note, bars counted as 4/4
  for (int32_t entry = 0; entry < kCycleLengthCount; ++entry) {
    SCOPED_TRACE(kCycleLengthNames[entry]);
    const CycleLength named = lengthNamed(kCycleLengthNames[entry]);
    const CycleLength length = cycleLengthAt(entry);
    EXPECT_NEAR(length.quarters, named.quarters, 1e-12);
    EXPECT_EQ(length.bars, named.bars);
    EXPECT_EQ(length.direction, named.direction);
    const double speed = length.direction / (length.bars > 0 ? 4.0 * length.bars : length.quarters);
    EXPECT_GT(speed, previousSpeed);  // fastest falling first, fastest rising last
    previousSpeed = speed;
  }
  EXPECT_STREQ(kCycleLengthNames[kDefaultCycleLength], "1 bar");
  EXPECT_EQ(cycleLengthEntryFor(0.0f), 0);
  EXPECT_EQ(cycleLengthEntryFor(1.0f), kCycleLengthCount - 1);
  EXPECT_EQ(cycleLengthEntryFor(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(motionModeFor(0.5f), MotionMode::Song);
  EXPECT_EQ(motionModeFor(0.76f), MotionMode::Tempo);
}


// The processor itself: a transport start in Song mode starts the stream
// afresh, so a processor that ran other audio before renders a playback
// exactly as a fresh one does; in Free mode a start changes nothing.
std::vector<float> playFrom(GrooveProcessor& processor, double seconds, float mode, int32_t blocks) {
  processor.writeParameter(kMotionMode, mode);
  processor.writeParameter(kSpeed, 0.9f);
  std::vector<float> out;
  float input[512], left[512], right[512];
  uint32_t noise = 12345;
  for (int32_t b = 0; b < blocks; ++b) {
    for (float& x : input) x = float((noise = noise * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f;
    float* in[2] = {input, input};
    float* outs[2] = {left, right};
    EXPECT_TRUE(processor.beginBlock());
    processor.setTimeline(playingAt(seconds + b * 512 / double(kRate)));
    processor.processHeld(in, outs, 512);
    processor.endBlock();
    out.insert(out.end(), left, left + 512);
  }
  return out;
}

TEST(TimelineClock, ATransportStartInSongModeSoundsTheSameWhateverRanBefore) {
  for (float mode : {0.5f, 0.0f}) {
    GrooveProcessor fresh(2), used(2);
    used.setSampleRate(kRate);
    fresh.setSampleRate(kRate);
    playFrom(used, 50.0, mode, 7);  // playing elsewhere
    TimelinePosition stop = playingAt(0.0, false);
    ASSERT_TRUE(used.beginBlock());
    used.setTimeline(stop);
    used.endBlock();
    const std::vector<float> a = playFrom(fresh, 3.0, mode, 12);
    const std::vector<float> b = playFrom(used, 3.0, mode, 12);
    EXPECT_EQ(a == b, mode == 0.5f) << "mode value " << mode;
  }
}

}  // namespace

namespace {

// The largest second difference of `x` in [from, to): a click's steepness.
// A 440 Hz sine shifted by up to an octave either way stays far below what
// a step in the wave gives.
float steepest(const std::vector<float>& x, size_t from, size_t to) {
  float most = 0.0f;
  for (size_t i = from + 2; i < to && i < x.size(); ++i) most = std::fmax(most, std::fabs(x[i] - 2 * x[i - 1] + x[i - 2]));
  return most;
}

// A 440 Hz sine through moving grooves in Song mode, with one event after
// `eventBlock` blocks: a jump of the song position by 1.37 s, or Speed
// leaping from 0.9 (about +4 Hz) to 0.02 (about -18 Hz).
std::vector<float> sineWithEvent(bool jump, int32_t eventBlock) {
  GrooveProcessor processor(1);
  processor.setSampleRate(kRate);
  processor.writeParameter(kMotionMode, 0.5f);
  processor.writeParameter(kSpeed, 0.9f);
  processor.writeParameter(kWetOutLvl, 0.5f);
  std::vector<float> out;
  float input[256], left[256], right[256];
  double seconds = 2.0;
  for (int32_t b = 0; b < 3 * eventBlock; ++b) {
    for (int i = 0; i < 256; ++i) input[i] = 0.5f * float(std::sin(2.0 * 3.141592653589793 * 440.0 * (b * 256 + i) / kRate));
    float* in[2] = {input, nullptr};
    float* outs[2] = {left, right};
    if (b == eventBlock && jump) seconds += 1.37;
    if (b == eventBlock && !jump) processor.writeParameter(kSpeed, 0.02f);
    EXPECT_TRUE(processor.beginBlock());
    processor.setTimeline(playingAt(seconds));
    processor.processHeld(in, outs, 256);
    processor.endBlock();
    seconds += 256 / double(kRate);
    out.insert(out.end(), left, left + 256);
  }
  return out;
}

TEST(TimelineClock, AJumpClicksNoMoreThanASpeedChange) {
  constexpr int32_t kEvent = 40;
  const size_t at = kEvent * 256;
  const std::vector<float> jumped = sineWithEvent(true, kEvent);
  const std::vector<float> sped = sineWithEvent(false, kEvent);
  const float before = steepest(jumped, at - 4096, at);
  const float jumpClick = steepest(jumped, at, at + 4096);
  const float speedClick = steepest(sped, at, at + 4096);
  // Measured here: 0.0027 before, 0.0031 after the jump, 0.0028 after the
  // Speed change; a step in the wave would be a hundred times more.
  EXPECT_LE(jumpClick, 1.25f * std::fmax(speedClick, before))
      << "before " << before << ", after the jump " << jumpClick << ", after the Speed change " << speedClick;
}

}  // namespace
