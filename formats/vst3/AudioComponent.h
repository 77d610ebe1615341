// The audio side of the instance: buses and their arrangements, activation,
// the block with its parameter queues, latency and tail, and the component
// state. An effect core per channel layout (mono in and stereo out, or
// stereo in and out), the mono one made when a host first asks for that
// arrangement; each lives as long as the instance, and the arrangement picks
// which one processes, so the audio thread never meets a core that is being
// built or freed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "formats/common/EffectCore.h"
#include "formats/vst3/abi/Vst3Processing.h"

namespace gyrelle::vst3 {

class PluginInstance;

class AudioComponent : public IComponent, public IAudioProcessor {
 public:
  static constexpr int32_t kMaxPresets = 64;

  explicit AudioComponent(PluginInstance& owner);
  ~AudioComponent();
  AudioComponent(const AudioComponent&) = delete;
  AudioComponent& operator=(const AudioComponent&) = delete;

  // FUnknown and IPluginBase: the instance's own (any thread / UI thread).
  tresult GYRELLE_VST3_CALL queryInterface(const char8* iid, void** obj) override;
  uint32_t GYRELLE_VST3_CALL addRef() override;
  uint32_t GYRELLE_VST3_CALL release() override;
  tresult GYRELLE_VST3_CALL initialize(FUnknown* context) override;
  tresult GYRELLE_VST3_CALL terminate() override;

  // IComponent, UI thread.
  tresult GYRELLE_VST3_CALL getControllerClassId(char8* classId) override;
  tresult GYRELLE_VST3_CALL setIoMode(int32_t mode) override;
  int32_t GYRELLE_VST3_CALL getBusCount(int32_t type, int32_t dir) override;
  tresult GYRELLE_VST3_CALL getBusInfo(int32_t type, int32_t dir, int32_t index, BusInfo* bus) override;
  tresult GYRELLE_VST3_CALL getRoutingInfo(RoutingInfo* inInfo, RoutingInfo* outInfo) override;
  tresult GYRELLE_VST3_CALL activateBus(int32_t type, int32_t dir, int32_t index, TBool state) override;
  tresult GYRELLE_VST3_CALL setActive(TBool state) override;
  // UI thread (offline rendering: the processing thread), while processing too.
  tresult GYRELLE_VST3_CALL setState(IBStream* state) override;
  tresult GYRELLE_VST3_CALL getState(IBStream* state) override;

  // IAudioProcessor, UI thread unless said otherwise.
  tresult GYRELLE_VST3_CALL setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                                               SpeakerArrangement* outputs, int32_t numOuts) override;
  tresult GYRELLE_VST3_CALL getBusArrangement(int32_t dir, int32_t index, SpeakerArrangement* arr) override;
  tresult GYRELLE_VST3_CALL canProcessSampleSize(int32_t symbolicSampleSize) override;
  // Any thread, active or not.
  uint32_t GYRELLE_VST3_CALL getLatencySamples() override;
  tresult GYRELLE_VST3_CALL setupProcessing(ProcessSetup* setup) override;
  // UI or audio thread.
  tresult GYRELLE_VST3_CALL setProcessing(TBool state) override;
  // Audio thread.
  tresult GYRELLE_VST3_CALL process(ProcessData* data) override;
  uint32_t GYRELLE_VST3_CALL getTailSamples() override;

  // UI thread (terminate): the instance stops processing.
  void stop();
  // Any thread: the core of the current arrangement (the groove display reads it).
  const common::EffectCore& currentCore() const { return *current_.load(std::memory_order_acquire); }
  int32_t inputChannels() const { return currentCore().processor().channelCount(); }

 private:
  common::EffectCore& core() { return *current_.load(std::memory_order_acquire); }
  // UI thread, inactive: the core for `channels` takes over the other's values.
  void useLayout(int32_t channels);
  // Audio thread: the block's queues into the change list.
  void collectChanges(IParameterChanges* queues, int32_t frames, common::ParameterChangeList& changes);
  void addChange(ParamID id, int32_t offset, double value, common::ParameterChangeList& changes);

  PluginInstance& owner_;
  std::unique_ptr<common::EffectCore> mono_;
  std::unique_ptr<common::EffectCore> stereo_;
  std::atomic<common::EffectCore*> current_;
  // The factory presets' values, worked out once: a program change in a
  // block only copies them.
  float presets_[kMaxPresets][kNumParams] = {};
  int32_t presetsKnown_ = 0;
};

}  // namespace gyrelle::vst3
