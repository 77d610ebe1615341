/*
 * Plays one plan on two drivers and holds the results to the oracles. playAndCompare hands both
 * drivers the transport, then plays the input's cut on the first and otherSplit's cut on the
 * second. It compares the two outputs up to the first transport change, and compares the two mono
 * outputs. After hostile input it plays silence on the first driver, and then finishes both. play
 * applies each event before the first block that starts at or after its position; the second
 * instance skips query-only events.
 */
#include "tests/fuzz/SessionPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/fuzz/FuzzFailure.h"
#include "tests/fuzz/SoundOracles.h"

namespace gyrelle::fuzz {

namespace {

// GYRELLE_FUZZ_TRACE=1 prints every call, to read a finding back.
const bool tracing = std::getenv("GYRELLE_FUZZ_TRACE") != nullptr;

using Output = std::vector<std::vector<float>>;

Output play(const SessionPlan& plan, const std::vector<BlockCall>& split, SessionDriver& driver, bool first) {
  // Both outputs start filled with kUnwritten rather than silence, for checkSound to judge.
  Output output(2, std::vector<float>(static_cast<size_t>(plan.frames), kUnwritten));
  size_t next = 0;
  // `next` persists across blocks, so each event is applied once and in order; the final call
  // after the loop applies events at the session's end.
  auto applyUpTo = [&](int32_t position) {
    for (; next < plan.events.size() && plan.events[next].position <= position; ++next) {
      const SessionEvent& e = plan.events[next];
      if (e.queryOnly() && !first) continue;
      if (tracing) {
        std::fprintf(stderr, "%s @%d: request %d code %d index %d number %lld value %g flags %d\n",
                     first ? "first" : "second", e.position, e.kind, e.code, e.index,
                     static_cast<long long>(e.number), static_cast<double>(e.value), e.flags);
      }
      driver.apply(e, first);
    }
  };
  for (const BlockCall& call : split) {
    applyUpTo(call.start);
    // There are two slots even for mono builds, where the second stays null.
    float* inputs[2] = {};
    float* outputs[2] = {output[0].data() + call.start, output[1].data() + call.start};
    for (int32_t ch = 0; ch < plan.inputs; ++ch) {
      inputs[ch] = const_cast<float*>(plan.signal[static_cast<size_t>(ch)].data()) + call.start;
    }
    // The input is copied into the output buffers, which then serve as both.
    if (call.inPlace) {
      // The host's buffers carry the input in and the output out.
      for (int32_t ch = 0; ch < plan.inputs; ++ch) {
        std::copy(inputs[ch], inputs[ch] + call.frames, outputs[ch]);
        inputs[ch] = outputs[ch];
      }
    }
    // Pointers are nulled after the in-place copy. The decoder already zeroed a missing channel's
    // signal, so the second cut, which never drops a pointer, reads the same silence.
    if (call.missingInput == BlockCall::kLastInput) inputs[plan.inputs - 1] = nullptr;
    if (call.missingInput == BlockCall::kAllInputs) {
      for (float*& input : inputs) input = nullptr;
    }
    if (tracing) {
      std::fprintf(stderr, "%s @%d: %d frames, %s%s, missing input %d\n", first ? "first" : "second", call.start,
                   call.frames, call.replacing ? "replacing" : "process", call.inPlace ? " in place" : "",
                   call.missingInput);
    }
    driver.process(call, inputs, outputs);
    for (float* samples : outputs) checkSound(samples, call.frames, first ? "first instance" : "second instance");
  }
  applyUpTo(plan.frames);
  return output;
}

// Silence in blocks of 512 after the session.
void playSilence(SessionDriver& driver) {
  // kRecoveryFrames + kSilenceChecked frames, in blocks of 512 with the last one shorter. Both
  // inputs share one zero buffer, and checkRecovered judges each whole output channel.
  const int32_t frames = kRecoveryFrames + kSilenceChecked;
  std::vector<float> silence(static_cast<size_t>(frames), 0.0f);
  Output output(2, std::vector<float>(static_cast<size_t>(frames), kUnwritten));
  for (int32_t start = 0; start < frames; start += 512) {
    BlockCall call;
    call.start = start;
    call.frames = std::min(512, frames - start);
    float* inputs[2] = {silence.data() + start, silence.data() + start};
    float* outputs[2] = {output[0].data() + start, output[1].data() + start};
    driver.process(call, inputs, outputs);
  }
  for (const std::vector<float>& channel : output) checkRecovered(channel.data(), frames);
}

void traceTransport(const testing::ScriptedTimeline& transport, int32_t frames) {
  // Prints the state at each change that changesWithin lists for the session.
  for (int64_t at : transport.changesWithin(-1, frames)) {
    const testing::TransportState s = transport.at(at);
    std::fprintf(stderr, "transport @%lld: %s, samples %lld seconds %g quarters %g tempo %g, %d/%d, flags %d%d%d%d + %#x\n",
                 static_cast<long long>(at), s.playing ? "playing" : "stopped", static_cast<long long>(s.samples),
                 s.seconds, s.quarters, s.tempo, s.numerator, s.denominator, s.hasSeconds, s.hasQuarters, s.hasTempo,
                 s.hasSignature, s.extraFlags);
  }
}

}  // namespace

void playAndCompare(const SessionPlan& plan, SessionDriver& first, SessionDriver& second) {
  const testing::ScriptedTimeline* transport = plan.hasTransport ? &plan.transport : nullptr;
  if (tracing && transport != nullptr) traceTransport(*transport, plan.frames);
  first.followTransport(transport);
  second.followTransport(transport);
  const Output cutByInput = play(plan, plan.blocks, first, true);
  const Output cutOtherwise = play(plan, otherSplit(plan), second, false);
  // A transport that never changes is a stopped one at 0.
  int32_t compared = plan.frames;
  if (transport != nullptr) {
    const std::vector<int64_t> changes = transport->changesWithin(-1, plan.frames);
    // If the first listed change is at 0, nothing is compared.
    if (!changes.empty()) compared = static_cast<int32_t>(changes.front());
  }
  for (size_t ch = 0; ch < 2; ++ch) {
    checkIdentical(cutByInput[ch].data(), cutOtherwise[ch].data(), compared, ch == 0 ? "output 1" : "output 2",
                   "the output depends on how the session is cut into blocks");
  }
  // Compares the first instance's two outputs over the whole session.
  if (plan.inputs == 1) checkIdentical(cutByInput[0].data(), cutByInput[1].data(), plan.frames, "mono build",
                                       "the two outputs differ");
  // Only the first instance gets the silence run.
  if (plan.hostile) playSilence(first);
  first.finish();
  second.finish();
}

}  // namespace gyrelle::fuzz
