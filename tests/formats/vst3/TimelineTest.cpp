// The grooves on the host's timeline as a VST 3 host drives them: a
// ProcessContext with every block from a scripted transport
// (tests/support/ScriptedTimeline.h). Song renders are the same bit for bit
// whatever the blocks and whatever ran before; Free ignores the transport
// and no context means Free; a state in Song or Tempo mode comes back, an
// older build's loads as Free; hostile contexts change nothing a host
// could hear go wrong.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/BlockRunner.h"
#include "tests/support/TimelineChecks.h"
#include "tests/support/Vst3Timeline.h"

namespace gyrelle::testing {
namespace {

using namespace scenes;
using Render = std::vector<std::vector<float>>;

constexpr ParamID kMotionModeId = 11, kCycleLengthId = 12;

// The scenes' settings at the run's first sample: the nine by their own
// index, Motion Mode and Cycle Length by their ids.
std::vector<Automation> automationOf(const std::vector<Setting>& settings) {
  std::vector<Automation> out;
  for (const Setting& s : settings) {
    out.push_back({0, ParamID(s.index < 9 ? s.index : s.index + 2), double(s.value)});
  }
  return out;
}

// A stereo instance at the scenes' rate, blocks up to the longest they use.
struct Instance {
  explicit Instance(Vst3Module& module) : effect(module, 2, kRate, kLongestBlock) {}
  Render run(const Render& input, const std::vector<int32_t>& blocks, const ScriptedTimeline* timeline,
             const std::vector<Setting>& settings = {}) {
    return runWithTimeline(effect, input, blocks, timeline, automationOf(settings));
  }
  Vst3Effect effect;
};

TEST(Vst3Timeline, SongRendersAreTheSameBitForBitWhateverTheBlocksAndWhateverRanBefore) {
  Vst3Module module;
  const ScriptedTimeline section = songSection();
  const Render input = noise(2, kSectionLength, 1);
  const auto song = movingGrooves(Mode::Song);
  Instance fresh(module);
  const Render reference = fresh.run(input, {512}, &section, song);
  ASSERT_TRUE(finiteWithinOne(reference));

  for (const Cut& cut : cuts(kSectionLength)) {
    SCOPED_TRACE(cut.name);
    Instance instance(module);
    EXPECT_EQ(firstDifference(instance.run(input, cut.blocks, &section, song), reference), -1);
  }
  for (const Prelude& before : preludes(2)) {
    SCOPED_TRACE(before.name);
    Instance instance(module);
    instance.run(before.input, {333}, before.hasTransport ? &before.timeline : nullptr, song);
    EXPECT_EQ(firstDifference(instance.run(input, randomBlockLengths(kSectionLength, 3, 2000), &section), reference),
              -1);
  }
  // The grooves did follow the song: Free mode sounds otherwise.
  Instance free(module);
  EXPECT_NE(firstDifference(free.run(input, {512}, &section, movingGrooves(Mode::Free)), reference), -1);
}

Renderer rendererOf(Vst3Module& module) {
  return [&module](const Render& input, const std::vector<int32_t>& blocks, const ScriptedTimeline* timeline,
                   const std::vector<Setting>& settings) { return Instance(module).run(input, blocks, timeline, settings); };
}

// The cycle measured from the output's pitch: a bar at 120 quarters a
// minute in 4/4 is 2 s, at 90 it is 2.667 s; the time signature and the
// length's note value and direction count.
TEST(Vst3Timeline, TempoModeTurnsOnceACycleLengthAtTheHostsTempo) {
  Vst3Module module;
  for (const TempoCase& c : tempoCases()) {
    SCOPED_TRACE(c.name);
    const CycleFit cycle = tempoCycle(rendererOf(module), c);
    const double period = 1.0 / cycle.cyclesPerSecond;  // negative while falling
    EXPECT_NEAR(period, c.period, 0.001 * std::fabs(c.period));
    EXPECT_LT(cycle.worstResidual, 0.08);
    RecordProperty(c.name, std::to_string(period));
  }
}

// A tempo change reaches the grooves within a frame: the output's cycle
// takes a quarter of its pace (120 to 30 a minute) no earlier than the
// change and no later than a frame after it. VST 3 hears it at a block's
// start.
TEST(Vst3Timeline, ATempoChangeIsFollowedWithinAFrame) {
  Vst3Module module;
  const TempoChange change = tempoChange(rendererOf(module), 4096, 0);
  EXPECT_NEAR(change.output.before.period, 2.0, 0.04);
  EXPECT_NEAR(change.output.after.period, 8.0, 0.16);
  EXPECT_GE(change.output.seconds, change.changeSeconds);
  EXPECT_LE(change.output.seconds, change.changeSeconds + kOneFrame);
  EXPECT_EQ(change.differenceFromACutThere, -1);
  RecordProperty("samples_after_the_change", std::to_string((change.output.seconds - change.changeSeconds) * kRate));
}

// After a loop the grooves stand where the song's new position puts them:
// over the same stretch of song, the cycle stands where it does in a
// render that starts there (not bit for bit: each keeps its own spectral
// history). The loop moves the song by half a cycle.
TEST(Vst3Timeline, ALoopPutsTheGroovesWhereAStartThereWould) {
  Vst3Module module;
  const LoopAndStart m = loopAndStart(rendererOf(module));
  EXPECT_NEAR(m.looped.period, m.started.period, 0.002);
  const double apart = phaseDistance(m.looped.cyclesAt(m.songSeconds), m.started.cyclesAt(m.songSeconds));
  EXPECT_LT(apart, 0.01);
  RecordProperty("cycles_apart", std::to_string(apart));
}

// Free mode hears nothing of the transport, whatever it does; Song and
// Tempo without a context (a host that gives none), and Song with the
// transport stopped from the start (the cycle runs on at Speed from where a
// fresh stream stands), sound as Free.
TEST(Vst3Timeline, FreeIgnoresTheTransportAndNoContextMeansFree) {
  Vst3Module module;
  const Render input = noise(2, kSectionLength, 5);
  const auto blocks = randomBlockLengths(kSectionLength, 9, 1500);
  Instance reference(module);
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
      {"Song, no context", Mode::Song, nullptr},
      {"Tempo, no context", Mode::Tempo, nullptr},
      {"Song, stopped", Mode::Song, &stopped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Instance instance(module);
    EXPECT_EQ(firstDifference(instance.run(input, blocks, c.timeline, movingGrooves(c.mode)), free), -1);
  }
}

TEST(Vst3Timeline, AStateInSongOrTempoModeComesBackAndAnOlderBuildsLoadsAsFree) {
  Vst3Module module;
  const ScriptedTimeline section = songSection();
  const Render input = noise(2, kSectionLength, 1);
  const Render warmUp = noise(2, 512, 3);
  for (Mode mode : {Mode::Song, Mode::Tempo}) {
    SCOPED_TRACE(mode == Mode::Song ? "Song" : "Tempo");
    Instance original(module);
    original.run(warmUp, {512}, nullptr, movingGrooves(mode, kTwoBars));
    const auto saved = original.effect.state();
    EXPECT_EQ(saved.size(), 60u);
    Instance restored(module);
    ASSERT_EQ(restored.effect.restore(saved), kResultOk);
    EXPECT_EQ(restored.effect.state(), saved);
    EXPECT_EQ(float(restored.effect.controller->getParamNormalized(kMotionModeId)), modeValue(mode));
    EXPECT_EQ(float(restored.effect.controller->getParamNormalized(kCycleLengthId)), cycleLengthValue(kTwoBars));
    // Both start with the section's start: the same sound.
    EXPECT_EQ(firstDifference(restored.run(input, {512}, &section), original.run(input, {512}, &section)), -1);
  }

  const float nine[9] = {0.3f, 0.25f, 0.5f, 0.9f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f / 1.2f};
  Instance free(module);
  const Render expected = free.run(input, {512}, &section, movingGrooves(Mode::Free));
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(::testing::Message() << "version " << version);
    const auto older = olderStateRecord(version, nine, 0);
    Instance instance(module);
    instance.run(warmUp, {512}, nullptr, movingGrooves(Mode::Tempo, kTwoBars));
    ASSERT_EQ(instance.effect.restore(older), kResultOk);
    EXPECT_EQ(instance.effect.controller->getParamNormalized(kMotionModeId), 0.0);
    EXPECT_EQ(float(instance.effect.controller->getParamNormalized(kCycleLengthId)), cycleLengthValue(kOneBar));
    // Saved again as the shortest record that holds it: version 1.
    EXPECT_EQ(instance.effect.state(), olderStateRecord(1, nine, 0));
    instance.effect.deactivate();  // the stream starts afresh, as a project's does
    instance.effect.activate();
    EXPECT_EQ(firstDifference(instance.run(input, {512}, &section), expected), -1);
  }
}

// Contexts no sane host sends, one after another in blocks of any length,
// in Song and in Tempo mode at the longest and the shortest cycles: the
// output stays finite and within -1..1, and a start from the section's
// beginning afterwards sounds as it does on a fresh instance.
TEST(Vst3Timeline, HostileContextsNeitherCrashNorLeaveTheRangeNorLinger) {
  const std::vector<TransportState> hostile = hostileStates();
  Vst3Module module;
  const ScriptedTimeline section = songSection();
  const Render input = noise(2, kSectionLength, 1);
  Instance fresh(module);
  const Render reference = fresh.run(input, {512}, &section, movingGrooves(Mode::Song));
  for (Mode mode : {Mode::Song, Mode::Tempo}) {
    for (int32_t entry : {0, 16, kOneBar, 33}) {
      SCOPED_TRACE(::testing::Message() << (mode == Mode::Song ? "Song" : "Tempo") << ", cycle entry " << entry);
      Instance instance(module);
      ScriptedTimeline garbage(kRate);
      const auto blocks = randomBlockLengths(kSectionLength, uint32_t(entry), 2000);
      int64_t at = 0;
      for (size_t k = 0; k < blocks.size(); ++k) {
        garbage.set(at, hostile[k % hostile.size()]);
        at += blocks[k];
      }
      EXPECT_TRUE(finiteWithinOne(instance.run(input, blocks, &garbage, movingGrooves(mode, entry))));
      // Stopped, then the section from its start, in Song mode.
      ScriptedTimeline stopped(kRate);
      stopped.set(0, TransportState{});
      instance.run(noise(2, 64, 2), {64}, &stopped, movingGrooves(Mode::Song));
      EXPECT_EQ(firstDifference(instance.run(input, {512}, &section), reference), -1);
    }
  }
}

}  // namespace
}  // namespace gyrelle::testing
