// A scripted transport (ScriptedTimeline.h) as a CLAP host hands it over:
// the process's transport at the block's first sample, and a transport
// event at each sample within the block where the script changes.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/clap/ClapTransport.h"
#include "tests/support/ClapTestHost.h"
#include "tests/support/ScriptedTimeline.h"

namespace gyrelle::testing {

// CLAP's fixed-point time (2^31 per second or quarter note); a value no
// 64-bit integer holds, NaN included, as the nearest end of the range.
int64_t clapFixedTime(double value);

// The transport event (at `time` in its block) of a transport in `state`.
ClapEventTransport clapTransportOf(const TransportState& state, uint32_t time = 0);

// Runs `input` (one vector per input channel) in blocks of the lengths of
// `blocks` in turn, over and over (BlockRunner.h's blockLengths),
// each with the transport of its first sample from `timeline` (none when
// null) and, with `eventsWithin`, a transport event at each change inside
// it; the PARAM_VALUE events of `values` at their samples, counted from
// this run's first sample.
std::vector<std::vector<float>> runWithTimeline(ClapInstanceHandle& clap, const std::vector<std::vector<float>>& input,
                                                const std::vector<int32_t>& blocks, const ScriptedTimeline* timeline,
                                                const std::vector<ClapInstanceHandle::TimedValue>& values = {},
                                                bool eventsWithin = true);

}  // namespace gyrelle::testing
