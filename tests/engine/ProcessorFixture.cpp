/*
 * Renders one output fixture case straight through a GrooveProcessor with the given frame kernels,
 * which are forced only while the processor is constructed. It writes the case's settings, feeds
 * the fixture input in blocks of kFixtureBlock, and writes the automation at the same half-way
 * block boundary that playFixture uses. It returns channel 0, then channel 1 for the stereo build.
 */
#include "tests/engine/ProcessorFixture.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/GrooveProcessor.h"

namespace gyrelle::testing {

std::vector<float> renderWithKernels(const FrameKernels& kernels, const FixtureCase& fixture) {
  forceFrameKernels(&kernels);
  const bool mono = std::strcmp(fixture.plugin, "gyrelle-mono") == 0;
  const int32_t channels = mono ? 1 : 2;
  auto processor = std::make_unique<GrooveProcessor>(channels);
  forceFrameKernels(nullptr);
  processor->setSampleRate(kFixtureRate);
  for (const ParameterWrite& write : fixture.settings) processor->writeParameter(write.index, write.value);
  std::vector<std::vector<float>> input, output(2, std::vector<float>(kFixtureFrames));
  for (int32_t ch = 0; ch < channels; ++ch) input.push_back(fixtureInput(ch, kFixtureFrames));
  // Here 221500 / 2 / 512 rounds down to 216 blocks, so half is 110592 and the automation falls
  // between two blocks. The last block holds only 316 frames.
  const size_t half = (kFixtureFrames / 2 / kFixtureBlock) * kFixtureBlock;
  for (size_t offset = 0; offset < kFixtureFrames; offset += kFixtureBlock) {
    if (offset == half) {
      for (const ParameterWrite& write : fixture.automation) processor->writeParameter(write.index, write.value);
    }
    const int32_t frames = static_cast<int32_t>(std::min<size_t>(kFixtureBlock, kFixtureFrames - offset));
    // In the mono build both input pointers read channel 0.
    float* ins[2] = {input[0].data() + offset, input[channels - 1].data() + offset};
    float* outs[2] = {output[0].data() + offset, output[1].data() + offset};
    processor->processStaged(ins, outs, frames);
  }
  std::vector<float> all = output[0];
  if (!mono) all.insert(all.end(), output[1].begin(), output[1].end());
  return all;
}

}  // namespace gyrelle::testing
