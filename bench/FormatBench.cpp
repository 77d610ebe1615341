// BM_FormatCost: what each format's binding costs over the processor it
// drives. Each iteration runs 512 samples through GrooveProcessor alone and
// then through one built plug-in file, loaded as its hosts load it (the
// VST 2 library's entry, the LV2 bundle's descriptor, Gyrelle.clap's
// clap_entry, the VST 3 module's factory), both stereo, same settings, in
// 512-sample blocks; the two are timed in turn, so a busy machine slows both
// alike. Arguments: format (0 VST 2, 1 LV2, 2 CLAP, 3 VST 3), case (0 the
// defaults, 1 render level 4 with 10 grooves). Counters: the format's real-time factor and `vs_processor`, its
// time over the processor's (1.0 is free).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <lv2/core/lv2.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/StereoBlock.h"
#include "bench/ThreadClock.h"
#include "engine/DenormalGuard.h"
#include "engine/GrooveProcessor.h"
#include "formats/clap/ClapAbi.h"
#include "formats/vst2/VstAbi.h"
#include "formats/vst3/abi/Vst3Abi.h"
#include "tests/support/QuietHost.h"

namespace {

using namespace gyrelle;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
// Processor values of each case: render level and groove count.
constexpr float kCases[2][2] = {{0.3f, 0.25f}, {0.85f, 1.0f}};
const char* const kFormats[4] = {"VST 2", "LV2", "CLAP", "VST 3"};

void* load(const std::string& path, const char* symbol) {
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  return library != nullptr ? dlsym(library, symbol) : nullptr;
}

// One stereo instance of a format, at 48 kHz in 512-sample blocks.
class FormatInstance {
 public:
  virtual ~FormatInstance() = default;
  virtual void run(float** inputs, float** outputs) = 0;
};

class VstInstance : public FormatInstance {
 public:
  VstInstance(const float (&settings)[2]) {
    auto entry = reinterpret_cast<PluginEntryProc>(load(GYRELLE_PLUGIN_DIR "/gyrelle-stereo.so", "VSTPluginMain"));
    effect = entry != nullptr ? entry(&quietHost) : nullptr;
    if (effect == nullptr) return;
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, float(kRate));
    effect->dispatcher(effect, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    effect->setParameter(effect, kRenderLevel, settings[0]);
    effect->setParameter(effect, kNumGrooves, settings[1]);
  }
  ~VstInstance() override {
    if (effect != nullptr) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  }
  void run(float** inputs, float** outputs) override { effect->processReplacing(effect, inputs, outputs, kBlock); }
  AEffect* effect = nullptr;
};

class Lv2Instance : public FormatInstance {
 public:
  Lv2Instance(const float (&settings)[2]) {
    auto entry = reinterpret_cast<LV2_Descriptor_Function>(load(GYRELLE_LV2_BUNDLE "/gyrelle-dsp.so", "lv2_descriptor"));
    descriptor = entry != nullptr ? entry(1) : nullptr;
    const LV2_Feature* none[] = {nullptr};
    handle = descriptor != nullptr ? descriptor->instantiate(descriptor, kRate, GYRELLE_LV2_BUNDLE, none) : nullptr;
    if (handle == nullptr) return;
    // The ports in the panel's units: render level 2 or 4, 4 or 10 grooves.
    controls[0] = settings[0] < 0.5f ? 2.0f : 4.0f;
    controls[1] = settings[1] < 0.5f ? 4.0f : 10.0f;
    for (uint32_t k = 0; k < 11; ++k) descriptor->connect_port(handle, k, &controls[k]);
    descriptor->activate(handle);
  }
  ~Lv2Instance() override {
    if (handle == nullptr) return;
    descriptor->deactivate(handle);
    descriptor->cleanup(handle);
  }
  void run(float** inputs, float** outputs) override {
    for (uint32_t k = 0; k < 2; ++k) descriptor->connect_port(handle, 11 + k, inputs[k]);
    for (uint32_t k = 0; k < 2; ++k) descriptor->connect_port(handle, 13 + k, outputs[k]);
    descriptor->run(handle, kBlock);
  }
  const LV2_Descriptor* descriptor = nullptr;
  LV2_Handle handle = nullptr;
  float controls[11] = {2, 4, 24, 0.297f, 0, 0, 50, -90, 0, 0, 0};
};

class ClapFileInstance : public FormatInstance {
 public:
  ClapFileInstance(const float (&settings)[2]) {
    using namespace gyrelle::clap;
    const auto* entry = static_cast<const ClapPluginEntry*>(load(GYRELLE_CLAP_FILE, "clap_entry"));
    if (entry == nullptr || !entry->init(GYRELLE_CLAP_FILE)) return;
    const auto* factory = static_cast<const ClapPluginFactory*>(entry->getFactory(kPluginFactoryId));
    host = ClapHost{kClapVersion, nullptr, "bench", "", "", "1", [](const ClapHost*, const char*) -> const void* {
                      return nullptr;
                    },
                    [](const ClapHost*) {}, [](const ClapHost*) {}, [](const ClapHost*) {}};
    plugin = factory->createPlugin(factory, &host, "com.quillfen.gyrelle.stereo");
    if (plugin == nullptr || !plugin->init(plugin)) return;
    // The CLAP values of the settings, through the plug-in's own flush.
    const auto* params = static_cast<const ClapPluginParams*>(plugin->getExtension(plugin, kExtParams));
    for (int32_t k = 0; k < 2; ++k) {
      ClapParamInfo info{};
      params->getInfo(plugin, uint32_t(k), &info);
      double value = info.minValue + double(settings[k]) * (info.maxValue - info.minValue);
      if (k == 0) value = settings[0] < 0.5f ? info.minValue + (info.maxValue - info.minValue) / 3.0 : info.maxValue;
      event = ClapEventParamValue{};
      event.header = ClapEventHeader{uint32_t(sizeof event), 0, 0, kEventParamValue, 0};
      event.paramId = info.id;
      event.noteId = -1;
      event.value = value;
      pending = true;
      const ClapInputEvents one{this, [](const ClapInputEvents* l) -> uint32_t {
                                  return static_cast<ClapFileInstance*>(l->ctx)->pending ? 1 : 0;
                                },
                                [](const ClapInputEvents* l, uint32_t) -> const ClapEventHeader* {
                                  return &static_cast<ClapFileInstance*>(l->ctx)->event.header;
                                }};
      params->flush(plugin, &one, nullptr);
    }
    pending = false;
    plugin->activate(plugin, kRate, 1, kBlock);
    plugin->startProcessing(plugin);
    noEvents = ClapInputEvents{nullptr, [](const ClapInputEvents*) -> uint32_t { return 0; },
                               [](const ClapInputEvents*, uint32_t) -> const ClapEventHeader* { return nullptr; }};
    noOutput = ClapOutputEvents{nullptr, [](const ClapOutputEvents*, const ClapEventHeader*) { return false; }};
  }
  ~ClapFileInstance() override {
    if (plugin == nullptr) return;
    plugin->stopProcessing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
  }
  void run(float** inputs, float** outputs) override {
    using namespace gyrelle::clap;
    ClapAudioBuffer in{inputs, nullptr, 2, 0, 0}, out{outputs, nullptr, 2, 0, 0};
    const ClapProcess data{-1, uint32_t(kBlock), nullptr, &in, &out, 1, 1, &noEvents, &noOutput};
    plugin->process(plugin, &data);
  }
  gyrelle::clap::ClapHost host{};
  const gyrelle::clap::ClapPlugin* plugin = nullptr;
  gyrelle::clap::ClapEventParamValue event{};
  bool pending = false;
  gyrelle::clap::ClapInputEvents noEvents{};
  gyrelle::clap::ClapOutputEvents noOutput{};
};

// The host side of a VST 3 block: a queue with the settings in the first block.
class SettingsQueue final : public vst3::IParamValueQueue {
 public:
  vst3::tresult GYRELLE_VST3_CALL queryInterface(const vst3::char8*, void**) override { return vst3::kNoInterface; }
  uint32_t GYRELLE_VST3_CALL addRef() override { return 1; }
  uint32_t GYRELLE_VST3_CALL release() override { return 1; }
  vst3::ParamID GYRELLE_VST3_CALL getParameterId() override { return id; }
  int32_t GYRELLE_VST3_CALL getPointCount() override { return 1; }
  vst3::tresult GYRELLE_VST3_CALL getPoint(int32_t, int32_t* offset, vst3::ParamValue* v) override {
    *offset = 0;
    *v = value;
    return vst3::kResultOk;
  }
  vst3::tresult GYRELLE_VST3_CALL addPoint(int32_t, vst3::ParamValue, int32_t*) override { return vst3::kResultFalse; }
  vst3::ParamID id = 0;
  double value = 0.0;
};

class SettingsChanges final : public vst3::IParameterChanges {
 public:
  vst3::tresult GYRELLE_VST3_CALL queryInterface(const vst3::char8*, void**) override { return vst3::kNoInterface; }
  uint32_t GYRELLE_VST3_CALL addRef() override { return 1; }
  uint32_t GYRELLE_VST3_CALL release() override { return 1; }
  int32_t GYRELLE_VST3_CALL getParameterCount() override { return count; }
  vst3::IParamValueQueue* GYRELLE_VST3_CALL getParameterData(int32_t i) override { return &queues[i]; }
  vst3::IParamValueQueue* GYRELLE_VST3_CALL addParameterData(const vst3::ParamID*, int32_t*) override {
    return nullptr;
  }
  SettingsQueue queues[2];
  int32_t count = 2;
};

class Vst3Instance final : public FormatInstance {
 public:
  explicit Vst3Instance(const float (&settings)[2]) {
    changes.queues[0].id = kRenderLevel;
    changes.queues[0].value = settings[0];
    changes.queues[1].id = kNumGrooves;
    changes.queues[1].value = settings[1];
    void* library = dlopen(GYRELLE_VST3_BINARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    using Entry = bool (*)(void*);
    using GetFactory = vst3::IPluginFactory* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(library, "ModuleEntry"));
    auto getFactory = reinterpret_cast<GetFactory>(dlsym(library, "GetPluginFactory"));
    if (entry == nullptr || getFactory == nullptr || !entry(library)) return;
    vst3::IPluginFactory* factory = getFactory();
    vst3::PClassInfo info{};
    void* object = nullptr;
    if (factory->getClassInfo(0, &info) != vst3::kResultOk ||
        factory->createInstance(info.cid.bytes, vst3::IAudioProcessor::kIid.bytes, &object) != vst3::kResultOk) {
      return;
    }
    processor = static_cast<vst3::IAudioProcessor*>(object);
    void* component = nullptr;
    processor->queryInterface(vst3::IComponent::kIid.bytes, &component);
    auto* c3 = static_cast<vst3::IComponent*>(component);
    c3->initialize(nullptr);
    vst3::SpeakerArrangement stereo = vst3::kSpeakerStereo, out = vst3::kSpeakerStereo;
    processor->setBusArrangements(&stereo, 1, &out, 1);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kBlock, kRate};
    processor->setupProcessing(&setup);
    c3->setActive(1);
    processor->setProcessing(1);
    c3->release();
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = kBlock;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out2;
    in.numChannels = out2.numChannels = 2;
    data.inputParameterChanges = &changes;
  }
  ~Vst3Instance() override {
    if (processor != nullptr) processor->release();
  }
  bool ok() const { return processor != nullptr; }
  void run(float** inputs, float** outputs) override {
    in.channelBuffers32 = inputs;
    out2.channelBuffers32 = outputs;
    processor->process(&data);
    changes.count = 0;  // the settings came with the first block
  }

  vst3::IAudioProcessor* processor = nullptr;
  SettingsChanges changes;
  vst3::AudioBusBuffers in{}, out2{};
  vst3::ProcessData data{};
};

std::unique_ptr<FormatInstance> makeFormat(int format, const float (&settings)[2]) {
  switch (format) {
    case 0: {
      auto vst = std::make_unique<VstInstance>(settings);
      return vst->effect != nullptr ? std::move(vst) : nullptr;
    }
    case 1: {
      auto lv2 = std::make_unique<Lv2Instance>(settings);
      return lv2->handle != nullptr ? std::move(lv2) : nullptr;
    }
    case 2: {
      auto clap = std::make_unique<ClapFileInstance>(settings);
      return clap->plugin != nullptr ? std::move(clap) : nullptr;
    }
    default: {
      auto vst3 = std::make_unique<Vst3Instance>(settings);
      return vst3->ok() ? std::move(vst3) : nullptr;
    }
  }
}

void BM_FormatCost(benchmark::State& state) {
  const int format = int(state.range(0));
  const float(&settings)[2] = kCases[state.range(1)];
  std::unique_ptr<FormatInstance> instance = makeFormat(format, settings);
  if (instance == nullptr) {
    state.SkipWithError("the plug-in file did not load");
    return;
  }
  GrooveProcessor processor(2);
  processor.setSampleRate(float(kRate));
  processor.writeParameter(kRenderLevel, settings[0]);
  processor.writeParameter(kNumGrooves, settings[1]);
  StereoBlock block(kBlock);
  float** ins = block.ins;
  float** outs = block.outs;
  auto alone = [&] {
    DenormalGuard flush;
    processor.processStaged(ins, outs, kBlock);
  };
  for (int i = 0; i < 200; ++i) {  // past the first frames
    alone();
    instance->run(ins, outs);
  }
  double processorTime = 0.0, formatTime = 0.0;
  for (auto _ : state) {
    const double start = threadSeconds();
    alone();
    const double middle = threadSeconds();
    instance->run(ins, outs);
    formatTime += threadSeconds() - middle;
    processorTime += middle - start;
    benchmark::DoNotOptimize(block.buffers[2][0]);
  }
  const double audio = double(state.iterations()) * kBlock / kRate;
  state.counters["realtime_factor"] = audio / formatTime;
  state.counters["vs_processor"] = formatTime / processorTime;
  state.SetLabel(std::string(kFormats[format]) + ", stereo, " + (state.range(1) == 0 ? "defaults" : "level 4, 10 grooves"));
}
BENCHMARK(BM_FormatCost)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->MinTime(2.0);

}  // namespace
