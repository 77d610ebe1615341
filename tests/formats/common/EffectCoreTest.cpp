// The effect every format wraps: changes heard at their own sample, the
// bypass, flushes, the host's rate, and the odd blocks and calls hosts send.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/GrooveProcessor.h"
#include "formats/common/EffectCore.h"
#include "tests/support/Signals.h"

namespace gyrelle::common {
namespace {

using testing::sine;

constexpr double kRate = 44100.0;

struct Stereo {
  std::vector<float> left, right;
  explicit Stereo(size_t n) : left(n), right(n) {}
};

Stereo input(size_t n) {
  Stereo in(n);
  in.left = sine(440.0, kRate, n, 0.5);
  in.right = sine(1234.5, kRate, n, 0.3);
  return in;
}

// A timed change as the tests write it.
struct Change {
  int32_t frame;
  int32_t index;
  float value;
};

// The block's changes as a host's face adds them, in the order given.
auto adding(const std::vector<Change>& changes) {
  return [&changes](ParameterChangeList& list) {
    for (const Change& c : changes) list.add(c.frame, c.index, c.value);
  };
}

// The reference: the processor alone, cut into blocks at each change, the
// change written between them, as a host writes parameters between blocks.
Stereo cutAtChanges(int32_t channels, const Stereo& in, const std::vector<Change>& changes) {
  GrooveProcessor processor(channels);
  const int32_t n = int32_t(in.left.size());
  Stereo out{size_t(n)};
  int32_t done = 0;
  auto run = [&](int32_t to) {
    if (to <= done) return;
    float* ins[2] = {const_cast<float*>(in.left.data()) + done, const_cast<float*>(in.right.data()) + done};
    float* outs[2] = {out.left.data() + done, out.right.data() + done};
    processor.processBlock(ins, outs, to - done);
    done = to;
  };
  std::vector<Change> sorted = changes;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Change& a, const Change& b) { return a.frame < b.frame; });
  for (const Change& c : sorted) {
    run(c.frame);
    processor.writeParameter(c.index, c.value);
  }
  run(n);
  return out;
}

// The core in host blocks of `block` frames, each block's changes added in
// the order given (not necessarily time order).
Stereo throughCore(int32_t channels, const Stereo& in, const std::vector<Change>& changes, int32_t block,
                   bool inPlace, EffectCore::Bypass bypass = EffectCore::Bypass::Offered) {
  EffectCore core(channels, bypass);
  const int32_t n = int32_t(in.left.size());
  Stereo out = in;
  Stereo source = in;
  for (int32_t start = 0; start < n; start += block) {
    const int32_t frames = std::min(block, n - start);
    std::vector<Change> blockChanges;
    for (const Change& c : changes) {
      if (c.frame >= start && c.frame < start + frames) blockChanges.push_back({c.frame - start, c.index, c.value});
    }
    float* ins[2] = {(inPlace ? out : source).left.data() + start, (inPlace ? out : source).right.data() + start};
    float* outs[2] = {out.left.data() + start, out.right.data() + start};
    core.process(ins, outs, frames, adding(blockChanges));
  }
  return out;
}

TEST(EffectCore, ChangesSoundAtTheirSampleAsWritesBetweenBlocks) {
  const Stereo in = input(30000);
  const std::vector<std::vector<Change>> cases = {
      {},
      {{100, kSpeed, 0.9f}, {100, kRange, 0.1f}, {4095, kWetOutLvl, 0.4f}, {17000, kDryOutLvl, 0.6f}},
      // Added out of time order; a structural change in the middle of a block.
      {{20000, kPitchBias, 0.2f}, {3000, kNumGrooves, 1.0f}, {2999, kVolumeBias, 0.8f}, {9000, kRenderLevel, 0.9f}},
      {{0, kRenderLevel, 0.0f}, {1, kNumGrooves, 0.0f}, {29999, kSpeed, 0.0f}},
  };
  for (int32_t channels : {1, 2}) {
    for (size_t c = 0; c < cases.size(); ++c) {
      const Stereo expected = cutAtChanges(channels, in, cases[c]);
      for (int32_t block : {4096, 512, 10000}) {
        for (bool inPlace : {false, true}) {
          for (auto bypass : {EffectCore::Bypass::Offered, EffectCore::Bypass::None}) {
            const Stereo got = throughCore(channels, in, cases[c], block, inPlace, bypass);
            EXPECT_EQ(got.left, expected.left) << channels << " channels, case " << c << ", block " << block;
            EXPECT_EQ(got.right, expected.right) << channels << " channels, case " << c << ", block " << block;
          }
        }
      }
    }
  }
}

TEST(EffectCore, BypassGivesTheInputDelayedByTheLatency) {
  const Stereo in = input(6000);
  for (int32_t channels : {1, 2}) {
    EffectCore core(channels);
    core.setBypassedNow(true);
    Stereo out(in.left.size());
    Stereo source = in;
    float* ins[2] = {source.left.data(), source.right.data()};
    float* outs[2] = {out.left.data(), out.right.data()};
    core.process(ins, outs, 6000);
    for (size_t i = 0; i < in.left.size(); ++i) {
      const float left = i < 1024 ? 0.0f : in.left[i - 1024];
      const float right = i < 1024 ? 0.0f : (channels == 1 ? in.left : in.right)[i - 1024];
      ASSERT_EQ(out.left[i], left) << channels << " channels, sample " << i;
      ASSERT_EQ(out.right[i], right) << channels << " channels, sample " << i;
    }
  }
}

double largestStep(const std::vector<float>& x, size_t from, size_t to) {
  double step = 0.0;
  for (size_t i = from + 1; i < to; ++i) step = std::max(step, std::fabs(double(x[i]) - x[i - 1]));
  return step;
}

TEST(EffectCore, BypassSwitchesWithoutAClickBothWays) {
  constexpr int32_t n = 40000, on = 11111, off = 25000;
  const Stereo in = input(n);
  const Stereo wet = throughCore(2, in, {}, 512, false);
  const Stereo bypassed = throughCore(2, in, {{0, kBypassIndex, 1.0f}}, 512, false);
  const Stereo switched = throughCore(2, in, {{on, kBypassIndex, 1.0f}, {off, kBypassIndex, 0.0f}}, 512, true);
  const int32_t fade = int32_t(EffectCore::kFadeSeconds * kRate) + 1;
  for (auto member : {&Stereo::left, &Stereo::right}) {
    const std::vector<float>& w = wet.*member;
    const std::vector<float>& d = bypassed.*member;
    const std::vector<float>& s = switched.*member;
    // Before, between (after the fade) and after the switches: exactly one or the other.
    EXPECT_TRUE(std::equal(s.begin(), s.begin() + on, w.begin()));
    EXPECT_TRUE(std::equal(s.begin() + on + fade, s.begin() + off, d.begin() + on + fade));
    EXPECT_TRUE(std::equal(s.begin() + off + fade, s.end(), w.begin() + off + fade));
    // During a fade no step is larger than either signal's own plus the fade's slope.
    for (int32_t at : {on, off}) {
      const double own = std::max(largestStep(w, at - 1, at + fade), largestStep(d, at - 1, at + fade));
      EXPECT_LE(largestStep(s, at - 1, at + fade), own + 2.0 / (fade - 1)) << "switch at " << at;
    }
  }
}

TEST(EffectCore, EmptyAndOutputlessBlocksApplyTheirChangesOnly) {
  EffectCore core(2);
  const std::vector<Change> first = {{0, kSpeed, 0.25f}, {5, kBypassIndex, 1.0f}};
  core.process(nullptr, nullptr, 0, adding(first));
  EXPECT_EQ(core.processor().readParameter(kSpeed), 0.25f);
  EXPECT_TRUE(core.bypassed());
  const std::vector<Change> second = {{-7, kRange, 0.125f}, {1 << 30, kRange, 0.75f}};
  core.process(nullptr, nullptr, 4096, adding(second));
  EXPECT_EQ(core.processor().readParameter(kRange), 0.75f);
  // Null inputs are silence; a null output channel is skipped.
  std::vector<float> left(300, 1.0f);
  float* outs[2] = {left.data(), nullptr};
  core.setBypassedNow(false);
  core.process(nullptr, outs, 300);
  for (float x : left) EXPECT_EQ(x, 0.0f);
}

TEST(EffectCore, AFullListStillEndsWithEachParametersLatestValue) {
  EffectCore core(1);
  std::vector<Change> changes;
  // Each parameter ends with the change latest in time (of equal times, the
  // one added last), whether the list kept it or it found the list full.
  int32_t latestFrame[kNumParams];
  float latest[kNumParams];
  std::fill(std::begin(latestFrame), std::end(latestFrame), -1);
  auto add = [&](int32_t frame, int32_t index, float value) {
    changes.push_back({frame, index, value});
    if (frame >= latestFrame[index]) {
      latestFrame[index] = frame;
      latest[index] = value;
    }
  };
  for (int32_t i = 0; i < ParameterChangeList::kCapacity + 500; ++i) {
    add((i * 7919) % 1000, i % kNumParams, float(i % 97) / 96.0f);
  }
  add(999, kSpeed, 0.5f);
  std::vector<float> buffer(1000);
  float* io[2] = {buffer.data(), buffer.data()};
  core.process(io, io, 1000, [&](ParameterChangeList& list) {
    adding(changes)(list);
    EXPECT_EQ(list.count(), ParameterChangeList::kCapacity);
  });
  for (int32_t k = 0; k < kNumParams; ++k) EXPECT_EQ(core.processor().readParameter(k), latest[k]) << k;

  ParameterChangeList list;
  list.add(0, kBypassIndex, std::nanf(""));
  list.add(0, kChangeIndices, 1.0f);
  list.add(0, -1, 1.0f);
  EXPECT_EQ(list.count(), 0);
}

// A host that breaks the threading rules: the block below runs inside the
// first one's event reading, as a second thread's would while it holds the
// stream.
TEST(EffectCore, ABlockMeetingAnotherGetsSilenceAndAResetWaitsForTheNext) {
  const Stereo in = input(3000);
  for (int32_t channels : {1, 2}) {
    EffectCore core(channels);
    EffectCore fresh(channels);
    Stereo source = in;
    float* ins[2] = {source.left.data(), source.right.data()};
    Stereo out(1000), reference(1000), intruder(1000);
    std::fill(intruder.left.begin(), intruder.left.end(), 1.0f);
    std::fill(intruder.right.begin(), intruder.right.end(), 1.0f);
    float* outs[2] = {out.left.data(), out.right.data()};
    float* refs[2] = {reference.left.data(), reference.right.data()};
    float* intruderOuts[2] = {intruder.left.data(), intruder.right.data()};
    bool intruderRead = false;
    core.process(ins, outs, 1000, [&](ParameterChangeList&) {
      core.process(ins, intruderOuts, 1000, [&](ParameterChangeList&) { intruderRead = true; });
      core.reset();
    });
    fresh.process(ins, refs, 1000);
    EXPECT_FALSE(intruderRead);
    for (float x : intruder.left) ASSERT_EQ(x, 0.0f);
    for (float x : intruder.right) ASSERT_EQ(x, 0.0f);
    // The first block ran whole; the reset came before the next one, which
    // starts from silence as a fresh instance does.
    EXPECT_EQ(out.left, reference.left);
    float* later[2] = {source.left.data() + 1000, source.right.data() + 1000};
    core.process(later, outs, 1000);
    EffectCore restarted(channels);
    restarted.process(later, refs, 1000);
    EXPECT_EQ(out.left, reference.left) << channels;
    EXPECT_EQ(out.right, reference.right) << channels;
  }
}

TEST(EffectCore, AFlushAppliesAtOnceWhileInactiveAndAsABlockWhileActive) {
  const Stereo in = input(2048);
  EffectCore core(2);
  const std::vector<Change> changes = {{0, kBypassIndex, 1.0f}, {0, kNumGrooves, 1.0f}};
  core.flush(adding(changes));
  EXPECT_TRUE(core.bypassed());
  EXPECT_EQ(core.processor().currentGrooveCount(), kMaxGrooves);  // the structural change is made now
  // No fade: the input delayed by the latency from the first sample on.
  core.activate();
  Stereo source = in, out(2048);
  float* ins[2] = {source.left.data(), source.right.data()};
  float* outs[2] = {out.left.data(), out.right.data()};
  core.process(ins, outs, 2048);
  for (size_t i = 1024; i < 2048; ++i) ASSERT_EQ(out.right[i], in.right[i - 1024]) << i;
  // Active, a flush is a block of no frames: the bypass fades from the next block on.
  core.flush(adding({{0, kBypassIndex, 0.0f}}));
  EXPECT_FALSE(core.bypassed());
  core.process(ins, outs, 2048);
  // The second block's delayed input at sample i is its own input at i + 1024, then i - 1024.
  EXPECT_NE(out.right[0], in.right[1024]);                   // the fade has begun
  EXPECT_LT(std::fabs(out.right[0] - in.right[1024]), 0.01f);  // from where the bypass was
  EXPECT_NE(out.right[2047], in.right[1023]);                // and ended at the effect
}

TEST(EffectCore, RatesAFloatCannotHoldRunAsTheFallback) {
  EffectCore core(1);
  const struct {
    double given;
    float runs;
  } cases[] = {{48000.0, 48000.0f}, {96000.0, 96000.0f}, {0.0, 44100.0f},  {-48000.0, 44100.0f},
               {1e40, 44100.0f},    {std::nan(""), 44100.0f}, {INFINITY, 44100.0f}, {5e-324, 44100.0f}};
  for (const auto& c : cases) {
    core.setSampleRate(c.given);
    EXPECT_EQ(core.processor().sampleRate(), c.runs) << c.given;
  }
}

}  // namespace
}  // namespace gyrelle::common
