#include "tests/fuzz/Vst3Driver.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "tests/fuzz/FuzzFailure.h"

namespace gyrelle::fuzz {

using namespace vst3;

namespace {

constexpr ParamID kBypassId = 9;
constexpr ParamID kProgramId = 10;
constexpr uint32_t kLatency = 1024;
const Uid kClass = makeUid(0x4779726C, 0x6C653331, 0x9A3F5C2E, 0x71D4B058);

// Host objects on the stack of one call: counted, never freed by release.
template <typename Interface>
class Local : public Interface {
 public:
  tresult GYRELLE_VST3_CALL queryInterface(const char8* iid, void** obj) override {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (!sameUid(iid, FUnknown::kIid) && !sameUid(iid, Interface::kIid)) return kNoInterface;
    *obj = static_cast<Interface*>(this);
    return kResultOk;
  }
  uint32_t GYRELLE_VST3_CALL addRef() override { return 2; }
  uint32_t GYRELLE_VST3_CALL release() override { return 1; }
};

class Queue final : public Local<IParamValueQueue> {
 public:
  ParamID GYRELLE_VST3_CALL getParameterId() override { return id; }
  int32_t GYRELLE_VST3_CALL getPointCount() override { return claimed; }
  tresult GYRELLE_VST3_CALL getPoint(int32_t index, int32_t* offset, ParamValue* value) override {
    if (index < 0 || index >= count || offset == nullptr || value == nullptr) return kInvalidArgument;
    *offset = offsets[index];
    *value = values[index];
    return kResultOk;
  }
  tresult GYRELLE_VST3_CALL addPoint(int32_t, ParamValue, int32_t*) override { return kResultFalse; }
  ParamID id = 0;
  int32_t count = 0;
  int32_t claimed = 0;  // what the queue says it holds; more than it holds at times
  int32_t offsets[64] = {};
  double values[64] = {};
};

class Changes final : public Local<IParameterChanges> {
 public:
  int32_t GYRELLE_VST3_CALL getParameterCount() override { return claimed; }
  IParamValueQueue* GYRELLE_VST3_CALL getParameterData(int32_t index) override {
    return index >= 0 && index < count ? &queues[index] : nullptr;
  }
  IParamValueQueue* GYRELLE_VST3_CALL addParameterData(const ParamID*, int32_t*) override { return nullptr; }
  // Points of one id go into one queue, as the format wants.
  void add(ParamID id, int32_t offset, double value) {
    int32_t q = 0;
    while (q < count && queues[q].id != id) ++q;
    if (q == count) {
      if (count == int32_t(std::size(queues))) return;
      queues[count].id = id;
      ++count;
      claimed = count;
    }
    Queue& queue = queues[q];
    if (queue.count == int32_t(std::size(queue.offsets))) return;
    queue.offsets[queue.count] = offset;
    queue.values[queue.count] = value;
    queue.claimed = ++queue.count;
  }
  Queue queues[16];
  int32_t count = 0;
  int32_t claimed = 0;
};

class Stream final : public Local<IBStream> {
 public:
  tresult GYRELLE_VST3_CALL read(void* buffer, int32_t n, int32_t* done) override {
    if (done != nullptr) *done = 0;
    if (buffer == nullptr || n < 0) return kInvalidArgument;
    const size_t take = std::min<size_t>({size_t(n), size - position, size_t(chunk)});
    std::memcpy(buffer, bytes + position, take);
    position += take;
    if (done != nullptr) *done = int32_t(take);
    return kResultOk;
  }
  tresult GYRELLE_VST3_CALL write(void* buffer, int32_t n, int32_t* done) override {
    if (done != nullptr) *done = 0;
    if (buffer == nullptr || n < 0) return kInvalidArgument;
    const size_t take = std::min<size_t>({size_t(n), sizeof bytes - position, size_t(chunk)});
    std::memcpy(bytes + position, buffer, take);
    position += take;
    size = std::max(size, position);
    if (done != nullptr) *done = int32_t(take);
    return kResultOk;
  }
  tresult GYRELLE_VST3_CALL seek(int64_t, int32_t, int64_t*) override { return kNotImplemented; }
  tresult GYRELLE_VST3_CALL tell(int64_t* pos) override {
    if (pos != nullptr) *pos = int64_t(position);
    return kResultOk;
  }
  uint8_t bytes[256] = {};
  size_t size = 0;
  size_t position = 0;
  int32_t chunk = 1 << 20;
};

template <typename Interface>
Interface* query(FUnknown* object) {
  void* found = nullptr;
  if (object->queryInterface(Interface::kIid.bytes, &found) != kResultOk || found == nullptr) return nullptr;
  return static_cast<Interface*>(found);
}

// A kParameter value in 0..1 means itself; any other float goes to the plug-in as it is.
double queueValue(float value) { return double(value); }

}  // namespace

Vst3Driver::Vst3Driver(IPluginFactory& factory, int32_t channelCount, const Vst3Start& start)
    : channels(channelCount), bypassAllowed(start.bypassAllowed), rate(start.sampleRate), maxBlock(start.maxBlock) {
  void* object = nullptr;
  if (factory.createInstance(kClass.bytes, IComponent::kIid.bytes, &object) != kResultOk || object == nullptr) {
    fail("createInstance made no instance");
  }
  component = static_cast<IComponent*>(object);
  if (component->initialize(nullptr) != kResultOk) fail("initialize failed");
  processor = query<IAudioProcessor>(component);
  controller = query<IEditController>(component);
  if (processor == nullptr || controller == nullptr) fail("the instance lacks IAudioProcessor or IEditController");
  if (processor->getLatencySamples() != kLatency) fail("latency before setup is not 1024");
  SpeakerArrangement in = channels == 1 ? kSpeakerMono : kSpeakerStereo, out = kSpeakerStereo;
  if (processor->setBusArrangements(&in, 1, &out, 1) != kResultOk) fail("a supported arrangement was refused");
  setup(rate, maxBlock);
  if (start.activate) setActive(true);
}

Vst3Driver::~Vst3Driver() {
  setActive(false);
  controller->terminate();
  component->terminate();
  controller->release();
  processor->release();
  if (component->release() != 0) fail("the instance outlives its last reference");
}

void Vst3Driver::setActive(bool on) {
  if (on == active) return;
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
  const int32_t calls = 1 + int32_t(steps & 3);
  for (int32_t k = 0; k < calls; ++k) {
    switch ((steps >> (2 + 2 * k)) & 3) {
      case 0: setActive(false); break;
      case 1: setActive(true); break;
      case 2:
        processor->setProcessing(processing ? 0 : 1);
        processing = !processing;
        break;
      default: {
        // Arrangements it must refuse, and the one it has, which it keeps.
        SpeakerArrangement in = SpeakerArrangement(steps >> 10), out = kSpeakerMono;
        if (processor->setBusArrangements(&in, 1, &out, 1) == kResultOk) fail("mono output was accepted");
        in = channels == 1 ? kSpeakerMono : kSpeakerStereo;
        out = kSpeakerStereo;
        const tresult again = processor->setBusArrangements(&in, 1, &out, 1);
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
      pending.push_back({kProgramId, 0, double(event.number) / 8.0});
      break;
    case SessionEvent::kSuspend:
      reconfigure(event.number);
      break;
    case SessionEvent::kSampleRate:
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
      if (first) queryController(event);
      break;
    case SessionEvent::kEmptyBlock:
      if (first) {
        // Refused without a trace: negative lengths, 64-bit samples, no data.
        ProcessData data{};
        data.symbolicSampleSize = kSample32;
        data.numSamples = int32_t(event.number) < 0 ? int32_t(event.number) : -1;
        if (processor->process(&data) == kResultOk) fail("a negative block length was accepted");
        data.symbolicSampleSize = kSample64;
        data.numSamples = 16;
        if (processor->process(&data) == kResultOk) fail("64-bit samples were accepted");
        if (processor->process(nullptr) == kResultOk) fail("process without data was accepted");
      }
      break;
  }
}

// A flush: no audio, the pending points delivered.
void Vst3Driver::flush() {
  Changes changes;
  for (const Point& p : pending) changes.add(p.id, p.offset, p.value);
  pending.clear();
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.inputParameterChanges = &changes;
  if (processor->process(&data) != kResultOk) fail("a parameter flush was refused");
}

// The state read back unchanged, then garbage the instance must refuse.
void Vst3Driver::stateTrip(const SessionEvent& event) {
  flush();
  Stream saved;
  saved.chunk = 1 + int32_t(uint32_t(event.number) % 7);
  if (component->getState(&saved) != kResultOk || saved.size == 0) fail("getState failed");
  Stream garbage;
  garbage.size = size_t(uint32_t(event.code) % 200);
  for (size_t i = 0; i < garbage.size; ++i) garbage.bytes[i] = uint8_t(i * 131u + uint32_t(event.index));
  if (garbage.size != saved.size) {
    if (component->setState(&garbage) == kResultOk) fail("setState took garbage of another size");
  }
  Stream back;
  std::memcpy(back.bytes, saved.bytes, saved.size);
  back.size = saved.size;
  back.chunk = saved.chunk;
  if (component->setState(&back) != kResultOk) fail("setState refused the state it wrote");
  Stream check;
  component->getState(&check);
  if (check.size != saved.size || std::memcmp(check.bytes, saved.bytes, saved.size) != 0) {
    fail("the state read back differs");
  }
}

// Texts and conversions for any id and value: terminated within their
// 128 units, and nothing changes.
void Vst3Driver::queryController(const SessionEvent& event) {
  const ParamID id = ParamID(event.index);
  const double value = double(event.value);
  String128 text;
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
  for (size_t i = 0; i < std::size(typed); ++i) typed[i] = char16(uint32_t(event.number) >> (i % 24));
  typed[127] = 0;
  ParamValue parsed = 0.0;
  if (controller->getParamValueByString(id, typed, &parsed) == kResultOk && !(parsed >= 0.0 && parsed <= 1.0)) {
    fail("a typed text read back as a value outside 0..1", parsed);
  }
  const double plain = controller->normalizedParamToPlain(id, value);
  const double normalized = controller->plainParamToNormalized(id, double(event.number));
  if (std::isnan(plain) || !(normalized >= 0.0 && normalized <= 1.0)) fail("a conversion left its range", normalized);
  ParameterInfo info;
  controller->getParameterInfo(event.index, &info);
  controller->getParamNormalized(id);
}

void Vst3Driver::process(const BlockCall& call, float* const* inputs, float* const* outputs) {
  Changes changes;
  // The pending points at the block's start, and at odd places for the
  // hostile ones: before it, beyond it, more points claimed than there are.
  for (const Point& p : pending) changes.add(p.id, p.offset, p.value);
  pending.clear();
  if (!call.replacing && changes.count > 0) {
    changes.queues[0].claimed += 5;
    changes.claimed += 3;
  }
  AudioBusBuffers in{}, out{};
  float* inputPointers[2] = {inputs[0], channels == 2 ? inputs[1] : nullptr};
  float* outputPointers[2] = {outputs[0], outputs[1]};
  in.numChannels = channels;
  in.channelBuffers32 = inputPointers;
  out.numChannels = 2;
  out.channelBuffers32 = outputPointers;
  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample32;
  data.numSamples = call.frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &in;
  data.outputs = &out;
  data.inputParameterChanges = &changes;
  const unsigned modeBefore = _mm_getcsr();
  if (processor->process(&data) != kResultOk) fail("a block was refused");
  if (_mm_getcsr() != modeBefore) fail("the host's floating-point mode was not restored");
  if (out.silenceFlags != 0) fail("the output claims silence");
}

void Vst3Driver::finish() {
  if (processor->getLatencySamples() != kLatency) fail("latency is not 1024");
}

}  // namespace gyrelle::fuzz
