// What each plug-in format's binding costs over the processor it wraps:
// BM_Format runs the built library of one format (VST 2, LV2 or VST 3,
// loaded as a host loads it) and a GrooveProcessor of the same settings in
// turn, block for block in the same run, stereo at 48 kHz in blocks of 512,
// in the default case (render level 2, 4 grooves) and the heavy one (render
// level 4, 10 grooves). Reports the format's real-time factor and its CPU
// time as a ratio to the processor's (`vs_processor`: 1.02 is 2 % more).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <lv2/core/lv2.h>
#include <time.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/DenormalGuard.h"
#include "engine/GrooveProcessor.h"
#include "formats/vst2/VstAbi.h"
#include "formats/vst3/abi/Vst3Abi.h"

using namespace gyrelle;

namespace {

constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 512;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Case {
  const char* name;
  float renderLevel;  // parameter values, 0..1
  float grooves;
  float lv2RenderLevel;  // the same in the LV2 ports' units
  float lv2Grooves;
};
const Case kCases[] = {{"default", 0.3f, 0.25f, 2.0f, 4.0f}, {"heavy", 0.85f, 1.0f, 4.0f, 10.0f}};
constexpr float kDry = 0.5f;  // a little dry signal, as BM_Process has

void* openOrFail(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) std::fprintf(stderr, "FormatBench: %s\n", dlerror());
  return library;
}

// One block of the format's own kind; null when the library would not load.
class FormatBlock {
 public:
  virtual ~FormatBlock() = default;
  virtual void run(float** inputs, float** outputs) = 0;
};

intptr_t vst2Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

class Vst2Block final : public FormatBlock {
 public:
  explicit Vst2Block(const Case& c) {
    void* library = openOrFail(GYRELLE_VST2_STEREO);
    auto entry = library != nullptr ? reinterpret_cast<PluginEntryProc>(dlsym(library, "VSTPluginMain")) : nullptr;
    effect = entry != nullptr ? entry(&vst2Host) : nullptr;
    if (effect == nullptr) return;
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, kRate);
    effect->dispatcher(effect, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    effect->setParameter(effect, kRenderLevel, c.renderLevel);
    effect->setParameter(effect, kNumGrooves, c.grooves);
    effect->setParameter(effect, kDryOutLvl, kDry);
  }
  ~Vst2Block() override {
    if (effect != nullptr) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  }
  bool ok() const { return effect != nullptr; }
  void run(float** inputs, float** outputs) override { effect->processReplacing(effect, inputs, outputs, kBlock); }

 private:
  AEffect* effect = nullptr;
};

class Lv2Block final : public FormatBlock {
 public:
  explicit Lv2Block(const Case& c) {
    controls[0] = c.lv2RenderLevel;
    controls[1] = c.lv2Grooves;
    controls[7] = float(20.0 * std::log10(1.2 * kDry));
    void* library = openOrFail(GYRELLE_LV2_DSP);
    auto entry = library != nullptr ? reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"))
                                    : nullptr;
    descriptor = entry != nullptr ? entry(1) : nullptr;
    const LV2_Feature* none[] = {nullptr};
    handle = descriptor != nullptr ? descriptor->instantiate(descriptor, kRate, GYRELLE_LV2_DSP, none) : nullptr;
    if (handle == nullptr) return;
    for (uint32_t port = 0; port < 11; ++port) descriptor->connect_port(handle, port, &controls[port]);
    descriptor->activate(handle);
  }
  ~Lv2Block() override {
    if (handle == nullptr) return;
    descriptor->deactivate(handle);
    descriptor->cleanup(handle);
  }
  bool ok() const { return handle != nullptr; }
  void run(float** inputs, float** outputs) override {
    descriptor->connect_port(handle, 11, inputs[0]);
    descriptor->connect_port(handle, 12, inputs[1]);
    descriptor->connect_port(handle, 13, outputs[0]);
    descriptor->connect_port(handle, 14, outputs[1]);
    descriptor->run(handle, kBlock);
  }

 private:
  const LV2_Descriptor* descriptor = nullptr;
  LV2_Handle handle = nullptr;
  float controls[11] = {2, 4, 24, 0.297f, 0, 0, 50, -90, 0, 0, 0};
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
  SettingsQueue queues[3];
  int32_t count = 3;
};

class Vst3Block final : public FormatBlock {
 public:
  explicit Vst3Block(const Case& c) {
    changes.queues[0].id = kRenderLevel;
    changes.queues[0].value = c.renderLevel;
    changes.queues[1].id = kNumGrooves;
    changes.queues[1].value = c.grooves;
    changes.queues[2].id = kDryOutLvl;
    changes.queues[2].value = kDry;
    void* library = openOrFail(GYRELLE_VST3_BINARY);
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
  ~Vst3Block() override {
    if (processor != nullptr) processor->release();
  }
  bool ok() const { return processor != nullptr; }
  void run(float** inputs, float** outputs) override {
    in.channelBuffers32 = inputs;
    out2.channelBuffers32 = outputs;
    processor->process(&data);
    changes.count = 0;  // the settings came with the first block
  }

 private:
  vst3::IAudioProcessor* processor = nullptr;
  SettingsChanges changes;
  vst3::AudioBusBuffers in{}, out2{};
  vst3::ProcessData data{};
};

// Arguments: format (0 VST 2, 1 LV2, 2 VST 3), case (0 default, 1 heavy).
void BM_Format(benchmark::State& state) {
  const Case& c = kCases[state.range(1)];
  std::unique_ptr<FormatBlock> format;
  const char* name = "";
  switch (state.range(0)) {
    case 0: {
      auto block = std::make_unique<Vst2Block>(c);
      if (block->ok()) format = std::move(block);
      name = "VST 2";
      break;
    }
    case 1: {
      auto block = std::make_unique<Lv2Block>(c);
      if (block->ok()) format = std::move(block);
      name = "LV2";
      break;
    }
    default: {
      auto block = std::make_unique<Vst3Block>(c);
      if (block->ok()) format = std::move(block);
      name = "VST 3";
      break;
    }
  }
  if (format == nullptr) {
    state.SkipWithError("the format's library did not load");
    return;
  }
  GrooveProcessor processor(2);
  processor.setSampleRate(kRate);
  processor.writeParameter(kRenderLevel, c.renderLevel);
  processor.writeParameter(kNumGrooves, c.grooves);
  processor.writeParameter(kDryOutLvl, kDry);
  std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
  for (int32_t i = 0; i < kBlock; ++i) {
    left[size_t(i)] = 0.3f * std::sin(0.031f * float(i));
    right[size_t(i)] = 0.3f * std::sin(0.047f * float(i));
  }
  float* ins[2] = {left.data(), right.data()};
  float* outs[2] = {outLeft.data(), outRight.data()};
  auto processorBlock = [&] {
    DenormalGuard flush;  // as every format's entry does
    processor.processBlock(ins, outs, kBlock);
  };
  for (int i = 0; i < 200; ++i) {  // past the first frames
    format->run(ins, outs);
    processorBlock();
  }
  double formatTime = 0.0, processorTime = 0.0;
  for (auto _ : state) {
    const double start = threadSeconds();
    format->run(ins, outs);
    const double middle = threadSeconds();
    processorBlock();
    processorTime += threadSeconds() - middle;
    formatTime += middle - start;
    benchmark::DoNotOptimize(outLeft[0]);
  }
  const double audio = double(state.iterations()) * kBlock / kRate;
  state.counters["realtime_factor"] = audio / formatTime;
  state.counters["vs_processor"] = formatTime / processorTime;
  state.SetLabel(std::string(name) + ", " + c.name + " case");
}
BENCHMARK(BM_Format)->ArgsProduct({{0, 1, 2}, {0, 1}})->MinTime(2.0);

}  // namespace
