// A scripted transport (ScriptedTimeline.h) as a VST 3 host hands it over:
// one ProcessContext with each block, at the block's first sample.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/vst3/abi/Vst3ProcessContext.h"
#include "tests/support/ScriptedTimeline.h"
#include "tests/support/Vst3TestHost.h"

namespace gyrelle::testing {

// The context of a block whose first sample finds the transport in `state`.
ProcessContext processContextOf(const TransportState& state, double sampleRate);

// Runs `input` (one vector per input channel) in blocks of the lengths of
// `blocks` in turn, over and over (BlockRunner.h's blockLengths),
// each with the context of its first sample from `timeline` (no context
// when null) and the points of `automation` that fall in it, its positions
// counted from this run's first sample. Each block is also cut where the
// script changes, as a host whose transport speaks once a block cuts it at
// a loop's end.
std::vector<std::vector<float>> runWithTimeline(Vst3Effect& effect, const std::vector<std::vector<float>>& input,
                                                const std::vector<int32_t>& blocks, const ScriptedTimeline* timeline,
                                                const std::vector<Automation>& automation = {});

}  // namespace gyrelle::testing
