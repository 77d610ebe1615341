// Processing as a CLAP host drives it: the sound equals the VST 2 library's
// with parameter changes at the same sample positions; any cut into blocks,
// in place or not, gives the same output, random events in random blocks
// too; event-only calls; activation in odd orders and again at another
// rate; the bypass; and the thread rules seen from the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <thread>

#include "tests/engine/OutputFixture.h"
#include "tests/support/ClapTestHost.h"
#include "tests/support/LoadedPlugin.h"

namespace gyrelle::testing {
namespace {

// Tests CLAP processing against the VST 2 library of the same build, and against itself under
// different cuts into blocks. Input channels come from fixtureInput. ClapInstanceHandle's run and
// process drive the plug-in in blocks, with parameter events at chosen samples. Outputs are
// compared either by signal-to-noise ratio or for exact equality between two renders. Every test
// runs for the mono build (one input) and the stereo build (two inputs); both produce two output
// channels. Several tests end by checking that ClapTestHost recorded no violations.
constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;
// The bypass is addressed by this id, not by its index 11.
constexpr ClapId kBypass = 100;

// One build: its CLAP plug-in id, the VST 2 library name and its input count, which also decides
// whether the in-place cases run.
struct Build {
  const char* id;
  const char* vstLibrary;
  int32_t inputs;
};
const Build kBuilds[2] = {{"com.quillfen.gyrelle.mono", "gyrelle-mono", 1},
                          {"com.quillfen.gyrelle.stereo", "gyrelle-stereo", 2}};

// One fixture channel per input: one vector for mono, two for stereo.
std::vector<std::vector<float>> signal(int32_t channels, size_t frames) {
  std::vector<std::vector<float>> in;
  for (int32_t ch = 0; ch < channels; ++ch) in.push_back(fixtureInput(ch, frames));
  return in;
}

// Returns 10·log10 of the reference's energy over the difference's energy. 90 dB means the
// difference carries at most a billionth of the energy. Identical signals return infinity instead
// of dividing by zero. other must be at least as long as reference.
double snrDb(const std::vector<float>& reference, const std::vector<float>& other) {
  double power = 0.0, noise = 0.0;
  for (size_t i = 0; i < reference.size(); ++i) {
    power += double(reference[i]) * reference[i];
    const double d = double(reference[i]) - other[i];
    noise += d * d;
  }
  return noise == 0.0 ? INFINITY : 10.0 * std::log10(power / noise);
}

// ---- The sound, against the VST 2 library ----

struct Timed {
  // The sample in the whole run at which the change applies.
  uint32_t position;
  int32_t index;
  float value;  // VST 2, 0..1
};

struct EqualityCase {
  const char* name;
  std::vector<Timed> changes;  // position 0: set before processing starts
};

// Change positions fall inside blocks of 512: 4099 is 8·512 + 3, three samples into a block.
// 150001 and 250013 each carry two changes on the same sample, and one case makes a change at
// sample 1.
const EqualityCase kCases[] = {
    {"Defaults", {}},
    {"FastFewGroovesMoving",
     {{0, 0, 0.1f}, {0, 1, 0.0f}, {0, 3, 0.9f}, {0, 7, 0.5f}, {4099, 2, 0.25f}, {100003, 4, 0.3f},
      {100003, 5, 0.7f}, {200017, 6, 0.2f}, {300001, 8, 0.6f}, {300002, 8, 0.5f}}},
    {"StructuralChangesMidBlock",
     {{0, 3, 0.8f}, {77777, 1, 1.0f}, {150001, 0, 0.6f}, {150001, 3, 0.25f}, {250013, 0, 0.85f},
      {250013, 1, 0.5f}, {350000, 2, 0.75f}}},
    {"BestTenGroovesFallingWithDry", {{0, 0, 0.85f}, {0, 1, 1.0f}, {0, 2, 1.0f}, {0, 3, 0.1f}, {0, 7, 1.0f}, {1, 8, 0.4f}}},
};

class ClapSound : public ::testing::TestWithParam<Build> {};

TEST_P(ClapSound, TheClapOutputIsTheVstOutputWithChangesAtTheSameSamples) {
  const Build build = GetParam();
  // Ten seconds at 44.1 kHz.
  constexpr size_t kFrames = 10 * 44100;
  constexpr uint32_t kBlock = 512;
  const auto input = signal(build.inputs, kFrames);
  ClapLibrary library;
  for (const EqualityCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ClapTestHost host;
    ClapInstanceHandle clap(library, host, build.id);
    Instance vst(build.vstLibrary);
    ASSERT_TRUE(clap.valid() && vst.valid());
    vst.start(float(kRate), int32_t(kBlock));

    // Settings at 0 go to VST 2 before its first block, to CLAP through
    // flush before activation; the rest are events inside the blocks.
    InputEvents initial;
    // The changes after sample 0, which CLAP receives as events inside the blocks.
    std::vector<ClapInstanceHandle::TimedValue> timed;
    for (const Timed& t : c.changes) {
      if (t.position == 0) {
        vst.setParameter(t.index, t.value);
        initial.value(0, ClapId(t.index), clapValue(t.index, t.value));
      } else {
        timed.push_back({t.position, ClapId(t.index), clapValue(t.index, t.value)});
      }
    }
    // The output list is a temporary whose events are discarded.
    clap.params().flush(clap.plugin(), initial.list(), OutputEvents().list());
    ASSERT_TRUE(clap.start(kRate, 1, kBlock));
    const auto clapOut = clap.run(input, kBlock, timed);

    // VST 2: the blocks are cut where a change falls, the change written between them.
    std::vector<std::vector<float>> vstOut(2);
    size_t done = 0;
    // Hands the input slice from done to end to vst.run, then appends both outputs. An end not
    // past done does nothing, which covers two changes on the same sample.
    auto runTo = [&](size_t end) {
      if (end <= done) return;
      std::vector<std::vector<float>> piece;
      for (const auto& channel : input) piece.emplace_back(channel.begin() + long(done), channel.begin() + long(end));
      const auto out = vst.run(piece, int32_t(kBlock));
      for (int ch = 0; ch < 2; ++ch) vstOut[ch].insert(vstOut[ch].end(), out[ch].begin(), out[ch].end());
      done = end;
    };
    for (const Timed& t : c.changes) {
      if (t.position == 0) continue;
      runTo(t.position);
      vst.setParameter(t.index, t.value);
    }
    // Processes the rest after the last change.
    runTo(kFrames);
    for (int ch = 0; ch < 2; ++ch) {
      const double snr = snrDb(vstOut[ch], clapOut[ch]);
      EXPECT_GE(snr, 90.0) << "output " << ch;
      // Records the measured ratio in the test report for each case and output.
      RecordProperty(std::string(c.name) + "_snr_db_" + std::to_string(ch), std::to_string(snr));
    }
    EXPECT_TRUE(host.violations().empty());
  }
}

// ---- Blocks ----

TEST_P(ClapSound, AnyCutIntoBlocksInPlaceOrNotGivesTheSameOutput) {
  const Build build = GetParam();
  constexpr size_t kFrames = 30000;
  const auto input = signal(build.inputs, kFrames);
  ClapLibrary library;
  ClapTestHost host;
  // Renders kFrames with a fresh instance, cycling through the block sizes and clipping the last
  // one. For {1, 4096, 10000, 3, 777}, two cycles cover 29754 frames, then 1 frame and 245 frames
  // clipped from 4096 finish the 30000.
  auto render = [&](const std::vector<uint32_t>& blocks, bool inPlace) {
    ClapInstanceHandle clap(library, host, build.id);
    EXPECT_TRUE(clap.start(kRate, 1, 10000));
    std::vector<std::vector<float>> out(2, std::vector<float>(kFrames));
    std::vector<std::vector<float>> work = input;
    // A mono input gains a zero second channel, so in[1] always points into a buffer.
    work.resize(2, std::vector<float>(kFrames));
    size_t at = 0;
    for (size_t k = 0; at < kFrames; ++k) {
      const uint32_t frames = uint32_t(std::min<size_t>(blocks[k % blocks.size()], kFrames - at));
      float* in[2] = {work[0].data() + at, work[1].data() + at};
      float* o[2] = {out[0].data() + at, out[1].data() + at};
      // In place, the outputs point at the input buffers, and the result is read back from work.
      if (inPlace) {
        o[0] = in[0];
        o[1] = in[1];
      }
      EXPECT_EQ(clap.process(in, o, frames), kProcessContinue);
      at += frames;
    }
    return inPlace ? std::vector<std::vector<float>>{work[0], work[1]} : out;
  };
  // The reference: blocks of 512, not in place.
  const auto reference = render({512}, false);
  for (bool inPlace : {false, true}) {
    for (const std::vector<uint32_t>& blocks :
         std::vector<std::vector<uint32_t>>{{1}, {4096}, {10000}, {1, 4096, 10000, 3, 777}}) {
      SCOPED_TRACE(std::to_string(blocks.size()) + " sizes from " + std::to_string(blocks[0]) +
                   (inPlace ? ", in place" : ""));
      if (inPlace && build.inputs == 1) continue;  // the mono plug-in offers no in-place pair
      const auto out = render(blocks, inPlace);
      EXPECT_EQ(out[0], reference[0]);
      EXPECT_EQ(out[1], reference[1]);
    }
  }
  if (build.inputs == 1) {
    // A host that shares the input with the first output anyway.
    ClapInstanceHandle clap(library, host, build.id);
    ASSERT_TRUE(clap.start(kRate, 1, 4096));
    std::vector<float> shared = input[0], second(kFrames);
    for (size_t at = 0; at < kFrames; at += 4096) {
      const uint32_t frames = uint32_t(std::min<size_t>(4096, kFrames - at));
      float* in[1] = {shared.data() + at};
      float* o[2] = {shared.data() + at, second.data() + at};
      clap.process(in, o, frames);
    }
    EXPECT_EQ(shared, reference[0]);
    EXPECT_EQ(second, reference[1]);
  }
}

// As the format's validator drives a plug-in: blocks of random lengths with
// random events for every parameter, the bypass among them, anywhere in a
// block. Each event lands on its own sample, so two random cuts of the same
// timeline give the same output.
TEST_P(ClapSound, RandomEventsInRandomBlocksLandOnTheirSamples) {
  const Build build = GetParam();
  constexpr size_t kFrames = 2 * 44100;
  const auto input = signal(build.inputs, kFrames);
  ClapLibrary library;
  ClapTestHost host;
  // Seeded by the input count, so each build gets its own timeline, the same on every run.
  std::mt19937 random(uint32_t(build.inputs));
  std::vector<ClapInstanceHandle::TimedValue> timeline;
  {
    // The probe only reads parameter infos. Each of the 400 events picks a random entry and a
    // value on a 1001-point grid across its range, rounded for stepped entries.
    ClapInstanceHandle probe(library, host, build.id);
    const ClapPluginParams& params = probe.params();
    for (int k = 0; k < 400; ++k) {
      ClapParamInfo info;
      ASSERT_TRUE(params.getInfo(probe.plugin(), uint32_t(random() % params.count(probe.plugin())), &info));
      double value = info.minValue + (info.maxValue - info.minValue) * double(random() % 1001) / 1000.0;
      if (info.flags & kParamIsStepped) value = std::round(value);
      timeline.push_back({uint32_t(random() % kFrames), info.id, value});
    }
  }
  // Events on the same sample keep their generation order, so both renders see the same sequence.
  std::stable_sort(timeline.begin(), timeline.end(),
                   [](const auto& a, const auto& b) { return a.position < b.position; });
  auto render = [&](uint32_t seed) {
    std::mt19937 cuts(seed);
    ClapInstanceHandle clap(library, host, build.id);
    EXPECT_TRUE(clap.start(kRate, 1, 2048));
    std::vector<std::vector<float>> out(2, std::vector<float>(kFrames));
    size_t next = 0;
    for (size_t at = 0; at < kFrames;) {
      // cuts() % 2049 gives 0 to 2048 frames, within the activated maximum of 2048.
      const uint32_t frames = uint32_t(std::min<size_t>(cuts() % 2049, kFrames - at));  // 0 too: events only
      InputEvents events;
      // Takes every event before the block's end, at its offset in the block. In a zero-frame call
      // that bound is at itself, which earlier blocks already passed, so such calls carry no
      // events.
      for (; next < timeline.size() && timeline[next].position < at + frames; ++next) {
        events.value(uint32_t(timeline[next].position - at), timeline[next].id, timeline[next].value);
      }
      // For mono, input.back() is the single channel, given twice. const_cast is needed because
      // process takes pointers to non-const data.
      float* in[2] = {const_cast<float*>(input[0].data()) + at, const_cast<float*>(input.back().data()) + at};
      float* o[2] = {out[0].data() + at, out[1].data() + at};
      EXPECT_EQ(clap.process(in, o, frames, &events), kProcessContinue);
      at += frames;
    }
    return out;
  };
  const auto first = render(1);
  for (const auto& channel : first) {
    for (float x : channel) ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 1.0f) << x;
  }
  // A different seed cuts the timeline differently; the output must still be identical.
  EXPECT_EQ(render(2), first);
  EXPECT_TRUE(host.violations().empty());
}

TEST_P(ClapSound, EventOnlyCallsApplyTheirEventsAndLeaveTheBuffersAlone) {
  const Build build = GetParam();
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle clap(library, host, build.id);
  ASSERT_TRUE(clap.start(kRate, 1, 512));
  InputEvents events;
  events.value(0, 2, clapValue(2, 0.75f));
  events.value(5, kBypass, 1.0);
  // Inputs and outputs share one array, so any write the plug-in makes shows in it.
  float untouched[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  float* in[2] = {untouched, untouched};
  float* out[2] = {untouched + 2, untouched + 3};
  // Zero frames: only the events are applied, including the bypass at offset 5.
  EXPECT_EQ(clap.process(in, out, 0, &events), kProcessContinue);
  for (float x : untouched) EXPECT_EQ(x, 0.5f);
  EXPECT_DOUBLE_EQ(clap.value(2), clapValue(2, 0.75f));
  EXPECT_EQ(clap.value(kBypass), 1.0);
  // And through flush while processing is stopped but active.
  InputEvents more;
  more.value(0, 2, clapValue(2, 0.25f));
  clap.params().flush(clap.plugin(), more.list(), nullptr);
  EXPECT_DOUBLE_EQ(clap.value(2), clapValue(2, 0.25f));
}

TEST_P(ClapSound, HostileEventsAreSkippedAndHostileValuesClamped) {
  const Build build = GetParam();
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle clap(library, host, build.id);
  ASSERT_TRUE(clap.start(kRate, 1, 512));
  const double before = clap.value(3);
  InputEvents events;
  events.value(0, 3, NAN);          // ignored
  events.value(1, 12345, 0.5);      // no such parameter
  events.value(900, 2, 1e300);      // past the block: applied at its end, clamped
  events.value(2, 4, -INFINITY);    // clamped
  ClapEventParamValue foreign{};
  // Each raw event targets parameter 3 with 0.0, as the NaN does. An unchanged value(3) therefore
  // shows that all of them were skipped.
  foreign.header = ClapEventHeader{uint32_t(sizeof foreign), 3, 1, kEventParamValue, 0};  // another space
  foreign.paramId = 3;
  foreign.value = 0.0;
  events.raw(&foreign, sizeof foreign);
  ClapEventParamValue shortEvent = foreign;
  shortEvent.header.spaceId = kCoreEventSpace;
  shortEvent.header.size = 20;  // too short to be a value event
  events.raw(&shortEvent, sizeof shortEvent);
  ClapEventParamValue note = foreign;
  note.header.spaceId = kCoreEventSpace;
  note.header.type = 0;  // a note on, which an effect ignores
  events.raw(&note, sizeof note);
  std::vector<float> a(64, 0.1f), b(64), c(64);
  float* in[2] = {a.data(), a.data()};
  float* out[2] = {b.data(), c.data()};
  EXPECT_EQ(clap.process(in, out, 64, &events), kProcessContinue);
  EXPECT_EQ(clap.value(3), before);
  ClapParamInfo range2{}, range4{};
  ASSERT_TRUE(clap.params().getInfo(clap.plugin(), 2, &range2));
  ASSERT_TRUE(clap.params().getInfo(clap.plugin(), 4, &range4));
  // 1e300 clamps to parameter 2's maximum and -infinity to parameter 4's minimum.
  EXPECT_EQ(clap.value(2), range2.maxValue);
  EXPECT_EQ(clap.value(4), range4.minValue);
  // No buffers at all, and a null process: defined answers.
  ClapProcess empty{};
  empty.framesCount = 32;
  EXPECT_EQ(clap.plugin()->process(clap.plugin(), &empty), kProcessContinue);
  EXPECT_EQ(clap.plugin()->process(clap.plugin(), nullptr), kProcessError);
}

// ---- Activation ----

TEST_P(ClapSound, ActivationInOddOrdersHasDefinedAnswers) {
  const Build build = GetParam();
  ClapLibrary library;
  ClapTestHost host;
  const auto input = signal(build.inputs, 4096);
  ClapInstanceHandle reference(library, host, build.id);
  ASSERT_TRUE(reference.start(kRate, 1, 4096));
  // The output of a freshly activated instance over 4096 frames, the target for each restart
  // below.
  const auto fresh = reference.run(input, 4096);

  ClapInstanceHandle clap(library, host, build.id);
  const ClapPlugin* p = clap.plugin();
  // The 7.0 fill shows whether a refused process wrote to the outputs.
  std::vector<float> out0(64, 7.0f), out1(64, 7.0f);
  float* in[2] = {const_cast<float*>(input[0].data()), const_cast<float*>(input.back().data())};
  float* out[2] = {out0.data(), out1.data()};
  EXPECT_EQ(clap.process(in, out, 64), kProcessError) << "process before activate";
  EXPECT_EQ(out0[0], 7.0f);
  EXPECT_FALSE(p->startProcessing(p)) << "start before activate";
  // Stop, deactivate and reset on an inactive instance must simply return.
  p->stopProcessing(p);
  p->deactivate(p);
  p->reset(p);
  ASSERT_TRUE(p->activate(p, kRate, 1, 4096));
  // A second activate while already active is refused.
  EXPECT_FALSE(p->activate(p, 96000.0, 1, 64)) << "activate twice";
  ASSERT_TRUE(p->startProcessing(p));
  // This run leaves internal state behind, so the reset that follows is observable.
  clap.run(input, 4096);
  // A reset, and a deactivate and activate, each start from silence again.
  p->reset(p);
  EXPECT_EQ(clap.run(input, 4096), fresh);
  p->stopProcessing(p);
  p->deactivate(p);
  ASSERT_TRUE(p->activate(p, kRate, 1, 4096));
  EXPECT_EQ(clap.run(input, 4096), fresh) << "processing without start_processing";
  ASSERT_TRUE(p->startProcessing(p));
  // Odd rates and ranges are taken: the processor falls back where it must.
  p->stopProcessing(p);
  p->deactivate(p);
  // Zero, negative, NaN, huge and low rates, with a minimum of 0 and a maximum of all ones, are
  // all accepted.
  for (double rate : {0.0, -1.0, double(NAN), 1e300, 8000.0}) {
    EXPECT_TRUE(p->activate(p, rate, 0, 0xFFFFFFFFu));
    EXPECT_EQ(clap.process(in, out, 64), kProcessContinue);
    for (float x : out0) EXPECT_TRUE(std::isfinite(x));
    p->deactivate(p);
  }
  // Destroyed while processing, without stop or deactivate.
  const ClapPlugin* raw = library.factory().createPlugin(&library.factory(), host.host(), build.id);
  ASSERT_NE(raw, nullptr);
  ASSERT_TRUE(raw->init(raw) && raw->activate(raw, kRate, 1, 64) && raw->startProcessing(raw));
  raw->destroy(raw);
}

// Activated again at another rate, the plug-in sounds as a fresh instance
// activated at that rate: nothing of the first rate stays behind.
TEST_P(ClapSound, ASecondActivationAtAnotherRateSoundsAsAFreshInstance) {
  const Build build = GetParam();
  const auto input = signal(build.inputs, 30000);
  ClapLibrary library;
  ClapTestHost host;
  InputEvents settings;
  settings.value(0, 3, 5.0);  // 5 Hz: the rate shows in the grooves' motion
  // Parameter 1 is set to 6.
  settings.value(0, 1, 6.0);
  // A new instance with the same settings, activated at the given rate.
  auto fresh = [&](double rate) {
    ClapInstanceHandle clap(library, host, build.id);
    clap.params().flush(clap.plugin(), settings.list(), nullptr);
    EXPECT_TRUE(clap.start(rate, 1, 512));
    return clap.run(input, 512);
  };
  ClapInstanceHandle clap(library, host, build.id);
  clap.params().flush(clap.plugin(), settings.list(), nullptr);
  ASSERT_TRUE(clap.start(kRate, 1, 512));
  const auto atFirstRate = clap.run(input, 512);
  // The first run equals a fresh instance at the same rate, so rendering is repeatable.
  EXPECT_EQ(atFirstRate, fresh(kRate));
  for (double rate : {96000.0, 22050.0}) {
    clap.stop();
    ASSERT_TRUE(clap.start(rate, 1, 512));
    const auto again = clap.run(input, 512);
    EXPECT_EQ(again, fresh(rate)) << rate;
    // The output must also differ from the first rate's, or the comparison with the fresh instance
    // would not show that the new rate was taken up.
    EXPECT_NE(again, atFirstRate) << rate;
  }
  EXPECT_TRUE(host.violations().empty());
}

// ---- Bypass ----

TEST_P(ClapSound, TheBypassPassesTheDryInputDelayedByTheLatencyWithoutClicks) {
  const Build build = GetParam();
  constexpr size_t kFrames = 60000;
  // The switches fall inside blocks: 20011 is 39·512 + 43.
  constexpr uint32_t kSwitchOn = 20011, kSwitchOff = 40009;
  std::vector<std::vector<float>> input;
  for (int32_t ch = 0; ch < build.inputs; ++ch) {
    std::vector<float> x(kFrames);
    // A sine at 0.5 amplitude: 220 Hz on channel 0 and 330 Hz on channel 1.
    for (size_t i = 0; i < kFrames; ++i) x[i] = float(0.5 * std::sin(2.0 * kPi * (220.0 + 110.0 * ch) * double(i) / kRate));
    input.push_back(x);
  }
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle clap(library, host, build.id);
  ASSERT_TRUE(clap.start(kRate, 1, 512));
  const auto out = clap.run(input, 512, {{kSwitchOn, kBypass, 1.0}, {kSwitchOff, kBypass, 0.0}});
  // Well after the switch the output is the input 1024 samples earlier.
  for (int ch = 0; ch < 2; ++ch) {
    // The single mono input feeds both outputs.
    const std::vector<float>& dry = input[size_t(build.inputs == 1 ? 0 : ch)];
    // From 2048 samples after the switch until the switch back, every sample must equal the input
    // exactly.
    for (size_t i = kSwitchOn + 2048; i < kSwitchOff; ++i) {
      ASSERT_EQ(out[size_t(ch)][i], dry[i - 1024]) << "output " << ch << " sample " << i;
    }
    // No step at either switch larger than the signals' own steps.
    float largestStep = 0.0f, normalStep = 0.0f;
    for (size_t i = 1; i < kFrames; ++i) {
      const float step = std::fabs(out[size_t(ch)][i] - out[size_t(ch)][i - 1]);
      // The window runs from 10 samples before each switch to 2048 samples after it.
      const bool nearSwitch = (i > kSwitchOn - 10 && i < kSwitchOn + 2048) || (i > kSwitchOff - 10 && i < kSwitchOff + 2048);
      (nearSwitch ? largestStep : normalStep) = std::max(nearSwitch ? largestStep : normalStep, step);
    }
    EXPECT_LE(largestStep, 1.5f * normalStep) << "output " << ch;
  }
  // The last event turned the bypass off again.
  EXPECT_EQ(clap.value(kBypass), 0.0);
}

// ---- Thread rules ----

TEST_P(ClapSound, TheAudioThreadCallsNothingOfTheHostsThatItMayNot) {
  const Build build = GetParam();
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle clap(library, host, build.id);
  // Activation happens on the main thread, before the audio thread starts.
  ASSERT_TRUE(clap.plugin()->activate(clap.plugin(), kRate, 1, 4096));
  const auto input = signal(build.inputs, 20000);
  std::thread audio([&] {
    // Tells the host which thread is the audio thread, so it can flag calls made from it.
    host.setAudioThread(std::this_thread::get_id());
    clap.plugin()->startProcessing(clap.plugin());
    std::vector<ClapInstanceHandle::TimedValue> values;
    // 200 events, one every 97 samples. Every tenth goes to the bypass, for example k = 9 at
    // sample 873 with 2/6; the others go to parameter k % 9.
    for (uint32_t k = 0; k < 200; ++k) values.push_back({k * 97, k % 10 == 9 ? kBypass : k % 9, (k % 7) / 6.0});
    clap.run(input, 333, values);
    InputEvents events;
    events.value(0, 1, 0.5);
    OutputEvents out;
    clap.params().flush(clap.plugin(), events.list(), out.list());
    clap.plugin()->reset(clap.plugin());
    clap.plugin()->stopProcessing(clap.plugin());
  });
  audio.join();
  // The main thread meanwhile: state and parameter queries.
  EXPECT_FALSE(clap.save().empty());
  EXPECT_TRUE(clap.load(clap.save()));
  const auto violations = host.violations();
  EXPECT_TRUE(violations.empty()) << violations.front();
  // No host call recorded during the run may have come from the audio thread.
  for (const HostCallRecord& call : host.calls()) EXPECT_FALSE(call.onAudioThread) << call.name;
}

INSTANTIATE_TEST_SUITE_P(Builds, ClapSound, ::testing::ValuesIn(kBuilds),
                         [](const auto& info) { return std::string(info.index == 0 ? "Mono" : "Stereo"); });

}  // namespace
}  // namespace gyrelle::testing
