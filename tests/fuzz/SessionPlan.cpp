/*
 * Turns the bytes left after a target's header into a SessionPlan. Decoder::run draws up to
 * kMaxActions actions, each chosen by in.below: a block, a parameter, a structural request, a raw
 * dispatch, a text query, a rename, an empty block or, with a transport, a transport change.
 * Blocks append their input samples to plan.signal and advance plan.frames. Each request is
 * stamped with the current plan.frames, so events come out with ascending positions. otherSplit
 * then derives a second cut of the same session that keeps a block boundary at every request that
 * changes state.
 */
#include "tests/fuzz/SessionPlan.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "tests/fuzz/SamplePatterns.h"

namespace gyrelle::fuzz {

namespace {

// A sample whose magnitude reaches this, or a NaN (whose fabs compares false), marks the plan
// hostile, which later makes the player check that silence returns.
constexpr float kHugeSample = 1e6f;

const float kRates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f, 8000.0f, 192000.0f, 0.0f, -1.0f, 1e-30f, 1e30f};
// Zero and negative sizes are in the table on purpose; blockLength only reuses an announced size
// when it lies within 1..limit.
const int32_t kBlockSizes[] = {1, 64, 512, 1024, 4096, 4192, 4193, 0, -1, 16384};
// Lengths one below, at and one above 256, 512, 1024 and 4192 samples.
const int32_t kBoundaryBlocks[] = {1023, 1024, 1025, 4191, 4192, 4193, 255, 256, 511, 512, 513};
// Texts the plug-in writes, by opcode.
const int32_t kTextOpcodes[] = {8 /*effGetParamName*/,  6 /*effGetParamLabel*/,   7 /*effGetParamDisplay*/,
                                5 /*effGetProgramName*/, 45 /*effGetEffectName*/, 47 /*effGetVendorString*/,
                                48 /*effGetProductString*/, 29 /*effGetProgramNameIndexed*/};

// Each action reads its bytes in a fixed order, so the same bytes always decode to the same plan;
// `announced` carries the last kBlockSize request into later block lengths.
class Decoder {
 public:
  Decoder(ByteReader& input, int32_t inputs, int32_t frames, bool withTransport) : in(input), limit(frames) {
    plan.inputs = inputs;
    // One empty vector per input channel; block() grows every channel to plan.frames.
    plan.signal.assign(static_cast<size_t>(inputs), {});
    plan.hasTransport = withTransport;
  }

  SessionPlan run() {
    // Without a transport, the choices (and so every earlier input) decode as they always have.
    const uint32_t choices = plan.hasTransport ? 14 : 12;
    // The loop also stops once plan.frames reaches limit. blockLength clips each block to what is
    // left, so frames never exceed limit, and every block drawn here has at least 1 frame.
    for (int32_t action = 0; action < kMaxActions && !in.empty() && plan.frames < limit; ++action) {
      switch (in.below(choices)) {
        case 0: case 1: case 2: case 3: case 4: block(); break;
        case 5: case 6: parameter(); break;
        case 7: structural(); break;
        case 8: dispatch(); break;
        case 9: textQuery(); break;
        case 10: rename(); break;
        case 11: emptyBlock(); break;
        case 12: case 13: transportChange(); break;
      }
    }
    // plan is a member, so it is moved out rather than copied; the decoder is not used after run.
    return std::move(plan);
  }

 private:
  // Appends a request positioned after every sample decoded so far. The returned reference is
  // valid only until the next emplace_back, and each caller fills it in before that happens.
  SessionEvent& event(SessionEvent::Kind kind) {
    plan.events.emplace_back();
    plan.events.back().kind = kind;
    plan.events.back().position = plan.frames;
    return plan.events.back();
  }

  // Six ways to pick a length. For example, case 3 with limit 2048 and a word of 5000 gives 1 +
  // 904 = 905, and with 1800 frames already decoded the min clips it to 248. Case 4 gives at most
  // 1 + 255 * 8 = 2041, and case 5 gives 64 to 1024.
  int32_t blockLength() {
    int32_t frames = 1;
    switch (in.below(6)) {
      case 0: frames = 1 + static_cast<int32_t>(in.below(16)); break;
      case 1: frames = announced >= 1 && announced <= limit ? announced : 512; break;
      case 2: frames = kBoundaryBlocks[in.below(std::size(kBoundaryBlocks))]; break;
      case 3: frames = 1 + static_cast<int32_t>(in.word() % limit); break;
      case 4: frames = 1 + static_cast<int32_t>(in.byte()) * 8; break;
      case 5: frames = 64 << in.below(5); break;
    }
    return std::min(frames, limit - plan.frames);
  }

  void block() {
    BlockCall call;
    call.start = plan.frames;
    call.frames = blockLength();
    // Bit 0 clear selects the replacing entry, and bits 1 and 2 both clear make the call in place.
    // The bits from 3 up, equal to 1 or 2, drop all inputs or the last one. So 0x10 is replacing,
    // in place, with the last input missing.
    const uint8_t how = in.byte();
    call.replacing = (how & 1) == 0;
    call.inPlace = (how & 6) == 0;
    call.missingInput = (how >> 3) == 1 ? BlockCall::kAllInputs : (how >> 3) == 2 ? BlockCall::kLastInput : 0;
    for (int32_t ch = 0; ch < plan.inputs; ++ch) {
      std::vector<float>& channel = plan.signal[static_cast<size_t>(ch)];
      // Since call.start equals plan.frames, this grows the channel by exactly call.frames.
      channel.resize(static_cast<size_t>(call.start + call.frames));
      float* samples = channel.data() + call.start;
      const bool missing = call.missingInput == BlockCall::kAllInputs ||
                           (call.missingInput == BlockCall::kLastInput && ch == plan.inputs - 1);
      if (missing) {
        std::fill(samples, samples + call.frames, 0.0f);  // what a missing pointer means
        continue;
      }
      fillSamples(in, samples, call.frames);
      // The scan stops at the first hostile sample; infinities and NaN count as hostile as well as
      // huge values.
      for (int32_t i = 0; i < call.frames && !plan.hostile; ++i) {
        plan.hostile = !(std::fabs(samples[i]) < kHugeSample);
      }
    }
    plan.frames += call.frames;
    plan.blocks.push_back(call);
  }

  void parameter() {
    SessionEvent& e = event(SessionEvent::kParameter);
    const uint8_t pick = in.byte();
    // Below 0xF0, the index is pick % 11 - 1, which ranges from -1 to 9, or -1 to 12 with a
    // transport. For example, pick 11 gives -1. Otherwise the index is any signed word.
    e.index = pick < 0xF0 ? static_cast<int32_t>(pick % (plan.hasTransport ? 14 : 11)) - 1 : in.signedWord();
    // Three times in four the value is a byte scaled into 0..1; otherwise it is any float,
    // including non-finite ones.
    e.value = in.below(4) != 0 ? static_cast<float>(in.byte()) / 255.0f : in.anyFloat();
  }

  void structural() {
    switch (in.below(4)) {
      case 0: {
        SessionEvent& e = event(SessionEvent::kProgram);
        const uint8_t pick = in.byte();
        // pick % 20 - 2 ranges from -2 to 17; the rest of the byte range takes any 64-bit number.
        e.number = pick < 0xF0 ? pick % 20 - 2 : static_cast<int64_t>(in.longWord());
        break;
      }
      case 1: {
        SessionEvent& e = event(SessionEvent::kSuspend);
        const uint8_t pick = in.byte();
        e.number = pick < 0xF0 ? 0 : in.signedWord();
        break;
      }
      case 2: {
        SessionEvent& e = event(SessionEvent::kSampleRate);
        e.value = in.below(2) == 0 ? kRates[in.below(std::size(kRates))] : in.anyFloat();
        break;
      }
      case 3: {
        SessionEvent& e = event(SessionEvent::kBlockSize);
        e.number = in.below(2) == 0 ? kBlockSizes[in.below(std::size(kBlockSizes))] : in.signedWord();
        // Remembered so that a later block may use the announced size as its length.
        announced = static_cast<int32_t>(e.number);
        break;
      }
    }
  }

  void dispatch() {
    SessionEvent& e = event(SessionEvent::kDispatch);
    const uint8_t pick = in.byte();
    // Opcodes from -2 to 61, indices from -4 to 19 and numbers from -4 to 35 mostly; the high byte
    // values switch to raw words.
    e.code = pick < 0xE0 ? pick % 64 - 2 : in.signedWord();
    const uint8_t indexPick = in.byte();
    e.index = indexPick < 0xC0 ? indexPick % 24 - 4 : in.signedWord();
    const uint8_t valuePick = in.byte();
    e.number = valuePick < 0xC0 ? valuePick % 40 - 4 : valuePick < 0xF0 ? in.signedWord() : static_cast<int64_t>(in.longWord());
    e.value = in.below(2) == 0 ? kRates[in.below(std::size(kRates))] : in.anyFloat();
    // Either 0 or 1; 1 asks the driver to pass a zeroed buffer as the pointer.
    e.flags = in.below(2);
  }

  void textQuery() {
    SessionEvent& e = event(SessionEvent::kTextQuery);
    e.code = kTextOpcodes[in.below(std::size(kTextOpcodes))];
    const uint8_t pick = in.byte();
    // Indices from -2 to 10, or any signed word.
    e.index = pick < 0xF0 ? pick % 13 - 2 : in.signedWord();
  }

  void rename() {
    static const int64_t kLengths[] = {0, 1, 22, 23, 24, 25, 63, 2000};
    SessionEvent& e = event(SessionEvent::kRename);
    // A length from the table, where 22 to 25 surround small limits, or any byte value from 0 to
    // 255; flags is 1 one time in three.
    e.number = in.below(2) == 0 ? kLengths[in.below(std::size(kLengths))] : in.byte();
    e.flags = in.below(3) == 0 ? 1 : 0;
    e.index = 'a' + static_cast<int32_t>(in.below(26));
  }

  // At the next block's start, or somewhere within the blocks to come.
  void transportChange() {
    // The change is not a SessionEvent: it goes into plan.transport, and it may fall up to 2047
    // samples ahead, possibly past the session's end.
    const int64_t at = plan.frames + (in.below(2) == 0 ? 0 : static_cast<int64_t>(in.word() % 2048));
    drawTransportChange(in, at, plan.transport);
  }

  void emptyBlock() {
    SessionEvent& e = event(SessionEvent::kEmptyBlock);
    // 0 half the time, INT32_MIN a quarter of the time, otherwise a negative length built from
    // half a word.
    e.number = in.below(2) == 0 ? 0 : in.below(2) == 0 ? std::numeric_limits<int32_t>::min() : -1 - static_cast<int32_t>(in.word() >> 1);
    e.flags = in.below(2);  // 1: the replacing entry
  }

  ByteReader& in;
  const int32_t limit;
  SessionPlan plan;
  // The default that case 1 of blockLength uses until a kBlockSize request replaces it.
  int32_t announced = 1024;
};

}  // namespace

// Leaves `in` advanced past every byte the plan consumed.
SessionPlan decodeSession(ByteReader& in, int32_t inputs, int32_t limit, bool withTransport) {
  return Decoder(in, inputs, limit, withTransport).run();
}

// For example, take 1000 frames cut as 0..600 and 600..1000, with a parameter at 600. Both spans
// match a plan block, so they become 0..200, 200..600, 600..733 and 733..1000. Requests at 0 or at
// the end add no boundary, because play applies them before the first block or after the last.
std::vector<BlockCall> otherSplit(const SessionPlan& plan) {
  // Positions where a request falls, or where the session ends.
  std::vector<int32_t> boundaries;
  for (const SessionEvent& e : plan.events) {
    if (!e.queryOnly() && e.position > 0 && e.position < plan.frames) boundaries.push_back(e.position);
  }
  boundaries.push_back(plan.frames);
  std::sort(boundaries.begin(), boundaries.end());
  boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());

  std::vector<BlockCall> split;
  auto add = [&split](int32_t start, int32_t frames) {
    BlockCall call;
    call.start = start;
    call.frames = frames;
    split.push_back(call);
  };
  int32_t start = 0;
  for (int32_t end : boundaries) {
    // Boundaries are unique and positive, so this only skips the lone 0 of an empty session, which
    // then yields no blocks.
    if (end <= start) continue;
    // Between two requests: one block, or, where the plan itself already
    // used one block there, two blocks cut at a third.
    const bool planUsedOne = std::any_of(plan.blocks.begin(), plan.blocks.end(),
                                         [&](const BlockCall& b) { return b.start == start && b.frames == end - start; });
    // A 1-frame span cannot be cut, so it stays a single block even where the plan used the same
    // block.
    if (planUsedOne && end - start >= 2) {
      const int32_t cut = std::max(1, (end - start) / 3);
      add(start, cut);
      add(start + cut, end - start - cut);
    } else {
      // A default BlockCall is replacing, not in place, with no missing input.
      add(start, end - start);
    }
    start = end;
  }
  return split;
}

}  // namespace gyrelle::fuzz
