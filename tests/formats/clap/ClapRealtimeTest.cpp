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
#include <vector>

#include "tests/formats/clap/ClapTestHost.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/XTestServer.h"

namespace gyrelle::testing {
namespace {

constexpr ClapId kBypass = 100;

// Everything the audio thread uses, made before it runs.
struct AudioWork {
  explicit AudioWork(int32_t inputs) : in(10000), left(10000), right(10000), inputChannels(inputs) {
    for (size_t i = 0; i < in.size(); ++i) in[i] = 0.4f * std::sin(0.05f * float(i));
    in[17] = NAN;
    in[500] = 1e38f;
    const double values[] = {0.0, 1.0, 0.5, double(NAN), INFINITY, -1e300, 0.35, 0.85};
    for (int k = 0; k < 8; ++k) {
      InputEvents& e = events[k];
      for (uint32_t n = 0; n < 24; ++n) e.value(n * 7 + uint32_t(k), ClapId(n % 9), values[(n + uint32_t(k)) % 8]);
      e.value(3, kBypass, k % 2);
      e.value(99999, 1, 0.9);  // past any block
    }
    out.events.reserve(100000);
  }

  void run(const ClapInstanceHandle& clap) {
    const uint32_t blocks[] = {512, 1, 64, 10000, 4096, 300, 0, 2};
    const ClapPlugin* p = clap.plugin();
    for (int round = 0; round < 6; ++round) {
      const bool inPlace = round % 2 == 1 && inputChannels == 2;
      for (int k = 0; k < 8; ++k) {
        float* ins[2] = {in.data(), inPlace ? right.data() : in.data()};
        float* outs[2] = {inPlace ? in.data() : left.data(), right.data()};
        ClapAudioBuffer inBuffer{ins, nullptr, uint32_t(inputChannels), 0, 0};
        ClapAudioBuffer outBuffer{outs, nullptr, 2, 0, 0};
        ClapProcess data{-1, blocks[k], nullptr, &inBuffer, &outBuffer, 1, 1, events[k].list(), out.list()};
        p->process(p, &data);
      }
      clap.params().flush(p, events[round].list(), out.list());
      if (round == 3) p->reset(p);
    }
  }

  std::vector<float> in, left, right;
  const int32_t inputChannels;
  InputEvents events[8];
  OutputEvents out;
};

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
  x.fake(XCB_MOTION_NOTIFY, 0, 340, 180);
  x.fake(XCB_BUTTON_PRESS, 1);
  idle(5);
  x.fake(XCB_MOTION_NOTIFY, 0, 340, 140);
  idle(5);
  x.fake(XCB_BUTTON_RELEASE, 1);
  idle(5);

  ASSERT_TRUE(clap.plugin()->activate(clap.plugin(), 48000.0, 1, 10000));
  AudioWork work(clap.inputChannels());
  realtimeCounters().reset();
  bool filtered = false;
  std::thread audio([&] {
    host.setAudioThread(std::this_thread::get_id());
    filtered = trapSystemCalls();
    countOnThisThread(true);
    clap.plugin()->startProcessing(clap.plugin());
    work.run(clap);
    clap.plugin()->stopProcessing(clap.plugin());
    countOnThisThread(false);
  });
  audio.join();
  ASSERT_TRUE(filtered);
  EXPECT_EQ(realtimeCounters().findings(), "");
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
