/*
 * Host-side VST 3 objects for the tests. There is a memory stream with knobs for short, failing
 * and unseekable transfers, parameter queues that can overstate their counts, a component handler
 * logging the controller's calls under a mutex, and a frame with a hand-turned run loop (only a
 * stub on Windows). Every object answers queries through one helper that accepts FUnknown or its
 * own interface. Each counts references without ever freeing itself, so the creator owns its
 * lifetime.
 */
#include "tests/support/Vst3HostObjects.h"

#include <algorithm>
#include <cstring>

#ifndef _WIN32
#include <poll.h>

#include <chrono>
#endif

namespace gyrelle::testing {

namespace {

template <typename Interface, typename Object>
tresult answer(Object* self, const char8* iid, void** obj) {
  // Clearing *obj before the check leaves no stale pointer behind a refused query.
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (!sameUid(iid, FUnknown::kIid) && !sameUid(iid, Interface::kIid)) return kNoInterface;
  // The reference is taken before handing out the pointer, as the caller will release it. The cast
  // yields the Interface's base pointer for the object.
  self->addRef();
  *obj = static_cast<Interface*>(self);
  return kResultOk;
}

}  // namespace

// --- MemoryStream ---

tresult MemoryStream::queryInterface(const char8* iid, void** obj) { return answer<IBStream>(this, iid, obj); }

tresult MemoryStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead) {
  if (numBytesRead != nullptr) *numBytesRead = 0;
  // The failAfter check comes before argument checks, so past the limit even a malformed call
  // answers kResultFalse, with the count already zeroed.
  if (position >= failAfter) return kResultFalse;
  if (numBytes < 0 || buffer == nullptr) return kInvalidArgument;
  // Moves the least of the request, chunk and what remains. A position past the end (after a seek)
  // leaves 0 remaining. Take 10 bytes, position 8, a request of 5 and chunk 4: n = min(5, 4, 2) =
  // 2.
  size_t n = std::min<size_t>({size_t(numBytes), size_t(chunk), bytes.size() - std::min(position, bytes.size())});
  // Also stops at the failAfter boundary. In the example above, failAfter 9 cuts n to 1, and the
  // next call fails.
  n = std::min(n, failAfter - position);
  if (n > 0) std::memcpy(buffer, bytes.data() + position, n);
  position += n;
  if (numBytesRead != nullptr) *numBytesRead = int32_t(n);
  // A short read still answers kResultOk. Only an empty read with reportEndAsError set answers
  // kResultFalse.
  return n == 0 && reportEndAsError ? kResultFalse : kResultOk;
}

tresult MemoryStream::write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
  if (numBytesWritten != nullptr) *numBytesWritten = 0;
  if (position >= failAfter) return kResultFalse;
  if (numBytes < 0 || buffer == nullptr) return kInvalidArgument;
  size_t n = std::min<size_t>(size_t(numBytes), size_t(chunk));
  n = std::min(n, failAfter - position);
  // Grows the buffer to cover the write. After a seek past the end, the gap is filled with zero
  // bytes.
  if (bytes.size() < position + n) bytes.resize(position + n);
  std::memcpy(bytes.data() + position, buffer, n);
  position += n;
  if (numBytesWritten != nullptr) *numBytesWritten = int32_t(n);
  return kResultOk;
}

tresult MemoryStream::seek(int64_t pos, int32_t mode, int64_t* result) {
  if (!seekable) return kNotImplemented;
  // Any mode other than kSeekSet or kSeekCur counts from the end of the data.
  int64_t base = mode == kSeekSet ? 0 : (mode == kSeekCur ? int64_t(position) : int64_t(bytes.size()));
  // Only negative targets are refused. A position past the end is kept, and the next read there
  // moves nothing.
  if (base + pos < 0) return kInvalidArgument;
  position = size_t(base + pos);
  if (result != nullptr) *result = int64_t(position);
  return kResultOk;
}

tresult MemoryStream::tell(int64_t* pos) {
  if (pos == nullptr) return kInvalidArgument;
  *pos = int64_t(position);
  return kResultOk;
}

// --- Parameter queues ---

tresult ValueQueue::queryInterface(const char8* iid, void** obj) { return answer<IParamValueQueue>(this, iid, obj); }

tresult ValueQueue::getPoint(int32_t index, int32_t* sampleOffset, ParamValue* value) {
  // Indices past the stored points are refused, so points claimed through extraClaimed can be
  // counted but never read.
  if (index < 0 || size_t(index) >= points.size() || sampleOffset == nullptr || value == nullptr) {
    return kInvalidArgument;
  }
  *sampleOffset = points[size_t(index)].first;
  *value = points[size_t(index)].second;
  return kResultOk;
}

tresult ValueQueue::addPoint(int32_t sampleOffset, ParamValue value, int32_t* index) {
  // Points are appended in call order, neither sorted nor merged, so a test can hand the processor
  // unordered or duplicate offsets.
  points.emplace_back(sampleOffset, value);
  if (index != nullptr) *index = int32_t(points.size()) - 1;
  return kResultOk;
}

// The queues are owned here and freed with delete, since their release never frees them.
ParameterChanges::~ParameterChanges() { clear(); }

tresult ParameterChanges::queryInterface(const char8* iid, void** obj) {
  return answer<IParameterChanges>(this, iid, obj);
}

IParamValueQueue* ParameterChanges::getParameterData(int32_t index) {
  // Out-of-range indices, including the extra ones claimed through extraClaimed, answer null.
  return index >= 0 && size_t(index) < queues.size() ? queues[size_t(index)] : nullptr;
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID* id, int32_t* index) {
  if (id == nullptr) return nullptr;
  // A linear search keeps one queue per id: a second request for an id returns the queue that
  // exists, with its index.
  for (size_t i = 0; i < queues.size(); ++i) {
    if (queues[i]->id == *id) {
      if (index != nullptr) *index = int32_t(i);
      return queues[i];
    }
  }
  queues.push_back(new ValueQueue(*id));
  if (index != nullptr) *index = int32_t(queues.size()) - 1;
  return queues.back();
}

void ParameterChanges::add(ParamID id, int32_t offset, double value) {
  // addParameterData only answers null for a null id, so the dereference holds.
  addParameterData(&id, nullptr)->addPoint(offset, value, nullptr);
}

void ParameterChanges::clear() {
  for (ValueQueue* queue : queues) delete queue;
  queues.clear();
  // Resets the claimed surplus as well, so a reused ParameterChanges starts honest.
  extraClaimed = 0;
}

// --- ComponentHandler ---

tresult ComponentHandler::queryInterface(const char8* iid, void** obj) {
  return answer<IComponentHandler>(this, iid, obj);
}

tresult ComponentHandler::beginEdit(ParamID id) {
  // The lock lets the controller report from any thread while the test reads calls().
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back({"begin", id, 0.0});
  return kResultOk;
}

tresult ComponentHandler::performEdit(ParamID id, ParamValue valueNormalized) {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back({"perform", id, valueNormalized});
  return kResultOk;
}

tresult ComponentHandler::endEdit(ParamID id) {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back({"end", id, 0.0});
  return kResultOk;
}

tresult ComponentHandler::restartComponent(int32_t flags) {
  std::lock_guard<std::mutex> hold(lock_);
  // A restart carries no parameter, so id is 0 and the flags ride in value.
  calls_.push_back({"restart", 0, double(flags)});
  return kResultOk;
}

std::vector<HandlerCall> ComponentHandler::calls() const {
  std::lock_guard<std::mutex> hold(lock_);
  // Returns a copy taken under the lock, so the caller can inspect it while calls keep coming.
  return calls_;
}

void ComponentHandler::clear() {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.clear();
}

// --- HostFrame and its run loop ---

#ifdef _WIN32

class HostFrame::Loop {};
// Windows has no run loop: loop_ stays null, runOnce does nothing, and both counts are 0.
HostFrame::HostFrame() : loop_(nullptr) {}
HostFrame::~HostFrame() = default;
// Only IPlugFrame is offered here, never IRunLoop.
tresult HostFrame::queryInterface(const char8* iid, void** obj) { return answer<IPlugFrame>(this, iid, obj); }
void HostFrame::runOnce(int) {}
int32_t HostFrame::timerCount() const { return 0; }
int32_t HostFrame::eventHandlerCount() const { return 0; }

#else

// Keeps registered timers and descriptor handlers, each with a reference taken on registration and
// given back on removal. Registering the same handler twice stores two entries, and each
// unregister removes only the first.
class HostFrame::Loop final : public HostObject<linux_ui::IRunLoop> {
 public:
  using Clock = std::chrono::steady_clock;
  struct Timer {
    linux_ui::ITimerHandler* handler;
    uint64_t ms;
    Clock::time_point due;
  };
  struct Events {
    linux_ui::IEventHandler* handler;
    int fd;
  };

  tresult GYRELLE_VST3_CALL queryInterface(const char8* iid, void** obj) override {
    return answer<linux_ui::IRunLoop>(this, iid, obj);
  }
  tresult GYRELLE_VST3_CALL registerEventHandler(linux_ui::IEventHandler* handler, int fd) override {
    // A null handler or negative descriptor is refused before any reference is taken.
    if (handler == nullptr || fd < 0) return kInvalidArgument;
    handler->addRef();
    events.push_back({handler, fd});
    return kResultOk;
  }
  tresult GYRELLE_VST3_CALL unregisterEventHandler(linux_ui::IEventHandler* handler) override {
    for (auto it = events.begin(); it != events.end(); ++it) {
      if (it->handler == handler) {
        it->handler->release();
        events.erase(it);
        return kResultOk;
      }
    }
    return kInvalidArgument;
  }
  tresult GYRELLE_VST3_CALL registerTimer(linux_ui::ITimerHandler* handler, uint64_t milliseconds) override {
    // An interval of 0 is refused, so a timer cannot be due on every turn.
    if (handler == nullptr || milliseconds == 0) return kInvalidArgument;
    handler->addRef();
    // The first call comes one interval after registration, not at once.
    timers.push_back({handler, milliseconds, Clock::now() + std::chrono::milliseconds(milliseconds)});
    return kResultOk;
  }
  tresult GYRELLE_VST3_CALL unregisterTimer(linux_ui::ITimerHandler* handler) override {
    for (auto it = timers.begin(); it != timers.end(); ++it) {
      if (it->handler == handler) {
        it->handler->release();
        timers.erase(it);
        return kResultOk;
      }
    }
    return kInvalidArgument;
  }

  // Handlers may unregister themselves (or others) from inside a call: each
  // round works on a copy and checks that a handler is still registered.
  void runOnce(int waitMs) {
    std::vector<pollfd> fds;
    for (const Events& e : events) fds.push_back(pollfd{e.fd, POLLIN, 0});
    // The poll runs only when descriptors are registered. Without any, waitMs is ignored and the
    // call does not wait. A failed poll leaves every revents 0, so no handler runs.
    if (!fds.empty()) poll(fds.data(), fds.size(), waitMs);
    for (const pollfd& p : fds) {
      if ((p.revents & POLLIN) == 0) continue;
      for (const Events& e : std::vector<Events>(events)) {
        if (e.fd == p.fd && registered(e.handler)) e.handler->onFDIsSet(e.fd);
      }
    }
    const Clock::time_point now = Clock::now();
    for (const Timer& t : std::vector<Timer>(timers)) {
      // Skips timers not yet due and those unregistered by an earlier handler in this same turn.
      if (t.due > now || !registered(t.handler)) continue;
      for (Timer& live : timers) {
        // Rescheduling from now, before the call, makes a late timer fire once per turn, not once
        // per missed interval. A 100 ms timer found 350 ms late fires once and is next due 100 ms
        // later. Every entry of the same handler is rescheduled together.
        if (live.handler == t.handler) live.due = now + std::chrono::milliseconds(live.ms);
      }
      t.handler->onTimer();
    }
  }

  bool registered(linux_ui::ITimerHandler* handler) const {
    return std::any_of(timers.begin(), timers.end(), [handler](const Timer& t) { return t.handler == handler; });
  }
  bool registered(linux_ui::IEventHandler* handler) const {
    return std::any_of(events.begin(), events.end(), [handler](const Events& e) { return e.handler == handler; });
  }

  std::vector<Timer> timers;
  std::vector<Events> events;
};

// The Loop starts with one reference from HostObject and is owned by the frame, which deletes it
// directly.
HostFrame::HostFrame() : loop_(new Loop) {}
HostFrame::~HostFrame() { delete loop_; }

tresult HostFrame::queryInterface(const char8* iid, void** obj) {
  // The run loop is offered only while offersRunLoop is set. A null obj falls through to answer,
  // which refuses it.
  if (obj != nullptr && offersRunLoop && sameUid(iid, linux_ui::IRunLoop::kIid)) {
    loop_->addRef();
    *obj = static_cast<linux_ui::IRunLoop*>(loop_);
    return kResultOk;
  }
  return answer<IPlugFrame>(this, iid, obj);
}

void HostFrame::runOnce(int waitMs) { loop_->runOnce(waitMs); }
// Counts entries, so a handler registered twice counts twice.
int32_t HostFrame::timerCount() const { return int32_t(loop_->timers.size()); }
int32_t HostFrame::eventHandlerCount() const { return int32_t(loop_->events.size()); }

#endif

// As hosts do: the new size is the view's at once (onSize).
tresult HostFrame::resizeView(IPlugView* view, ViewRect* newSize) {
  // Every request is counted, even one with no size.
  ++resizeRequests;
  if (newSize == nullptr) return kInvalidArgument;
  lastResize = *newSize;
  // The same rect goes to onSize, so the view sees exactly what it asked for.
  if (view != nullptr) view->onSize(newSize);
  return kResultOk;
}

}  // namespace gyrelle::testing
