// The audio thread allocates nothing, takes no lock and makes no system
// call in process, flush or reset, whatever the events: this program
// replaces the allocation and locking functions to count their use on the
// audio thread and runs that thread under a seccomp filter that traps every
// system call. The panel is open meanwhile (under tools/with-xvfb.sh), and
// a drag made on it waits to be reported by the audio thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "tests/support/ClapAudioWork.h"
#include "tests/support/ClapTestHost.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/XTestServer.h"

namespace gyrelle::testing {
namespace {

class ClapRealtimeSafety : public ::testing::TestWithParam<const char*> {};

TEST_P(ClapRealtimeSafety, TheAudioThreadAllocatesLocksAndCallsTheKernelNever) {
  XTestServer x;
  ASSERT_TRUE(x.ok()) << "no X display (run under tools/with-xvfb.sh)";
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle clap(library, host, GetParam());
  ASSERT_TRUE(clap.valid());

  // The panel, open in a window of ours, with a drag on the Range knob made
  // and waiting: nothing flushes until the audio thread runs.
  const xcb_window_t top = x.makeWindow(100, 60, 512, 316, 0x202020u);
  const auto* gui = clap.extension<ClapPluginGui>(kExtGui);
  const auto* timers = clap.extension<ClapPluginTimerSupport>(kExtTimerSupport);
  ClapWindow window{};
  window.api = "x11";
  window.x11 = top;
  ASSERT_TRUE(gui->create(clap.plugin(), "x11", false) && gui->setParent(clap.plugin(), &window));
  gui->show(clap.plugin());
  auto idle = [&](int rounds) {
    for (int i = 0; i < rounds; ++i) {
      for (const ClapTestHost::Timer& t : host.timers()) timers->onTimer(clap.plugin(), t.id);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  idle(5);
  ASSERT_TRUE(clap.plugin()->activate(clap.plugin(), 48000.0, 1, 10000));
  ClapAudioWork work(clap.inputChannels());
  work.run(clap);  // binds every lazily resolved symbol first
  work.out.events.clear();
  x.fake(XCB_MOTION_NOTIFY, 0, 340, 180);
  x.fake(XCB_BUTTON_PRESS, 1);
  idle(5);
  x.fake(XCB_MOTION_NOTIFY, 0, 340, 140);
  idle(5);
  x.fake(XCB_BUTTON_RELEASE, 1);
  idle(5);

  realtimeCounters().reset();
  bool filtered = false;
  int counted[4] = {};
  std::thread audio([&] {
    host.setAudioThread(std::this_thread::get_id());
    filtered = trapSystemCalls();
    countOnThisThread(true);
    clap.plugin()->startProcessing(clap.plugin());
    work.run(clap);
    clap.plugin()->stopProcessing(clap.plugin());
    countOnThisThread(false);
    // Read before the thread ends: its end frees the thread's own state.
    const RealtimeCounters& c = realtimeCounters();
    counted[0] = c.allocations, counted[1] = c.frees, counted[2] = c.locks, counted[3] = c.syscallsTrapped;
  });
  audio.join();
  ASSERT_TRUE(filtered);
  EXPECT_EQ(counted[0], 0) << "allocations";
  EXPECT_EQ(counted[1], 0) << "frees";
  EXPECT_EQ(counted[2], 0) << "locks";
  EXPECT_EQ(counted[3], 0) << "system calls, the last " << realtimeCounters().lastSyscall;
  // The drag was reported from the audio thread: begin, values, end.
  ASSERT_GE(work.out.events.size(), 3u);
  EXPECT_EQ(work.out.events.front().type, kEventParamGestureBegin);
  EXPECT_EQ(work.out.events.back().type, kEventParamGestureEnd);
  for (const float* buffer : {work.left.data(), work.right.data()}) {
    for (size_t i = 0; i < work.left.size(); ++i) ASSERT_TRUE(std::isfinite(buffer[i]));
  }
  EXPECT_TRUE(host.violations().empty());
  gui->destroy(clap.plugin());
}

INSTANTIATE_TEST_SUITE_P(Builds, ClapRealtimeSafety,
                         ::testing::Values("com.quillfen.gyrelle.mono", "com.quillfen.gyrelle.stereo"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Mono" : "Stereo"); });

}  // namespace
}  // namespace gyrelle::testing
