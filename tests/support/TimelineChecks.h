// The timeline scenes whose answer is measured from the output's pitch
// (CycleMeasures.h), played through any format: each takes the format's
// render of a scene on a fresh instance and answers what the output shows,
// for the format's test to hold against the expected figures.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/CycleMeasures.h"
#include "tests/support/TimelineScenes.h"

namespace gyrelle::testing::scenes {

using Render = std::vector<std::vector<float>>;
// A fresh stereo instance at kRate given `settings` at the first sample,
// then `input` in `blocks` (lengths in turn) with the transport of
// `timeline` (none when null); its two outputs.
using Renderer = std::function<Render(const Render& input, const std::vector<int32_t>& blocks,
                                      const ScriptedTimeline* timeline, const std::vector<Setting>& settings)>;

// The grooves the measured scenes turn: two over 24 semitones (12 apart),
// Speed about 0.5 Hz (a cycle of about 2 s where it leads), in `mode`, a
// cycle of `cycleEntry`.
constexpr double kGrooveSpacing = 12.0;
std::vector<Setting> turningGrooves(Mode mode, int32_t cycleEntry = kOneBar);

// Tempo mode at a steady tempo from the song's start: the cycle fitted
// over 11 s of output.
struct TempoCase {
  const char* name;
  double tempo;
  int32_t numerator, denominator;
  int32_t cycleEntry;
  double period;  // seconds a cycle by the tempo, the time signature and the length; negative falling
};
std::vector<TempoCase> tempoCases();
CycleFit tempoCycle(const Renderer& render, const TempoCase& c);

// Tempo mode, one bar a cycle, the tempo falling from 120 to 30 quarters a
// minute at a sample `offset` samples into a block of `block` (blocks of
// that length throughout): when it changed, where the output's cycle
// changes its pace, and the first sample where the render differs from one
// whose block is cut where the tempo changes (-1: none; firstDifference).
struct TempoChange {
  double changeSeconds;
  CycleKink output;
  long differenceFromACutThere;
};
TempoChange tempoChange(const Renderer& render, int32_t block, int32_t offset);
// A frame's length: what the output's cycle may lag behind a change.
constexpr double kOneFrame = 1024.0 / kRate;

// Song mode: a render that loops to a song position in the middle of a
// cycle, and one that starts there, their cycles fitted over the same
// stretch of song after it (times in song seconds).
struct LoopAndStart {
  CycleFit looped, started;
  double songSeconds;  // the middle of the stretch
};
LoopAndStart loopAndStart(const Renderer& render);

}  // namespace gyrelle::testing::scenes
