// What the VST 3 and CLAP tests of the grooves on the host's timeline play,
// free of either format: the settings (the processor's indices and 0..1
// values, which each test gives in its format's terms), the signals, the
// song sections the transport plays, what an instance may have run before,
// and the ways a render is cut into blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ScriptedTimeline.h"

namespace gyrelle::testing::scenes {

constexpr double kRate = 48000.0;
constexpr int32_t kLongestBlock = 4096;

// The processor's parameter indices the scenes set.
constexpr int32_t kGroovesIndex = 1, kRangeIndex = 2, kSpeedIndex = 3, kMotionModeIndex = 9, kCycleLengthIndex = 10;
enum class Mode { Free = 0, Song = 1, Tempo = 2 };
// Cycle Length's entries: one bar and two bars, rising.
constexpr int32_t kOneBar = 21, kTwoBars = 20;

struct Setting {
  int32_t index;
  float value;  // 0..1
};
// Motion Mode's and Cycle Length's 0..1 values.
float modeValue(Mode mode);
float cycleLengthValue(int32_t entry);

// Grooves that move well: Speed about 5 Hz rising, a range of 24 semitones,
// four grooves; in `mode`, a cycle of `cycleEntry`.
std::vector<Setting> movingGrooves(Mode mode, int32_t cycleEntry = kOneBar);

// White noise of `channels` channels, `length` samples, amplitude 0.5.
std::vector<std::vector<float>> noise(int32_t channels, size_t length, uint32_t seed);

// A song section, 2.5 s of render at kRate: playing from song second 5 (and
// 77 samples) at 120 quarters a minute in 4/4; at 0.9 s it loops back to
// song second 3; stopped at 1.6 s; started again where it stands at 1.8 s.
constexpr size_t kSectionLength = 120000;
constexpr int64_t kSectionStart = 5 * 48000 + 77;
ScriptedTimeline songSection();

// What an instance ran before a render, ending with the transport stopped
// (or with none), so that the render begins with a start.
struct Prelude {
  std::string name;
  bool hasTransport;
  ScriptedTimeline timeline;
  std::vector<std::vector<float>> input;
};
std::vector<Prelude> preludes(int32_t channels);

// A state record as the builds before Motion Mode wrote it: the nine values
// (version 1), and from version 2 on the bypass word.
std::vector<uint8_t> olderStateRecord(uint32_t version, const float (&values)[9], uint32_t bypass);

// The ways to cut a render of `length` samples: blocks of 1, 64, 512 and
// 4096 samples, and random ones.
struct Cut {
  std::string name;
  std::vector<int32_t> blocks;
};
std::vector<Cut> cuts(size_t length);

// Transports no sane host reports, all playing but one: positions NaN,
// infinite, huge or negative, tempos 0, negative, NaN, infinite, tiny or
// huge, time signatures of 0/0 and worse, every flag set, and one that says
// nothing but garbage.
std::vector<TransportState> hostileStates();

// The first sample where two renders (two outputs each) differ, -1 where
// they are the same bit for bit, the length of the shorter where one is
// longer.
long firstDifference(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b);
// Every sample finite and within -1..1.
bool finiteWithinOne(const std::vector<std::vector<float>>& render);

}  // namespace gyrelle::testing::scenes
