/*
 * Builds and drives a GrooveProcessor as a format binding would. makeProcessor puts forced frame
 * loops in place only around construction. runProcessor hands each block from runInBlocks to one
 * of the two entries. renderFixture chains both to replay a recorded case.
 */
#include "tests/engine/ProcessorRun.h"

#include "tests/support/BlockRunner.h"

namespace gyrelle::testing {

std::unique_ptr<GrooveProcessor> makeProcessor(int32_t channels, float rate, const FrameKernels* kernels) {
  if (kernels != nullptr) forceFrameKernels(kernels);
  auto processor = std::make_unique<GrooveProcessor>(channels);
  // Cleared right after construction, so the forced loops are in place only while this processor
  // is built.
  if (kernels != nullptr) forceFrameKernels(nullptr);
  processor->setSampleRate(rate);
  return processor;
}

std::vector<std::vector<float>> runProcessor(GrooveProcessor& processor, const std::vector<std::vector<float>>& input,
                                             int32_t block, BlockEntry entry) {
  return runInBlocks(input, block, [&](float** ins, float** outs, int32_t frames) {
    if (entry == BlockEntry::Staged) {
      processor.processStaged(ins, outs, frames);
    } else {
      processor.processBlock(ins, outs, frames);
    }
  });
}

std::vector<float> renderFixture(const FixtureCase& fixture, const FrameKernels* kernels) {
  // The fixture's recorded channel count at the fixed fixture rate; blocks run at kFixtureBlock
  // through the staged entry.
  auto processor = makeProcessor(recordedChannels(fixture), kFixtureRate, kernels);
  return playFixture(
      fixture, processor->channelCount(), [&](int32_t index, float value) { processor->writeParameter(index, value); },
      [&](const std::vector<std::vector<float>>& input) { return runProcessor(*processor, input, kFixtureBlock); });
}

}  // namespace gyrelle::testing
