// A VST 3 host of our own for the tests: loads the built bundle's binary as
// hosts do (dlopen or LoadLibrary, the module entry, GetPluginFactory) and
// drives an instance only through the interfaces it hands out, in the call
// order hosts use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Vst3HostObjects.h"

namespace gyrelle::testing {

// The binary inside the built bundle.
std::string vst3BinaryPath();

// The class of the effect in the module's factory.
extern const Uid kEffectClass;

class Vst3Module {
 public:
  // The built bundle's binary, or another path.
  explicit Vst3Module(const std::string& path = vst3BinaryPath());
  ~Vst3Module();
  Vst3Module(const Vst3Module&) = delete;
  Vst3Module& operator=(const Vst3Module&) = delete;

  bool valid() const { return factory != nullptr; }
  void* library = nullptr;
  IPluginFactory* factory = nullptr;
  std::string error;
};

// One block as a host hands it over: an input bus of `inputChannels` and a
// stereo output bus of 32-bit samples, in real-time mode, with `changes`.
struct Vst3Block {
  Vst3Block(int32_t inputChannels, float** inputs, float** outputs, int32_t frames, IParameterChanges* changes);
  Vst3Block(const Vst3Block&) = delete;
  Vst3Block& operator=(const Vst3Block&) = delete;
  AudioBusBuffers in{}, out{};
  ProcessData data{};
};

// A parameter change at an absolute sample position of a run.
struct Automation {
  int64_t position;
  ParamID id;
  double value;
};

// One instance, set up as a host does: created through the factory as
// IComponent, both sides initialized, the handler given, the arrangement
// (mono or stereo input, stereo output) and the processing set up, active
// and processing.
class Vst3Effect {
 public:
  explicit Vst3Effect(Vst3Module& module, int32_t inputChannels = 2, double sampleRate = 44100.0,
                      int32_t maxBlock = 4096);
  ~Vst3Effect();
  Vst3Effect(const Vst3Effect&) = delete;
  Vst3Effect& operator=(const Vst3Effect&) = delete;

  bool valid() const { return component != nullptr && processor != nullptr && controller != nullptr; }
  int32_t inputs() const { return inputChannels_; }

  void activate();
  void deactivate();
  // One block of 32-bit float channels (null pointers allowed), with
  // `changes` and the host's transport `context` (none when null).
  tresult processBlock(float** inputs, float** outputs, int32_t frames, IParameterChanges* changes = nullptr,
                       const ProcessContext* context = nullptr);
  // Runs `input` (one vector per input channel) in blocks of `block`,
  // applying `automation` at its sample positions; answers both outputs.
  std::vector<std::vector<float>> run(const std::vector<std::vector<float>>& input, int32_t block,
                                      const std::vector<Automation>& automation = {}, bool inPlace = false);

  std::vector<uint8_t> state();
  tresult restore(const std::vector<uint8_t>& bytes);

  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  IEditController* controller = nullptr;
  ComponentHandler handler;

 private:
  int32_t inputChannels_;
  int64_t played_ = 0;  // samples run so far
  bool active_ = false;
};

// The interface `iid` of `object`, or null.
template <typename Interface>
Interface* query(FUnknown* object) {
  void* found = nullptr;
  if (object == nullptr || object->queryInterface(Interface::kIid.bytes, &found) != kResultOk) return nullptr;
  return static_cast<Interface*>(found);
}

// Closes `view` as hosts do (removed, its frame taken away, released) and
// forgets it; nothing when it is null.
void releaseView(IPlugView*& view);

// UTF-16 to UTF-8 for messages and comparisons.
std::string narrow(const char16* text, size_t capacity = 128);

}  // namespace gyrelle::testing
