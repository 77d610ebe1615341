/*
 * Builds the fixed inputs that the timeline tests replay. These are parameter settings as index
 * and 0..1 pairs, seeded noise, scripted transports with what ran before them, older state
 * records, ways to cut a render into blocks, and malformed transport states. Two checks on
 * rendered output round it out. Noise is drawn from a seeded generator, so a test that renders
 * twice feeds both runs the same samples, and firstDifference can then compare the renders bit for
 * bit.
 */
#include "tests/support/TimelineScenes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "tests/support/BlockRunner.h"

namespace gyrelle::testing::scenes {

namespace {
// One second in samples at kRate: 48000.
constexpr int64_t kSecond = int64_t(kRate);
}  // namespace

// Spreads the three modes over 0..1: Free 0, Song 0.5, Tempo 1.0.
float modeValue(Mode mode) { return float(int32_t(mode)) / 2.0f; }

// Maps an entry index to its 0..1 value by dividing by 33, so kOneBar (21) gives about 0.636 and
// kTwoBars (20) about 0.606.
float cycleLengthValue(int32_t entry) { return float(entry) / 33.0f; }

std::vector<Setting> movingGrooves(Mode mode, int32_t cycleEntry) {
  // Speed 0.9: (1000^0.8 - 1) x 20 / 999, about 5.0 Hz.
  return {{kSpeedIndex, 0.9f}, {kRangeIndex, 0.5f}, {kGroovesIndex, 0.25f},
          {kMotionModeIndex, modeValue(mode)}, {kCycleLengthIndex, cycleLengthValue(cycleEntry)}};
}

std::vector<std::vector<float>> noise(int32_t channels, size_t length, uint32_t seed) {
  // A fixed seed gives the same sequence every run, so renders of the same seed can be compared
  // exactly.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
  // Each channel is drawn in turn from one generator, so channel 1 continues the sequence rather
  // than repeating channel 0.
  std::vector<std::vector<float>> out(static_cast<size_t>(channels), std::vector<float>(length));
  for (auto& channel : out) {
    for (float& x : channel) x = sample(random);
  }
  return out;
}

ScriptedTimeline songSection() {
  ScriptedTimeline timeline(kRate);
  timeline.play(0, kSectionStart);
  // The jump comes at sample 43200 (0.9 s) and lands on song sample 144000. The stop comes at
  // 76800 and the restart at 86400.
  timeline.jump(kSecond * 9 / 10, 3 * kSecond);
  timeline.stop(kSecond * 16 / 10);
  timeline.start(kSecond * 18 / 10);
  return timeline;
}

std::vector<Prelude> preludes(int32_t channels) {
  std::vector<Prelude> out;
  ScriptedTimeline other(kRate);
  // Starts at song second 40 with arguments that differ from the song section's, so the later
  // render begins from unrelated transport state.
  other.play(0, 40 * kSecond, 90.0, 3, 4);
  other.stop(kSecond * 8 / 10);
  // Each prelude has its own seed (99, 1, 7), so no two feed the instance the same audio.
  out.push_back({"another section and other audio", true, other, noise(channels, size_t(kSecond), 99)});
  ScriptedTimeline same(kRate);
  same.play(0, kSectionStart);
  same.stop(kSecond * 7 / 10);
  out.push_back({"the same section, stopped, to start again where it began", true, same,
                 noise(channels, size_t(kSecond), 1)});
  // Half a second (24000 samples) of audio with a default-built timeline and hasTransport false.
  out.push_back({"no transport at all", false, ScriptedTimeline(kRate), noise(channels, size_t(kSecond / 2), 7)});
  return out;
}

std::vector<uint8_t> olderStateRecord(uint32_t version, const float (&values)[9], uint32_t bypass) {
  // A 12-byte header: four fixed bytes, the version as the low byte of a little-endian 32-bit
  // word, then the value count 9 in the same form. Versions above 255 keep only their low byte.
  std::vector<uint8_t> bytes = {'G', 'Y', 'R', 'L', uint8_t(version), 0, 0, 0, 9, 0, 0, 0};
  for (float v : values) {
    uint8_t word[4];
    std::memcpy(word, &v, 4);  // little-endian, as every platform built for
    bytes.insert(bytes.end(), word, word + 4);
  }
  // Only version 2 gains the bypass word, of which only the low byte is kept. A version 1 record
  // is 12 + 36 = 48 bytes, and version 2 is 52.
  if (version == 2) bytes.insert(bytes.end(), {uint8_t(bypass), 0, 0, 0});
  return bytes;
}

std::vector<Cut> cuts(size_t length) {
  std::vector<Cut> out;
  for (int32_t block : {1, 64, 512, kLongestBlock}) out.push_back({"blocks of " + std::to_string(block), blockLengths(length, {block})});
  // The 25 and kLongestBlock go to randomBlockLengths as they stand, making five cuts in all.
  out.push_back({"random blocks", randomBlockLengths(length, 25, kLongestBlock)});
  return out;
}

std::vector<TransportState> hostileStates() {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Each state starts from one consistent playing position, 5 s or 240000 samples or 10 quarters
  // (120 a minute), and then has one field or field group edited. A failure can thus be traced to
  // that edit.
  const auto with = [](auto edit) {
    TransportState state;
    state.playing = true;
    state.samples = 5 * int64_t(kRate);
    state.seconds = 5.0;
    state.quarters = 10.0;
    edit(state);
    return state;
  };
  return {
      with([&](TransportState& s) { s.quarters = nan; }),
      with([&](TransportState& s) { s.quarters = inf; }),
      with([&](TransportState& s) { s.quarters = -1e300; }),
      with([&](TransportState& s) { s.quarters = 1e18; }),
      with([&](TransportState& s) { s.seconds = nan; }),
      with([&](TransportState& s) { s.seconds = -inf; }),
      with([&](TransportState& s) { s.seconds = 1e15; }),
      with([&](TransportState& s) { s.seconds = -3600.0; }),
      with([&](TransportState& s) { s.tempo = 0.0; }),
      with([&](TransportState& s) { s.tempo = -120.0; }),
      with([&](TransportState& s) { s.tempo = nan; }),
      with([&](TransportState& s) { s.tempo = inf; }),
      with([&](TransportState& s) { s.tempo = 1e-300; }),
      with([&](TransportState& s) { s.tempo = 1e300; }),
      with([&](TransportState& s) { s.samples = std::numeric_limits<int64_t>::min(); }),
      with([&](TransportState& s) { s.samples = std::numeric_limits<int64_t>::max() - 100; }),
      with([&](TransportState& s) { s.samples = -3600 * int64_t(kRate); }),
      with([&](TransportState& s) { s.numerator = 0, s.denominator = 0; }),
      with([&](TransportState& s) { s.numerator = -3, s.denominator = 4; }),
      with([&](TransportState& s) { s.numerator = 7, s.denominator = -8; }),
      with([&](TransportState& s) { s.numerator = 1 << 30, s.denominator = 1; }),
      with([&](TransportState& s) { s.extraFlags = 0xFFFFFFFFu; }),
      with([&](TransportState& s) {
        // The last of the 23 states is the only one not playing. It clears every has-flag, so its
        // NaN fields come with nothing that claims them valid.
        s.playing = false;
        s.hasQuarters = s.hasTempo = s.hasSignature = s.hasSeconds = false;
        s.extraFlags = 0x5A5A5A5Au;
        s.quarters = s.tempo = s.seconds = nan;
      }),
  };
}

long firstDifference(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
  // Different channel counts answer 0 at once, without looking at samples.
  if (a.size() != b.size()) return 0;
  long first = -1;
  for (size_t ch = 0; ch < a.size(); ++ch) {
    const size_t length = std::min(a[ch].size(), b[ch].size());
    for (size_t i = 0; i < length; ++i) {
      // Bit for bit: NaN equals itself, -0 differs from 0.
      if (std::memcmp(&a[ch][i], &b[ch][i], sizeof(float)) != 0) {
        // The earliest difference over all channels wins. If channel 0 differs first at 100 and
        // channel 1 at 40, the answer is 40. The break stops the scan of a channel at its first
        // difference.
        if (first < 0 || long(i) < first) first = long(i);
        break;
      }
    }
    // A length mismatch counts as a difference at the end of the shorter channel. Channels of 10
    // and 12 equal samples answer 10.
    if (a[ch].size() != b[ch].size() && (first < 0 || long(length) < first)) first = long(length);
  }
  return first;
}

bool finiteWithinOne(const std::vector<std::vector<float>>& render) {
  for (const auto& channel : render) {
    for (float x : channel) {
      // Written as a negated comparison so NaN fails too, since every comparison with NaN is
      // false. Infinities fail as well, and an empty render passes.
      if (!(std::fabs(x) <= 1.0f)) return false;
    }
  }
  return true;
}

}  // namespace gyrelle::testing::scenes
