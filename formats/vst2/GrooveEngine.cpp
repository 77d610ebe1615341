#include "formats/vst2/GrooveEngine.h"

#include <cmath>
#include <cstring>

#include "engine/ParameterTable.h"
#include "engine/ProductName.h"

namespace gyrelle {

namespace {

bool validParameter(int32_t index) { return static_cast<uint32_t>(index) < static_cast<uint32_t>(kNumParams); }

}  // namespace

GrooveEngine::GrooveEngine(audioMasterCallback callback, const ChannelBuild& build)
    : HostedEffectEx(callback, kNumPrograms, kNumParams),
      productSuffix(build.productSuffix),
      effect(build.channels, common::EffectCore::Bypass::None) {
  selectProgram(0);
  effect.setSampleRate(currentSampleRate());

  assignInputCount(effect.channelCount());
  assignOutputCount(2);
  declareReplacing(true);
  assignUniqueId(build.uniqueId);
  declareMonoCapable(true);
  declareNoTail(true);
  assignInitialDelay(kLatencyFrames);
}

GrooveEngine::~GrooveEngine() = default;

// --- Parameters and programs ---

void GrooveEngine::writeParameter(int32_t index, float value) {
  if (validParameter(index) && !std::isnan(value)) {
    programs.setValue(programIndex.load(std::memory_order_relaxed), index, clampParameter(value));
  }
  // The timeline's parameters are not this face's: any index beyond the
  // nine writes nothing (but still lets waiting structural changes apply).
  effect.processor().writeParameter(validParameter(index) ? index : -1, value);
}

float GrooveEngine::readParameter(int32_t index) {
  return validParameter(index) ? effect.processor().readParameter(index) : 0.0f;
}

void GrooveEngine::selectProgram(int32_t program) {
  if (!ProgramBank::validProgram(program)) return;
  programIndex.store(program, std::memory_order_relaxed);
  for (int32_t k = 0; k < kNumParams; ++k) writeParameter(k, programs.value(program, k));
}

void GrooveEngine::renameProgram(const char* text) {
  programs.rename(programIndex.load(std::memory_order_relaxed), text);
}

void GrooveEngine::copyProgramName(char* text) {
  programs.copyName(programIndex.load(std::memory_order_relaxed), text);
}

void GrooveEngine::copyParameterUnit(int32_t index, char* text) {
  if (validParameter(index)) std::strcpy(text, parameterInfo(index)->label);
}

void GrooveEngine::copyParameterText(int32_t index, char* text) {
  if (validParameter(index)) parameterValueText(index, effect.processor().readParameter(index), text);
}

void GrooveEngine::copyParameterName(int32_t index, char* text) {
  if (validParameter(index)) std::strcpy(text, parameterInfo(index)->name);
}

bool GrooveEngine::copyEffectName(char* text) {
  std::strcpy(text, kEffectName);
  return true;
}

bool GrooveEngine::copyVendorText(char* text) {
  std::strcpy(text, kVendorName);
  return true;
}

bool GrooveEngine::copyProductText(char* text) {
  copyEffectName(text);
  std::strcat(text, productSuffix);
  return true;
}

// --- Rate, block size and the stream ---

void GrooveEngine::changeSampleRate(float rate) {
  HostedEffectEx::changeSampleRate(rate);
  effect.setSampleRate(currentSampleRate());
}

void GrooveEngine::changeBlockSizeAndRate(int32_t frames, float rate) {
  HostedEffectEx::changeBlockSizeAndRate(frames, rate);
  effect.setSampleRate(currentSampleRate());
}

// Blocks of any length run as they come: nothing is reallocated while the
// audio thread might use it.
void GrooveEngine::changeBlockSize(int32_t frames) { blockLength.store(frames, std::memory_order_relaxed); }

void GrooveEngine::onSuspend() { effect.reset(); }

// --- Block processing ---

// Both entries read every input sample of a stretch before writing its
// outputs, so a host may pass the same buffers as inputs and outputs.
void GrooveEngine::processAccumulate(float** inputs, float** outputs, int32_t frames) {
  effect.process(inputs, outputs, frames);
}

void GrooveEngine::processReplace(float** inputs, float** outputs, int32_t frames) {
  effect.process(inputs, outputs, frames);
}

}  // namespace gyrelle
