// A timer of the UI thread drives the panel on Windows: its messages come
// through the host's own message loop, on the thread that attached the view.
#include <windows.h>

#include <vector>

#include "formats/vst3/ViewIdle.h"

namespace gyrelle::vst3 {

namespace {

// The running timers and whom they call; UI thread only.
std::vector<std::pair<UINT_PTR, ViewIdleTarget*>>& timers() {
  static std::vector<std::pair<UINT_PTR, ViewIdleTarget*>> running;
  return running;
}

void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD) {
  for (const auto& timer : timers()) {
    if (timer.first == id) {
      timer.second->viewIdle();
      return;
    }
  }
}

class TimerIdle : public ViewIdle {
 public:
  explicit TimerIdle(UINT_PTR id) : id_(id) {}
  ~TimerIdle() override {
    KillTimer(nullptr, id_);
    auto& running = timers();
    for (auto it = running.begin(); it != running.end(); ++it) {
      if (it->first == id_) {
        running.erase(it);
        break;
      }
    }
  }

 private:
  const UINT_PTR id_;
};

}  // namespace

std::unique_ptr<ViewIdle> ViewIdle::start(IPlugFrame*, int, ViewIdleTarget& target) {
  const UINT_PTR id = SetTimer(nullptr, 0, UINT(kIntervalMs), onTimer);
  if (id == 0) return nullptr;
  timers().emplace_back(id, &target);
  return std::unique_ptr<ViewIdle>(new TimerIdle(id));
}

}  // namespace gyrelle::vst3
