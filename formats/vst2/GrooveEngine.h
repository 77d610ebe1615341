// The effect as a VST 2 instance: owns the effect every format wraps and
// forwards the host's parameter writes, blocks, rate and suspend to it;
// adds the programs and their names, and the effect's texts.
#pragma once

#include <cstdint>

#include "formats/vst2/ChannelBuild.h"
#include "formats/common/EffectCore.h"
#include "formats/vst2/ProgramBank.h"
#include "formats/vst2/HostedEffectEx.h"

namespace gyrelle {

class GrooveEngine : public HostedEffectEx {
 public:
  static constexpr int32_t kMaxChannels = GrooveProcessor::kMaxChannels;

  // Host thread that loads the instance.
  GrooveEngine(audioMasterCallback callback, const ChannelBuild& build);
  ~GrooveEngine() override;

  // Any host thread, the audio thread included: clamps into 0..1, ignores NaN.
  void writeParameter(int32_t index, float value) override;
  // Any thread.
  float readParameter(int32_t index) override;
  // Audio thread.
  void processAccumulate(float** inputs, float** outputs, int32_t frames) override;
  void processReplace(float** inputs, float** outputs, int32_t frames) override;
  // Dispatcher threads.
  void selectProgram(int32_t program) override;
  void renameProgram(const char* text) override;
  void copyProgramName(char* text) override;
  void copyParameterUnit(int32_t index, char* text) override;
  void copyParameterText(int32_t index, char* text) override;
  void copyParameterName(int32_t index, char* text) override;
  void changeSampleRate(float rate) override;
  void changeBlockSize(int32_t frames) override;
  void changeBlockSizeAndRate(int32_t frames, float rate) override;
  void onSuspend() override;
  bool copyEffectName(char* text) override;
  bool copyVendorText(char* text) override;
  bool copyProductText(char* text) override;

  // Any thread (the panel's groove display): the live groove state.
  int32_t currentGrooveCount() const { return processor().currentGrooveCount(); }
  int32_t currentOverlap() const { return processor().currentOverlap(); }
  float currentGroovePhase() const { return processor().currentGroovePhase(); }
  // Any thread.
  float engineSampleRate() const { return processor().sampleRate(); }

 private:
  GrooveProcessor& processor() { return effect.processor(); }
  const GrooveProcessor& processor() const { return effect.processor(); }

  const char* const productSuffix;
  ProgramBank programs;
  // VST 2 has no bypass of its own: the spare opcode stays unanswered.
  common::EffectCore effect;
};

}  // namespace gyrelle
