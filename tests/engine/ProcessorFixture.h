// A recorded case rendered by a processor built into the test, with the
// frame loops of one instruction set, called as the plug-in's VST 2 binding
// calls it. The recordings are made with the SSE2 loops, which give the same
// bits on every x86 machine.
#pragma once

#include <vector>

#include "engine/FrameKernels.h"
#include "tests/engine/OutputFixture.h"

namespace gyrelle::testing {

// The recorded channels one after the other.
std::vector<float> renderWithKernels(const FrameKernels& kernels, const FixtureCase& fixture);

}  // namespace gyrelle::testing
