// The record's block and parameter entries are a thin layer over the
// processor: a host session played on a built library and, side by side, on
// a processor driven directly gives the same samples, entry for entry (the
// replacing entry is the staged one, the accumulating entry the direct one).
// What the processor does with them the engine's own tests prove; here only
// what the VST 2 layer adds: the recordings through the library, denormals,
// the dispatcher's rate, block size and suspend.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/EngineConstants.h"
#include "tests/engine/OutputFixture.h"
#include "tests/engine/ProcessorRun.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/Signals.h"

using namespace gyrelle;
using namespace gyrelle::testing;

namespace {

std::vector<float> noise(size_t length, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
  std::vector<float> x(length);
  for (float& v : x) v = dist(generator);
  return x;
}

struct Build {
  const char* library;
  int32_t channels;
};

// One session on the record and on a processor at once.
class SideBySide {
 public:
  SideBySide(const Build& build, float rate)
      : instance(build.library), processor(makeProcessor(build.channels, rate)), channels(build.channels) {
    instance.start(rate, 512);
  }

  void write(int32_t index, float value) {
    instance.setParameter(index, value);
    processor->writeParameter(index, value);
  }

  // Noise through both, in blocks of `block` through one entry; the outputs must be equal.
  void expectSameOutput(size_t length, int32_t block, bool replacing) {
    std::vector<std::vector<float>> input;
    for (int32_t ch = 0; ch < channels; ++ch) input.push_back(noise(length, ++seed));
    const auto fromRecord = instance.run(input, block, replacing);
    const BlockEntry entry = replacing ? BlockEntry::Staged : BlockEntry::Direct;
    const auto fromProcessor = runProcessor(*processor, input, block, entry);
    ASSERT_EQ(fromRecord, fromProcessor) << "block " << block << (replacing ? " replacing" : " accumulating");
  }

  // A block that hosts get wrong, through both entries of both sides, into
  // buffers that start alike: afterwards they must still be alike.
  void expectSameHostileBlock(bool withInputs, bool leftOutput, int32_t frames) {
    for (bool replacing : {true, false}) {
      std::vector<float> in(64, 0.25f), outs[2][2];
      for (auto& side : outs) side[0] = side[1] = std::vector<float>(64, 7.0f);
      float* ins[2] = {in.data(), in.data()};
      float* recordOuts[2] = {leftOutput ? outs[0][0].data() : nullptr, outs[0][1].data()};
      float* processorOuts[2] = {leftOutput ? outs[1][0].data() : nullptr, outs[1][1].data()};
      AEffect* e = instance.effect();
      (replacing ? e->processReplacing : e->process)(e, withInputs ? ins : nullptr, recordOuts, frames);
      if (replacing) {
        processor->processStaged(withInputs ? ins : nullptr, processorOuts, frames);
      } else {
        processor->processBlock(withInputs ? ins : nullptr, processorOuts, frames);
      }
      EXPECT_EQ(outs[0][0], outs[1][0]) << frames;
      EXPECT_EQ(outs[0][1], outs[1][1]) << frames;
    }
  }

  Instance instance;
  std::unique_ptr<GrooveProcessor> processor;
  const int32_t channels;
  unsigned seed = 0;
};

class BlockEntries : public ::testing::TestWithParam<Build> {};

TEST_P(BlockEntries, TheRecordGivesWhatTheProcessorGives) {
  // An ordinary rate, a high one, and one the processor refuses (it runs at 44.1 kHz then).
  for (float rate : {44100.0f, 96000.0f, 4.7e-38f}) {
    SCOPED_TRACE(rate);
    SideBySide session(GetParam(), rate);
    EXPECT_EQ(session.instance.effect()->initialDelay, kLatencyFrames);
    session.expectSameOutput(5000, 512, true);
    session.write(kRange, 0.3f);
    session.write(kSpeed, 0.8f);
    session.write(kNumGrooves, 1.0f);  // structural, while running
    session.expectSameOutput(6000, 100, false);
    session.write(kRenderLevel, 0.9f);
    session.write(kWetOutLvl, NAN);
    session.write(kPitchBias, 7.0f);
    session.write(kNumParams, 0.5f);
    session.write(-1, 0.5f);
    session.expectSameOutput(9000, 4193, true);  // longer than the staging buffers
    for (int32_t k = 0; k < kNumParams; ++k) {
      EXPECT_EQ(session.instance.getParameter(k), session.processor->readParameter(k)) << k;
    }
    // effMainsChanged: a suspend restarts the stream, a resume alone does nothing.
    session.instance.dispatch(effMainsChanged, 0, 0);
    session.instance.dispatch(effMainsChanged, 0, 1);
    session.processor->suspend();
    session.expectSameOutput(3000, 64, true);
    session.instance.dispatch(effMainsChanged, 0, 1);
    session.expectSameOutput(3000, 1, false);
    for (int32_t frames : {0, -1, -100000, 64}) {
      for (bool withInputs : {true, false}) {
        for (bool leftOutput : {true, false}) session.expectSameHostileBlock(withInputs, leftOutput, frames);
      }
    }
    session.expectSameOutput(3000, 512, true);
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, BlockEntries,
                         ::testing::Values(Build{"gyrelle-mono", 1}, Build{"gyrelle-stereo", 2}),
                         [](const auto& info) { return std::string(info.index == 0 ? "Mono" : "Stereo"); });

// The recorded cases, run through the built library's replacing entry as a
// host runs them, against the recordings: the format proven end to end.
TEST(BlockEntries, EveryRecordedCaseIsReproducedThroughTheLibrary) {
  for (const FixtureCase& fixture : fixtureCases()) {
    Instance instance(fixture.plugin);
    instance.start(kFixtureRate, kFixtureBlock);
    const std::vector<float> all = playFixture(
        fixture, instance.effect()->numInputs, [&](int32_t index, float value) { instance.setParameter(index, value); },
        [&](const std::vector<std::vector<float>>& input) { return instance.run(input, kFixtureBlock); });
    expectRecordingReproduced(fixture, all);
  }
}

// Both block entries flush denormals for their duration and give the host its
// floating-point mode back.
TEST(BlockEntries, DenormalsAreFlushedAndTheHostModeIsRestored) {
  Instance instance("gyrelle-stereo");
  instance.start();
  instance.setParameter(kDryOutLvl, 1.0f / 1.2f);
  instance.setParameter(kWetOutLvl, 0.0f);
  const std::vector<float> tiny(4096, 1e-39f);  // a denormal
  const unsigned hostMode = _mm_getcsr() & ~0x8040u;  // the host runs without flushing
  _mm_setcsr(hostMode);
  for (bool replacing : {true, false}) {
    const auto out = instance.run({tiny, tiny}, 512, replacing);
    EXPECT_EQ(_mm_getcsr(), hostMode);
    for (size_t i = kLatencyFrames; i < out[0].size(); ++i) ASSERT_EQ(out[0][i], 0.0f) << i;
  }
}

TEST(BlockEntries, BlockSizeAnnouncementsDoNotLimitTheBlocks) {
  Instance instance("gyrelle-stereo");
  instance.start(48000.0f, 64);
  instance.dispatch(effSetBlockSizeAndSampleRate, 0, 16, nullptr, 48000.0f);
  const auto input = sine(300.0, 48000.0, 30000);
  const auto out = instance.run({input, input}, 30000);
  EXPECT_GT(rms(out[0], 10000, 10000), 0.01);
  EXPECT_LE(peak(out[0]), 1.0f);
}

// Hosts may hand the same buffers in and out, even crossed: every input
// sample of a stretch is read before its outputs are written, so the sound is
// that of separate buffers, through both entries.
TEST(BlockEntries, SharedAndCrossedBuffersSoundAsSeparateOnes) {
  for (const Build& build : {Build{"gyrelle-mono", 1}, Build{"gyrelle-stereo", 2}}) {
    for (bool replacing : {true, false}) {
      for (bool crossed : {false, true}) {
        SCOPED_TRACE(std::string(build.library) + (replacing ? " replacing" : " accumulating") +
                     (crossed ? " crossed" : " in place"));
        Instance separate(build.library), shared(build.library);
        separate.start(44100.0f, 700);
        shared.start(44100.0f, 700);
        const std::vector<float> left = noise(7000, 1), right = noise(7000, 2);
        const auto expected = separate.run(build.channels == 1 ? std::vector<std::vector<float>>{left}
                                                               : std::vector<std::vector<float>>{left, right},
                                           700, replacing);
        // Output 0 is `a`, output 1 is `b`; crossed, input 0 comes in `b` (and input 1 in `a`).
        std::vector<float> a(7000, 9.0f), b(7000, 9.0f);
        (crossed ? b : a) = left;
        if (build.channels == 2) (crossed ? a : b) = right;
        AEffect* e = shared.effect();
        for (size_t at = 0; at < a.size(); at += 700) {
          float* outs[2] = {a.data() + at, b.data() + at};
          float* ins[2] = {outs[crossed ? 1 : 0], outs[crossed ? 0 : 1]};
          (replacing ? e->processReplacing : e->process)(e, ins, outs, 700);
        }
        EXPECT_EQ(a, expected[0]);
        EXPECT_EQ(b, expected[1]);
      }
    }
  }
}

}  // namespace
