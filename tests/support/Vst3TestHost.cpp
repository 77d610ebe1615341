/*
 * Loads a VST 3 module and drives one effect instance from it as a host would. On Linux and macOS
 * the module is entered with its library handle before the factory is fetched, and on teardown the
 * factory is released, ModuleExit runs, then the library closes. Vst3Effect creates the component,
 * queries controller and processor from that same object, sets up processing and buses, and
 * activates. run then cuts audio into blocks with sample-placed automation, counted from the
 * instance's first sample across calls. state and restore move the component's state through
 * MemoryStream.
 */
#include "tests/support/Vst3TestHost.h"

#include <algorithm>

#include "tests/support/LibraryLoader.h"

namespace gyrelle::testing {

// Expands the GYRELLE_VST3_BINARY macro into the module's path.
std::string vst3BinaryPath() { return GYRELLE_VST3_BINARY; }

// The class id the effect is created by.
const Uid kEffectClass = makeUid(0x4779726C, 0x6C653331, 0x9A3F5C2E, 0x71D4B058);

Vst3Module::Vst3Module(const std::string& path) {
  library = openLibrary(path, error);
  // On any failed step, factory stays null and error says which step failed.
  if (library == nullptr) return;
#ifndef _WIN32
  using Entry = bool (*)(void*);
  auto entry = reinterpret_cast<Entry>(librarySymbol(library, "ModuleEntry"));
  // ModuleEntry receives the library handle, and a false answer stops loading before the factory
  // is asked for.
  if (entry == nullptr || !entry(library)) {
    error = "ModuleEntry missing or refused";
    return;
  }
#endif
  using GetFactory = IPluginFactory* (GYRELLE_VST3_CALL*)();
  auto getFactory = reinterpret_cast<GetFactory>(librarySymbol(library, "GetPluginFactory"));
  if (getFactory == nullptr) {
    error = "no GetPluginFactory";
    return;
  }
  factory = getFactory();
}

Vst3Module::~Vst3Module() {
  // The factory goes before ModuleExit, so nothing from the module is held when it exits.
  if (factory != nullptr) factory->release();
#ifndef _WIN32
  using Exit = bool (*)();
  if (library != nullptr) {
    if (auto exit = reinterpret_cast<Exit>(librarySymbol(library, "ModuleExit"))) exit();
  }
#endif
  closeLibrary(library);
}

Vst3Effect::Vst3Effect(Vst3Module& module, int32_t inputChannels, double sampleRate, int32_t maxBlock)
    : inputChannels_(inputChannels) {
  // Each early return leaves the remaining interfaces null, and the destructor checks every one
  // before use.
  if (!module.valid()) return;
  void* object = nullptr;
  if (module.factory->createInstance(kEffectClass.bytes, IComponent::kIid.bytes, &object) != kResultOk) return;
  component = static_cast<IComponent*>(object);
  // Initialized with no host context.
  component->initialize(nullptr);
  controller = query<IEditController>(component);
  processor = query<IAudioProcessor>(component);
  if (controller == nullptr || processor == nullptr) return;
  controller->initialize(nullptr);
  // Set before any processing, so every edit the controller reports lands in `handler`.
  controller->setComponentHandler(&handler);
  ProcessSetup setup{kRealtime, kSample32, maxBlock, sampleRate};
  processor->setupProcessing(&setup);
  // One channel asks for a mono input, and any other count asks for stereo. The output is always
  // stereo.
  SpeakerArrangement in = inputChannels == 1 ? kSpeakerMono : kSpeakerStereo;
  SpeakerArrangement out = kSpeakerStereo;
  processor->setBusArrangements(&in, 1, &out, 1);
  activate();
}

Vst3Effect::~Vst3Effect() {
  if (processor != nullptr) {
    // Processing stops and the component goes inactive before the processor reference is dropped.
    deactivate();
    processor->release();
  }
  if (controller != nullptr) {
    // The handler is detached before terminate, so no call reaches it during shutdown.
    controller->setComponentHandler(nullptr);
    controller->terminate();
    controller->release();
  }
  if (component != nullptr) {
    component->terminate();
    component->release();
  }
}

void Vst3Effect::activate() {
  // The guard makes repeated calls no-ops, so activate and deactivate can pair up freely.
  if (active_) return;
  component->activateBus(kAudio, kInput, 0, 1);
  component->activateBus(kAudio, kOutput, 0, 1);
  component->setActive(1);
  processor->setProcessing(1);
  active_ = true;
}

void Vst3Effect::deactivate() {
  if (!active_) return;
  // The reverse of activate: processing stops before the component goes inactive.
  processor->setProcessing(0);
  component->setActive(0);
  active_ = false;
}

Vst3Block::Vst3Block(int32_t inputChannels, float** inputs, float** outputs, int32_t frames,
                     IParameterChanges* changes) {
  // One input bus of inputChannels channels and one stereo output bus. `data` points at the
  // members `in` and `out`, so it is only valid while this block lives.
  in.numChannels = inputChannels;
  in.channelBuffers32 = inputs;
  out.numChannels = 2;
  out.channelBuffers32 = outputs;
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample32;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &in;
  data.outputs = &out;
  data.inputParameterChanges = changes;
}

tresult Vst3Effect::processBlock(float** inputs, float** outputs, int32_t frames, IParameterChanges* changes,
                                 const ProcessContext* context) {
  Vst3Block block(inputChannels_, inputs, outputs, frames, changes);
  // A null context is passed on as is, giving a block without transport.
  block.data.processContext = const_cast<ProcessContext*>(context);  // the interface's type; never written
  return processor->process(&block.data);
}

std::vector<std::vector<float>> Vst3Effect::run(const std::vector<std::vector<float>>& input, int32_t block,
                                                const std::vector<Automation>& automation, bool inPlace) {
  // The length comes from channel 0, and an empty input renders nothing.
  const size_t length = input.empty() ? 0 : input[0].size();
  std::vector<std::vector<float>> output(2, std::vector<float>(length));
  // A copy of the input, so in-place rendering overwrites only the copy.
  std::vector<std::vector<float>> work = input;
  ParameterChanges changes;
  for (size_t done = 0; done < length;) {
    // The last block may be shorter. The block size must be positive, since with 0 the loop never
    // advances.
    const size_t n = std::min(length - done, size_t(block));
    changes.clear();
    for (const Automation& a : automation) {
      // Automation positions count from the instance's first sample. With block 512 and a point at
      // 1000, the block starting at 512 gets it at offset 488. Points before played_ are never
      // sent.
      const int64_t at = a.position - played_;
      if (at >= 0 && at < int64_t(n)) changes.add(a.id, int32_t(at), a.value);
    }
    // Pointers for channels the instance lacks stay null.
    float* in[2] = {};
    float* out[2] = {};
    for (int32_t ch = 0; ch < inputChannels_; ++ch) in[ch] = work[size_t(ch)].data() + done;
    for (int32_t ch = 0; ch < 2; ++ch) out[ch] = output[size_t(ch)].data() + done;
    if (inPlace) {
      // Both outputs in the input's memory where there is an input for them.
      for (int32_t ch = 0; ch < 2; ++ch) {
        // With mono input only output 0 shares memory. Output 1 keeps its own buffer.
        if (ch < inputChannels_) out[ch] = in[ch];
      }
    }
    processBlock(in, out, int32_t(n), &changes);
    if (inPlace) {
      for (int32_t ch = 0; ch < inputChannels_; ++ch) {
        // In place, the results sit in the copy, so they are moved into the output channels.
        std::copy(in[ch], in[ch] + n, output[size_t(ch)].begin() + long(done));
      }
    }
    done += n;
    // Carried across calls, so a later run continues where the last one ended.
    played_ += int64_t(n);
  }
  return output;
}

std::vector<uint8_t> Vst3Effect::state() {
  MemoryStream stream;
  // A failed save answers an empty record.
  if (component->getState(&stream) != kResultOk) return {};
  return stream.bytes;
}

tresult Vst3Effect::restore(const std::vector<uint8_t>& bytes) {
  MemoryStream stream(bytes);
  const tresult result = component->setState(&stream);
  if (result != kResultOk) return result;
  // The controller reads the same bytes from a fresh stream at position 0, and only after the
  // component accepted them.
  MemoryStream again(bytes);
  return controller->setComponentState(&again);
}

void releaseView(IPlugView*& view) {
  if (view == nullptr) return;
  // Detaches, unhooks the frame, drops the reference and nulls the caller's pointer. A null view
  // is left alone.
  view->removed();
  view->setFrame(nullptr);
  view->release();
  view = nullptr;
}

std::string narrow(const char16* text, size_t capacity) {
  std::string out;
  // Stops at the terminator or at capacity, whichever is first, and replaces each character of 128
  // or above with '?'.
  for (size_t i = 0; i < capacity && text[i] != 0; ++i) out.push_back(text[i] < 128 ? char(text[i]) : '?');
  return out;
}

}  // namespace gyrelle::testing
