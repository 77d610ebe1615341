// The grooves on the host's timeline through lilv: the host's transport
// sent on the time port as time:Position objects, as LV2 hosts send it
// (only when it changes). Song mode repeats bit for bit whatever the blocks
// and whatever ran before; Tempo mode's cycle, measured from the output's
// pitch, lasts the musical length at the host's tempo and meter; a jump
// lands on the new position's phase; without a position the effect runs free.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/OutputFixture.h"
#include "tests/support/LilvHost.h"
#include "tests/support/PitchTrack.h"
#include "tests/support/Signals.h"

namespace gyrelle::testing {
namespace {

constexpr double kRate = 48000.0;
constexpr double kLatency = 1024.0 / kRate;  // the effect's, in seconds
const char* const kStereo = "urn:quillfen:gyrelle:stereo";
const char* const kMono = "urn:quillfen:gyrelle:mono";
constexpr float kFree = 0.0f, kSong = 1.0f, kTempo = 2.0f;

using Channels = std::vector<std::vector<float>>;

// The host's transport at song frame `frame`, playing or not, in 4/4 at 120 BPM.
HostTime transport(double frame, bool playing) {
  HostTime t;
  t.frame = frame;
  t.speed = playing ? 1.0 : 0.0;
  const double beats = frame / kRate * 2.0;
  t.bar = std::floor(beats / 4.0);
  t.barBeat = beats - 4.0 * t.bar;
  t.beatsPerBar = 4.0;
  t.beatUnit = 4.0;
  t.beatsPerMinute = 120.0;
  return t;
}

// A session: stopped, started, an object telling only the speed, a
// relocation while playing, a stop, a start elsewhere.
std::vector<TimedHostTime> songScript() {
  HostTime speedOnly;
  speedOnly.speed = 1.0;
  return {{0, transport(96000, false)},     {700, transport(96000, true)},     {30000, speedOnly},
          {50000, transport(400000, true)}, {90001, transport(440001, false)}, {100000, transport(10000, true)}};
}
constexpr size_t kSongFrames = 140000;

// Moving grooves: Speed 1.7 Hz over 30 semitones, three of them.
void moveGrooves(LilvEffect& effect, float mode) {
  effect.setControl("motion_mode", mode);
  effect.setControl("speed", 1.7f);
  effect.setControl("range", 30.0f);
  effect.setControl("grooves", 3.0f);
}

Channels fixtureSignal(int32_t inputs, size_t frames) {
  Channels in;
  for (int32_t ch = 0; ch < inputs; ++ch) in.push_back(fixtureInput(ch, frames));
  return in;
}

// The first sample from `from` on where the two differ; -1 where none does.
long firstDifference(const Channels& a, const Channels& b, size_t from = 0) {
  for (size_t ch = 0; ch < a.size(); ++ch) {
    for (size_t i = from; i < a[ch].size(); ++i) {
      if (i >= b[ch].size() || std::memcmp(&a[ch][i], &b[ch][i], sizeof(float)) != 0) return long(i);
    }
  }
  return -1;
}

// A cycle track without the windows that reach into the latency's silence or the first frame.
std::vector<CyclePoint> settled(const std::vector<CyclePoint>& track) {
  std::vector<CyclePoint> kept;
  for (const CyclePoint& p : track) {
    if (p.seconds - 1024.0 / kRate > 2.0 * kLatency) kept.push_back(p);
  }
  return kept;
}

std::vector<float> sineInput(double seconds) {
  std::vector<float> in(size_t(seconds * kRate));
  for (size_t i = 0; i < in.size(); ++i) in[i] = float(0.5 * std::sin(2.0 * M_PI * 1000.0 * double(i) / kRate));
  return in;
}

class Lv2Timeline : public ::testing::TestWithParam<const char*> {
 protected:
  LilvBundle bundle;
};

TEST_P(Lv2Timeline, SongModeRepeatsBitForBitWhateverTheBlocks) {
  LilvEffect reference(bundle, GetParam(), kRate);
  ASSERT_TRUE(reference.valid());
  moveGrooves(reference, kSong);
  reference.activate();
  reference.setTimeline(songScript());
  const Channels in = fixtureSignal(reference.inputs(), kSongFrames);
  const Channels expected = reference.run(in, 64);
  for (const auto& channel : expected) EXPECT_GT(rms(channel, 2000, kSongFrames - 2000), 0.01);  // sound came out
  // The song's position leads: the same grooves running free sound otherwise.
  LilvEffect free(bundle, GetParam(), kRate);
  moveGrooves(free, kFree);
  free.activate();
  free.setTimeline(songScript());
  EXPECT_NE(firstDifference(free.run(in, 64), expected), -1);

  std::mt19937 random(25);
  std::vector<uint32_t> randomBlocks;
  for (int i = 0; i < 200; ++i) randomBlocks.push_back(std::uniform_int_distribution<uint32_t>(0, 3000)(random));
  const std::vector<std::vector<uint32_t>> patterns = {{1}, {512}, {4096}, randomBlocks};
  for (const auto& blocks : patterns) {
    SCOPED_TRACE(blocks.size() == 1 ? std::to_string(blocks[0]) : std::string("random"));
    LilvEffect effect(bundle, GetParam(), kRate);
    moveGrooves(effect, kSong);
    effect.activate();
    effect.setTimeline(songScript());
    EXPECT_EQ(firstDifference(effect.runPattern(in, blocks), expected), -1);
  }
}

TEST_P(Lv2Timeline, SongModeSoundsTheSameAfterWhateverRanBefore) {
  LilvEffect fresh(bundle, GetParam(), kRate);
  LilvEffect used(bundle, GetParam(), kRate);
  const Channels in = fixtureSignal(fresh.inputs(), kSongFrames);
  // The used instance played elsewhere, faster, on other sound.
  moveGrooves(used, kSong);
  used.setControl("speed", -6.0f);
  used.activate();
  used.setTimeline({{0, transport(1234567, true)}, {20000, transport(5000, true)}});
  Channels other;
  for (const auto& channel : in) other.emplace_back(channel.rbegin(), channel.rbegin() + 50000);
  used.run(other, 300);

  moveGrooves(used, kSong);
  used.setTimeline(songScript());
  moveGrooves(fresh, kSong);
  fresh.activate();
  fresh.setTimeline(songScript());
  // From the transport's start on (the script's second entry).
  const Channels out = fresh.run(in, 512);
  EXPECT_GT(rms(out[0], 2000, kSongFrames - 2000), 0.01);
  EXPECT_EQ(firstDifference(used.run(in, 512), out, 700), -1);
}

// Hosts may send only what changed: an object with the speed alone keeps
// the position told before, moved on by what has played since.
TEST_P(Lv2Timeline, AnObjectWithSomeFieldsKeepsTheOthers) {
  const auto speed = [](double value) {
    HostTime t;
    t.speed = value;
    return t;
  };
  const auto render = [&](std::vector<TimedHostTime> timeline) {
    LilvEffect effect(bundle, GetParam(), kRate);
    moveGrooves(effect, kSong);
    effect.activate();
    effect.setTimeline(std::move(timeline));
    return effect.run(fixtureSignal(effect.inputs(), 120000), 333);
  };
  const Channels partial =
      render({{0, transport(96000, true)}, {30000, speed(1)}, {60000, speed(0)}, {80000, speed(1)}});
  const Channels whole =
      render({{0, transport(96000, true)}, {60000, transport(156000, false)}, {80000, transport(156000, true)}});
  EXPECT_EQ(firstDifference(partial, whole), -1);
}

// After a relocation the grooves stand where they stand at the new place:
// a render that jumps to P while playing sounds, from one frame after the
// jump and its latency on, as a render that starts at P does (the same
// pitches), and not as one that plays on without the jump.
TEST_P(Lv2Timeline, AJumpLandsOnTheNewPositionsPhase) {
  constexpr uint64_t kJump = 48000;
  // 3.82 s further on: half a cycle of the sound's pattern (1 / 1.7 Hz) from where it would be.
  constexpr double kTarget = kJump + 6.5 / 1.7 * kRate;
  const auto render = [&](std::vector<TimedHostTime> timeline, size_t skip) {
    LilvEffect effect(bundle, GetParam(), kRate);
    moveGrooves(effect, kSong);
    effect.activate();
    effect.setTimeline(std::move(timeline));
    const std::vector<float> sine = sineInput(3.0);
    const Channels in(size_t(effect.inputs()), std::vector<float>(sine.begin() + long(skip), sine.end()));
    // Three grooves over 30 semitones: 10 apart.
    return cycleTrack(trackPitch(effect.run(in, 256)[0], kRate, 50.0, 8000.0), 10.0);
  };
  const auto jumped = render({{0, transport(0, true)}, {kJump, transport(kTarget, true)}}, 0);
  const auto playedOn = render({{0, transport(0, true)}}, 0);
  const auto started = render({{0, transport(kTarget, true)}}, kJump);
  // The phase of the first two at each window of the third (the windows
  // lie on the same grid: the jump is a whole number of hops in).
  const auto at = [](const std::vector<CyclePoint>& track, double seconds) -> double {
    for (const CyclePoint& p : track) {
      if (std::fabs(p.seconds - seconds) < 1e-6) return p.cycles;
    }
    return NAN;
  };
  size_t compared = 0, alike = 0, unlike = 0;
  for (const CyclePoint& p : started) {
    if (p.seconds - 1024.0 / kRate < 2.0 * kLatency) continue;  // windows reaching back before that
    const double then = p.seconds + double(kJump) / kRate;
    alike += phaseDistance(at(jumped, then), p.cycles) < 0.05;
    unlike += phaseDistance(at(playedOn, then), p.cycles) > 0.25;
    ++compared;
  }
  EXPECT_GT(compared, 500u);
  EXPECT_GT(alike, compared * 98 / 100);
  EXPECT_GT(unlike, compared * 9 / 10);
}

// Free mode ignores the transport; without a URID map, or with the time
// port left unconnected, there is no position, and Song and Tempo run free.
TEST_P(Lv2Timeline, WithoutAPositionEveryModeRunsFree) {
  LilvEffect reference(bundle, GetParam(), kRate);
  moveGrooves(reference, kFree);
  reference.activate();
  const Channels in = fixtureSignal(reference.inputs(), 60000);
  const Channels expected = reference.run(in, 512);
  struct Case {
    const char* name;
    float mode;
    LilvHostOptions options;
  };
  const Case cases[] = {
      {"Free, transport sent", kFree, {}},
      {"Song, no urid:map", kSong, {false, true}},
      {"Tempo, no urid:map", kTempo, {false, true}},
      {"Song, time port unconnected", kSong, {true, false}},
      {"Tempo, time port unconnected", kTempo, {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LilvEffect effect(bundle, GetParam(), kRate, c.options);
    moveGrooves(effect, c.mode);
    effect.activate();
    effect.setTimeline(songScript());
    EXPECT_EQ(firstDifference(effect.run(in, 512), expected), -1);
  }
}

// The status output says what drives the cycle at the end of each run.
TEST_P(Lv2Timeline, TheStatusPortTellsWhatDrivesTheCycle) {
  struct Case {
    const char* name;
    float mode;
    LilvHostOptions options;
    std::vector<TimedHostTime> timeline;
    float status;  // 0 Free, 1 Following, 2 Stopped, 3 No position
  };
  const Case cases[] = {
      {"Free, playing", kFree, {}, {{0, transport(0, true)}}, 0},
      {"Song, playing", kSong, {}, {{0, transport(0, true)}}, 1},
      {"Tempo, stopped", kTempo, {}, {{0, transport(0, false)}}, 2},
      {"Song, no position sent", kSong, {}, {}, 3},
      {"Tempo, no urid:map", kTempo, {false, true}, {{0, transport(0, true)}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LilvEffect effect(bundle, GetParam(), kRate, c.options);
    moveGrooves(effect, c.mode);
    effect.activate();
    effect.setTimeline(c.timeline);
    effect.run(fixtureSignal(effect.inputs(), 4096), 512);
    EXPECT_EQ(effect.control(effect.portIndex("timeline_status")), c.status);
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, Lv2Timeline, ::testing::Values(kMono, kStereo),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "Mono" : "Stereo");
                         });

// Tempo mode, measured from the output: a sine in, two grooves over 24
// semitones, so the loudest groove's pitch draws one sawtooth tooth per cycle.
struct TempoCase {
  const char* name;
  double beatsPerMinute, beatsPerBar, beatUnit;
  float cycleLength;  // the entry
  double period;      // seconds
  int direction;
};

const TempoCase kTempoCases[] = {
    {"120 BPM in 4/4, 1 bar", 120, 4, 4, 21, 2.0, 1},
    {"90 BPM in 4/4, 1 bar", 90, 4, 4, 21, 8.0 / 3.0, 1},
    {"120 BPM in 4/4, 1 bar falling", 120, 4, 4, 12, 2.0, -1},
    {"120 eighths a minute in 6/8, 1 bar", 120, 6, 8, 21, 3.0, 1},
    {"100 BPM in 4/4, a quarter", 100, 4, 4, 26, 0.6, 1},
    {"120 eighths a minute in 6/8, a quarter", 120, 6, 8, 26, 1.0, 1},
};

LilvEffect& tempoGrooves(LilvEffect& effect, float cycleLength) {
  effect.setControl("motion_mode", kTempo);
  effect.setControl("cycle_length", cycleLength);
  effect.setControl("grooves", 2.0f);
  effect.setControl("range", 24.0f);
  effect.setControl("speed", 0.3f);  // what Free would run at: not the tempo's
  effect.activate();
  return effect;
}

TEST(Lv2TempoMode, TheCycleLastsTheMusicalLengthAtTheHostsTempo) {
  LilvBundle bundle;
  for (const TempoCase& c : kTempoCases) {
    SCOPED_TRACE(c.name);
    LilvEffect effect(bundle, kMono, kRate);
    tempoGrooves(effect, c.cycleLength);
    HostTime start;
    start.frame = 0, start.speed = 1, start.bar = 0, start.barBeat = 0;
    start.beatsPerBar = c.beatsPerBar, start.beatUnit = c.beatUnit, start.beatsPerMinute = c.beatsPerMinute;
    effect.setTimeline({{0, start}});
    const auto out = effect.run({sineInput(std::max(4.5 * c.period, 3.0) + kLatency)}, 512);
    const CycleFit fit = fitCycle(settled(cycleTrack(trackPitch(out[0], kRate, 300.0, 4000.0), 12.0)));
    EXPECT_NEAR(fit.cyclesPerSecond * c.period, c.direction, 0.002);
    EXPECT_NEAR(fit.period, c.period, 0.002 * c.period);
    EXPECT_LT(fit.worstResidual, 0.1);
    RecordProperty(std::string(c.name) + " period", std::to_string(fit.period));
  }
}

// 120 BPM for three bars, then 90: the cycle turns at the new rate from
// the change on, without a step.
TEST(Lv2TempoMode, ATempoChangeIsFollowedWithinAFrame) {
  LilvBundle bundle;
  LilvEffect effect(bundle, kMono, kRate);
  tempoGrooves(effect, 21);
  HostTime start;
  start.frame = 0, start.speed = 1, start.bar = 0, start.barBeat = 0;
  start.beatsPerBar = 4, start.beatUnit = 4, start.beatsPerMinute = 120;
  HostTime slower = start;
  slower.frame = 6 * kRate, slower.bar = 3, slower.beatsPerMinute = 90;
  effect.setTimeline({{0, start}, {uint64_t(6 * kRate), slower}});
  const auto out = effect.run({sineInput(14.5)}, 512);
  const auto cycles = settled(cycleTrack(trackPitch(out[0], kRate, 300.0, 4000.0), 12.0));
  // Each side of the change (the output is the input a latency later), a
  // frame's width clear of it.
  const double change = 6.0 + kLatency, frame = 1024.0 / kRate;
  std::vector<CyclePoint> before, after;
  for (const CyclePoint& p : cycles) {
    if (p.seconds < change - 2.0 * frame) before.push_back(p);
    if (p.seconds > change + 2.0 * frame) after.push_back(p);
  }
  const CycleFit first = fitCycle(before), second = fitCycle(after);
  EXPECT_NEAR(first.period, 2.0, 0.004);
  EXPECT_NEAR(second.period, 8.0 / 3.0, 0.005);
  // No step at the change: the two lines meet there, to within what one
  // frame of the cycle at the new tempo moves.
  EXPECT_LT(phaseDistance(first.cyclesAt(change), second.cyclesAt(change)), frame * second.cyclesPerSecond);
}

}  // namespace
}  // namespace gyrelle::testing
