// The processor driven as a format binding drives it, for the engine's own
// tests and for the bindings' tests to compare with: the rate, parameter
// writes, and blocks of any size through either block entry.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/FrameKernels.h"
#include "engine/GrooveProcessor.h"
#include "tests/engine/OutputFixture.h"

namespace gyrelle::testing {

enum class BlockEntry { Staged, Direct };  // processStaged, processBlock

// A processor of one or two channels at `rate`; with `kernels`, built with
// the frame loops of that instruction set in place of the CPU's choice.
std::unique_ptr<GrooveProcessor> makeProcessor(int32_t channels, float rate = 44100.0f,
                                               const FrameKernels* kernels = nullptr);

// Runs one input per channel through the processor in blocks of `block`
// frames; answers both outputs.
std::vector<std::vector<float>> runProcessor(GrooveProcessor& processor, const std::vector<std::vector<float>>& input,
                                             int32_t block = 512, BlockEntry entry = BlockEntry::Staged);

// A recorded case rendered by a processor built into the test, called as
// the VST 2 binding's replacing entry calls it: the recorded channels one
// after the other. The recordings are made with the SSE2 loops, which give
// the same bits on every x86 machine.
std::vector<float> renderFixture(const FixtureCase& fixture, const FrameKernels* kernels = nullptr);

}  // namespace gyrelle::testing
