// The state: a saved record restores bit-identical values and the same
// sound, through streams that move a byte at a time or answer their end as
// an error; truncated, oversized, foreign or garbage bytes are refused and
// change nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/Vst3TestHost.h"

namespace gyrelle::testing {
namespace {

const std::vector<Automation> kSettings = {{0, 0, 0.85}, {0, 1, 0.625}, {0, 2, 0.3f}, {0, 3, 0.123456f},
                                           {0, 4, 0.77f}, {0, 5, 0.2f},   {0, 6, 0.9f}, {0, 7, 0.41f},
                                           {0, 8, 0.7f}};

std::vector<std::vector<float>> tone(size_t length) {
  std::vector<float> x(length);
  for (size_t i = 0; i < length; ++i) x[i] = 0.3f * float((i * 7919) % 200) / 200.0f - 0.15f;
  return {x, x};
}

std::vector<double> controllerValues(Vst3Effect& effect) {
  std::vector<double> values;
  for (ParamID id = 0; id < 9; ++id) values.push_back(effect.controller->getParamNormalized(id));
  return values;
}

TEST(Vst3State, ARestoredStateHasTheSameValuesAndSound) {
  Vst3Module module;
  Vst3Effect original(module);
  original.run(tone(512), 512, kSettings);  // the settings reach the processor
  const auto saved = original.state();
  ASSERT_FALSE(saved.empty());
  // Saving twice gives the same bytes; the controller's own state is empty.
  EXPECT_EQ(original.state(), saved);
  MemoryStream controllerState;
  EXPECT_EQ(original.controller->getState(&controllerState), kResultOk);
  EXPECT_EQ(original.controller->setState(&controllerState), kResultOk);

  for (int32_t chunk : {1 << 30, 1, 3}) {
    for (bool endAsError : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "chunk " << chunk << (endAsError ? ", end as error" : ""));
      Vst3Effect restored(module);
      MemoryStream stream(saved);
      stream.chunk = chunk;
      stream.reportEndAsError = endAsError;
      ASSERT_EQ(restored.component->setState(&stream), kResultOk);
      MemoryStream again(saved);
      again.chunk = chunk;
      ASSERT_EQ(restored.controller->setComponentState(&again), kResultOk);
      EXPECT_EQ(restored.state(), saved);
      for (ParamID id = 0; id < 9; ++id) {
        // Bit for bit: the float the processor held.
        EXPECT_EQ(float(restored.controller->getParamNormalized(id)), float(kSettings[id].value)) << "parameter " << id;
      }
    }
  }

  // A fresh instance given the state sounds as one given the settings.
  Vst3Effect bySettings(module), byState(module);
  ASSERT_EQ(byState.restore(saved), kResultOk);
  const auto input = tone(20000);
  EXPECT_EQ(bySettings.run(input, 512, kSettings), byState.run(input, 512));

  // Written in small pieces as well.
  MemoryStream small;
  small.chunk = 2;
  ASSERT_EQ(original.component->getState(&small), kResultOk);
  EXPECT_EQ(small.bytes, saved);
}

// As hosts (and Steinberg's validator) check it: the processor bypassed by a
// change in a block saves a state that sets the controller's bypass, and a
// project saved bypassed reopens bypassed. Unbypassed, the state is the
// 48-byte record builds before the bypass was saved load.
TEST(Vst3State, TheBypassTravelsWithTheState) {
  constexpr ParamID kBypass = 9;
  Vst3Module module;
  Vst3Effect original(module);
  std::vector<Automation> bypassed = kSettings;
  bypassed.push_back({0, kBypass, 1.0});
  original.run(tone(512), 512, bypassed);
  const auto saved = original.state();
  ASSERT_EQ(saved.size(), 52u);
  // The host told the processor alone; the controller learns it from the state.
  EXPECT_EQ(original.controller->getParamNormalized(kBypass), 0.0);
  MemoryStream stream(saved);
  ASSERT_EQ(original.controller->setComponentState(&stream), kResultOk);
  EXPECT_EQ(original.controller->getParamNormalized(kBypass), 1.0);

  // Reopened (the state given before activation, as a project opens): the
  // same state and values, and bypassed from the first sample, the dry
  // input delayed by exactly the latency. Given while active, the bypass
  // fades in as a switch does.
  Vst3Effect reopened(module);
  reopened.deactivate();
  ASSERT_EQ(reopened.restore(saved), kResultOk);
  reopened.activate();
  EXPECT_EQ(reopened.state(), saved);
  EXPECT_EQ(reopened.controller->getParamNormalized(kBypass), 1.0);
  EXPECT_EQ(float(reopened.controller->getParamNormalized(3)), float(kSettings[3].value));
  const auto input = tone(6000);
  const auto out = reopened.run(input, 512);
  for (size_t i = 0; i < input[0].size(); ++i) {
    const float dry = i < 1024 ? 0.0f : input[0][i - 1024];
    ASSERT_EQ(out[0][i], dry) << "sample " << i;
    ASSERT_EQ(out[1][i], dry) << "sample " << i;
  }

  // Switched on again: the version 1 record, which also takes the bypass
  // off an instance that had it.
  original.run(tone(512), 512, {{512, kBypass, 0.0}});  // positions count from the first run
  const auto unbypassed = original.state();
  ASSERT_EQ(unbypassed.size(), 48u);
  EXPECT_EQ(unbypassed[4], 1);
  ASSERT_EQ(reopened.restore(unbypassed), kResultOk);
  EXPECT_EQ(reopened.controller->getParamNormalized(kBypass), 0.0);
  EXPECT_EQ(reopened.state(), unbypassed);
}

TEST(Vst3State, HostileBytesAreRefusedAndChangeNothing) {
  Vst3Module module;
  Vst3Effect effect(module);
  const auto good = effect.state();
  ASSERT_FALSE(good.empty());
  effect.run(tone(512), 512, kSettings);
  const auto before = effect.state();
  const auto shownBefore = controllerValues(effect);

  auto withByte = [&](size_t at, uint8_t value) {
    auto bytes = good;
    bytes[at] = value;
    return bytes;
  };
  auto withFloat = [&](size_t parameter, float value) {
    auto bytes = good;
    std::memcpy(&bytes[good.size() - 4 * (9 - parameter)], &value, 4);
    return bytes;
  };
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  std::vector<uint8_t> garbage(good.size());
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37 + 11);
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> hostile = {
      {"empty", {}},
      {"one byte", {good[0]}},
      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"one byte more", longer},
      {"much longer", std::vector<uint8_t>(100000, 0x41)},
      {"foreign magic", withByte(0, uint8_t(good[0] ^ 0xFF))},
      {"future version", withByte(4, uint8_t(good[4] + 1))},
      {"garbage", garbage},
      {"NaN value", withFloat(3, std::numeric_limits<float>::quiet_NaN())},
      {"infinite value", withFloat(8, std::numeric_limits<float>::infinity())},
      {"value above 1", withFloat(2, 1.5f)},
      {"negative value", withFloat(0, -0.25f)},
  };
  for (const auto& [name, bytes] : hostile) {
    SCOPED_TRACE(name);
    MemoryStream a(bytes), b(bytes);
    EXPECT_NE(effect.component->setState(&a), kResultOk);
    EXPECT_NE(effect.controller->setComponentState(&b), kResultOk);
    EXPECT_EQ(effect.state(), before);
    EXPECT_EQ(controllerValues(effect), shownBefore);
  }
  // Null streams, and a stream that fails part-way through reading or writing.
  EXPECT_NE(effect.component->setState(nullptr), kResultOk);
  EXPECT_NE(effect.controller->setComponentState(nullptr), kResultOk);
  EXPECT_NE(effect.component->getState(nullptr), kResultOk);
  MemoryStream failing(good);
  failing.failAfter = 5;
  EXPECT_NE(effect.component->setState(&failing), kResultOk);
  MemoryStream full;
  full.failAfter = 5;
  EXPECT_NE(effect.component->getState(&full), kResultOk);
  EXPECT_EQ(effect.state(), before);

  // A record read from the middle of a host's larger stream.
  std::vector<uint8_t> embedded(3, 7);
  for (uint8_t byte : good) embedded.push_back(byte);
  MemoryStream inside(embedded);
  inside.position = 3;
  EXPECT_EQ(effect.component->setState(&inside), kResultOk);
  EXPECT_EQ(effect.state(), good);
}

}  // namespace
}  // namespace gyrelle::testing
