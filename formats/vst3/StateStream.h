// The state record through a host's byte stream: read from the stream's
// current position until its end or one byte more than a record (a host's
// read may deliver fewer bytes than asked), written in as many writes as the
// host takes.
#pragma once

#include "formats/common/StateRecord.h"
#include "formats/vst3/abi/Vst3Base.h"

namespace gyrelle::vst3 {

// kResultOk and the record's state, or an error with `state` untouched: a
// null stream (kInvalidArgument), a stream that fails or a record that is
// short, long, foreign or holds values out of range (kResultFalse).
tresult readStateRecord(IBStream* stream, common::SavedState& state);
// kResultOk once the whole record is written; kInvalidArgument for a null
// stream, kResultFalse when the stream takes less.
tresult writeStateRecord(IBStream* stream, const common::SavedState& state);

}  // namespace gyrelle::vst3
