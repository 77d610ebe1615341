/*
 * Drives one VST 3 instance through a fuzz session: the constructor makes, initializes, arranges
 * and sets up the instance, apply turns each session event into queued parameter points,
 * reconfigurations, state trips, controller queries or process calls that must be refused, and
 * process delivers the queued points with each audio block. Parameter and program events only
 * queue points in `pending`, and a flush, a state trip or the next block drains them. `active` and
 * `processing` mirror what was last sent, so setActive can skip repeats and stop processing before
 * it deactivates. Each check that does not hold calls fail with its reason.
 */
#include "tests/fuzz/Vst3Driver.h"

#include <xmmintrin.h>

#include <cmath>
#include <iterator>

#include "tests/fuzz/FuzzFailure.h"
#include "tests/support/Vst3TestHost.h"
#include "tests/support/Vst3Timeline.h"

namespace gyrelle::fuzz {

using namespace vst3;
using testing::MemoryStream;
using testing::ParameterChanges;
using testing::kEffectClass;
using testing::query;

namespace {

// Parameter events for this id become id 4 unless the session's input allows a bypass.
constexpr ParamID kBypassId = 9;
constexpr ParamID kProgramId = 10;
constexpr uint32_t kLatency = 1024;

// A kParameter value in 0..1 means itself; any other float goes to the plug-in as it is.
double queueValue(float value) { return double(value); }

}  // namespace

// The processor and controller are both queried from the one component object, so a single class
// must implement all three interfaces.
Vst3Driver::Vst3Driver(IPluginFactory& factory, int32_t channelCount, const Vst3Start& start)
    : channels(channelCount), bypassAllowed(start.bypassAllowed), rate(start.sampleRate), maxBlock(start.maxBlock) {
  void* object = nullptr;
  if (factory.createInstance(kEffectClass.bytes, IComponent::kIid.bytes, &object) != kResultOk || object == nullptr) {
    fail("createInstance made no instance");
  }
  component = static_cast<IComponent*>(object);
  if (component->initialize(nullptr) != kResultOk) fail("initialize failed");
  processor = query<IAudioProcessor>(component);
  controller = query<IEditController>(component);
  if (processor == nullptr || controller == nullptr) fail("the instance lacks IAudioProcessor or IEditController");
  // Checked before any setup, then again after every activation change and in finish, so the
  // latency must stay 1024 throughout.
  if (processor->getLatencySamples() != kLatency) fail("latency before setup is not 1024");
  // Only the input follows the channel count; the output is always stereo, which is why
  // reconfigure expects a mono output to be refused.
  SpeakerArrangement in = channels == 1 ? kSpeakerMono : kSpeakerStereo, out = kSpeakerStereo;
  if (processor->setBusArrangements(&in, 1, &out, 1) != kResultOk) fail("a supported arrangement was refused");
  // setup ignores the result, so start rates such as NaN or 0 and block sizes of 0 or -7 reach the
  // instance without a check here.
  setup(rate, maxBlock);
  if (start.activate) setActive(true);
}

Vst3Driver::~Vst3Driver() {
  setActive(false);
  controller->terminate();
  component->terminate();
  controller->release();
  processor->release();
  // The component is released last, so its count reaching zero shows the references from both
  // queries were returned.
  if (component->release() != 0) fail("the instance outlives its last reference");
}

void Vst3Driver::setActive(bool on) {
  if (on == active) return;
  // Processing is stopped before deactivation and started only after activation, which is the
  // order hosts use.
  if (!on && processing) {
    processor->setProcessing(0);
    processing = false;
  }
  component->setActive(on ? 1 : 0);
  active = on;
  if (on) {
    processor->setProcessing(1);
    processing = true;
  }
  if (processor->getLatencySamples() != kLatency) fail("latency is not 1024");
}

void Vst3Driver::setup(double sampleRate, int32_t block) {
  // The result is not checked, which lets any rate or block size through.
  ProcessSetup setup{kRealtime, kSample32, block, sampleRate};
  processor->setupProcessing(&setup);
}

// Activation and processing in any order, the setup done again while
// inactive: 0 is a host's reconfiguration (off, setup, on), otherwise two
// bits a call.
void Vst3Driver::reconfigure(int64_t steps) {
  if (steps == 0) {
    setActive(false);
    setup(rate, maxBlock);
    setActive(true);
    return;
  }
  // The low two bits give 1 to 4 calls and each call takes the next two bits. For example, steps
  // 0x25 gives two calls: (0x25>>2)&3 = 1 activates, then (0x25>>4)&3 = 2 toggles processing.
  const int32_t calls = 1 + int32_t(steps & 3);
  for (int32_t k = 0; k < calls; ++k) {
    switch ((steps >> (2 + 2 * k)) & 3) {
      case 0: setActive(false); break;
      case 1: setActive(true); break;
      case 2:
        // The processing state is flipped directly, so processing can be switched on while the
        // instance is inactive.
        processor->setProcessing(processing ? 0 : 1);
        processing = !processing;
        break;
      default: {
        // Arrangements it must refuse, and the one it has, which it keeps.
        SpeakerArrangement in = SpeakerArrangement(steps >> 10), out = kSpeakerMono;
        // The input arrangement comes from bits 10 and up, so it can be anything, but a mono
        // output makes the pair one the instance must refuse.
        if (processor->setBusArrangements(&in, 1, &out, 1) == kResultOk) fail("mono output was accepted");
        in = channels == 1 ? kSpeakerMono : kSpeakerStereo;
        out = kSpeakerStereo;
        const tresult again = processor->setBusArrangements(&in, 1, &out, 1);
        // Refusal is tolerated while active; either way the input arrangement read back below must
        // not have changed.
        if (!active && again != kResultOk) fail("the arrangement in use was refused while inactive");
        SpeakerArrangement now = 0;
        processor->getBusArrangement(kInput, 0, &now);
        if (now != in) fail("the arrangement changed");
        break;
      }
    }
  }
}

void Vst3Driver::apply(const SessionEvent& event, bool first) {
  switch (event.kind) {
    case SessionEvent::kParameter: {
      ParamID id = ParamID(event.index);
      if (id == kBypassId && !bypassAllowed) id = 4;
      pending.push_back({id, 0, queueValue(event.value)});
      break;
    }
    case SessionEvent::kProgram:
      // The program number is scaled by 1/8 with no clamp, so number 3 gives 0.375 and larger
      // numbers go beyond 1.
      pending.push_back({kProgramId, 0, double(event.number) / 8.0});
      break;
    case SessionEvent::kSuspend:
      reconfigure(event.number);
      break;
    case SessionEvent::kSampleRate:
      // The new rate is also the one process hands to the transport context.
      rate = double(event.value);
      setActive(false);
      setup(rate, maxBlock);
      setActive(true);
      break;
    case SessionEvent::kBlockSize:
      maxBlock = int32_t(event.number);
      setActive(false);
      setup(rate, maxBlock);
      setActive(true);
      break;
    case SessionEvent::kDispatch:
      if ((event.flags & 1) != 0) {
        stateTrip(event);
      } else {
        flush();
      }
      break;
    case SessionEvent::kTextQuery:
    case SessionEvent::kRename:
      // Only the instance given `first` runs these queries; the other instance never sees them.
      if (first) queryController(event);
      break;
    case SessionEvent::kEmptyBlock:
      if (first) {
        // Refused without a trace: negative lengths, 64-bit samples, no data.
        ProcessData data{};
        data.symbolicSampleSize = kSample32;
        // A non-negative number becomes -1, so the length is always negative.
        data.numSamples = int32_t(event.number) < 0 ? int32_t(event.number) : -1;
        if (processor->process(&data) == kResultOk) fail("a negative block length was accepted");
        data.symbolicSampleSize = kSample64;
        // Without buffers a 64-bit block of 16 samples must be refused by its sample size alone.
        data.numSamples = 16;
        if (processor->process(&data) == kResultOk) fail("64-bit samples were accepted");
        if (processor->process(nullptr) == kResultOk) fail("process without data was accepted");
      }
      break;
  }
}

// A flush: no audio, the pending points delivered.
void Vst3Driver::flush() {
  ParameterChanges changes;
  for (const Point& p : pending) changes.add(p.id, p.offset, p.value);
  // The queue is emptied before the call, so the points are dropped even if the flush is refused.
  pending.clear();
  // The zeroed data has 0 samples and no buses, so only the parameter changes are delivered.
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.inputParameterChanges = &changes;
  if (processor->process(&data) != kResultOk) fail("a parameter flush was refused");
}

// The state read back unchanged, then garbage the instance must refuse;
// through streams that cannot seek and may move few bytes a call.
void Vst3Driver::stateTrip(const SessionEvent& event) {
  // Pending points are delivered first so the saved state includes them.
  flush();
  MemoryStream saved;
  saved.seekable = false;
  // Reads and writes move 1 to 7 bytes per call; for example, number 10 gives 1 + 10 % 7 = 4.
  saved.chunk = 1 + int32_t(uint32_t(event.number) % 7);
  if (component->getState(&saved) != kResultOk || saved.bytes.empty()) fail("getState failed");
  MemoryStream garbage;
  garbage.seekable = false;
  garbage.bytes.resize(size_t(uint32_t(event.code) % 200));
  for (size_t i = 0; i < garbage.bytes.size(); ++i) garbage.bytes[i] = uint8_t(i * 131u + uint32_t(event.index));
  // Garbage of the same size as the saved state is not offered at all.
  if (garbage.bytes.size() != saved.bytes.size()) {
    if (component->setState(&garbage) == kResultOk) fail("setState took garbage of another size");
  }
  MemoryStream back(saved.bytes);
  back.seekable = false;
  // The saved bytes are written back with the same chunk size they were read with.
  back.chunk = saved.chunk;
  if (component->setState(&back) != kResultOk) fail("setState refused the state it wrote");
  MemoryStream check;
  check.seekable = false;
  // This stream keeps the default chunk size, and the bytes must still match those saved.
  component->getState(&check);
  if (check.bytes != saved.bytes) fail("the state read back differs");
}

// Texts and conversions for any id and value: terminated within their
// 128 units, and nothing changes.
void Vst3Driver::queryController(const SessionEvent& event) {
  const ParamID id = ParamID(event.index);
  const double value = double(event.value);
  String128 text;
  // 0x7f fills every unit beforehand, so a terminator can only be one the controller wrote.
  for (char16& c : text) c = u'\x7f';
  if (controller->getParamStringByValue(id, value, text) == kResultOk) {
    bool terminated = false;
    for (char16 c : text) terminated = terminated || c == 0;
    if (!terminated) fail("a value text is not terminated");
    ParamValue back = 0.0;
    if (controller->getParamValueByString(id, text, &back) == kResultOk && !(back >= 0.0 && back <= 1.0)) {
      fail("a text read back as a value outside 0..1", back);
    }
  }
  char16 typed[128];
  // Each unit is the number shifted right by i % 24 and cut to 16 bits, and the last unit is set
  // to 0 below.
  for (size_t i = 0; i < std::size(typed); ++i) typed[i] = char16(uint32_t(event.number) >> (i % 24));
  typed[127] = 0;
  ParamValue parsed = 0.0;
  if (controller->getParamValueByString(id, typed, &parsed) == kResultOk && !(parsed >= 0.0 && parsed <= 1.0)) {
    fail("a typed text read back as a value outside 0..1", parsed);
  }
  const double plain = controller->normalizedParamToPlain(id, value);
  // The raw event number is used as a plain value; whatever it is, the normalized result must lie
  // in 0..1.
  const double normalized = controller->plainParamToNormalized(id, double(event.number));
  if (std::isnan(plain) || !(normalized >= 0.0 && normalized <= 1.0)) fail("a conversion left its range", normalized);
  ParameterInfo info;
  // The results of these two calls are not checked.
  controller->getParameterInfo(event.index, &info);
  controller->getParamNormalized(id);
}

void Vst3Driver::process(const BlockCall& call, float* const* inputs, float* const* outputs) {
  ParameterChanges changes;
  // The pending points at the block's start, and at odd places for the
  // hostile ones: before it, beyond it, more points claimed than there are.
  for (const Point& p : pending) changes.add(p.id, p.offset, p.value);
  pending.clear();
  // The extra claimed points and queues are set only on non-replacing calls, so blocks of those
  // calls carry the odd counts.
  if (!call.replacing && !changes.queues.empty()) {
    changes.queues[0]->extraClaimed = 5;
    changes.extraClaimed = 3;
  }
  // For mono input the second input pointer is null.
  float* inputPointers[2] = {inputs[0], channels == 2 ? inputs[1] : nullptr};
  float* outputPointers[2] = {outputs[0], outputs[1]};
  testing::Vst3Block block(channels, inputPointers, outputPointers, call.frames, &changes);
  vst3::ProcessContext context{};
  if (timeline != nullptr) {
    // The context is read at the block's first render sample and uses the driver's current rate.
    context = testing::processContextOf(timeline->at(call.start), rate);
    block.data.processContext = &context;
  }
  // The MXCSR register holds the SSE rounding and denormal modes, and process must leave it as it
  // found it.
  const unsigned modeBefore = _mm_getcsr();
  if (processor->process(&block.data) != kResultOk) fail("a block was refused");
  if (_mm_getcsr() != modeBefore) fail("the host's floating-point mode was not restored");
  // No output channel may be marked silent, whatever the input was.
  if (block.out.silenceFlags != 0) fail("the output claims silence");
}

void Vst3Driver::finish() {
  // The latency is checked once more after the whole session.
  if (processor->getLatencySamples() != kLatency) fail("latency is not 1024");
}

}  // namespace gyrelle::fuzz
