/*
 * Turns a scripted transport into the ProcessContext a VST 3 host passes with each block, and
 * feeds an effect block by block. runWithTimeline splits the input into the requested lengths and
 * cuts them again where the timeline changes. For each block it refills one reused
 * ParameterChanges with the automation points inside it. It takes the context from the timeline's
 * state at the block's first sample.
 */
#include "tests/support/Vst3Timeline.h"

#include <cmath>

#include "tests/support/BlockRunner.h"

namespace gyrelle::testing {

ProcessContext processContextOf(const TransportState& state, double sampleRate) {
  ProcessContext context{};
  context.state = state.extraFlags | (state.playing ? kContextPlaying : 0u) |
                  (state.hasQuarters ? kContextProjectTimeMusicValid : 0u) | (state.hasTempo ? kContextTempoValid : 0u) |
                  (state.hasSignature ? kContextTimeSigValid : 0u);
  context.sampleRate = sampleRate;
  context.projectTimeSamples = state.samples;
  context.continousTimeSamples = state.samples;
  context.projectTimeMusic = state.quarters;
  // The bar length is counted in quarter notes, 4 × numerator / denominator. For 6/8 that is 3, so
  // at quarters 7.5 the bar start is floor(2.5) × 3 = 6. A zero denominator gives a bar of 0 and a
  // bar position of 0.
  const double bar = state.denominator != 0 ? 4.0 * state.numerator / state.denominator : 0.0;
  context.barPositionMusic = bar > 0.0 ? std::floor(state.quarters / bar) * bar : 0.0;
  context.tempo = state.tempo;
  context.timeSigNumerator = state.numerator;
  context.timeSigDenominator = state.denominator;
  return context;
}

std::vector<std::vector<float>> runWithTimeline(Vst3Effect& effect, const std::vector<std::vector<float>>& input,
                                                const std::vector<int32_t>& blocks, const ScriptedTimeline* timeline,
                                                const std::vector<Automation>& automation) {
  // The length comes from the first channel alone; empty input runs no blocks.
  const size_t length = input.empty() ? 0 : input[0].size();
  const std::vector<int32_t> lengths = blockLengths(length, blocks);
  const std::vector<int32_t> cut =
      timeline != nullptr ? cutAt(lengths, timeline->changesWithin(0, int64_t(length))) : lengths;
  ParameterChanges changes;
  return runBlocks(input, cut, [&](float** ins, float** outs, int32_t frames, int64_t start) {
    // Cleared for every block so points from earlier blocks are not sent again.
    changes.clear();
    for (const Automation& a : automation) {
      // The range is half-open and the offset is counted from the block's start. Position 1000 in
      // a block at 768 of 256 frames goes out at offset 232, and position 1024 waits for the next
      // block.
      if (a.position >= start && a.position < start + frames) changes.add(a.id, int32_t(a.position - start), a.value);
    }
    ProcessContext context{};
    if (timeline != nullptr) context = processContextOf(timeline->at(start), timeline->sampleRate());
    effect.processBlock(ins, outs, frames, &changes, timeline != nullptr ? &context : nullptr);
  });
}

}  // namespace gyrelle::testing
