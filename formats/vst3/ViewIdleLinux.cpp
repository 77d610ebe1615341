// The host's run loop drives the panel: a timer and the X connection's
// descriptor registered with Linux::IRunLoop, found on the view's frame.
#include <atomic>

#include "formats/vst3/ViewIdle.h"

namespace gyrelle::vst3 {

namespace {

using linux_ui::IEventHandler;
using linux_ui::IRunLoop;
using linux_ui::ITimerHandler;

// The objects the host calls. The host may keep references past the panel's
// close, so they live on their own count and forget their target when the
// idle stops.
class RunLoopHandler final : public IEventHandler, public ITimerHandler {
 public:
  explicit RunLoopHandler(ViewIdleTarget& target) : target_(&target) {}

  // Any thread.
  tresult GYRELLE_VST3_CALL queryInterface(const char8* iid, void** obj) override {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (sameUid(iid, FUnknown::kIid) || sameUid(iid, IEventHandler::kIid)) {
      *obj = static_cast<IEventHandler*>(this);
    } else if (sameUid(iid, ITimerHandler::kIid)) {
      *obj = static_cast<ITimerHandler*>(this);
    } else {
      return kNoInterface;
    }
    addRef();
    return kResultOk;
  }
  uint32_t GYRELLE_VST3_CALL addRef() override { return references_.fetch_add(1) + 1; }
  uint32_t GYRELLE_VST3_CALL release() override {
    const uint32_t left = references_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
  }

  // UI thread, from the host's run loop.
  void GYRELLE_VST3_CALL onFDIsSet(int) override { idle(); }
  void GYRELLE_VST3_CALL onTimer() override { idle(); }

  // UI thread: later calls do nothing.
  void forget() { target_ = nullptr; }

 private:
  ~RunLoopHandler() = default;
  void idle() {
    if (target_ != nullptr) target_->viewIdle();
  }

  std::atomic<uint32_t> references_{1};
  ViewIdleTarget* target_;
};

class RunLoopIdle : public ViewIdle {
 public:
  RunLoopIdle(IRunLoop* loop, RunLoopHandler* handler, bool events)
      : loop_(loop), handler_(handler), events_(events) {}
  ~RunLoopIdle() override {
    handler_->forget();
    loop_->unregisterTimer(handler_);
    if (events_) loop_->unregisterEventHandler(handler_);
    handler_->release();
    loop_->release();
  }

 private:
  IRunLoop* const loop_;
  RunLoopHandler* const handler_;
  const bool events_;
};

}  // namespace

std::unique_ptr<ViewIdle> ViewIdle::start(IPlugFrame* frame, int eventDescriptor, ViewIdleTarget& target) {
  if (frame == nullptr) return nullptr;
  void* found = nullptr;
  if (frame->queryInterface(IRunLoop::kIid.bytes, &found) != kResultOk || found == nullptr) return nullptr;
  auto* loop = static_cast<IRunLoop*>(found);
  auto* handler = new RunLoopHandler(target);
  if (loop->registerTimer(handler, kIntervalMs) != kResultOk) {
    handler->forget();
    handler->release();
    loop->release();
    return nullptr;
  }
  const bool events = eventDescriptor >= 0 && loop->registerEventHandler(handler, eventDescriptor) == kResultOk;
  return std::unique_ptr<ViewIdle>(new RunLoopIdle(loop, handler, events));
}

}  // namespace gyrelle::vst3
