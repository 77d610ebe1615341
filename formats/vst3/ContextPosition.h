// A VST 3 block's transport context as the effect's one position record.
#pragma once

#include <cstdint>

#include "engine/TimelinePosition.h"
#include "formats/vst3/abi/Vst3ProcessContext.h"

namespace gyrelle::vst3 {

// The ProcessContext fields positionFromContext reads, for
// IProcessContextRequirements: the transport state, the position in quarter
// notes, the tempo and the time signature (the position in samples needs no bit).
constexpr uint32_t kProcessContextNeeds = kNeedTransportState | kNeedProjectTimeMusic | kNeedTempo | kNeedTimeSignature;

// Audio thread: the position at the block's first sample; no context (null)
// names none. `sampleRate` turns samples into seconds.
TimelinePosition positionFromContext(const ProcessContext* context, double sampleRate);

}  // namespace gyrelle::vst3
