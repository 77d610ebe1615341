// The seam between the view and the platform that keeps an open panel
// going: its idle (the groove display, drags, redraws) from a timer, and on
// X11 also whenever the panel's connection has events. Linux takes both from
// the host's run loop, which comes with the view's frame; Windows from a
// timer of the UI thread's message loop. No thread of our own either way.
#pragma once

#include <memory>

#include "formats/vst3/abi/Vst3View.h"

namespace gyrelle::vst3 {

// What the idle calls. UI thread.
class ViewIdleTarget {
 public:
  virtual ~ViewIdleTarget() = default;
  virtual void viewIdle() = 0;
};

// Running while it exists; UI thread for its whole life.
class ViewIdle {
 public:
  static constexpr uint64_t kIntervalMs = 20;

  virtual ~ViewIdle() = default;

  // Starts the idle of `target` for a panel attached through `frame` (which
  // may be null), with the X connection's descriptor `eventDescriptor` (-1
  // for none). Null when the platform gives no way to run it.
  static std::unique_ptr<ViewIdle> start(IPlugFrame* frame, int eventDescriptor, ViewIdleTarget& target);
};

}  // namespace gyrelle::vst3
