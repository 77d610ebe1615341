/*
 * Moves one state record between a host's IBStream and common's encoder and decoder. Reading
 * gathers bytes into a fixed buffer over as many short reads as the stream gives, then passes the
 * count to decodeStateRecord. Writing encodes into a buffer sized for the largest record and loops
 * until every byte is taken.
 */
#include "formats/vst3/StateStream.h"

#include <cstdint>

#include "formats/common/StateRecord.h"

namespace gyrelle::vst3 {

namespace {
// A stream that keeps answering with nothing is given up on.
constexpr int kMaxIdleReads = 4;
}  // namespace

tresult readStateRecord(IBStream* stream, common::SavedState& state) {
  if (stream == nullptr) return kInvalidArgument;
  uint8_t bytes[common::kStateRecordReadBytes];
  size_t have = 0;
  int idle = 0;
  // Ends when the buffer is full or after kMaxIdleReads empty reads in a row; the decoder then
  // judges whatever arrived.
  while (have < sizeof bytes && idle < kMaxIdleReads) {
    int32_t got = 0;
    const int32_t want = int32_t(sizeof bytes - have);
    const tresult result = stream->read(bytes + have, want, &got);
    // A count outside 0..want would push `have` past the buffer, so such a stream counts as
    // failed.
    if (got < 0 || got > want) return kResultFalse;
    have += size_t(got);
    // Streams answer their end either way: an error, or nothing read.
    if (result != kResultOk) break;
    // Any progress resets the count, so only consecutive empty reads end the loop.
    idle = got == 0 ? idle + 1 : 0;
  }
  return common::decodeStateRecord(bytes, have, state) ? kResultOk : kResultFalse;
}

tresult writeStateRecord(IBStream* stream, const common::SavedState& state) {
  if (stream == nullptr) return kInvalidArgument;
  uint8_t bytes[common::kStateRecordMaxBytes];
  const size_t length = common::encodeStateRecord(state, bytes);
  size_t done = 0;
  int idle = 0;
  while (done < length) {
    int32_t wrote = 0;
    const int32_t want = int32_t(length - done);
    // Checked before `done` moves, so a bad count never indexes past `bytes`.
    if (stream->write(bytes + done, want, &wrote) != kResultOk || wrote < 0 || wrote > want) return kResultFalse;
    if (wrote == 0 && ++idle >= kMaxIdleReads) return kResultFalse;
    done += size_t(wrote);
  }
  return kResultOk;
}

}  // namespace gyrelle::vst3
