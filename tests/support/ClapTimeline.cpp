/*
 * Turns a scripted transport into the CLAP events a host would send and drives a CLAP instance
 * with them. clapFixedTime scales seconds or quarter notes to CLAP's fixed point, clamped to
 * int64_t's ends. clapTransportOf builds one transport event from a TransportState.
 * runWithTimeline cuts the input with blockLengths and runBlocks, fills one InputEvents list per
 * block with parameter values and in-block transport changes, and passes the transport at the
 * block's first sample to process.
 */
#include "tests/support/ClapTimeline.h"

#include <cmath>
#include <limits>

#include "tests/support/BlockRunner.h"

namespace gyrelle::testing {

// NaN and scaled values at or below -9.2e18 become the minimum, and those at or above 9.2e18 the
// maximum, because llround has no defined result outside int64_t's range.
int64_t clapFixedTime(double value) {
  const double fixed = value * kClapTimeFactor;
  constexpr double kEnd = 9.2e18;  // within int64_t's range
  if (std::isnan(fixed) || fixed <= -kEnd) return std::numeric_limits<int64_t>::min();
  if (fixed >= kEnd) return std::numeric_limits<int64_t>::max();
  return std::llround(fixed);
}

ClapEventTransport clapTransportOf(const TransportState& state, uint32_t time) {
  ClapEventTransport t{};
  t.header = ClapEventHeader{uint32_t(sizeof t), time, kCoreEventSpace, kEventTransport, 0};
  t.flags = state.extraFlags | (state.playing ? kTransportIsPlaying : 0u) | (state.hasTempo ? kTransportHasTempo : 0u) |
            (state.hasQuarters ? kTransportHasBeatsTimeline : 0u) |
            (state.hasSeconds ? kTransportHasSecondsTimeline : 0u) |
            (state.hasSignature ? kTransportHasTimeSignature : 0u);
  t.songPosBeats = clapFixedTime(state.quarters);
  t.songPosSeconds = clapFixedTime(state.seconds);
  t.tempo = state.tempo;
  // Bar length in quarter notes: 6/8 gives 3. A zero denominator gives 0, which leaves both
  // barStart and barNumber at 0.
  const double bar = state.denominator != 0 ? 4.0 * state.numerator / state.denominator : 0.0;
  // For 7 quarters in 4/4, floor(7 / 4) = 1 bar, so barStart falls at 4 quarters.
  const double bars = bar > 0.0 ? std::floor(state.quarters / bar) : 0.0;
  t.barStart = clapFixedTime(bars * bar);
  t.barNumber = std::fabs(bars) < 2e9 ? int32_t(bars) : 0;
  t.timeSignatureNumerator = uint16_t(state.numerator);  // a hostile value wraps, as a careless host's would
  t.timeSignatureDenominator = uint16_t(state.denominator);
  return t;
}

std::vector<std::vector<float>> runWithTimeline(ClapInstanceHandle& clap, const std::vector<std::vector<float>>& input,
                                                const std::vector<int32_t>& blocks, const ScriptedTimeline* timeline,
                                                const std::vector<ClapInstanceHandle::TimedValue>& values,
                                                bool eventsWithin) {
  InputEvents events;
  const size_t length = input.empty() ? 0 : input[0].size();
  return runBlocks(input, blockLengths(length, blocks), [&](float** ins, float** outs, int32_t frames, int64_t start) {
    events.clear();
    std::vector<int64_t> changes;
    if (timeline != nullptr && eventsWithin) changes = timeline->changesWithin(start, start + frames);
    // Both kinds in time order, as the format asks of hosts.
    size_t nextChange = 0;
    // Adds each pending change at or before `sample`, so a change at a value's own sample goes in
    // before that value. nextChange keeps its place across calls.
    auto changesUpTo = [&](int64_t sample) {
      for (; nextChange < changes.size() && changes[nextChange] <= sample; ++nextChange) {
        const ClapEventTransport t = clapTransportOf(timeline->at(changes[nextChange]), uint32_t(changes[nextChange] - start));
        events.raw(&t, sizeof t);
      }
    };
    for (const auto& v : values) {
      // Only values inside this block go in, at their offset from its start: position 1000 in a
      // block starting at 768 lands at time 232.
      if (int64_t(v.position) < start || int64_t(v.position) >= start + frames) continue;
      changesUpTo(v.position);
      events.value(uint32_t(v.position - start), v.id, v.value);
    }
    changesUpTo(start + frames);
    ClapEventTransport transport{};
    // The process's own transport is the timeline's state at the block's first sample, at time 0.
    if (timeline != nullptr) transport = clapTransportOf(timeline->at(start));
    clap.process(ins, outs, uint32_t(frames), &events, nullptr, timeline != nullptr ? &transport : nullptr);
  });
}

}  // namespace gyrelle::testing
