/*
 * Connects the host's C function tables to ClapInstance and its ClapGui. Each entry turns the
 * plugin pointer into an instance with ClapInstance::from and forwards the call, or returns false,
 * zero, null or kProcessError when there is no instance. pluginCalls builds the plug-in object's
 * own table. getExtension answers through extensionCalls, which looks the id up in kExtensions and
 * returns one of the static tables declared here. Parameter descriptions and text conversions go
 * to ClapParameters functions by index, while values, flushing and state go through the instance.
 * GUI, timer and descriptor calls reach the instance's ClapGui through guiOf.
 */
#include "formats/clap/ClapCalls.h"

#include <cstring>
#include <iterator>

#include "formats/clap/ClapGui.h"
#include "formats/clap/ClapInstance.h"
#include "formats/clap/ClapParameters.h"
#include "formats/common/EffectCore.h"

namespace gyrelle::clap {

namespace {

// This is the only way from a host pointer to an instance, so every entry below tests its result
// before using it.
ClapInstance* instanceOf(const ClapPlugin* plugin) { return ClapInstance::from(plugin); }

// ---- The plug-in object ----

// Main thread.
bool GYRELLE_CLAP_CALL init(const ClapPlugin* plugin) {
  ClapInstance* instance = instanceOf(plugin);
  return instance != nullptr && instance->init();
}

// Main thread: a host that destroys an active instance deactivates it first here.
void GYRELLE_CLAP_CALL destroy(const ClapPlugin* plugin) {
  ClapInstance* instance = instanceOf(plugin);
  if (instance == nullptr) return;
  instance->deactivate();
  // After this the host's pointer refers to freed memory, so no entry may be called with it again.
  delete instance;
}

// Main thread.
bool GYRELLE_CLAP_CALL activate(const ClapPlugin* plugin, double sampleRate, uint32_t minFrames, uint32_t maxFrames) {
  ClapInstance* instance = instanceOf(plugin);
  return instance != nullptr && instance->activate(sampleRate, minFrames, maxFrames);
}

// Main thread.
void GYRELLE_CLAP_CALL deactivate(const ClapPlugin* plugin) {
  if (ClapInstance* instance = instanceOf(plugin)) instance->deactivate();
}

// Audio thread. Processing needs an active instance and nothing more; process
// checks that itself, so nothing is kept between start and stop.
bool GYRELLE_CLAP_CALL startProcessing(const ClapPlugin* plugin) {
  ClapInstance* instance = instanceOf(plugin);
  // This succeeds only while the instance reports itself active, so a host that starts processing
  // before activate gets false.
  return instance != nullptr && instance->active();
}

// Audio thread.
void GYRELLE_CLAP_CALL stopProcessing(const ClapPlugin*) {}

// Audio thread.
void GYRELLE_CLAP_CALL reset(const ClapPlugin* plugin) {
  if (ClapInstance* instance = instanceOf(plugin)) instance->reset();
}

// Audio thread.
int32_t GYRELLE_CLAP_CALL process(const ClapPlugin* plugin, const ClapProcess* data) {
  ClapInstance* instance = instanceOf(plugin);
  // A pointer with no instance gets kProcessError and never reaches any processing.
  return instance != nullptr ? instance->process(data) : int32_t(kProcessError);
}

// Any thread.
const void* GYRELLE_CLAP_CALL getExtension(const ClapPlugin* plugin, const char* id) {
  // The instance is only checked for existence, because every instance shares the same tables,
  // found by id alone.
  return instanceOf(plugin) != nullptr ? extensionCalls(id) : nullptr;
}

// Main thread: nothing is ever asked for.
void GYRELLE_CLAP_CALL onMainThread(const ClapPlugin*) {}

// ---- Audio ports: one main port each way; main thread ----

uint32_t GYRELLE_CLAP_CALL audioPortCount(const ClapPlugin* plugin, bool) { return instanceOf(plugin) != nullptr ? 1 : 0; }

// Only index 0 exists in each direction. The input has the instance's channel count and the output
// always has two, so a mono instance reports a mono input and a stereo output. In-place pairing
// with port id 0 is offered only when both are stereo.
bool GYRELLE_CLAP_CALL audioPortInfo(const ClapPlugin* plugin, uint32_t index, bool isInput, ClapAudioPortInfo* info) {
  ClapInstance* instance = instanceOf(plugin);
  if (instance == nullptr || index != 0 || info == nullptr) return false;
  // Zeroing first leaves every field not set below at zero, including the unused tail of name.
  std::memset(info, 0, sizeof *info);
  const uint32_t channels = isInput ? uint32_t(instance->channels()) : 2;
  info->id = 0;
  std::strcpy(info->name, isInput ? "Input" : "Output");
  info->flags = kAudioPortIsMain;
  info->channelCount = channels;
  // One channel gives a mono port, and the only other count here, two, gives a stereo port.
  info->portType = channels == 1 ? kPortMono : kPortStereo;
  // The stereo plug-in may work in place: its input and output match.
  info->inPlacePair = instance->channels() == 2 ? 0 : kInvalidId;
  return true;
}

// Initialiser order must follow the host's struct: count first, then get.
const ClapPluginAudioPorts kAudioPorts{audioPortCount, audioPortInfo};

// ---- Parameters; main thread, flush as its rule says ----

uint32_t GYRELLE_CLAP_CALL paramCount(const ClapPlugin* plugin) { return instanceOf(plugin) != nullptr ? kParamCount : 0; }

bool GYRELLE_CLAP_CALL paramInfo(const ClapPlugin* plugin, uint32_t index, ClapParamInfo* info) {
  // The host's index goes through unchanged, and describeParameter's result alone decides whether
  // it is accepted.
  return instanceOf(plugin) != nullptr && info != nullptr && describeParameter(index, *info);
}

bool GYRELLE_CLAP_CALL paramValue(const ClapPlugin* plugin, ClapId id, double* value) {
  ClapInstance* instance = instanceOf(plugin);
  // Unlike the text conversions, the current value comes from the instance, looked up by id rather
  // than by index.
  return instance != nullptr && value != nullptr && instance->parameterValue(id, *value);
}

bool GYRELLE_CLAP_CALL paramValueToText(const ClapPlugin* plugin, ClapId id, double value, char* text,
                                        uint32_t capacity) {
  // Text conversion needs no instance state: the instance is checked only for existence, and the
  // index that indexForId gives goes straight to clapValueText.
  return instanceOf(plugin) != nullptr && clapValueText(indexForId(id), value, text, capacity);
}

bool GYRELLE_CLAP_CALL paramTextToValue(const ClapPlugin* plugin, ClapId id, const char* text, double* value) {
  return instanceOf(plugin) != nullptr && value != nullptr && clapValueFromText(indexForId(id), text, *value);
}

// Both event lists are passed on as the host gives them, and the instance decides what to read and
// write.
void GYRELLE_CLAP_CALL paramFlush(const ClapPlugin* plugin, const ClapInputEvents* in, const ClapOutputEvents* out) {
  if (ClapInstance* instance = instanceOf(plugin)) instance->flush(in, out);
}

// Order follows the host's params struct: count, get_info, get_value, value_to_text,
// text_to_value, flush.
const ClapPluginParams kParams{paramCount, paramInfo, paramValue, paramValueToText, paramTextToValue, paramFlush};

// ---- State; main thread ----

bool GYRELLE_CLAP_CALL stateSave(const ClapPlugin* plugin, const ClapOutputStream* stream) {
  ClapInstance* instance = instanceOf(plugin);
  return instance != nullptr && instance->saveState(stream);
}

bool GYRELLE_CLAP_CALL stateLoad(const ClapPlugin* plugin, const ClapInputStream* stream) {
  ClapInstance* instance = instanceOf(plugin);
  return instance != nullptr && instance->loadState(stream);
}

const ClapPluginState kState{stateSave, stateLoad};

// ---- Latency and tail: fixed; main or audio thread ----

uint32_t GYRELLE_CLAP_CALL latency(const ClapPlugin*) { return uint32_t(common::EffectCore::kLatencyFrames); }
// Neither latency nor tail looks at the plugin pointer, so both return the same constant even for
// a null one.
uint32_t GYRELLE_CLAP_CALL tail(const ClapPlugin*) { return uint32_t(common::EffectCore::kTailFrames); }

const ClapPluginLatency kLatency{latency};
const ClapPluginTail kTail{tail};

// ---- Render: offline rendering runs the same path, as fast as it goes; main thread ----

bool GYRELLE_CLAP_CALL hardRealtime(const ClapPlugin*) { return false; }
bool GYRELLE_CLAP_CALL setRenderMode(const ClapPlugin* plugin, int32_t mode) {
  // Only the two known modes are accepted, and nothing is stored, since both run the same
  // processing path. Any other mode value gives false.
  return instanceOf(plugin) != nullptr && (mode == kRenderRealtime || mode == kRenderOffline);
}

const ClapPluginRender kRender{hardRealtime, setRenderMode};

// ---- GUI, timer and file descriptor; main thread ----

ClapGui* guiOf(const ClapPlugin* plugin) {
  // guiOf is null only when there is no instance; whether a panel exists is checked inside the
  // ClapGui methods.
  ClapInstance* instance = instanceOf(plugin);
  return instance != nullptr ? &instance->gui() : nullptr;
}

bool GYRELLE_CLAP_CALL guiApiSupported(const ClapPlugin* plugin, const char* api, bool floating) {
  ClapGui* gui = guiOf(plugin);
  return gui != nullptr && gui->isApiSupported(api, floating);
}
bool GYRELLE_CLAP_CALL guiPreferredApi(const ClapPlugin* plugin, const char** api, bool* floating) {
  // This always reports the build's embedded window API and never floating, which is exactly what
  // isApiSupported accepts.
  if (guiOf(plugin) == nullptr || api == nullptr || floating == nullptr) return false;
  *api = ClapGui::kWindowApi;
  *floating = false;
  return true;
}
bool GYRELLE_CLAP_CALL guiCreate(const ClapPlugin* plugin, const char* api, bool floating) {
  ClapGui* gui = guiOf(plugin);
  return gui != nullptr && gui->create(api, floating);
}
void GYRELLE_CLAP_CALL guiDestroy(const ClapPlugin* plugin) {
  if (ClapGui* gui = guiOf(plugin)) gui->destroy();
}
bool GYRELLE_CLAP_CALL guiSetScale(const ClapPlugin* plugin, double scale) {
  ClapGui* gui = guiOf(plugin);
  return gui != nullptr && gui->setScale(scale);
}
bool GYRELLE_CLAP_CALL guiGetSize(const ClapPlugin* plugin, uint32_t* width, uint32_t* height) {
  ClapGui* gui = guiOf(plugin);
  return gui != nullptr && width != nullptr && height != nullptr && gui->size(*width, *height);
}
bool GYRELLE_CLAP_CALL guiCanResize(const ClapPlugin* plugin) {
  ClapGui* gui = guiOf(plugin);
  return gui != nullptr && gui->canResize();
}
bool GYRELLE_CLAP_CALL guiResizeHints(const ClapPlugin* plugin, ClapGuiResizeHints* hints) {
  ClapGui* gui = guiOf(plugin);
  return gui != nullptr && hints != nullptr && gui->resizeHints(*hints);
}
bool GYRELLE_CLAP_CALL guiAdjustSize(const ClapPlugin* plugin, uint32_t* width, uint32_t* height) {
  ClapGui* gui = guiOf(plugin);
  return gui != nullptr && width != nullptr && height != nullptr && gui->adjustSize(*width, *height);
}
bool GYRELLE_CLAP_CALL guiSetSize(const ClapPlugin* plugin, uint32_t width, uint32_t height) {
  ClapGui* gui = guiOf(plugin);
  return gui != nullptr && gui->setSize(width, height);
}
bool GYRELLE_CLAP_CALL guiSetParent(const ClapPlugin* plugin, const ClapWindow* window) {
  ClapGui* gui = guiOf(plugin);
  return gui != nullptr && gui->setParent(window);
}
// Floating windows only, which the panel never is.
bool GYRELLE_CLAP_CALL guiSetTransient(const ClapPlugin*, const ClapWindow*) { return false; }
// A title matters only for floating windows, which are never created, so it is dropped.
void GYRELLE_CLAP_CALL guiSuggestTitle(const ClapPlugin*, const char*) {}
bool GYRELLE_CLAP_CALL guiShow(const ClapPlugin* plugin) {
  ClapGui* gui = guiOf(plugin);
  return gui != nullptr && gui->show();
}
bool GYRELLE_CLAP_CALL guiHide(const ClapPlugin* plugin) {
  ClapGui* gui = guiOf(plugin);
  return gui != nullptr && gui->hide();
}

// Initialiser order must match the host's gui struct field by field.
const ClapPluginGui kGui{guiApiSupported, guiPreferredApi, guiCreate,      guiDestroy,    guiSetScale,
                         guiGetSize,      guiCanResize,    guiResizeHints, guiAdjustSize, guiSetSize,
                         guiSetParent,    guiSetTransient, guiSuggestTitle, guiShow,      guiHide};

// The timer id is passed on, and ClapGui ignores any id but its own.
void GYRELLE_CLAP_CALL onTimer(const ClapPlugin* plugin, ClapId timer) {
  if (ClapGui* gui = guiOf(plugin)) gui->onTimer(timer);
}
const ClapPluginTimerSupport kTimerSupport{onTimer};

// The host's readiness flags are dropped: any activity on the panel's descriptor leads to a full
// idle.
void GYRELLE_CLAP_CALL onFd(const ClapPlugin* plugin, int fd, uint32_t) {
  if (ClapGui* gui = guiOf(plugin)) gui->onFd(fd);
}
const ClapPluginPosixFdSupport kFdSupport{onFd};

// Pairs an extension id string with the table returned for it.
struct Extension {
  const char* id;
  const void* calls;
};

// The posix fd table is listed only off Windows, so a Windows host asking for it gets null. A
// lookup scans at most nine entries.
const Extension kExtensions[] = {
    {kExtAudioPorts, &kAudioPorts}, {kExtParams, &kParams}, {kExtState, &kState},
    {kExtLatency, &kLatency},       {kExtTail, &kTail},     {kExtRender, &kRender},
    {kExtGui, &kGui},               {kExtTimerSupport, &kTimerSupport},
#if !defined(_WIN32)
    {kExtPosixFdSupport, &kFdSupport},
#endif
};

}  // namespace

// desc and plugin_data stay null, so one function set serves both plug-ins. The caller must fill
// plugin_data, because instanceOf finds the instance through it.
ClapPlugin pluginCalls() {
  return ClapPlugin{nullptr, nullptr, init, destroy, activate, deactivate, startProcessing, stopProcessing,
                    reset,   process, getExtension, onMainThread};
}

const void* extensionCalls(const char* id) {
  // A null id is answered before strcmp, which must not be given a null pointer.
  if (id == nullptr) return nullptr;
  for (const Extension& extension : kExtensions) {
    // The match is exact and case-sensitive, and the first entry with that id wins.
    if (std::strcmp(extension.id, id) == 0) return extension.calls;
  }
  return nullptr;
}

}  // namespace gyrelle::clap
