/*
 * Drives one CLAP instance through the plug-in object and its params, state and latency
 * extensions, turning each session event into host calls and checking every answer. The
 * constructor creates, initialises and activates the instance. apply queues parameter and junk
 * events in pending, round-trips the state, plays activation sequences and runs guarded queries.
 * process hands pending to the plug-in (by flush or with the block), adds transport events and
 * checks the floating-point mode, the status, the reported events, the bypass bound and every
 * value's range. active and processing mirror what the plug-in answered, and bypassEngaged and
 * inputPeak carry across blocks.
 */
#include "tests/fuzz/ClapDriver.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/fuzz/FuzzFailure.h"
#include "tests/fuzz/TextOracle.h"
#include "tests/support/ClapTimeline.h"

namespace gyrelle::fuzz {

using namespace gyrelle::clap;
using testing::InputEvents;

namespace {

// The effect's parameters (ids 0 to 10, the nine and then Motion Mode and
// Cycle Length), then the bypass: the list's entries.
constexpr uint32_t kParameters = 11;
// Twelve list entries: indexes 0 to 10 are the parameters and 11 is the bypass; queryInfo expects
// get_info to answer for exactly these.
constexpr uint32_t kListed = kParameters + 1;
// The bypass's id, not its list position; apply compares info.id against it.
constexpr ClapId kBypassId = 100;
constexpr uint32_t kLatencyFrames = 1024;

// A kParameter request's index as a list entry: the nine, the bypass at 9
// (where it stood before the timeline's two parameters came, so that the
// committed seeds mean what they did), then Motion Mode and Cycle Length;
// any other index none.
bool listEntryFor(int32_t index, uint32_t& entry) {
  // Accepts the twelve indexes 0..11; anything else makes apply send junk instead.
  if (index < 0 || index > int32_t(kParameters)) return false;
  // Index 4 gives entry 4, index 9 entry 11 (the bypass), index 10 entry 9 and index 11 entry 10.
  entry = index < 9 ? uint32_t(index) : index == 9 ? kParameters : uint32_t(index) - 1;
  return true;
}

// A value for parameter `id`: one in 0..1 spans the range and a little
// beyond both ends; any other float goes as it is.
double valueFor(const ClapParamInfo& info, float value) {
  // NaN fails both comparisons, so it is sent unchanged along with infinities and out-of-range
  // floats.
  if (!(value >= 0.0f && value <= 1.0f)) return double(value);
  // Maps 0..1 onto -0.125..1.125 of the range: for min 0 and max 2, 0 gives -0.25 and 1 gives
  // 2.25, so both ends are overshot.
  return info.minValue + (double(value) * 1.25 - 0.125) * (info.maxValue - info.minValue);
}

// Events that must change nothing, at any time: other spaces and types, too
// short, for no parameter, NaN values.
void addJunk(InputEvents& events, uint64_t pick, uint32_t time) {
  ClapEventParamValue event{};
  // The header starts as a full-size core parameter event; each case below damages it in one way.
  event.header = ClapEventHeader{uint32_t(sizeof event), time, kCoreEventSpace, kEventParamValue, 0};
  event.paramId = ClapId(pick >> 8);
  event.value = std::numeric_limits<double>::quiet_NaN();
  switch (pick % 6) {
    // Another space, ids 1..7, with an otherwise valid value.
    case 0: event.header.spaceId = uint16_t(1 + (pick >> 3) % 7); event.value = 0.0; event.paramId = 1; break;
    // Any type 0..15 except the parameter value type.
    case 1: event.header.type = uint16_t((pick >> 3) % 16); if (event.header.type == kEventParamValue) event.header.type = 0; break;
    // Declared size shorter than the event.
    case 2: event.header.size = uint32_t((pick >> 3) % sizeof event); event.value = 1.0; event.paramId = 2; break;
    // Ids 11..98: past the parameters and still below the bypass's id.
    case 3: event.paramId = kParameters + ClapId(pick >> 3) % 88; event.value = 0.5; break;
    // A real parameter carrying the NaN value set above.
    case 4: event.paramId = ClapId((pick >> 3) % kParameters); break;  // NaN
    default: event.header.type = kEventParamMod; event.paramId = 3; event.value = 0.25; break;  // not modulatable
  }
  events.raw(&event, sizeof event);
}

}  // namespace

ClapDriver::ClapDriver(const ClapPluginFactory& factory, const char* id, int32_t channelCount, const ClapStart& how)
    : channels(channelCount), start(how) {
  // Both a null instance and a refused init end the run through fail.
  plugin = factory.createPlugin(&factory, host.host(), id);
  host.markInitialised();
  if (plugin == nullptr || !plugin->init(plugin)) fail("the factory made no working instance");
  params = static_cast<const ClapPluginParams*>(plugin->getExtension(plugin, kExtParams));
  state = static_cast<const ClapPluginState*>(plugin->getExtension(plugin, kExtState));
  // apply and process use both extensions unconditionally, so either one missing ends the run.
  if (params == nullptr || state == nullptr) fail("no params or state extension");
  activate();
}

ClapDriver::~ClapDriver() { plugin->destroy(plugin); }

void ClapDriver::activate() {
  if (active) return;
  // maxFrames is read only here, so a kBlockSize change takes effect at the next activation.
  if (!plugin->activate(plugin, start.sampleRate, 1, maxFrames)) fail("activate refused an inactive instance");
  active = true;
  // processing records the plug-in's answer, not the request.
  if (start.startProcessing) processing = plugin->startProcessing(plugin);
}

void ClapDriver::deactivate() {
  // Processing is stopped before the deactivation.
  if (processing) plugin->stopProcessing(plugin);
  processing = false;
  if (active) plugin->deactivate(plugin);
  active = false;
}

// Calls in any order, two bits each: deactivate, reset, stop and start
// processing, activate; the host-side state follows what the plug-in answers.
void ClapDriver::activeSequence(int64_t steps) {
  // The low two bits give 1..4 calls, and each call takes the next two bits: for steps 0x1D that
  // is two calls, an activate and then a reset.
  const int32_t calls = 1 + int32_t(steps & 3);
  for (int32_t k = 0; k < calls; ++k) {
    switch ((steps >> (2 + 2 * k)) & 3) {
      case 0: deactivate(); break;
      case 1: plugin->reset(plugin); break;
      case 2:
        if (processing) plugin->stopProcessing(plugin);
        processing = plugin->startProcessing(plugin);
        // start_processing must succeed exactly when the instance is active.
        if (processing != active) fail("start_processing answered against the activation", processing);
        break;
      default:
        // A second activate of an active instance must be refused; activate() then changes
        // nothing.
        if (active && plugin->activate(plugin, start.sampleRate, 1, maxFrames)) fail("activate twice was taken");
        activate();
        break;
    }
  }
}

// The state, saved, one byte changed (or not), loaded: a record that is no
// longer valid must be refused and change nothing.
void ClapDriver::changeState(int64_t number) {
  // The low three bits pick a chunk of 1..8, passed to both save and load.
  const size_t chunk = 1 + size_t(number & 7);
  std::vector<uint8_t> bytes = testing::saveState(plugin, *state, chunk);
  if (bytes.empty()) fail("state.save failed");
  double before[kParameters];
  for (ClapId id = 0; id < kParameters; ++id) params->getValue(plugin, id, &before[id]);
  const uint64_t pick = uint64_t(number) >> 3;
  // Bit 0 flips one byte at (pick >> 1) mod size with the mask pick >> 9, which may be zero and
  // leave it unchanged.
  if ((pick & 1) != 0) bytes[(pick >> 1) % bytes.size()] ^= uint8_t(pick >> 9);
  // Shorter, or one byte longer.
  if ((pick & 2) != 0) bytes.resize((pick >> 17) % (bytes.size() + 2));
  // Only a refused load is checked; memcmp compares bit patterns, so NaN and -0 must match
  // exactly.
  if (!testing::loadState(plugin, *state, bytes, chunk)) {
    for (ClapId id = 0; id < kParameters; ++id) {
      double now;
      params->getValue(plugin, id, &now);
      if (std::memcmp(&now, &before[id], sizeof now) != 0) fail("a refused state changed a parameter", id);
    }
  }
}

void ClapDriver::queryText(int32_t code, int32_t index, float value) {
  const ClapId id = ClapId(index);
  // Capacity 0..63; at zero the plug-in has no room, so any success fails.
  const uint32_t capacity = uint32_t(code) % 64;
  GuardedText text(capacity == 0 ? 0 : capacity - 1);
  if (params->valueToText(plugin, id, double(value), text.data(), capacity)) {
    if (capacity == 0) fail("value_to_text wrote into no room");
    text.check("value_to_text overran its buffer");
    double back;
    // A text that is read back must give a finite value.
    if (params->textToValue(plugin, id, text.data(), &back) && !std::isfinite(back)) fail("text_to_value gave", back);
  } else if (capacity > 0) {
    text.check("a refused value_to_text overran its buffer");
  }
}

void ClapDriver::queryInfo(int64_t index) {
  struct Guarded {
    ClapParamInfo info;
    uint8_t guard[64];
  } g;
  // The record and its guard are filled with 0x7f, so any write past the record shows in the
  // guard.
  std::memset(&g, 0x7f, sizeof g);
  const bool known = params->getInfo(plugin, uint32_t(index), &g.info);
  for (uint8_t b : g.guard) {
    if (b != 0x7f) fail("get_info wrote past its record");
  }
  // A negative index casts to a huge unsigned value and must be refused.
  if (known != (uint64_t(index) < kListed)) fail("get_info answered for index", double(index));
  // The name must end within its field, and the default must lie within min..max.
  if (known && (strnlen(g.info.name, sizeof g.info.name) == sizeof g.info.name ||
                !(g.info.minValue <= g.info.defaultValue && g.info.defaultValue <= g.info.maxValue))) {
    fail("get_info described a parameter badly", double(index));
  }
}

void ClapDriver::checkValues() {
  for (uint32_t k = 0; k < kListed; ++k) {
    ClapParamInfo info;
    params->getInfo(plugin, k, &info);
    // NaN stays if getValue writes nothing, and it then fails the range test.
    double value = NAN;
    if (!params->getValue(plugin, info.id, &value) || !(value >= info.minValue && value <= info.maxValue)) {
      fail("a parameter's value is outside its range", value);
    }
  }
}

// A call with no frames, carrying only events that change nothing.
void ClapDriver::emptyCall() {
  // Zero-frame calls are made only on an active instance.
  if (!active) return;
  InputEvents junk;
  addJunk(junk, 0x1234, 0);
  // Sentinel buffers: a call of zero frames must leave all four values as they are.
  float untouched[4] = {0.25f, 0.25f, 0.25f, 0.25f};
  float* ins[2] = {untouched, untouched + 1};
  float* outs[2] = {untouched + 2, untouched + 3};
  ClapAudioBuffer in{ins, nullptr, uint32_t(channels), 0, 0};
  ClapAudioBuffer out{outs, nullptr, 2, 0, 0};
  const ClapProcess data{-1, 0, nullptr, &in, &out, 1, 1, junk.list(), reported.list()};
  plugin->process(plugin, &data);
  for (float x : untouched) {
    if (x != 0.25f) fail("a call of no frames wrote into a buffer");
  }
}

void ClapDriver::apply(const SessionEvent& event, bool first) {
  switch (event.kind) {
    case SessionEvent::kParameter: {
      uint32_t entry = 0;
      if (listEntryFor(event.index, entry)) {
        ClapParamInfo info;
        params->getInfo(plugin, entry, &info);
        const double value = valueFor(info, event.value);
        // Never cleared, so the bypass bound holds for the rest of the session once any bypass
        // value reaches 0.5.
        if (info.id == kBypassId && value >= 0.5) bypassEngaged = true;
        // Queued at time 0 for the next call.
        pending.value(0, info.id, value);
      } else {
        // An index outside 0..11 becomes junk, timed at the index itself.
        addJunk(pending, uint64_t(uint32_t(event.index)) << 3 | 3, uint32_t(event.index));
      }
      break;
    }
    case SessionEvent::kProgram:
      changeState(event.number);
      break;
    case SessionEvent::kSuspend:
      activeSequence(event.number);
      break;
    case SessionEvent::kSampleRate:
      deactivate();
      // Any float, zero and NaN included, reaches the plug-in at the reactivation.
      start.sampleRate = double(event.value);
      activate();
      break;
    case SessionEvent::kBlockSize:
      maxFrames = uint32_t(event.number);
      break;
    case SessionEvent::kDispatch:
      addJunk(pending, uint64_t(event.number), uint32_t(event.index));
      break;
    case SessionEvent::kTextQuery:
      // The queries run only on the first driver; the second skips them.
      if (first) queryText(event.code, event.index, event.value);
      break;
    case SessionEvent::kRename:
      if (first) queryInfo(event.number);
      break;
    case SessionEvent::kEmptyBlock:
      if (first) emptyCall();
      break;
  }
}

void ClapDriver::process(const BlockCall& call, float* const* inputs, float* const* outputs) {
  // A suspend sequence may have left the instance inactive; processing is not restarted here.
  activate();  // a host processes an active instance only
  // Through the other entry, the values go by flush before the block.
  if (!call.replacing) {
    // pending is cleared after the flush, so the block itself then carries only transport events.
    params->flush(plugin, pending.list(), reported.list());
    pending.clear();
  }
  float* ins[2] = {inputs[0], channels > 1 ? inputs[1] : nullptr};
  float* outs[2] = {outputs[0], outputs[1]};
  ClapAudioBuffer in{ins, nullptr, uint32_t(channels), 0, 0};
  ClapAudioBuffer out{outs, nullptr, 2, 0, 0};
  // With all inputs missing, the call carries no input buffer at all.
  const bool noInputs = call.missingInput == BlockCall::kAllInputs;
  // The transport at the block's start, and its changes within the block as events.
  ClapEventTransport transport{};
  if (timeline != nullptr) {
    transport = testing::clapTransportOf(timeline->at(call.start));
    for (int64_t at : timeline->changesWithin(call.start, call.start + call.frames)) {
      // Each change within the block becomes an event timed from the block's start.
      const ClapEventTransport change = testing::clapTransportOf(timeline->at(at), uint32_t(at - call.start));
      pending.raw(&change, sizeof change);
    }
  }
  const ClapProcess data{-1, uint32_t(call.frames), timeline != nullptr ? &transport : nullptr, noInputs ? nullptr : &in,
                         &out, noInputs ? 0u : 1u, 1, pending.list(), reported.list()};
  for (int32_t ch = 0; ch < channels && !noInputs; ++ch) {
    for (int32_t i = 0; ins[ch] != nullptr && i < call.frames; ++i) {
      // A running peak of the finite inputs, starting at 1.0, so the bound is never below 1.
      if (std::isfinite(ins[ch][i])) inputPeak = std::max(inputPeak, std::fabs(ins[ch][i]));
    }
  }
  const unsigned modeBefore = _mm_getcsr();
  const int32_t status = plugin->process(plugin, &data);
  // The MXCSR must be the same after process as before it.
  if (_mm_getcsr() != modeBefore) fail("the host's floating-point mode was not restored");
  if (status != kProcessContinue) fail("process answered", status);
  pending.clear();
  // With no panel open, the plug-in must report no edits.
  if (!reported.events.empty()) fail("the plug-in reported edits with no panel open");
  if (bypassEngaged) {
    for (float* output : outs) {
      for (int32_t i = 0; i < call.frames; ++i) {
        // Each output must stay within the input peak so far (NaN fails), then is clamped for the
        // shared oracles.
        if (!(std::fabs(output[i]) <= inputPeak)) fail("a bypassed output is beyond its input's peak", output[i]);
        output[i] = std::clamp(output[i], -1.0f, 1.0f);
      }
    }
  }
  checkValues();
}

void ClapDriver::finish() {
  const auto* latency = static_cast<const ClapPluginLatency*>(plugin->getExtension(plugin, kExtLatency));
  // The latency extension must exist and report 1024 frames.
  if (latency == nullptr || latency->get(plugin) != kLatencyFrames) fail("the latency is not 1024");
  checkValues();
  // Reports the first recorded host-thread violation.
  if (!host.violations().empty()) fail(("a host call broke its thread rule: " + host.violations()[0]).c_str());
}

}  // namespace gyrelle::fuzz
