/*
 * Plays the measured timeline scenes through a caller's Renderer and reduces each output to
 * figures. tempoCycle fits the cycle at a steady tempo. tempoChange checks a tempo change against
 * the same render with a block cut there. loopAndStart fits a looped render and a started one over
 * the same song seconds. Each measures the first output's pitch through cyclePoints.
 */
#include "tests/support/TimelineChecks.h"

#include "tests/support/BlockRunner.h"

namespace gyrelle::testing::scenes {

namespace {

constexpr int64_t kSecond = int64_t(kRate);

// The cycle points of a render's first output from `from` to `to` seconds, moved by `shift` seconds.
std::vector<CyclePoint> cyclePoints(const Render& out, double from, double to, double shift = 0.0) {
  std::vector<CyclePoint> points = cyclesOf(groovePitch(out[0], kRate), kGrooveSpacing, from, to);
  // shift turns render seconds into song seconds, so the cycles of renders that start at different
  // song positions line up.
  for (CyclePoint& p : points) p.seconds += shift;
  return points;
}

}  // namespace

std::vector<Setting> turningGrooves(Mode mode, int32_t cycleEntry) {
  // Speed 0.7358: (1000^0.4716 - 1) x 20 / 999, about 0.5 Hz.
  return {{kSpeedIndex, 0.7358f}, {kRangeIndex, 0.5f}, {kGroovesIndex, 0.0f},
          {kMotionModeIndex, modeValue(mode)}, {kCycleLengthIndex, cycleLengthValue(cycleEntry)}};
}

// Each period is a cycle's quarter notes at the tempo. One 4/4 bar is 4 quarters: 2 s at 120, 8/3
// s at 90. One 6/8 bar is 3 quarters: 1.5 s at 120. A half note is 2 quarters: 1.2 s at 100,
// negative because it falls.
std::vector<TempoCase> tempoCases() {
  // Cycle Length's entries: 21 one bar rising, 10 a half note falling.
  return {
      {"120 a minute, 4/4, one bar", 120.0, 4, 4, kOneBar, 2.0},
      {"90 a minute, 4/4, one bar", 90.0, 4, 4, kOneBar, 8.0 / 3.0},
      {"120 a minute, 6/8, one bar", 120.0, 6, 8, kOneBar, 1.5},
      {"100 a minute, a half note falling", 100.0, 4, 4, 10, -1.2},
  };
}

CycleFit tempoCycle(const Renderer& render, const TempoCase& c) {
  ScriptedTimeline timeline(kRate);
  timeline.play(0, 0, c.tempo, c.numerator, c.denominator);
  const Render out = render(tone(2, size_t(12 * kSecond), kRate), {512}, &timeline, turningGrooves(Mode::Tempo, c.cycleEntry));
  // The first second of output is left out of the fit.
  return fitCycle(cyclePoints(out, 1.0, 12.0));
}

TempoChange tempoChange(const Renderer& render, int32_t block, int32_t offset) {
  ScriptedTimeline timeline(kRate);
  timeline.play(0, 0, 120.0);
  // The change at about 3.3 s, a block's start plus `offset`.
  const int64_t at = (3 * kSecond + kSecond / 3) / block * block + offset;
  // `at` is the start of the block that holds about 3.3 s, plus offset. The integer division
  // rounds down, so 1300 with blocks of 512 would give 1024.
  timeline.changeTempo(at, 30.0);
  const Render input = tone(2, size_t(6 * kSecond), kRate);
  const Render out = render(input, {block}, &timeline, turningGrooves(Mode::Tempo));
  // The same input and settings, with the block lengths split at `at` so the change falls on a
  // block boundary. firstDifference says where the two renders part.
  const Render cut = render(input, cutAt(blockLengths(input[0].size(), {block}), {at}), &timeline, turningGrooves(Mode::Tempo));
  const double change = double(at) / kRate;
  return {change, cycleKink(cyclePoints(out, 1.0, 6.0), change, 1.5, 0.06, 2.0), firstDifference(out, cut)};
}

LoopAndStart loopAndStart(const Renderer& render) {
  const int64_t target = 20 * kSecond + 5, loopAt = 2 * kSecond + 2577;
  const auto settings = turningGrooves(Mode::Song);
  // Without the loop the song would stand a second (half a cycle) past the target.
  ScriptedTimeline looping(kRate);
  // Started so that, without the loop, the song would reach target plus one second at render
  // sample loopAt. The jump there sets it back to target.
  looping.play(0, target + kSecond - loopAt);
  looping.jump(loopAt, target);
  ScriptedTimeline starting(kRate);
  starting.play(0, target);
  const double targetSeconds = double(target) / kRate, loopSeconds = double(loopAt) / kRate;
  const Render looped = render(tone(2, size_t(loopAt + 8 * kSecond), kRate), {512}, &looping, settings);
  const Render started = render(tone(2, size_t(8 * kSecond), kRate), {512}, &starting, settings);
  LoopAndStart measured;
  // Both fits cover song seconds target + 0.5 to target + 8, the looped one counted from the loop.
  // The middle of that stretch is target + 4.25.
  measured.looped = fitCycle(cyclePoints(looped, loopSeconds + 0.5, loopSeconds + 8.0, targetSeconds - loopSeconds));
  measured.started = fitCycle(cyclePoints(started, 0.5, 8.0, targetSeconds));
  measured.songSeconds = targetSeconds + 4.25;
  return measured;
}

}  // namespace gyrelle::testing::scenes
