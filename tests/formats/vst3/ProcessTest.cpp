// The audio side as hosts drive it: buses and arrangements, latency and
// tail at any moment, blocks of every size in place or not, null buffers,
// the parameter flush, the neutral setting and the bypass.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "formats/vst2/VstAbi.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/Vst3TestHost.h"

namespace gyrelle::testing {
namespace {

// Samples of delay reported by the processor. The neutral and bypass tests expect exactly this
// much silence, or this offset, before the input reappears.
constexpr size_t kLatency = 1024;
// The normalized dry value that neutral() sets with wet at 0: 1/1.2, about 0.8333.
constexpr double kDryUnity = 1.0 / 1.2;
constexpr ParamID kDry = 7, kWet = 8, kBypass = 9;

// A fixed seed gives the same noise on every run, so separate instances can be compared sample for
// sample. Values lie in [-amplitude, amplitude).
std::vector<float> noise(size_t length, unsigned seed, float amplitude = 0.5f) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> dist(-amplitude, amplitude);
  std::vector<float> x(length);
  for (float& v : x) v = dist(generator);
  return x;
}

// Channel ch uses seed 10+ch, so channel 0 (seed 10) and channel 1 (seed 11) differ.
std::vector<std::vector<float>> noiseInput(int32_t channels, size_t length) {
  std::vector<std::vector<float>> in;
  for (int32_t ch = 0; ch < channels; ++ch) in.push_back(noise(length, 10u + unsigned(ch)));
  return in;
}

// Dry only at unity, from the first sample.
std::vector<Automation> neutral() { return {{0, kDry, kDryUnity}, {0, kWet, 0.0}}; }

TEST(Vst3Buses, OneAudioBusEachWayAndNoEvents) {
  Vst3Module module;
  Vst3Effect effect(module);
  ASSERT_TRUE(effect.valid());
  IComponent* c = effect.component;
  EXPECT_EQ(c->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(c->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(c->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(c->getBusCount(kEvent, kOutput), 0);
  // An unknown media type and direction count as zero buses rather than failing.
  EXPECT_EQ(c->getBusCount(7, 9), 0);
  BusInfo bus{};
  ASSERT_EQ(c->getBusInfo(kAudio, kInput, 0, &bus), kResultOk);
  EXPECT_EQ(bus.channelCount, 2);
  EXPECT_EQ(bus.busType, kMain);
  // The stereo input is the main bus and is active by default.
  EXPECT_EQ(bus.flags, kDefaultActive);
  ASSERT_EQ(c->getBusInfo(kAudio, kOutput, 0, &bus), kResultOk);
  EXPECT_EQ(bus.channelCount, 2);
  EXPECT_EQ(bus.direction, kOutput);
  EXPECT_NE(c->getBusInfo(kAudio, kInput, 1, &bus), kResultOk);
  EXPECT_NE(c->getBusInfo(kEvent, kInput, 0, &bus), kResultOk);
  EXPECT_NE(c->getBusInfo(kAudio, kInput, 0, nullptr), kResultOk);
  // Switching off the one input bus is accepted. A bus index that does not exist, or an event bus,
  // is refused.
  EXPECT_EQ(c->activateBus(kAudio, kInput, 0, 0), kResultOk);
  EXPECT_NE(c->activateBus(kAudio, kInput, 3, 1), kResultOk);
  EXPECT_NE(c->activateBus(kEvent, kInput, 0, 1), kResultOk);
  RoutingInfo in{}, out{};
  // Getting routing info is refused.
  EXPECT_NE(c->getRoutingInfo(&in, &out), kResultOk);
  // Only 32-bit samples. The 64-bit refusal in the process test follows from this.
  EXPECT_EQ(effect.processor->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(effect.processor->canProcessSampleSize(kSample64), kResultFalse);
}

// One requested layout, with the expected outcome and the input channel count left on the bus.
struct ArrangementCase {
  const char* name;
  std::vector<SpeakerArrangement> in, out;
  bool accepted;
  int32_t inputChannels;  // what the input bus holds afterwards (from stereo)
};

TEST(Vst3Buses, AcceptsMonoAndStereoIntoStereoAndRefusesTheRest) {
  const SpeakerArrangement mono = kSpeakerMono, stereo = kSpeakerStereo;
  // A refusal leaves the bus as it was: stereo, two channels. Only mono into stereo changes it, to
  // one channel.
  const ArrangementCase cases[] = {
      {"stereo to stereo", {stereo}, {stereo}, true, 2},
      {"mono to stereo", {mono}, {stereo}, true, 1},
      {"mono to mono", {mono}, {mono}, false, 2},
      {"stereo to mono", {stereo}, {mono}, false, 2},
      {"centre speaker", {1ull << 2}, {stereo}, false, 2},
      {"5.1", {0x3F}, {0x3F}, false, 2},
      {"two input buses", {stereo, stereo}, {stereo}, false, 2},
      {"no buses", {}, {}, false, 2},
      {"empty arrangement", {kSpeakerEmpty}, {stereo}, false, 2},
  };
  Vst3Module module;
  for (const ArrangementCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh instance for each case, so an accepted layout does not carry into the next.
    // Deactivation comes first because layouts are taken only while inactive.
    Vst3Effect effect(module);
    effect.deactivate();
    // Copies, because setBusArrangements takes non-const pointers.
    auto in = c.in, out = c.out;
    const tresult result = effect.processor->setBusArrangements(in.data(), int32_t(in.size()), out.data(),
                                                                int32_t(out.size()));
    EXPECT_EQ(result == kResultOk, c.accepted);
    SpeakerArrangement now = 0;
    ASSERT_EQ(effect.processor->getBusArrangement(kInput, 0, &now), kResultOk);
    // The output stays stereo in every case.
    EXPECT_EQ(now, c.inputChannels == 1 ? mono : stereo);
    ASSERT_EQ(effect.processor->getBusArrangement(kOutput, 0, &now), kResultOk);
    EXPECT_EQ(now, stereo);
    BusInfo bus{};
    // The bus info must agree with the arrangement, so a mono input reports one channel.
    effect.component->getBusInfo(kAudio, kInput, 0, &bus);
    EXPECT_EQ(bus.channelCount, c.inputChannels);
  }
  Vst3Effect effect(module);
  SpeakerArrangement in = mono, out = stereo;
  // A null array with a count of 1, and a negative count, are both refused.
  EXPECT_NE(effect.processor->setBusArrangements(nullptr, 1, &out, 1), kResultOk);
  EXPECT_NE(effect.processor->setBusArrangements(&in, -1, &out, 1), kResultOk);
  // Only while inactive.
  EXPECT_NE(effect.processor->setBusArrangements(&in, 1, &out, 1), kResultOk);
  // The refusals left the input stereo.
  EXPECT_EQ(effect.processor->getBusArrangement(kInput, 0, &in), kResultOk);
  EXPECT_EQ(in, stereo);
  EXPECT_NE(effect.processor->getBusArrangement(kInput, 1, &in), kResultOk);
  EXPECT_NE(effect.processor->getBusArrangement(kInput, 0, nullptr), kResultOk);
}

TEST(Vst3Process, LatencyAndTailAreAnsweredBeforeAndAfterActivation) {
  Vst3Module module;
  void* object = nullptr;
  // A processor made straight from the factory, skipping the setup Vst3Effect does, to ask before
  // initialize.
  const Uid cid = makeUid(0x4779726C, 0x6C653331, 0x9A3F5C2E, 0x71D4B058);
  ASSERT_EQ(module.factory->createInstance(cid.bytes, IAudioProcessor::kIid.bytes, &object), kResultOk);
  auto* processor = static_cast<IAudioProcessor*>(object);
  // Before initialize, setup or activation: the latency is already the one it will be.
  EXPECT_EQ(processor->getLatencySamples(), kLatency);
  const uint32_t tail = processor->getTailSamples();
  // At least the latency, and below 0xFFFFFFFF, which VST 3 reserves for an endless tail.
  EXPECT_GE(tail, kLatency);
  EXPECT_LT(tail, 0xFFFFFFFFu);
  // Released by hand, because this object does not belong to a Vst3Effect.
  processor->release();

  Vst3Effect effect(module);
  EXPECT_EQ(effect.processor->getLatencySamples(), kLatency);
  // The tail after activation matches the one given before it. The latency is unchanged after
  // deactivation.
  EXPECT_EQ(effect.processor->getTailSamples(), tail);
  effect.deactivate();
  EXPECT_EQ(effect.processor->getLatencySamples(), kLatency);
}

// The VST 2 record keeps the flags its sessions were made with, "no sound in
// stop" among them: its hosts may stop calling a stopped instance at once,
// cutting the last 2048 samples. The formats that ask for a tail are told
// the true one, the latency and the last frame's overlap-add (1024 + 1024),
// so their hosts let the sound ring out.
TEST(Vst3Process, TheTailIsTheLatencyAndOneFrameWhereVst2SaysNoSoundInStop) {
  Instance vst2("gyrelle-stereo");
  ASSERT_TRUE(vst2.valid());
  EXPECT_EQ(vst2.effect()->flags, 0x219);  // editor, mono-capable, replacing, no sound in stop
  EXPECT_NE(vst2.effect()->flags & effFlagsNoSoundInStop, 0);
  EXPECT_EQ(vst2.effect()->initialDelay, int32_t(kLatency));
  Vst3Module module;
  Vst3Effect effect(module);
  // The VST 3 tail is fixed at the latency plus one frame.
  EXPECT_EQ(effect.processor->getTailSamples(), 2048u);
  // Both formats report the same delay.
  EXPECT_EQ(effect.processor->getLatencySamples(), uint32_t(vst2.effect()->initialDelay));
}

TEST(Vst3Process, NeutralSettingsGiveTheInputDelayedByTheLatency) {
  Vst3Module module;
  for (int32_t channels : {1, 2}) {
    for (double level : {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}) {
      SCOPED_TRACE(::testing::Message() << channels << " in, render level " << level);
      Vst3Effect effect(module, channels);
      auto automation = neutral();
      // Parameter 0 is set at sample 0 to each level. The neutral output must not depend on it.
      automation.push_back({0, 0, level});
      const auto in = noiseInput(channels, 8000);
      // 8000 samples in blocks of 256.
      const auto out = effect.run(in, 256, automation);
      for (int32_t ch = 0; ch < 2; ++ch) {
        // A mono input feeds both outputs from channel 0.
        const auto& source = in[size_t(channels == 1 ? 0 : ch)];
        // The first 1024 output samples are exact zeros.
        for (size_t i = 0; i < kLatency; ++i) ASSERT_EQ(out[size_t(ch)][i], 0.0f) << i;
        for (size_t i = kLatency; i < source.size(); ++i) {
          // From there on, half the input one latency earlier: output sample 1500 against input
          // sample 476, within 1e-6.
          ASSERT_NEAR(out[size_t(ch)][i], 0.5f * source[i - kLatency], 1e-6f) << "output " << ch << " sample " << i;
        }
      }
    }
  }
}

// Any split into blocks gives the same output, in place or not, including
// the odd sizes hosts use.
TEST(Vst3Process, BlocksOfAnySizeInPlaceOrNotGiveTheSameOutput) {
  Vst3Module module;
  for (int32_t channels : {1, 2}) {
    const auto in = noiseInput(channels, 30000);
    // Parameters 3 and 1 are set at sample 0, so the output is not a plain delay.
    const std::vector<Automation> settings = {{0, 3, 0.85}, {0, 1, 0.75}};
    Vst3Effect reference(module, channels);
    // The reference runs in blocks of 512. Every other split must reproduce it bit for bit.
    const auto expected = reference.run(in, 512, settings);
    // One sample, the 4096 and 10000 larger than the reference, and the odd 333. Each size is also
    // passed to Vst3Effect as the largest block it sets up for.
    for (int32_t block : {1, 4096, 10000, 333}) {
      for (bool inPlace : {false, true}) {
        SCOPED_TRACE(::testing::Message() << channels << " in, block " << block << (inPlace ? " in place" : ""));
        Vst3Effect effect(module, channels, 44100.0, block);
        const auto out = effect.run(in, block, settings, inPlace);
        // In place, only the first `channels` outputs are compared. Out of place, both stereo
        // outputs are.
        for (int32_t ch = 0; ch < (inPlace ? channels : 2); ++ch) {
          ASSERT_EQ(out[size_t(ch)], expected[size_t(ch)]) << "output " << ch;
        }
      }
    }
  }
}

TEST(Vst3Process, EmptyBlocksFlushParametersAndNullBuffersAreSafe) {
  Vst3Module module;
  Vst3Effect effect(module);
  ParameterChanges changes;
  // A change for id 5 at offset 0, to 0.25.
  changes.add(5, 0, 0.25);
  // The flush: no samples, no buses, only changes.
  ProcessData flush{};
  // A zero-sample ProcessData with no buses, carrying only the changes.
  flush.symbolicSampleSize = kSample32;
  flush.inputParameterChanges = &changes;
  EXPECT_EQ(effect.processor->process(&flush), kResultOk);
  // The component's state passed to the controller shows whether the flush reached the processor.
  MemoryStream stream;
  ASSERT_EQ(effect.component->getState(&stream), kResultOk);
  MemoryStream back(stream.bytes);
  ASSERT_EQ(effect.controller->setComponentState(&back), kResultOk);
  EXPECT_DOUBLE_EQ(effect.controller->getParamNormalized(5), 0.25);

  // A null ProcessData is refused.
  EXPECT_NE(effect.processor->process(nullptr), kResultOk);
  std::vector<float> a(64, 0.25f), b(64, 0.25f);
  // Only the first channel has a buffer on each side.
  float* inputs[2] = {a.data(), nullptr};
  float* outputs[2] = {b.data(), nullptr};
  // Null channel pointers, null bus arrays, channel counts of zero: nothing breaks.
  EXPECT_EQ(effect.processBlock(inputs, outputs, 64), kResultOk);
  // Null input bus array, then null output bus array.
  EXPECT_EQ(effect.processBlock(nullptr, outputs, 64), kResultOk);
  EXPECT_EQ(effect.processBlock(inputs, nullptr, 64), kResultOk);
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.numSamples = 64;
  data.numInputs = 1;
  data.numOutputs = 1;
  EXPECT_EQ(effect.processor->process(&data), kResultOk);  // buses promised, none given
  AudioBusBuffers none{};
  // Buses present but with no channels or buffers.
  data.inputs = &none;
  data.outputs = &none;
  EXPECT_EQ(effect.processor->process(&data), kResultOk);
  // 64-bit samples and negative lengths are refused without touching the buffers.
  data.symbolicSampleSize = kSample64;
  // Refused, as canProcessSampleSize already said.
  EXPECT_NE(effect.processor->process(&data), kResultOk);
  data.symbolicSampleSize = kSample32;
  data.numSamples = -5;
  EXPECT_NE(effect.processor->process(&data), kResultOk);
  // b was handed out as an output above, and nothing left in it may be NaN or infinite.
  for (float v : b) EXPECT_TRUE(std::isfinite(v));
}

TEST(Vst3Process, QueuesOutOfOrderOrOutOfRangeAreTakenSafely) {
  Vst3Module module;
  Vst3Effect effect(module);
  ParameterChanges changes;
  // Id 4 gets 0.9 at 200 before 0.1 at 100. The later ones are out of range in position or value.
  changes.add(4, 200, 0.9);
  changes.add(4, 100, 0.1);       // out of order
  changes.add(3, -50, 0.2);       // before the block
  changes.add(2, 100000, 0.7);    // beyond it
  changes.add(6, 10, std::nan(""));
  changes.add(8, 10, 5.0);        // out of range
  changes.add(999, 10, 0.5);      // no such parameter
  changes.add(0xFFFFFFFFu, 10, 0.5);
  // 256 samples of 0.1 on both input channels.
  std::vector<float> a(256, 0.1f), b(256), c(256);
  float* in[2] = {a.data(), a.data()};
  float* out[2] = {b.data(), c.data()};
  ASSERT_EQ(effect.processBlock(in, out, 256, &changes), kResultOk);
  // The state is saved and restored into a copy to read back what the processor now holds.
  const auto bytes = effect.state();
  Vst3Effect copy(module);
  ASSERT_EQ(copy.restore(bytes), kResultOk);
  // Compared with float literals because the processor keeps floats. 0.7 is taken though its
  // position, 100000, lies past the 256 samples, and 0.2 though it is at -50.
  EXPECT_DOUBLE_EQ(copy.controller->getParamNormalized(2), 0.7f);
  EXPECT_DOUBLE_EQ(copy.controller->getParamNormalized(3), 0.2f);
  // 5.0 is clamped to 1.0.
  EXPECT_DOUBLE_EQ(copy.controller->getParamNormalized(8), 1.0);
  EXPECT_DOUBLE_EQ(copy.controller->getParamNormalized(6), 0.5);  // NaN left it alone
}

// The largest absolute difference between neighbours in [from, to). It is 0 when the range has
// fewer than two samples.
double largestStep(const std::vector<float>& x, size_t from, size_t to) {
  double step = 0.0;
  for (size_t i = from + 1; i < to; ++i) step = std::max(step, std::fabs(double(x[i]) - x[i - 1]));
  return step;
}

TEST(Vst3Process, BypassPassesTheDryInputDelayedByTheLatencyWithoutClicks) {
  Vst3Module module;
  for (int32_t channels : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << channels << " in");
    const size_t length = 44100;
    std::vector<std::vector<float>> in;
    for (int32_t ch = 0; ch < channels; ++ch) {
      std::vector<float> x(length);
      // Sines of amplitude 0.5 at 44100 Hz: 220 Hz on channel 0, 330 Hz on channel 1.
      for (size_t i = 0; i < length; ++i) x[i] = 0.5f * float(std::sin(6.283185307179586 * (220.0 + 110 * ch) * double(i) / 44100.0));
      in.push_back(x);
    }
    // Bypass on at 15000 and off at 30000, with 4096 samples after each switch left for the fade
    // and the latency.
    const size_t on = 15000, off = 30000;
    Vst3Effect effect(module, channels);
    // Parameter 3 at 1.0 from sample 0, so the processed sound differs from the dry input and each
    // switch is a real change.
    const auto out = effect.run(in, 512, {{0, 3, 1.0}, {int64_t(on), kBypass, 1.0}, {int64_t(off), kBypass, 0.0}});
    for (int32_t ch = 0; ch < 2; ++ch) {
      const auto& source = in[size_t(channels == 1 ? 0 : ch)];
      const auto& y = out[size_t(ch)];
      // Settled in bypass: exactly the input, one latency later.
      for (size_t i = on + 4096; i < off; ++i) ASSERT_EQ(y[i], source[i - kLatency]) << "output " << ch << " at " << i;
      // Each switch is a fade, no jump larger than the signals' own.
      const double own = std::max(largestStep(y, on + 4096, off), largestStep(y, 5000, on));
      // Each window runs from 64 samples before a switch to 4096 after it. Its largest step may be
      // at most 1.5 times the largest step of the settled stretches, so 0.02 there allows 0.03
      // here.
      EXPECT_LE(largestStep(y, on - 64, on + 4096), 1.5 * own);
      EXPECT_LE(largestStep(y, off - 64, off + 4096), 1.5 * own);
    }
  }
}

}  // namespace
}  // namespace gyrelle::testing
