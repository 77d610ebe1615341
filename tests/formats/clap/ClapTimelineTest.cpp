// The grooves on the host's timeline as a CLAP host drives them: the
// process's transport at each block's first sample and transport events
// within blocks, from a scripted transport (tests/support/ScriptedTimeline.h).
// Song renders are the same bit for bit whatever the blocks, wherever the
// changes fall in them and whatever ran before; Free ignores the transport
// and no transport means Free; a state in Song or Tempo mode comes back, an
// older build's loads as Free; hostile transports change nothing a host
// could hear go wrong.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/BlockRunner.h"
#include "tests/support/ClapTimeline.h"
#include "tests/support/TimelineChecks.h"

namespace gyrelle::testing {
namespace {

using namespace scenes;
using Render = std::vector<std::vector<float>>;

constexpr const char* kMono = "com.quillfen.gyrelle.mono";
constexpr const char* kStereo = "com.quillfen.gyrelle.stereo";
constexpr ClapId kMotionModeId = 9, kCycleLengthId = 10;

// The scenes' settings as PARAM_VALUE events at the run's first sample, in
// CLAP's units: the nine as the panel shows them, Motion Mode and Cycle
// Length as their entry numbers.
std::vector<ClapInstanceHandle::TimedValue> valuesOf(const std::vector<Setting>& settings) {
  std::vector<ClapInstanceHandle::TimedValue> out;
  for (const Setting& s : settings) {
    double value = s.index < 9 ? clapValue(s.index, s.value) : std::round(s.value * (s.index == kMotionModeIndex ? 2 : 33));
    out.push_back({0, ClapId(s.index), value});
  }
  return out;
}

// An active, processing instance at the scenes' rate.
struct Instance {
  Instance(const ClapLibrary& library, const char* id = kStereo) : clap(library, host, id) {
    EXPECT_TRUE(clap.start(kRate, 1, kLongestBlock));
  }
  Render run(const Render& input, const std::vector<int32_t>& blocks, const ScriptedTimeline* timeline,
             const std::vector<Setting>& settings = {}, bool eventsWithin = true) {
    return runWithTimeline(clap, input, blocks, timeline, valuesOf(settings), eventsWithin);
  }
  ClapTestHost host;
  ClapInstanceHandle clap;
};

TEST(ClapTimeline, SongRendersAreTheSameBitForBitWhateverTheBlocksAndWhateverRanBefore) {
  ClapLibrary library;
  const ScriptedTimeline section = songSection();
  const auto song = movingGrooves(Mode::Song);
  for (const char* id : {kStereo, kMono}) {
    SCOPED_TRACE(id);
    const int32_t channels = id == kMono ? 1 : 2;
    const Render input = noise(channels, kSectionLength, 1);
    Instance fresh(library, id);
    const Render reference = fresh.run(input, {512}, &section, song);
    ASSERT_TRUE(finiteWithinOne(reference));

    // The changes as events inside the blocks, or each at a block's start
    // through the process's own transport.
    for (const Cut& cut : cuts(kSectionLength)) {
      for (bool within : {true, false}) {
        SCOPED_TRACE(cut.name + (within ? ", changes within blocks" : ", blocks cut at the changes"));
        const auto blocks = within ? cut.blocks : cutAt(cut.blocks, section.changesWithin(0, kSectionLength));
        Instance instance(library, id);
        EXPECT_EQ(firstDifference(instance.run(input, blocks, &section, song, within), reference), -1);
      }
    }
    for (const Prelude& before : preludes(channels)) {
      SCOPED_TRACE(before.name);
      Instance instance(library, id);
      instance.run(before.input, {333}, before.hasTransport ? &before.timeline : nullptr, song);
      EXPECT_EQ(firstDifference(instance.run(input, randomBlockLengths(kSectionLength, 3, 2000), &section), reference),
                -1);
    }
    Instance free(library, id);
    EXPECT_NE(firstDifference(free.run(input, {512}, &section, movingGrooves(Mode::Free)), reference), -1);
  }
}

Renderer rendererOf(const ClapLibrary& library) {
  return [&library](const Render& input, const std::vector<int32_t>& blocks, const ScriptedTimeline* timeline,
                    const std::vector<Setting>& settings) { return Instance(library).run(input, blocks, timeline, settings); };
}

// The cycle measured from the output's pitch: a bar at 120 quarters a
// minute in 4/4 is 2 s, at 90 it is 2.667 s; the time signature and the
// length's note value and direction count.
TEST(ClapTimeline, TempoModeTurnsOnceACycleLengthAtTheHostsTempo) {
  ClapLibrary library;
  for (const TempoCase& c : tempoCases()) {
    SCOPED_TRACE(c.name);
    const CycleFit cycle = tempoCycle(rendererOf(library), c);
    const double period = 1.0 / cycle.cyclesPerSecond;  // negative while falling
    EXPECT_NEAR(period, c.period, 0.001 * std::fabs(c.period));
    EXPECT_LT(cycle.worstResidual, 0.08);
    RecordProperty(c.name, std::to_string(period));
  }
}

// A tempo change in the middle of a block, as a transport event, reaches
// the grooves within a frame: the output's cycle takes a quarter of its
// pace (120 to 30 a minute) no earlier than the change and no later than a
// frame after it; and it sounds, bit for bit, as a block starting there
// with that transport does.
TEST(ClapTimeline, ATempoChangeWithinABlockIsFollowedWithinAFrame) {
  ClapLibrary library;
  const TempoChange change = tempoChange(rendererOf(library), 4096, 2000);
  EXPECT_NEAR(change.output.before.period, 2.0, 0.04);
  EXPECT_NEAR(change.output.after.period, 8.0, 0.16);
  EXPECT_GE(change.output.seconds, change.changeSeconds);
  EXPECT_LE(change.output.seconds, change.changeSeconds + kOneFrame);
  EXPECT_EQ(change.differenceFromACutThere, -1);
  RecordProperty("samples_after_the_change", std::to_string((change.output.seconds - change.changeSeconds) * kRate));
}

// After a loop (a transport event within a block) the grooves stand where
// the song's new position puts them: over the same stretch of song, the
// cycle stands where it does in a render that starts there (not bit for
// bit: each keeps its own spectral history). The loop moves the song by
// half a cycle.
TEST(ClapTimeline, ALoopPutsTheGroovesWhereAStartThereWould) {
  ClapLibrary library;
  const LoopAndStart m = loopAndStart(rendererOf(library));
  EXPECT_NEAR(m.looped.period, m.started.period, 0.002);
  const double apart = phaseDistance(m.looped.cyclesAt(m.songSeconds), m.started.cyclesAt(m.songSeconds));
  EXPECT_LT(apart, 0.01);
  RecordProperty("cycles_apart", std::to_string(apart));
}

// Free mode hears nothing of the transport; Song and Tempo with no
// transport (a host that gives none), and Song with the transport stopped
// from the start, sound as Free.
TEST(ClapTimeline, FreeIgnoresTheTransportAndNoTransportMeansFree) {
  ClapLibrary library;
  const Render input = noise(2, kSectionLength, 5);
  const auto blocks = randomBlockLengths(kSectionLength, 9, 1500);
  Instance reference(library);
  const Render free = reference.run(input, blocks, nullptr, movingGrooves(Mode::Free));
  ScriptedTimeline stopped(kRate);
  stopped.set(0, TransportState{});
  stopped.jump(12000, 96000);
  const ScriptedTimeline section = songSection();
  struct Case {
    const char* name;
    Mode mode;
    const ScriptedTimeline* timeline;
  };
  const Case cases[] = {
      {"Free, playing a section", Mode::Free, &section},
      {"Song, no transport", Mode::Song, nullptr},
      {"Tempo, no transport", Mode::Tempo, nullptr},
      {"Song, stopped", Mode::Song, &stopped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Instance instance(library);
    EXPECT_EQ(firstDifference(instance.run(input, blocks, c.timeline, movingGrooves(c.mode)), free), -1);
  }
}

TEST(ClapTimeline, AStateInSongOrTempoModeComesBackAndAnOlderBuildsLoadsAsFree) {
  ClapLibrary library;
  const ScriptedTimeline section = songSection();
  const Render input = noise(2, kSectionLength, 1);
  const Render warmUp = noise(2, 512, 3);
  for (Mode mode : {Mode::Song, Mode::Tempo}) {
    SCOPED_TRACE(mode == Mode::Song ? "Song" : "Tempo");
    Instance original(library);
    original.run(warmUp, {512}, nullptr, movingGrooves(mode, kTwoBars));
    const auto saved = original.clap.save();
    EXPECT_EQ(saved.size(), 60u);
    Instance restored(library);
    ASSERT_TRUE(restored.clap.load(saved, 7));
    EXPECT_EQ(restored.clap.save(), saved);
    EXPECT_EQ(restored.clap.value(kMotionModeId), double(int32_t(mode)));
    EXPECT_EQ(restored.clap.value(kCycleLengthId), double(kTwoBars));
    EXPECT_EQ(firstDifference(restored.run(input, {512}, &section), original.run(input, {512}, &section)), -1);
  }

  const float nine[9] = {0.3f, 0.25f, 0.5f, 0.9f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f / 1.2f};
  Instance free(library);
  const Render expected = free.run(input, {512}, &section, movingGrooves(Mode::Free));
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(::testing::Message() << "version " << version);
    Instance instance(library);
    instance.run(warmUp, {512}, nullptr, movingGrooves(Mode::Tempo, kTwoBars));
    ASSERT_TRUE(instance.clap.load(olderStateRecord(version, nine, 0)));
    EXPECT_EQ(instance.clap.value(kMotionModeId), 0.0);
    EXPECT_EQ(instance.clap.value(kCycleLengthId), double(kOneBar));
    EXPECT_EQ(instance.clap.save(), olderStateRecord(1, nine, 0));
    instance.clap.stop();  // the stream starts afresh, as a project's does
    ASSERT_TRUE(instance.clap.start(kRate, 1, kLongestBlock));
    EXPECT_EQ(firstDifference(instance.run(input, {512}, &section), expected), -1);
  }
}

// Transports no sane host reports, one after another, as the process's and
// as events within the blocks, in Song and in Tempo mode at the longest and
// the shortest cycles: the output stays finite and within -1..1, and a
// start from the section's beginning afterwards sounds as it does on a
// fresh instance.
TEST(ClapTimeline, HostileTransportsNeitherCrashNorLeaveTheRangeNorLinger) {
  const std::vector<TransportState> hostile = hostileStates();
  ClapLibrary library;
  const ScriptedTimeline section = songSection();
  const Render input = noise(2, kSectionLength, 1);
  Instance fresh(library);
  const Render reference = fresh.run(input, {512}, &section, movingGrooves(Mode::Song));
  for (Mode mode : {Mode::Song, Mode::Tempo}) {
    for (int32_t entry : {0, 16, kOneBar, 33}) {
      SCOPED_TRACE(::testing::Message() << (mode == Mode::Song ? "Song" : "Tempo") << ", cycle entry " << entry);
      Instance instance(library);
      ScriptedTimeline garbage(kRate);
      const auto blocks = randomBlockLengths(kSectionLength, uint32_t(entry), 2000);
      int64_t at = 0;
      for (size_t k = 0; k < blocks.size(); ++k) {
        garbage.set(at, hostile[k % hostile.size()]);
        garbage.set(at + blocks[k] / 2, hostile[(k * 7 + 3) % hostile.size()]);
        at += blocks[k];
      }
      EXPECT_TRUE(finiteWithinOne(instance.run(input, blocks, &garbage, movingGrooves(mode, entry))));
      ScriptedTimeline stopped(kRate);
      stopped.set(0, TransportState{});
      instance.run(noise(2, 64, 2), {64}, &stopped, movingGrooves(Mode::Song));
      EXPECT_EQ(firstDifference(instance.run(input, {512}, &section), reference), -1);
    }
  }
  // Transport events too short to be one, or past the block: skipped, or
  // taken at its end.
  Instance instance(library);
  instance.run(noise(2, 64, 2), {64}, nullptr, movingGrooves(Mode::Tempo));
  InputEvents events;
  ClapEventTransport shortEvent = clapTransportOf(hostile[0], 3);
  shortEvent.header.size = 40;
  events.raw(&shortEvent, sizeof shortEvent);
  const ClapEventTransport late = clapTransportOf(hostile[4], 100000);
  events.raw(&late, sizeof late);
  std::vector<float> a(256, 0.25f), b(256), c(256);
  float* in[2] = {a.data(), a.data()};
  float* out[2] = {b.data(), c.data()};
  const ClapEventTransport transport = clapTransportOf(hostile[1]);
  EXPECT_EQ(instance.clap.process(in, out, 256, &events, nullptr, &transport), kProcessContinue);
  EXPECT_TRUE(finiteWithinOne({b, c}));
}

}  // namespace
}  // namespace gyrelle::testing
