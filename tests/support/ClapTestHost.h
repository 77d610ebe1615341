// A CLAP host of our own for the tests, the fuzz target and the benchmark:
// it loads Gyrelle.clap with the platform's loader, reaches the plug-ins
// only through clap_entry, and offers the host extensions a full host
// offers (params, state, latency, log, thread check, gui, timer and
// file-descriptor support), or none, as a scanner. Every call the plug-in
// makes into the host is recorded with the thread it came from, and a call
// that breaks its thread rule is counted as a violation.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "formats/clap/ClapAbi.h"

namespace gyrelle::testing {

using namespace gyrelle::clap;

// A VST 2 value (0..1) as the CLAP parameter's value, in the panel's
// units, by the parameters' own definitions (written out here, apart from
// the plug-in's table, so that the tests compare with something else).
double clapValue(int32_t index, float vstValue);

// The built Gyrelle.clap of this tree.
std::string clapPath();

// The library, loaded and its entry initialised for the object's life.
class ClapLibrary {
 public:
  explicit ClapLibrary(const std::string& path = clapPath());
  ~ClapLibrary();  // deinit, then unload
  ClapLibrary(const ClapLibrary&) = delete;
  ClapLibrary& operator=(const ClapLibrary&) = delete;

  const ClapPluginEntry& entry() const { return *entry_; }
  const ClapPluginFactory& factory() const { return *factory_; }

 private:
  void* handle_ = nullptr;
  const ClapPluginEntry* entry_ = nullptr;
  const ClapPluginFactory* factory_ = nullptr;
};

// One host call made by the plug-in.
struct HostCallRecord {
  std::string name;
  bool onMainThread;
  bool onAudioThread;
};

// Which host extensions a host offers.
struct HostOffer {
  bool params = true, state = true, latency = true, log = true, threadCheck = true, gui = true, timers = true,
       fds = true;
  static HostOffer none() { return HostOffer{false, false, false, false, false, false, false, false}; }
};

class ClapTestHost {
 public:
  // The constructing thread is the host's main thread.
  explicit ClapTestHost(HostOffer offer = HostOffer());

  const ClapHost* host() const { return &host_; }
  // The thread the host calls the plug-in's audio-thread functions from.
  // Safe to call from that thread while the main thread calls the host.
  void setAudioThread(std::thread::id id);
  // The plug-in's init has been called: host calls before it are violations.
  void markInitialised() { initialised_ = true; }

  std::vector<HostCallRecord> calls() const;
  int32_t count(const std::string& name) const;
  void clearCalls();
  // Calls that broke their thread rule, as "name from thread".
  std::vector<std::string> violations() const;

  // Timers and descriptors the plug-in registered.
  struct Timer {
    ClapId id;
    uint32_t period;
  };
  std::vector<Timer> timers() const;
  std::vector<int> fds() const;
  uint32_t rescanFlags() const { return rescanFlags_.load(); }
  // The size the last gui.request_resize asked for (0 × 0 before any);
  // the host accepts every request.
  std::pair<uint32_t, uint32_t> requestedSize() const;

 private:
  static ClapTestHost& of(const ClapHost* host);
  // Records the call; `rule` is "main", "not-audio" or "any".
  void record(const char* name, const char* rule);

  static const void* GYRELLE_CLAP_CALL getExtension(const ClapHost* host, const char* id);
  static void GYRELLE_CLAP_CALL requestRestart(const ClapHost* host);
  static void GYRELLE_CLAP_CALL requestProcess(const ClapHost* host);
  static void GYRELLE_CLAP_CALL requestCallback(const ClapHost* host);
  static void GYRELLE_CLAP_CALL paramsRescan(const ClapHost* host, uint32_t flags);
  static void GYRELLE_CLAP_CALL paramsClear(const ClapHost* host, ClapId id, uint32_t flags);
  static void GYRELLE_CLAP_CALL paramsRequestFlush(const ClapHost* host);
  static void GYRELLE_CLAP_CALL stateMarkDirty(const ClapHost* host);
  static void GYRELLE_CLAP_CALL latencyChanged(const ClapHost* host);
  static void GYRELLE_CLAP_CALL log(const ClapHost* host, int32_t severity, const char* message);
  static bool GYRELLE_CLAP_CALL isMainThread(const ClapHost* host);
  static bool GYRELLE_CLAP_CALL isAudioThread(const ClapHost* host);
  static void GYRELLE_CLAP_CALL guiResizeHintsChanged(const ClapHost* host);
  static bool GYRELLE_CLAP_CALL guiRequestResize(const ClapHost* host, uint32_t width, uint32_t height);
  static bool GYRELLE_CLAP_CALL guiRequestShow(const ClapHost* host);
  static bool GYRELLE_CLAP_CALL guiRequestHide(const ClapHost* host);
  static void GYRELLE_CLAP_CALL guiClosed(const ClapHost* host, bool destroyed);
  static bool GYRELLE_CLAP_CALL registerTimer(const ClapHost* host, uint32_t period, ClapId* id);
  static bool GYRELLE_CLAP_CALL unregisterTimer(const ClapHost* host, ClapId id);
  static bool GYRELLE_CLAP_CALL registerFd(const ClapHost* host, int fd, uint32_t flags);
  static bool GYRELLE_CLAP_CALL modifyFd(const ClapHost* host, int fd, uint32_t flags);
  static bool GYRELLE_CLAP_CALL unregisterFd(const ClapHost* host, int fd);

  ClapHost host_;
  const HostOffer offer_;
  const std::thread::id mainThread_;
  std::thread::id audioThread_;
  std::atomic<bool> initialised_{false};
  mutable std::mutex lock_;
  std::vector<HostCallRecord> calls_;
  std::vector<std::string> violations_;
  std::vector<Timer> timers_;
  std::vector<int> fds_;
  std::pair<uint32_t, uint32_t> requestedSize_{0, 0};
  ClapId nextTimer_ = 1;
  std::atomic<uint32_t> rescanFlags_{0};
};

// Input events of one call, in the order they were added.
class InputEvents {
 public:
  InputEvents();
  // A PARAM_VALUE event at `time`.
  void value(uint32_t time, ClapId id, double value);
  // Any event, as raw bytes (the header's size says how long).
  void raw(const void* event, uint32_t size);
  void clear() { offsets_.clear(), bytes_.clear(); }
  const ClapInputEvents* list() const { return &list_; }

 private:
  static uint32_t GYRELLE_CLAP_CALL size(const ClapInputEvents* list);
  static const ClapEventHeader* GYRELLE_CLAP_CALL get(const ClapInputEvents* list, uint32_t index);
  ClapInputEvents list_;
  std::vector<size_t> offsets_;
  std::vector<uint64_t> bytes_;  // 8-byte aligned storage
};

// What the plug-in pushed to the host in one or more calls.
struct OutputEvent {
  uint16_t type;
  uint32_t time;
  ClapId paramId;
  double value;  // PARAM_VALUE only
  uint32_t size;
};

class OutputEvents {
 public:
  OutputEvents();
  const ClapOutputEvents* list() const { return &list_; }
  std::vector<OutputEvent> events;
  bool refuse = false;  // try_push answers false

 private:
  static bool GYRELLE_CLAP_CALL tryPush(const ClapOutputEvents* list, const ClapEventHeader* event);
  ClapOutputEvents list_;
};

// The plug-in's state through its extension, the stream moving at most
// `chunk` bytes a call (hosts may move fewer than asked): empty when save
// fails.
std::vector<uint8_t> saveState(const ClapPlugin* plugin, const ClapPluginState& state, size_t chunk);
bool loadState(const ClapPlugin* plugin, const ClapPluginState& state, const std::vector<uint8_t>& bytes,
               size_t chunk);

// A plug-in instance made through the factory, with its host.
class ClapInstanceHandle {
 public:
  ClapInstanceHandle(const ClapLibrary& library, ClapTestHost& host, const char* id);
  ~ClapInstanceHandle();  // destroy (deactivating first, as hosts do)
  ClapInstanceHandle(const ClapInstanceHandle&) = delete;
  ClapInstanceHandle& operator=(const ClapInstanceHandle&) = delete;

  const ClapPlugin* plugin() const { return plugin_; }
  bool valid() const { return plugin_ != nullptr; }
  template <typename T>
  const T* extension(const char* id) const {
    return static_cast<const T*>(plugin_->getExtension(plugin_, id));
  }
  const ClapPluginParams& params() const { return *extension<ClapPluginParams>(kExtParams); }
  const ClapPluginState& state() const { return *extension<ClapPluginState>(kExtState); }

  // Activate and start processing, as hosts do before the first block.
  bool start(double rate = 44100.0, uint32_t minFrames = 1, uint32_t maxFrames = 16384);
  void stop();  // stop processing and deactivate

  // One process call over `frames` samples: inputs (1 or 2 channels),
  // outputs (2 channels); events, out events and the host's transport at
  // the block's first sample optional.
  int32_t process(float* const* inputs, float* const* outputs, uint32_t frames, const InputEvents* events = nullptr,
                  OutputEvents* out = nullptr, const ClapEventTransport* transport = nullptr);

  // Runs whole signals in blocks of `block`, with PARAM_VALUE events at
  // their absolute sample positions (value in CLAP units).
  struct TimedValue {
    uint32_t position;
    ClapId id;
    double value;
  };
  std::vector<std::vector<float>> run(const std::vector<std::vector<float>>& input, uint32_t block,
                                      const std::vector<TimedValue>& values = {});

  double value(ClapId id) const;
  // The state, through a stream taking at most `chunk` bytes a call.
  std::vector<uint8_t> save(size_t chunk = 3) const;
  // Loads `bytes`, the stream handing over at most `chunk` bytes a call.
  bool load(const std::vector<uint8_t>& bytes, size_t chunk = 1 << 20) const;
  int32_t inputChannels() const { return inputs_; }

 private:
  const ClapPlugin* plugin_ = nullptr;
  bool active_ = false;
  bool processing_ = false;
  int32_t inputs_ = 0;
};

}  // namespace gyrelle::testing
