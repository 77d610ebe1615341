/*
 * Extends the base effect with the later host opcodes and the remaining host calls. dispatch
 * unpacks the host's four arguments for each opcode it lists, answers 0 for a null text or
 * structure pointer before any override runs, turns bool answers into 1 or 0, and passes every
 * other opcode to HostedEffect::dispatch. The overridable answers below it return fixed defaults,
 * so a subclass overrides only what it supports. Each host service forwards one audioMaster opcode
 * through callHost, which answers 0 without a host callback, so the service then gives 0, false or
 * null.
 */
#include "formats/vst2/HostedEffectEx.h"

namespace gyrelle {

// Adds no state of its own; both counts go straight to the base constructor.
HostedEffectEx::HostedEffectEx(audioMasterCallback callback, int32_t programs, int32_t parameters)
    : HostedEffect(callback, programs, parameters) {}

// value is narrowed once to 32 bits as count. Depending on the opcode it is a program category, a
// frame count, a file or task count, or a y position, while index is a pin, an x position or the
// offline start flag. For example, effSetViewPosition with index 40 and value 120 calls
// moveView(40, 120).
intptr_t HostedEffectEx::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  char* text = static_cast<char*>(ptr);
  const int32_t count = static_cast<int32_t>(value);
  switch (opcode) {
    case effProcessEvents:
      // A null event list answers 0 without calling receiveEvents; otherwise the count it returns
      // is the answer.
      return ptr != nullptr ? receiveEvents(ptr) : 0;
    case effCanBeAutomated:
      return parameterAutomatable(index) ? 1 : 0;
    case effString2Parameter:
      return text != nullptr && parseParameterText(index, text) ? 1 : 0;
    case effGetNumProgramCategories:
      return programCategoryCount();
    case effGetProgramNameIndexed:
      // The host's value is the category and index the program within it, so the call becomes
      // indexedProgramName(category, index, text).
      return text != nullptr && indexedProgramName(count, index, text) ? 1 : 0;
    case effCopyProgram:
      return duplicateProgram(index) ? 1 : 0;
    case effConnectInput:
      // Connection changes are always acknowledged with 1, whatever the override does.
      onInputConnected(index, value != 0);
      return 1;
    case effConnectOutput:
      onOutputConnected(index, value != 0);
      return 1;
    case effGetInputProperties:
      return ptr != nullptr && inputPinProperties(index, ptr) ? 1 : 0;
    case effGetOutputProperties:
      return ptr != nullptr && outputPinProperties(index, ptr) ? 1 : 0;
    case effGetPlugCategory:
      return effectCategory();
    case effGetCurrentPosition:
      return asyncPosition();
    case effGetDestinationBuffer:
      // The destination pointer travels back to the host as an integer, so the default null
      // answers 0.
      return reinterpret_cast<intptr_t>(asyncDestination());
    case effOfflineNotify:
      // index carries the start flag: any nonzero index means start.
      return onOfflineNotify(ptr, count, index != 0) ? 1 : 0;
    case effOfflinePrepare:
      return onOfflinePrepare(ptr, count) ? 1 : 0;
    case effOfflineRun:
      return onOfflineRun(ptr, count) ? 1 : 0;
    case effProcessVarIo:
      return ptr != nullptr && processVariableBlock(ptr) ? 1 : 0;
    case effSetSpeakerArrangement:
      // The input arrangement arrives in value and is turned back into a pointer, while the output
      // arrives in ptr; neither is checked for null here.
      return acceptSpeakerArrangement(reinterpret_cast<void*>(value), ptr) ? 1 : 0;
    case effSetBlockSizeAndSampleRate:
      // Frames come from value and the rate from opt, and the answer is always 1.
      changeBlockSizeAndRate(count, opt);
      return 1;
    case effSetBypass:
      return applyBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
      return text != nullptr && copyEffectName(text) ? 1 : 0;
    case effGetErrorText:
      return text != nullptr && copyErrorText(text) ? 1 : 0;
    case effGetVendorString:
      return text != nullptr && copyVendorText(text) ? 1 : 0;
    case effGetProductString:
      return text != nullptr && copyProductText(text) ? 1 : 0;
    case effGetVendorVersion:
      return vendorVersion();
    case effVendorSpecific:
      // All four host arguments are handed over unchanged, and the override's answer goes back as
      // is.
      return vendorCall(index, value, ptr, opt);
    case effCanDo:
      // A null query answers 0, the same as the default "neither" answer.
      return text != nullptr ? capability(text) : 0;
    case effGetTailSize:
      return tailSize();
    case effIdle:
      return backgroundIdle();
    case effGetIcon:
      return reinterpret_cast<intptr_t>(icon());
    case effSetViewPosition:
      return moveView(index, count) ? 1 : 0;
    case effGetParameterProperties:
      return ptr != nullptr && parameterProperties(index, ptr) ? 1 : 0;
    case effKeysRequired:
      // The answer is inverted: an effect that needs keys answers 0, and one that does not answers
      // 1.
      return needsKeys() ? 0 : 1;
    case effGetVstVersion:
      return interfaceVersion();
    default:
      // Opcodes not listed here, including the ones the base handles, go to
      // HostedEffect::dispatch.
      return HostedEffect::dispatch(opcode, index, value, ptr, opt);
  }
}

int32_t HostedEffectEx::receiveEvents(void*) { return 0; }
bool HostedEffectEx::parameterAutomatable(int32_t) { return true; }
bool HostedEffectEx::parseParameterText(int32_t, char*) { return false; }
float HostedEffectEx::channelParameter(int32_t, int32_t) { return 0.0f; }
int32_t HostedEffectEx::programCategoryCount() { return 1; }
bool HostedEffectEx::indexedProgramName(int32_t, int32_t, char*) { return false; }
bool HostedEffectEx::duplicateProgram(int32_t) { return false; }
void HostedEffectEx::onInputConnected(int32_t, bool) {}
void HostedEffectEx::onOutputConnected(int32_t, bool) {}
bool HostedEffectEx::inputPinProperties(int32_t, void*) { return false; }
bool HostedEffectEx::outputPinProperties(int32_t, void*) { return false; }
// Answers 2 when the instrument flag set through declareInstrument is on and 0 otherwise, so the
// category follows that construction-time declaration.
int32_t HostedEffectEx::effectCategory() { return (instanceRecord.flags & effFlagsIsSynth) != 0 ? 2 : 0; }
int32_t HostedEffectEx::asyncPosition() { return 0; }
float* HostedEffectEx::asyncDestination() { return nullptr; }
bool HostedEffectEx::onOfflineNotify(void*, int32_t, bool) { return false; }
bool HostedEffectEx::onOfflinePrepare(void*, int32_t) { return false; }
bool HostedEffectEx::onOfflineRun(void*, int32_t) { return false; }
int32_t HostedEffectEx::offlinePassCount() { return 0; }
int32_t HostedEffectEx::offlineMetaPassCount() { return 0; }
bool HostedEffectEx::processVariableBlock(void*) { return false; }
bool HostedEffectEx::acceptSpeakerArrangement(void*, void*) { return false; }

// Stores both values directly: the effect's block-size reaction is not run.
void HostedEffectEx::changeBlockSizeAndRate(int32_t frames, float rate) {
  // Two separate relaxed stores, so a reader may briefly see the new block size with the old rate.
  blockLength.store(frames, std::memory_order_relaxed);
  sampleRateHz.store(rate, std::memory_order_relaxed);
}

bool HostedEffectEx::applyBypass(bool) { return false; }
bool HostedEffectEx::copyEffectName(char*) { return false; }
bool HostedEffectEx::copyErrorText(char*) { return false; }
bool HostedEffectEx::copyVendorText(char*) { return false; }
bool HostedEffectEx::copyProductText(char*) { return false; }
int32_t HostedEffectEx::vendorVersion() { return 0; }
intptr_t HostedEffectEx::vendorCall(int32_t, intptr_t, void*, float) { return 0; }
// The effect neither claims nor denies any capability.
int32_t HostedEffectEx::capability(const char*) { return 0; }
void* HostedEffectEx::icon() { return nullptr; }
bool HostedEffectEx::moveView(int32_t, int32_t) { return false; }
int32_t HostedEffectEx::tailSize() { return 0; }
int32_t HostedEffectEx::backgroundIdle() { return 0; }
bool HostedEffectEx::parameterProperties(int32_t, void*) { return false; }
bool HostedEffectEx::needsKeys() { return false; }
int32_t HostedEffectEx::interfaceVersion() { return 2; }

// --- Host services ---

void HostedEffectEx::hostWantEvents(intptr_t filter) { callHost(audioMasterWantMidi, 0, filter); }
// The host's answer is an address reinterpreted as a pointer; it is null without a host callback.
void* HostedEffectEx::hostTimeInfo(intptr_t filter) {
  return reinterpret_cast<void*>(callHost(audioMasterGetTime, 0, filter));
}
intptr_t HostedEffectEx::hostTempoAt(intptr_t position) { return callHost(audioMasterTempoAt, 0, position); }
intptr_t HostedEffectEx::hostAutomatableCount() { return callHost(audioMasterGetNumAutomatableParameters); }
intptr_t HostedEffectEx::hostParameterQuantization() { return callHost(audioMasterGetParameterQuantization); }
// True for any nonzero host answer and false when there is no host callback.
bool HostedEffectEx::hostIoChanged() { return hostBoolean(audioMasterIOChanged); }
bool HostedEffectEx::hostNeedIdle() { return hostBoolean(audioMasterNeedIdle); }
// Uses the same opcode as the base's version, so callers of either type get the same request.
bool HostedEffectEx::hostSizeWindow(int32_t width, int32_t height) {
  return hostBoolean(audioMasterSizeWindow, width, height);
}
// The host's answer is not used: the rate it last set through the dispatcher is.
float HostedEffectEx::hostSampleRate() {
  callHost(audioMasterGetSampleRate);
  return currentSampleRate();
}
int32_t HostedEffectEx::hostBlockSize() {
  // As with the sample rate, the host is still called but its answer is dropped, and the block
  // size the dispatcher last stored is returned.
  callHost(audioMasterGetBlockSize);
  return currentBlockSize();
}
intptr_t HostedEffectEx::hostInputLatency() { return callHost(audioMasterGetInputLatency); }
intptr_t HostedEffectEx::hostOutputLatency() { return callHost(audioMasterGetOutputLatency); }
AEffect* HostedEffectEx::hostPreviousEffect(int32_t) {
  return reinterpret_cast<AEffect*>(callHost(audioMasterGetPreviousPlug));
}
AEffect* HostedEffectEx::hostNextEffect(int32_t) {
  return reinterpret_cast<AEffect*>(callHost(audioMasterGetNextPlug));
}
intptr_t HostedEffectEx::hostProcessMode() { return callHost(audioMasterWillReplaceOrAccumulate); }
intptr_t HostedEffectEx::hostProcessLevel() { return callHost(audioMasterGetCurrentProcessLevel); }
intptr_t HostedEffectEx::hostAutomationState() { return callHost(audioMasterGetAutomationState); }
bool HostedEffectEx::hostOfflineStart(void* files, int32_t count, int32_t newCount) {
  // The new count goes in index and the file count in value, with the file list as ptr.
  return hostBoolean(audioMasterOfflineStart, newCount, count, files);
}
bool HostedEffectEx::hostOfflineRead(void* task, int32_t option, bool readSource) {
  // readSource becomes index 1 or 0, and option goes in value.
  return hostBoolean(audioMasterOfflineRead, readSource ? 1 : 0, option, task);
}
bool HostedEffectEx::hostOfflineWrite(void* task, int32_t option) {
  return hostBoolean(audioMasterOfflineWrite, 0, option, task);
}
int32_t HostedEffectEx::hostOfflinePass() { return hostBoolean(audioMasterOfflineGetCurrentPass) ? 1 : 0; }
int32_t HostedEffectEx::hostOfflineMetaPass() {
  return hostBoolean(audioMasterOfflineGetCurrentMetaPass) ? 1 : 0;
}
void HostedEffectEx::hostSetOutputRate(float rate) {
  // The rate travels in opt, the only float argument callHost has.
  callHost(audioMasterSetOutputSampleRate, 0, 0, nullptr, rate);
}
bool HostedEffectEx::hostSpeakerArrangement(void* input, void* output) {
  // Mirrors effSetSpeakerArrangement: input rides in value as an integer and output in ptr.
  return hostBoolean(audioMasterGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(input), output);
}
bool HostedEffectEx::hostVendorText(char* text) { return hostBoolean(audioMasterGetVendorString, 0, 0, text); }
bool HostedEffectEx::hostProductText(char* text) {
  return hostBoolean(audioMasterGetProductString, 0, 0, text);
}
intptr_t HostedEffectEx::hostVendorVersion() { return callHost(audioMasterGetVendorVersion); }
intptr_t HostedEffectEx::hostVendorCall(int32_t index, intptr_t value, void* ptr, float opt) {
  return callHost(audioMasterVendorSpecific, index, value, ptr, opt);
}
// Any answer other than 0 counts as yes, a host's -1 included.
int32_t HostedEffectEx::hostCapability(const char* text) {
  // The const_cast is needed because callHost takes a non-const void*.
  return hostBoolean(audioMasterCanDo, 0, 0, const_cast<char*>(text)) ? 1 : 0;
}
intptr_t HostedEffectEx::hostLanguage() { return callHost(audioMasterGetLanguage); }
void* HostedEffectEx::hostOpenWindow(void* window) {
  // The window goes in ptr, and the host's answer is reinterpreted as a pointer, null without a
  // host.
  return reinterpret_cast<void*>(callHost(audioMasterOpenWindow, 0, 0, window));
}
bool HostedEffectEx::hostCloseWindow(void* window) { return hostBoolean(audioMasterCloseWindow, 0, 0, window); }
void* HostedEffectEx::hostDirectory() { return reinterpret_cast<void*>(callHost(audioMasterGetDirectory)); }
bool HostedEffectEx::hostUpdateDisplay() { return hostBoolean(audioMasterUpdateDisplay); }

}  // namespace gyrelle
