// The CLAP binary interface as Gyrelle uses it, written here from the
// format's published layouts: the entry, the plug-in factory, the plug-in
// and host objects, process data and events, and the extensions the effect
// offers or asks the host for. Only what Gyrelle needs is declared. Layouts
// are checked below for each target (64-bit Linux and Windows, 32-bit
// Windows), where only the pointer width differs.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// On 32-bit Windows the calling convention is part of the binary interface, so every function
// pointer below names the C one; on the other targets the macro is empty.
#define GYRELLE_CLAP_CALL __cdecl
#else
#define GYRELLE_CLAP_CALL
#endif

namespace gyrelle::clap {

// ---- Basic types --------------------------------------------------------

using ClapId = uint32_t;
// All 32 bits set, the largest ClapId.
constexpr ClapId kInvalidId = 0xFFFFFFFFu;
// Sizes of the name arrays in ClapAudioPortInfo and ClapParamInfo. With kPathSize for the module
// array, they fix the large offsets checked at the end, such as 1296 for minValue.
constexpr uint32_t kNameSize = 256;
constexpr uint32_t kPathSize = 1024;

struct ClapVersion {
  uint32_t major;
  uint32_t minor;
  uint32_t revision;
};
// The interface version these declarations follow.
constexpr ClapVersion kClapVersion{1, 2, 10};
// A host or plug-in of any 1.x version can be used.
constexpr bool versionIsCompatible(const ClapVersion& v) { return v.major >= 1; }

// ---- Factory and extension ids -----------------------------------------

constexpr char kPluginFactoryId[] = "clap.plugin-factory";
// Extension id strings for the getExtension calls of ClapHost and ClapPlugin.
constexpr char kExtAudioPorts[] = "clap.audio-ports";
constexpr char kExtParams[] = "clap.params";
constexpr char kExtState[] = "clap.state";
constexpr char kExtLatency[] = "clap.latency";
constexpr char kExtTail[] = "clap.tail";
constexpr char kExtRender[] = "clap.render";
constexpr char kExtGui[] = "clap.gui";
constexpr char kExtTimerSupport[] = "clap.timer-support";
constexpr char kExtPosixFdSupport[] = "clap.posix-fd-support";
constexpr char kExtLog[] = "clap.log";
constexpr char kExtThreadCheck[] = "clap.thread-check";

constexpr char kPortMono[] = "mono";
constexpr char kPortStereo[] = "stereo";
// Window api names, used for ClapWindow::api and for the api arguments of the gui calls.
constexpr char kWindowApiX11[] = "x11";
constexpr char kWindowApiWin32[] = "win32";

// ---- Host and plug-in objects ------------------------------------------

struct ClapHost {
  ClapVersion clapVersion;
  void* hostData;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;
  // Returns the host's table for an extension id as an untyped pointer, to be cast to the matching
  // host struct below, such as ClapHostParams.
  const void*(GYRELLE_CLAP_CALL* getExtension)(const ClapHost* host, const char* extensionId);
  void(GYRELLE_CLAP_CALL* requestRestart)(const ClapHost* host);
  void(GYRELLE_CLAP_CALL* requestProcess)(const ClapHost* host);
  void(GYRELLE_CLAP_CALL* requestCallback)(const ClapHost* host);
};

struct ClapPluginDescriptor {
  ClapVersion clapVersion;
  const char* id;
  const char* name;
  const char* vendor;
  const char* url;
  const char* manualUrl;
  const char* supportUrl;
  const char* version;
  const char* description;
  const char* const* features;  // null-terminated
};

// Declared ahead so that ClapPlugin::process can take a pointer before the full layout.
struct ClapProcess;

struct ClapPlugin {
  const ClapPluginDescriptor* desc;
  // Every callback receives the ClapPlugin itself, and so this pointer with it.
  void* pluginData;
  bool(GYRELLE_CLAP_CALL* init)(const ClapPlugin* plugin);
  void(GYRELLE_CLAP_CALL* destroy)(const ClapPlugin* plugin);
  // The sample rate, and the smallest and largest frame counts the host will pass to process().
  bool(GYRELLE_CLAP_CALL* activate)(const ClapPlugin* plugin, double sampleRate, uint32_t minFrames,
                                     uint32_t maxFrames);
  void(GYRELLE_CLAP_CALL* deactivate)(const ClapPlugin* plugin);
  bool(GYRELLE_CLAP_CALL* startProcessing)(const ClapPlugin* plugin);
  void(GYRELLE_CLAP_CALL* stopProcessing)(const ClapPlugin* plugin);
  void(GYRELLE_CLAP_CALL* reset)(const ClapPlugin* plugin);
  int32_t(GYRELLE_CLAP_CALL* process)(const ClapPlugin* plugin, const ClapProcess* process);
  const void*(GYRELLE_CLAP_CALL* getExtension)(const ClapPlugin* plugin, const char* id);
  void(GYRELLE_CLAP_CALL* onMainThread)(const ClapPlugin* plugin);
};

struct ClapPluginFactory {
  uint32_t(GYRELLE_CLAP_CALL* getPluginCount)(const ClapPluginFactory* factory);
  const ClapPluginDescriptor*(GYRELLE_CLAP_CALL* getPluginDescriptor)(const ClapPluginFactory* factory,
                                                                       uint32_t index);
  // pluginId selects one of the descriptors that getPluginDescriptor hands out.
  const ClapPlugin*(GYRELLE_CLAP_CALL* createPlugin)(const ClapPluginFactory* factory, const ClapHost* host,
                                                      const char* pluginId);
};

// The object a CLAP binary exports; getFactory is asked with an id such as kPluginFactoryId.
struct ClapPluginEntry {
  ClapVersion clapVersion;
  bool(GYRELLE_CLAP_CALL* init)(const char* pluginPath);
  void(GYRELLE_CLAP_CALL* deinit)();
  const void*(GYRELLE_CLAP_CALL* getFactory)(const char* factoryId);
};

// ---- Process data and events -------------------------------------------

enum ProcessStatus : int32_t {
  // The numbers belong to the interface, so each one is written out rather than left to enum
  // order.
  kProcessError = 0,
  kProcessContinue = 1,
  kProcessContinueIfNotQuiet = 2,
  kProcessTail = 3,
  kProcessSleep = 4,
};

// The common first 16 bytes of every event. size covers the whole event, so a reader can step over
// types it does not know.
struct ClapEventHeader {
  uint32_t size;  // of the whole event
  uint32_t time;  // sample offset in the block
  // The type numbers of EventType apply only to events in kCoreEventSpace.
  uint16_t spaceId;
  uint16_t type;
  uint32_t flags;
};
constexpr uint16_t kCoreEventSpace = 0;
constexpr uint32_t kEventIsLive = 1;

enum EventType : uint16_t {
  // Only the core event types this code handles are named; their numbers are the interface's and
  // do not start at zero.
  kEventParamValue = 5,
  kEventParamMod = 6,
  kEventParamGestureBegin = 7,
  kEventParamGestureEnd = 8,
  kEventTransport = 9,
};

// PARAM_VALUE and PARAM_MOD share this layout (the last field is the value,
// or the modulation amount).
struct ClapEventParamValue {
  ClapEventHeader header;
  ClapId paramId;
  void* cookie;
  int32_t noteId;
  int16_t portIndex;
  int16_t channel;
  int16_t key;
  // The double aligns to 8 on each target, leaving 6 bytes of padding after key.
  double value;
};

struct ClapEventParamGesture {
  ClapEventHeader header;
  ClapId paramId;
};

// A list the host owns, read through size() and get(); ctx is the host's.
struct ClapInputEvents {
  void* ctx;
  uint32_t(GYRELLE_CLAP_CALL* size)(const ClapInputEvents* list);
  const ClapEventHeader*(GYRELLE_CLAP_CALL* get)(const ClapInputEvents* list, uint32_t index);
};

struct ClapOutputEvents {
  void* ctx;
  bool(GYRELLE_CLAP_CALL* tryPush)(const ClapOutputEvents* list, const ClapEventHeader* event);
};

struct ClapAudioBuffer {
  float** data32;
  double** data64;
  uint32_t channelCount;
  uint32_t latency;
  // One bit per channel. The uint64_t gives the struct 8-byte alignment, even on 32-bit Windows.
  uint64_t constantMask;
};

// Only a pointer to it appears in ClapProcess, so the full type can live in another header.
struct ClapEventTransport;  // ClapTransport.h

struct ClapProcess {
  // An int64_t at offset 0 gives the struct 8-byte alignment on both widths, as the checks below
  // confirm.
  int64_t steadyTime;
  // The block's length in samples; ClapEventHeader::time offsets fall within it.
  uint32_t framesCount;
  const ClapEventTransport* transport;
  const ClapAudioBuffer* audioInputs;
  ClapAudioBuffer* audioOutputs;
  uint32_t audioInputsCount;
  uint32_t audioOutputsCount;
  const ClapInputEvents* inEvents;
  const ClapOutputEvents* outEvents;
};

// ---- Audio ports -------------------------------------------------------

constexpr uint32_t kAudioPortIsMain = 1;

struct ClapAudioPortInfo {
  ClapId id;
  char name[kNameSize];
  uint32_t flags;
  // Matches portType: kPortMono or kPortStereo.
  uint32_t channelCount;
  const char* portType;
  // Id of the port on the other side that shares buffers in place, or kInvalidId for none.
  ClapId inPlacePair;
};

struct ClapPluginAudioPorts {
  uint32_t(GYRELLE_CLAP_CALL* count)(const ClapPlugin* plugin, bool isInput);
  bool(GYRELLE_CLAP_CALL* get)(const ClapPlugin* plugin, uint32_t index, bool isInput, ClapAudioPortInfo* info);
};

// ---- Parameters --------------------------------------------------------

enum ParamInfoFlags : uint32_t {
  // Bit flags, combined with | in ClapParamInfo::flags; the gaps in the values are bits this file
  // does not name.
  kParamIsStepped = 1,
  kParamIsPeriodic = 2,
  kParamIsHidden = 4,
  kParamIsReadonly = 8,
  kParamIsBypass = 16,
  kParamIsAutomatable = 32,
  kParamIsModulatable = 1024,
  kParamRequiresProcess = 32768,
  kParamIsEnum = 65536,
};

enum ParamRescanFlags : uint32_t {
  kParamRescanValues = 1,
  kParamRescanText = 2,
  kParamRescanInfo = 4,
  kParamRescanAll = 8,
};

struct ClapParamInfo {
  ClapId id;
  uint32_t flags;
  // Pointer-sized, so name and module shift by 4 between targets: name starts at 16 on 64-bit and
  // at 12 on 32-bit.
  void* cookie;
  char name[kNameSize];
  char module[kPathSize];
  // The module array ends at 1296 on 64-bit (272 + 1024) and at 1292 on 32-bit. There, 8-byte
  // double alignment pads it to 1296, so the three doubles sit at the same offsets on every
  // target.
  double minValue;
  double maxValue;
  double defaultValue;
};

struct ClapPluginParams {
  uint32_t(GYRELLE_CLAP_CALL* count)(const ClapPlugin* plugin);
  bool(GYRELLE_CLAP_CALL* getInfo)(const ClapPlugin* plugin, uint32_t paramIndex, ClapParamInfo* info);
  bool(GYRELLE_CLAP_CALL* getValue)(const ClapPlugin* plugin, ClapId paramId, double* outValue);
  bool(GYRELLE_CLAP_CALL* valueToText)(const ClapPlugin* plugin, ClapId paramId, double value, char* outBuffer,
                                       uint32_t outBufferCapacity);
  bool(GYRELLE_CLAP_CALL* textToValue)(const ClapPlugin* plugin, ClapId paramId, const char* text,
                                       double* outValue);
  // Lets the host deliver parameter events outside process(), using the same event list types.
  void(GYRELLE_CLAP_CALL* flush)(const ClapPlugin* plugin, const ClapInputEvents* in, const ClapOutputEvents* out);
};

struct ClapHostParams {
  void(GYRELLE_CLAP_CALL* rescan)(const ClapHost* host, uint32_t flags);
  void(GYRELLE_CLAP_CALL* clear)(const ClapHost* host, ClapId paramId, uint32_t flags);
  void(GYRELLE_CLAP_CALL* requestFlush)(const ClapHost* host);
};

// ---- State -------------------------------------------------------------

struct ClapInputStream {
  void* ctx;
  // Reads up to size bytes into buffer. The result is the count read, and a negative value means
  // an error.
  int64_t(GYRELLE_CLAP_CALL* read)(const ClapInputStream* stream, void* buffer, uint64_t size);
};

struct ClapOutputStream {
  void* ctx;
  int64_t(GYRELLE_CLAP_CALL* write)(const ClapOutputStream* stream, const void* buffer, uint64_t size);
};

struct ClapPluginState {
  bool(GYRELLE_CLAP_CALL* save)(const ClapPlugin* plugin, const ClapOutputStream* stream);
  bool(GYRELLE_CLAP_CALL* load)(const ClapPlugin* plugin, const ClapInputStream* stream);
};

struct ClapHostState {
  // Tells the host that the effect's state changed and needs saving.
  void(GYRELLE_CLAP_CALL* markDirty)(const ClapHost* host);
};

// ---- Latency, tail, render ---------------------------------------------

struct ClapPluginLatency {
  uint32_t(GYRELLE_CLAP_CALL* get)(const ClapPlugin* plugin);
};

struct ClapPluginTail {
  uint32_t(GYRELLE_CLAP_CALL* get)(const ClapPlugin* plugin);
};

// Values for ClapPluginRender::set, passed as int32_t.
enum RenderMode : int32_t { kRenderRealtime = 0, kRenderOffline = 1 };

struct ClapPluginRender {
  bool(GYRELLE_CLAP_CALL* hasHardRealtimeRequirement)(const ClapPlugin* plugin);
  bool(GYRELLE_CLAP_CALL* set)(const ClapPlugin* plugin, int32_t mode);
};

// ---- GUI, timers and file descriptors ----------------------------------

struct ClapWindow {
  // kWindowApiX11 or kWindowApiWin32, naming the union member that holds the handle.
  const char* api;
  union {
    // unsigned long is 64 bits on Linux but 32 on Windows. The pointer members keep the union
    // pointer-sized on both, so x11 sits at offset 8 (64-bit) or 4.
    unsigned long x11;
    void* win32;
    void* ptr;
  };
};

struct ClapGuiResizeHints {
  // Three one-byte bools, then padding up to offset 4 for the first uint32_t: 12 bytes in all.
  bool canResizeHorizontally;
  bool canResizeVertically;
  bool preserveAspectRatio;
  uint32_t aspectRatioWidth;
  uint32_t aspectRatioHeight;
};

// The order of these fifteen pointers is part of the interface; the checks below pin setParent and
// hide to their slots.
struct ClapPluginGui {
  bool(GYRELLE_CLAP_CALL* isApiSupported)(const ClapPlugin* plugin, const char* api, bool isFloating);
  bool(GYRELLE_CLAP_CALL* getPreferredApi)(const ClapPlugin* plugin, const char** api, bool* isFloating);
  bool(GYRELLE_CLAP_CALL* create)(const ClapPlugin* plugin, const char* api, bool isFloating);
  void(GYRELLE_CLAP_CALL* destroy)(const ClapPlugin* plugin);
  bool(GYRELLE_CLAP_CALL* setScale)(const ClapPlugin* plugin, double scale);
  bool(GYRELLE_CLAP_CALL* getSize)(const ClapPlugin* plugin, uint32_t* width, uint32_t* height);
  bool(GYRELLE_CLAP_CALL* canResize)(const ClapPlugin* plugin);
  bool(GYRELLE_CLAP_CALL* getResizeHints)(const ClapPlugin* plugin, ClapGuiResizeHints* hints);
  bool(GYRELLE_CLAP_CALL* adjustSize)(const ClapPlugin* plugin, uint32_t* width, uint32_t* height);
  bool(GYRELLE_CLAP_CALL* setSize)(const ClapPlugin* plugin, uint32_t width, uint32_t height);
  bool(GYRELLE_CLAP_CALL* setParent)(const ClapPlugin* plugin, const ClapWindow* window);
  bool(GYRELLE_CLAP_CALL* setTransient)(const ClapPlugin* plugin, const ClapWindow* window);
  void(GYRELLE_CLAP_CALL* suggestTitle)(const ClapPlugin* plugin, const char* title);
  bool(GYRELLE_CLAP_CALL* show)(const ClapPlugin* plugin);
  bool(GYRELLE_CLAP_CALL* hide)(const ClapPlugin* plugin);
};

struct ClapHostGui {
  void(GYRELLE_CLAP_CALL* resizeHintsChanged)(const ClapHost* host);
  bool(GYRELLE_CLAP_CALL* requestResize)(const ClapHost* host, uint32_t width, uint32_t height);
  bool(GYRELLE_CLAP_CALL* requestShow)(const ClapHost* host);
  bool(GYRELLE_CLAP_CALL* requestHide)(const ClapHost* host);
  void(GYRELLE_CLAP_CALL* closed)(const ClapHost* host, bool wasDestroyed);
};

struct ClapPluginTimerSupport {
  // timerId is the id that registerTimer handed back.
  void(GYRELLE_CLAP_CALL* onTimer)(const ClapPlugin* plugin, ClapId timerId);
};

struct ClapHostTimerSupport {
  // On success the host writes the new timer's id through timerId.
  bool(GYRELLE_CLAP_CALL* registerTimer)(const ClapHost* host, uint32_t periodMs, ClapId* timerId);
  bool(GYRELLE_CLAP_CALL* unregisterTimer)(const ClapHost* host, ClapId timerId);
};

// Bits for the fd flags arguments, combined with |.
enum PosixFdFlags : uint32_t { kFdRead = 1, kFdWrite = 2, kFdError = 4 };

struct ClapPluginPosixFdSupport {
  void(GYRELLE_CLAP_CALL* onFd)(const ClapPlugin* plugin, int fd, uint32_t flags);
};

struct ClapHostPosixFdSupport {
  bool(GYRELLE_CLAP_CALL* registerFd)(const ClapHost* host, int fd, uint32_t flags);
  bool(GYRELLE_CLAP_CALL* modifyFd)(const ClapHost* host, int fd, uint32_t flags);
  bool(GYRELLE_CLAP_CALL* unregisterFd)(const ClapHost* host, int fd);
};

// ---- Host log and thread check -----------------------------------------

enum LogSeverity : int32_t {
  kLogDebug = 0,
  kLogInfo = 1,
  kLogWarning = 2,
  kLogError = 3,
  kLogFatal = 4,
  kLogHostMisbehaving = 5,
  kLogPluginMisbehaving = 6,
};

struct ClapHostLog {
  // severity takes a LogSeverity value as int32_t.
  void(GYRELLE_CLAP_CALL* log)(const ClapHost* host, int32_t severity, const char* message);
};

struct ClapHostThreadCheck {
  bool(GYRELLE_CLAP_CALL* isMainThread)(const ClapHost* host);
  bool(GYRELLE_CLAP_CALL* isAudioThread)(const ClapHost* host);
};

// ---- Layout checks -----------------------------------------------------

namespace layout {
// Pointer width alone picks the expected numbers, since the three targets differ only there.
constexpr bool kWide = sizeof(void*) == 8;  // 64-bit Linux and Windows; else 32-bit Windows
// pick(40, 24) means 40 bytes where pointers are 8 bytes, and 24 where they are 4.
constexpr size_t pick(size_t wide, size_t narrow) { return kWide ? wide : narrow; }
// A table of function pointers: `slots` of them.
constexpr size_t slots(size_t n) { return n * sizeof(void*); }
}  // namespace layout

// Any other pointer width would make pick() choose the 32-bit numbers.
static_assert(sizeof(void*) == 8 || sizeof(void*) == 4, "a 32- or 64-bit target");
// The bool fields and bool-returning callbacks assume a one-byte C _Bool; ClapGuiResizeHints'
// offsets depend on it.
static_assert(sizeof(bool) == 1, "C99 _Bool is one byte");
// 12 bytes with 4-byte alignment: a pointer after it starts at 16 on 64-bit targets (four bytes of
// padding) and at 12 on 32-bit Windows.
static_assert(sizeof(ClapVersion) == 12 && alignof(ClapVersion) == 4);

// 12 + 4 padding + 3 × 8 = 40, or 12 + 3 × 4 = 24.
static_assert(sizeof(ClapPluginEntry) == layout::pick(40, 24));
static_assert(offsetof(ClapPluginEntry, init) == layout::pick(16, 12));
static_assert(offsetof(ClapPluginEntry, deinit) == layout::pick(24, 16));
static_assert(offsetof(ClapPluginEntry, getFactory) == layout::pick(32, 20));

// A struct made only of function pointers has no padding, so its size is the pointer size times
// the count.
static_assert(sizeof(ClapPluginFactory) == layout::slots(3));

// Nine pointers follow the version: 16 + 9 × 8 = 88, or 12 + 9 × 4 = 48. version is the seventh of
// them, at 16 + 6 × 8 = 64.
static_assert(sizeof(ClapPluginDescriptor) == layout::pick(88, 48));
static_assert(offsetof(ClapPluginDescriptor, id) == layout::pick(16, 12));
static_assert(offsetof(ClapPluginDescriptor, name) == layout::pick(24, 16));
static_assert(offsetof(ClapPluginDescriptor, version) == layout::pick(64, 36));
static_assert(offsetof(ClapPluginDescriptor, features) == layout::pick(80, 44));

// The version, then hostData, four strings and four callbacks: 16 + 9 × 8 = 88, or 12 + 9 × 4 =
// 48.
static_assert(sizeof(ClapHost) == layout::pick(88, 48));
static_assert(offsetof(ClapHost, hostData) == layout::pick(16, 12));
static_assert(offsetof(ClapHost, getExtension) == layout::pick(56, 32));
static_assert(offsetof(ClapHost, requestCallback) == layout::pick(80, 44));

// Twelve pointers and no version: 12 × 8 = 96. process is the tenth, at 9 × 8 = 72.
static_assert(sizeof(ClapPlugin) == layout::pick(96, 48));
static_assert(offsetof(ClapPlugin, pluginData) == layout::pick(8, 4));
static_assert(offsetof(ClapPlugin, init) == layout::pick(16, 8));
static_assert(offsetof(ClapPlugin, process) == layout::pick(72, 36));
static_assert(offsetof(ClapPlugin, onMainThread) == layout::pick(88, 44));

// steadyTime fills bytes 0 to 8 and framesCount 8 to 12. On 64-bit targets 4 bytes of padding put
// transport at 16; on 32-bit it follows at 12.
static_assert(sizeof(ClapProcess) == layout::pick(64, 40) && alignof(ClapProcess) == 8);
static_assert(offsetof(ClapProcess, framesCount) == 8);
static_assert(offsetof(ClapProcess, transport) == layout::pick(16, 12));
static_assert(offsetof(ClapProcess, audioInputs) == layout::pick(24, 16));
static_assert(offsetof(ClapProcess, audioOutputs) == layout::pick(32, 20));
static_assert(offsetof(ClapProcess, audioInputsCount) == layout::pick(40, 24));
static_assert(offsetof(ClapProcess, audioOutputsCount) == layout::pick(44, 28));
static_assert(offsetof(ClapProcess, inEvents) == layout::pick(48, 32));
static_assert(offsetof(ClapProcess, outEvents) == layout::pick(56, 36));

// constantMask needs 8-byte alignment. It lands at 24 after 16 + 4 + 4 on 64-bit, and at 16 after
// 8 + 4 + 4 on 32-bit.
static_assert(sizeof(ClapAudioBuffer) == layout::pick(32, 24) && alignof(ClapAudioBuffer) == 8);
static_assert(offsetof(ClapAudioBuffer, data64) == layout::pick(8, 4));
static_assert(offsetof(ClapAudioBuffer, channelCount) == layout::pick(16, 8));
static_assert(offsetof(ClapAudioBuffer, latency) == layout::pick(20, 12));
static_assert(offsetof(ClapAudioBuffer, constantMask) == layout::pick(24, 16));

static_assert(sizeof(ClapEventHeader) == 16 && alignof(ClapEventHeader) == 4);
static_assert(offsetof(ClapEventHeader, time) == 4 && offsetof(ClapEventHeader, spaceId) == 8);
static_assert(offsetof(ClapEventHeader, type) == 10 && offsetof(ClapEventHeader, flags) == 12);
// The pointer-sized cookie puts noteId at 32 or 24. key then ends at 42 or 34, and value rounds up
// to 48 or 40.
static_assert(sizeof(ClapEventParamValue) == layout::pick(56, 48) && alignof(ClapEventParamValue) == 8);
static_assert(offsetof(ClapEventParamValue, paramId) == 16);
static_assert(offsetof(ClapEventParamValue, cookie) == layout::pick(24, 20));
static_assert(offsetof(ClapEventParamValue, noteId) == layout::pick(32, 24));
static_assert(offsetof(ClapEventParamValue, portIndex) == layout::pick(36, 28));
static_assert(offsetof(ClapEventParamValue, channel) == layout::pick(38, 30));
static_assert(offsetof(ClapEventParamValue, key) == layout::pick(40, 32));
static_assert(offsetof(ClapEventParamValue, value) == layout::pick(48, 40));
// No pointer, so 16 + 4 = 20 on every target.
static_assert(sizeof(ClapEventParamGesture) == 20 && offsetof(ClapEventParamGesture, paramId) == 16);
// ctx plus two callbacks makes three pointers; the output list has two.
static_assert(sizeof(ClapInputEvents) == layout::pick(24, 12));
static_assert(sizeof(ClapOutputEvents) == layout::pick(16, 8));

// id (4 bytes) + name (256) puts flags at 260 and channelCount at 264. portType pads to 272 on
// 64-bit, where the total of 284 rounds up to 288; on 32-bit the total stays 276.
static_assert(sizeof(ClapAudioPortInfo) == layout::pick(288, 276));
static_assert(offsetof(ClapAudioPortInfo, name) == 4 && offsetof(ClapAudioPortInfo, flags) == 260);
static_assert(offsetof(ClapAudioPortInfo, channelCount) == 264);
static_assert(offsetof(ClapAudioPortInfo, portType) == layout::pick(272, 268));
static_assert(offsetof(ClapAudioPortInfo, inPlacePair) == layout::pick(280, 272));
static_assert(sizeof(ClapPluginAudioPorts) == layout::slots(2));

static_assert(sizeof(ClapParamInfo) == 1320 && alignof(ClapParamInfo) == 8);
static_assert(offsetof(ClapParamInfo, flags) == 4 && offsetof(ClapParamInfo, cookie) == 8);
static_assert(offsetof(ClapParamInfo, name) == layout::pick(16, 12));
static_assert(offsetof(ClapParamInfo, module) == layout::pick(272, 268));
static_assert(offsetof(ClapParamInfo, minValue) == 1296);
static_assert(offsetof(ClapParamInfo, maxValue) == 1304);
static_assert(offsetof(ClapParamInfo, defaultValue) == 1312);
static_assert(sizeof(ClapPluginParams) == layout::slots(6));
static_assert(sizeof(ClapHostParams) == layout::slots(3));

static_assert(sizeof(ClapInputStream) == layout::pick(16, 8));
static_assert(sizeof(ClapOutputStream) == layout::pick(16, 8));
static_assert(sizeof(ClapPluginState) == layout::slots(2));
static_assert(sizeof(ClapHostState) == layout::slots(1));
static_assert(sizeof(ClapPluginLatency) == layout::slots(1));
static_assert(sizeof(ClapPluginTail) == layout::slots(1));
static_assert(sizeof(ClapPluginRender) == layout::slots(2));

static_assert(sizeof(ClapWindow) == layout::pick(16, 8) && offsetof(ClapWindow, x11) == layout::pick(8, 4));
static_assert(sizeof(ClapGuiResizeHints) == 12 && offsetof(ClapGuiResizeHints, aspectRatioWidth) == 4);
static_assert(offsetof(ClapGuiResizeHints, aspectRatioHeight) == 8);
static_assert(sizeof(ClapPluginGui) == layout::slots(15));
// setParent is the eleventh callback and hide the fifteenth, so they sit at slots 10 and 14.
static_assert(offsetof(ClapPluginGui, setParent) == layout::slots(10));
static_assert(offsetof(ClapPluginGui, hide) == layout::slots(14));
static_assert(sizeof(ClapHostGui) == layout::slots(5));
static_assert(sizeof(ClapPluginTimerSupport) == layout::slots(1));
static_assert(sizeof(ClapHostTimerSupport) == layout::slots(2));
static_assert(sizeof(ClapPluginPosixFdSupport) == layout::slots(1));
static_assert(sizeof(ClapHostPosixFdSupport) == layout::slots(3));
static_assert(sizeof(ClapHostLog) == layout::slots(1));
static_assert(sizeof(ClapHostThreadCheck) == layout::slots(2));

}  // namespace gyrelle::clap
