/*
 * Hosts a CLAP plug-in library for tests: every host callback is recorded with the thread it came
 * from, and calls on a forbidden thread or before initialisation become violations. Timers, file
 * descriptors and a requested GUI size are kept for inspection. Event lists and state streams are
 * plain in-memory objects that the plug-in reaches through callbacks finding them via a context
 * pointer. ClapInstanceHandle creates and initialises an instance, activates it and starts
 * processing, and on stop or destruction undoes these in reverse.
 */
#include "tests/support/ClapTestHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "tests/support/LibraryLoader.h"

namespace gyrelle::testing {

std::string clapPath() { return GYRELLE_CLAP_PATH; }

// Maps a normalised value in 0..1 to the plain value of the parameter at index: 0 picks 1 to 4 by
// quarters; 1 rounds to 2..10 (0.3 gives floor(2.9) + 2 = 4); 3 is exponential and symmetric
// around 0.5, from -20 at 0 to 20 at 1; 4 and 5 span -1..1; 6 spans 10..90.
double clapValue(int32_t index, float vstValue) {
  const double v = vstValue;
  switch (index) {
    case 0: return v < 0.25 ? 1.0 : v < 0.5 ? 2.0 : v < 0.75 ? 3.0 : 4.0;
    case 1: return std::floor(8.0 * v + 0.5) + 2.0;
    case 2: return 48.0 * v;
    case 3: return (v < 0.5 ? -1.0 : 1.0) * (std::pow(1000.0, 2.0 * std::fabs(v - 0.5)) - 1.0) * 20.0 / 999.0;
    case 4:
    case 5: return 2.0 * v - 1.0;
    case 6: return 10.0 + 80.0 * v;
    // Every other index is a level in dB: 1.0 gives 20·log10(1.2), about 1.58 dB, and 0 or below
    // gives -90.
    default: return v > 0.0 ? 20.0 * std::log10(1.2 * v) : -90.0;
  }
}

// ---- The library ----

ClapLibrary::ClapLibrary(const std::string& path) {
  // Each failure throws with its reason, so a constructed library always has an open handle, an
  // initialised entry and a factory, which the destructor relies on.
  std::string error;
  handle_ = openLibrary(path, error);
  if (handle_ == nullptr) throw std::runtime_error(error);
  entry_ = static_cast<const ClapPluginEntry*>(librarySymbol(handle_, "clap_entry"));
  if (entry_ == nullptr) throw std::runtime_error("no clap_entry in " + path);
  if (!entry_->init(path.c_str())) throw std::runtime_error("clap_entry.init failed");
  factory_ = static_cast<const ClapPluginFactory*>(entry_->getFactory(kPluginFactoryId));
  if (factory_ == nullptr) throw std::runtime_error("no plug-in factory");
}

ClapLibrary::~ClapLibrary() {
  entry_->deinit();
  closeLibrary(handle_);
}

// ---- The host ----

ClapTestHost::ClapTestHost(HostOffer offer) : offer_(offer), mainThread_(std::this_thread::get_id()) {
  // The host passes itself as hostData, which of() casts back in every callback.
  host_ = ClapHost{kClapVersion,   this,           "gyrelle-test-host", "QuillfenSoundSoftware", "", "1.0",
                   getExtension, requestRestart, requestProcess,      requestCallback};
}

ClapTestHost& ClapTestHost::of(const ClapHost* host) { return *static_cast<ClapTestHost*>(host->hostData); }

void ClapTestHost::setAudioThread(std::thread::id id) {
  std::lock_guard<std::mutex> guard(lock_);
  audioThread_ = id;
}

// Takes lock_ itself, so callers must not hold it. Rule "main" is broken off the main thread,
// "not-audio" on the audio thread, "any" by no thread; any call before markInitialised is a
// violation whatever its rule.
void ClapTestHost::record(const char* name, const char* rule) {
  const std::thread::id self = std::this_thread::get_id();
  std::lock_guard<std::mutex> guard(lock_);
  const bool main = self == mainThread_, audio = self == audioThread_;
  calls_.push_back(HostCallRecord{name, main, audio});
  const bool broken = (std::strcmp(rule, "main") == 0 && !main) || (std::strcmp(rule, "not-audio") == 0 && audio);
  if (broken || !initialised_) {
    std::ostringstream text;
    text << name << (initialised_ ? "" : " before init") << " from " << (main ? "the main" : audio ? "the audio" : "another")
         << " thread";
    violations_.push_back(text.str());
  }
}

std::vector<HostCallRecord> ClapTestHost::calls() const {
  std::lock_guard<std::mutex> guard(lock_);
  return calls_;
}

int32_t ClapTestHost::count(const std::string& name) const {
  std::lock_guard<std::mutex> guard(lock_);
  return int32_t(std::count_if(calls_.begin(), calls_.end(), [&](const HostCallRecord& c) { return c.name == name; }));
}

void ClapTestHost::clearCalls() {
  std::lock_guard<std::mutex> guard(lock_);
  calls_.clear();
}

std::vector<std::string> ClapTestHost::violations() const {
  std::lock_guard<std::mutex> guard(lock_);
  return violations_;
}

std::vector<ClapTestHost::Timer> ClapTestHost::timers() const {
  std::lock_guard<std::mutex> guard(lock_);
  return timers_;
}

std::vector<int> ClapTestHost::fds() const {
  std::lock_guard<std::mutex> guard(lock_);
  return fds_;
}

// The tables are function-local statics shared by every host object; their callbacks find their
// host through hostData. The call is recorded before the null check, and only extensions switched
// on in offer_ are returned.
const void* ClapTestHost::getExtension(const ClapHost* host, const char* id) {
  ClapTestHost& self = of(host);
  self.record("get_extension", "any");
  static const ClapHostParams params{paramsRescan, paramsClear, paramsRequestFlush};
  static const ClapHostState state{stateMarkDirty};
  static const struct {
    void(GYRELLE_CLAP_CALL* changed)(const ClapHost*);
  } latency{latencyChanged};
  static const ClapHostLog logs{log};
  static const ClapHostThreadCheck threads{isMainThread, isAudioThread};
  static const ClapHostGui gui{guiResizeHintsChanged, guiRequestResize, guiRequestShow, guiRequestHide, guiClosed};
  static const ClapHostTimerSupport timers{registerTimer, unregisterTimer};
  static const ClapHostPosixFdSupport fds{registerFd, modifyFd, unregisterFd};
  if (id == nullptr) return nullptr;
  const HostOffer& o = self.offer_;
  if (o.params && std::strcmp(id, kExtParams) == 0) return &params;
  if (o.state && std::strcmp(id, kExtState) == 0) return &state;
  if (o.latency && std::strcmp(id, kExtLatency) == 0) return &latency;
  if (o.log && std::strcmp(id, kExtLog) == 0) return &logs;
  if (o.threadCheck && std::strcmp(id, kExtThreadCheck) == 0) return &threads;
  if (o.gui && std::strcmp(id, kExtGui) == 0) return &gui;
  if (o.timers && std::strcmp(id, kExtTimerSupport) == 0) return &timers;
  if (o.fds && std::strcmp(id, kExtPosixFdSupport) == 0) return &fds;
  return nullptr;
}

void ClapTestHost::requestRestart(const ClapHost* host) { of(host).record("request_restart", "any"); }
void ClapTestHost::requestProcess(const ClapHost* host) { of(host).record("request_process", "any"); }
void ClapTestHost::requestCallback(const ClapHost* host) { of(host).record("request_callback", "any"); }
// Flags from successive rescans accumulate.
void ClapTestHost::paramsRescan(const ClapHost* host, uint32_t flags) {
  of(host).record("params.rescan", "main");
  of(host).rescanFlags_ |= flags;
}
void ClapTestHost::paramsClear(const ClapHost* host, ClapId, uint32_t) { of(host).record("params.clear", "main"); }
void ClapTestHost::paramsRequestFlush(const ClapHost* host) { of(host).record("params.request_flush", "not-audio"); }
void ClapTestHost::stateMarkDirty(const ClapHost* host) { of(host).record("state.mark_dirty", "main"); }
void ClapTestHost::latencyChanged(const ClapHost* host) { of(host).record("latency.changed", "main"); }
void ClapTestHost::log(const ClapHost* host, int32_t, const char*) { of(host).record("log", "any"); }
// No lock here: mainThread_ is only set in the constructor, whereas audioThread_ changes under
// lock_. Neither thread check is recorded as a call.
bool ClapTestHost::isMainThread(const ClapHost* host) {
  return std::this_thread::get_id() == of(host).mainThread_;
}
bool ClapTestHost::isAudioThread(const ClapHost* host) {
  ClapTestHost& self = of(host);
  std::lock_guard<std::mutex> guard(self.lock_);
  return std::this_thread::get_id() == self.audioThread_;
}
void ClapTestHost::guiResizeHintsChanged(const ClapHost* host) { of(host).record("gui.resize_hints_changed", "any"); }
// record runs before the guard because it takes the same mutex; taking a std::mutex twice on one
// thread would deadlock. The timer and descriptor callbacks keep this order too.
bool ClapTestHost::guiRequestResize(const ClapHost* host, uint32_t width, uint32_t height) {
  ClapTestHost& self = of(host);
  self.record("gui.request_resize", "any");
  std::lock_guard<std::mutex> guard(self.lock_);
  self.requestedSize_ = {width, height};
  return true;
}

std::pair<uint32_t, uint32_t> ClapTestHost::requestedSize() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requestedSize_;
}
// Showing and hiding are refused, though still recorded.
bool ClapTestHost::guiRequestShow(const ClapHost* host) {
  of(host).record("gui.request_show", "any");
  return false;
}
bool ClapTestHost::guiRequestHide(const ClapHost* host) {
  of(host).record("gui.request_hide", "any");
  return false;
}
void ClapTestHost::guiClosed(const ClapHost* host, bool) { of(host).record("gui.closed", "any"); }

// A null id pointer is recorded and refused; ids otherwise come from nextTimer_ in order of
// registration.
bool ClapTestHost::registerTimer(const ClapHost* host, uint32_t period, ClapId* id) {
  ClapTestHost& self = of(host);
  self.record("timer.register", "main");
  if (id == nullptr) return false;
  std::lock_guard<std::mutex> guard(self.lock_);
  *id = self.nextTimer_++;
  self.timers_.push_back(Timer{*id, period});
  return true;
}

// Removes the first timer with this id; an unknown id answers false.
bool ClapTestHost::unregisterTimer(const ClapHost* host, ClapId id) {
  ClapTestHost& self = of(host);
  self.record("timer.unregister", "main");
  std::lock_guard<std::mutex> guard(self.lock_);
  const auto found = std::find_if(self.timers_.begin(), self.timers_.end(), [&](const Timer& t) { return t.id == id; });
  if (found == self.timers_.end()) return false;
  self.timers_.erase(found);
  return true;
}

// Descriptors are kept in order, duplicates included; unregisterFd removes the first match and
// answers false for an unknown one.
bool ClapTestHost::registerFd(const ClapHost* host, int fd, uint32_t) {
  ClapTestHost& self = of(host);
  self.record("fd.register", "main");
  std::lock_guard<std::mutex> guard(self.lock_);
  self.fds_.push_back(fd);
  return true;
}

bool ClapTestHost::modifyFd(const ClapHost* host, int, uint32_t) {
  of(host).record("fd.modify", "main");
  return true;
}

bool ClapTestHost::unregisterFd(const ClapHost* host, int fd) {
  ClapTestHost& self = of(host);
  self.record("fd.unregister", "main");
  std::lock_guard<std::mutex> guard(self.lock_);
  const auto found = std::find(self.fds_.begin(), self.fds_.end(), fd);
  if (found == self.fds_.end()) return false;
  self.fds_.erase(found);
  return true;
}

// ---- Events ----

InputEvents::InputEvents() { list_ = ClapInputEvents{this, size, get}; }

// Builds a parameter value event at sample time with note, port, channel and key set to -1, then
// stores it like any raw event.
void InputEvents::value(uint32_t time, ClapId id, double value) {
  ClapEventParamValue event{};
  event.header = ClapEventHeader{uint32_t(sizeof event), time, kCoreEventSpace, kEventParamValue, 0};
  event.paramId = id;
  event.noteId = -1;
  event.portIndex = event.channel = event.key = -1;
  event.value = value;
  raw(&event, sizeof event);
}

// Each event starts on an eight-byte word boundary: a 52-byte event takes 7 words, so the next
// starts 56 bytes later. Events stay in insertion order, never sorted by time.
void InputEvents::raw(const void* event, uint32_t size) {
  offsets_.push_back(bytes_.size());
  const size_t words = (size + 7) / 8;
  bytes_.resize(bytes_.size() + words);
  std::memcpy(bytes_.data() + offsets_.back(), event, size);
}

uint32_t InputEvents::size(const ClapInputEvents* list) {
  return uint32_t(static_cast<const InputEvents*>(list->ctx)->offsets_.size());
}

// An index past the end answers nullptr.
const ClapEventHeader* InputEvents::get(const ClapInputEvents* list, uint32_t index) {
  const InputEvents& self = *static_cast<const InputEvents*>(list->ctx);
  if (index >= self.offsets_.size()) return nullptr;
  return reinterpret_cast<const ClapEventHeader*>(self.bytes_.data() + self.offsets_[index]);
}

OutputEvents::OutputEvents() { list_ = ClapOutputEvents{this, tryPush}; }

// With refuse set every push fails. An accepted event keeps type, time and size, plus the
// parameter id (and value) for value and gesture events whose size covers the struct; memcpy reads
// them without assuming alignment.
bool OutputEvents::tryPush(const ClapOutputEvents* list, const ClapEventHeader* event) {
  OutputEvents& self = *static_cast<OutputEvents*>(list->ctx);
  if (self.refuse || event == nullptr) return false;
  OutputEvent out{event->type, event->time, kInvalidId, 0.0, event->size};
  if (event->type == kEventParamValue && event->size >= sizeof(ClapEventParamValue)) {
    ClapEventParamValue value;
    std::memcpy(&value, event, sizeof value);
    out.paramId = value.paramId;
    out.value = value.value;
  } else if ((event->type == kEventParamGestureBegin || event->type == kEventParamGestureEnd) &&
             event->size >= sizeof(ClapEventParamGesture)) {
    ClapEventParamGesture gesture;
    std::memcpy(&gesture, event, sizeof gesture);
    out.paramId = gesture.paramId;
  }
  self.events.push_back(out);
  return true;
}

// ---- An instance ----

ClapInstanceHandle::ClapInstanceHandle(const ClapLibrary& library, ClapTestHost& host, const char* id) {
  // A null plugin leaves the handle empty. The host is marked initialised only after creation, so
  // host calls made inside createPlugin count as before init; a failed init destroys the plugin
  // and leaves plugin_ null.
  plugin_ = library.factory().createPlugin(&library.factory(), host.host(), id);
  if (plugin_ == nullptr) return;
  host.markInitialised();
  if (!plugin_->init(plugin_)) {
    plugin_->destroy(plugin_);
    plugin_ = nullptr;
    return;
  }
  const auto* ports = extension<ClapPluginAudioPorts>(kExtAudioPorts);
  ClapAudioPortInfo info{};
  // The first input port's channel count sets how many input pointers process hands on; otherwise
  // inputs_ keeps its initial value.
  if (ports != nullptr && ports->get(plugin_, 0, true, &info)) inputs_ = int32_t(info.channelCount);
}

ClapInstanceHandle::~ClapInstanceHandle() {
  if (plugin_ == nullptr) return;
  stop();
  plugin_->destroy(plugin_);
}

// Activation is not repeated while active, processing starts only once active, and the answer is
// true only when both hold.
bool ClapInstanceHandle::start(double rate, uint32_t minFrames, uint32_t maxFrames) {
  if (!active_) active_ = plugin_->activate(plugin_, rate, minFrames, maxFrames);
  if (active_ && !processing_) processing_ = plugin_->startProcessing(plugin_);
  return active_ && processing_;
}

// Stops processing before deactivating; a second call does nothing.
void ClapInstanceHandle::stop() {
  if (processing_) plugin_->stopProcessing(plugin_);
  processing_ = false;
  if (active_) plugin_->deactivate(plugin_);
  active_ = false;
}

// Null event lists are replaced by an empty input list and an output list dropped on return; the
// plug-in's status is answered as is.
int32_t ClapInstanceHandle::process(float* const* inputs, float* const* outputs, uint32_t frames,
                                    const InputEvents* events, OutputEvents* out,
                                    const ClapEventTransport* transport) {
  InputEvents none;
  OutputEvents discard;
  ClapAudioBuffer in{const_cast<float**>(inputs), nullptr, uint32_t(inputs_), 0, 0};
  ClapAudioBuffer outBuffer{const_cast<float**>(outputs), nullptr, 2, 0, 0};
  ClapProcess data{-1, frames, transport, &in, &outBuffer, 1, 1, (events != nullptr ? events : &none)->list(),
                   (out != nullptr ? out : &discard)->list()};
  return plugin_->process(plugin_, &data);
}

// values must be in ascending position, since next only moves forward; one before its block's
// start goes at offset 0. With block 256, a value at 300 lands in the second block at offset 44.
// Missing input channels stay null.
std::vector<std::vector<float>> ClapInstanceHandle::run(const std::vector<std::vector<float>>& input, uint32_t block,
                                                        const std::vector<TimedValue>& values) {
  const size_t frames = input.empty() ? 0 : input[0].size();
  std::vector<std::vector<float>> output(2, std::vector<float>(frames));
  size_t next = 0;
  for (size_t start = 0; start < frames; start += block) {
    const uint32_t count = uint32_t(std::min<size_t>(block, frames - start));
    InputEvents events;
    for (; next < values.size() && values[next].position < start + count; ++next) {
      const uint32_t at = values[next].position > start ? uint32_t(values[next].position - start) : 0;
      events.value(at, values[next].id, values[next].value);
    }
    float* in[2] = {};
    for (size_t ch = 0; ch < input.size() && ch < 2; ++ch) in[ch] = const_cast<float*>(input[ch].data()) + start;
    float* out[2] = {output[0].data() + start, output[1].data() + start};
    process(in, out, count, &events);
  }
  return output;
}

// -1e300 stays as the answer when getValue does not write v.
double ClapInstanceHandle::value(ClapId id) const {
  double v = -1e300;
  params().getValue(plugin_, id, &v);
  return v;
}

namespace {
// chunk caps each transfer, 1 << 20 bytes by default, so a small chunk makes the plug-in loop.
struct Stream {
  std::vector<uint8_t> bytes;
  size_t position = 0;
  size_t chunk = 1 << 20;
};

// Accepts at most chunk bytes per call and reports how many, so the caller must repeat for the
// rest.
int64_t GYRELLE_CLAP_CALL writeStream(const ClapOutputStream* stream, const void* buffer, uint64_t size) {
  Stream& s = *static_cast<Stream*>(stream->ctx);
  const size_t count = std::min<size_t>(size_t(size), s.chunk);
  const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
  s.bytes.insert(s.bytes.end(), bytes, bytes + count);
  return int64_t(count);
}

// Hands out at most chunk bytes from position and answers 0 at the end: 10 bytes with chunk 4 come
// as 4, 4, 2, then 0.
int64_t GYRELLE_CLAP_CALL readStream(const ClapInputStream* stream, void* buffer, uint64_t size) {
  Stream& s = *static_cast<Stream*>(stream->ctx);
  const size_t count = std::min({size_t(size), s.chunk, s.bytes.size() - s.position});
  if (count > 0) std::memcpy(buffer, s.bytes.data() + s.position, count);
  s.position += count;
  return int64_t(count);
}
}  // namespace

// A failed save answers an empty vector.
std::vector<uint8_t> saveState(const ClapPlugin* plugin, const ClapPluginState& state, size_t chunk) {
  Stream stream;
  stream.chunk = chunk;
  ClapOutputStream out{&stream, writeStream};
  if (!state.save(plugin, &out)) return {};
  return stream.bytes;
}

bool loadState(const ClapPlugin* plugin, const ClapPluginState& state, const std::vector<uint8_t>& bytes,
               size_t chunk) {
  Stream stream;
  stream.bytes = bytes;
  stream.chunk = chunk;
  ClapInputStream in{&stream, readStream};
  return state.load(plugin, &in);
}

std::vector<uint8_t> ClapInstanceHandle::save(size_t chunk) const { return saveState(plugin_, state(), chunk); }

bool ClapInstanceHandle::load(const std::vector<uint8_t>& bytes, size_t chunk) const {
  return loadState(plugin_, state(), bytes, chunk);
}

}  // namespace gyrelle::testing
