// The panel in a real X server (run under tools/with-xvfb.sh), opened by
// our CLAP host through the gui extension and run only by the host's timer
// and file-descriptor calls: a pointer drag reaches the host as parameter
// values between gesture begin and end, host values move the controls, and
// the window shows what the VST 2 panel draws, pixel for pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <poll.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ClapTestHost.h"
#include "tests/support/HeadlessPanelPicture.h"
#include "tests/support/XTestServer.h"

namespace gyrelle::testing {
namespace {

constexpr int kW = 512, kH = 316;
constexpr int16_t kLeft = 100, kTop = 60;
constexpr char kMono[] = "com.quillfen.gyrelle.mono";

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class ClapPanelX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "no X display (run under tools/with-xvfb.sh)";
    top = x.makeWindow(kLeft, kTop, kW, kH, 0x202020u);
    ASSERT_TRUE(clap.valid());
    gui = clap.extension<ClapPluginGui>(kExtGui);
    timers = clap.extension<ClapPluginTimerSupport>(kExtTimerSupport);
    fds = clap.extension<ClapPluginPosixFdSupport>(kExtPosixFdSupport);
    ASSERT_TRUE(gui != nullptr && timers != nullptr && fds != nullptr);
  }

  // The embedding sequence of a host.
  void open() {
    const ClapPlugin* p = clap.plugin();
    ASSERT_TRUE(gui->isApiSupported(p, "x11", false));
    ASSERT_TRUE(gui->create(p, "x11", false));
    EXPECT_TRUE(gui->setScale(p, 1.0));
    EXPECT_TRUE(gui->canResize(p));
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(gui->getSize(p, &w, &h));
    EXPECT_EQ(w, uint32_t(kW));
    EXPECT_EQ(h, uint32_t(kH));
    ClapWindow window{};
    window.api = "x11";
    window.x11 = top;
    ASSERT_TRUE(gui->setParent(p, &window));
    ASSERT_TRUE(gui->show(p));
    ASSERT_EQ(host.timers().size(), 1u);
    EXPECT_LE(host.timers()[0].period, 50u);
    EXPECT_EQ(host.fds().size(), 1u);  // the X connection, watched by the host's loop
  }

  // The host's run loop: its timers, its descriptors when readable, and a
  // flush whenever the plug-in asked for one.
  void runLoop(int rounds) {
    for (int i = 0; i < rounds; ++i) {
      for (const ClapTestHost::Timer& t : host.timers()) timers->onTimer(clap.plugin(), t.id);
      for (int fd : host.fds()) {
        pollfd watch{fd, POLLIN, 0};
        if (poll(&watch, 1, 0) > 0) fds->onFd(clap.plugin(), fd, kFdRead);
      }
      const int32_t flushes = host.count("params.request_flush");
      if (flushes != flushesSeen) {
        flushesSeen = flushes;
        clap.params().flush(clap.plugin(), InputEvents().list(), out.list());
      }
      sleepMs(10);
    }
  }

  void moveTo(int h, int v) { x.fake(XCB_MOTION_NOTIFY, 0, int16_t(kLeft + h), int16_t(kTop + v)); }
  xcb_window_t panelWindow() {
    const std::vector<xcb_window_t> kids = x.children(top);
    return kids.size() == 1 ? kids[0] : 0;
  }
  std::vector<uint32_t> settledRead() {
    std::vector<uint32_t> last = x.read(panelWindow(), kW, kH);
    for (int i = 0; i < 50; ++i) {
      runLoop(4);
      std::vector<uint32_t> now = x.read(panelWindow(), kW, kH);
      if (now == last) break;
      last = std::move(now);
    }
    return last;
  }
  static int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
    return count + int(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
  }

  XTestServer x;
  xcb_window_t top = 0;
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle clap{library, host, kMono};
  const ClapPluginGui* gui = nullptr;
  const ClapPluginTimerSupport* timers = nullptr;
  const ClapPluginPosixFdSupport* fds = nullptr;
  OutputEvents out;
  int32_t flushesSeen = 0;
};

TEST_F(ClapPanelX11, ADragReachesTheHostAsValuesBetweenGestureBeginAndEnd) {
  open();
  ASSERT_NE(panelWindow(), 0u);
  runLoop(5);
  // The Range knob at its default: 160 pixels up are its whole range.
  moveTo(240, 120);
  x.fake(XCB_BUTTON_PRESS, 1);
  runLoop(5);
  for (int row : {100, 80, 60}) {
    moveTo(240, row);
    runLoop(5);
  }
  x.fake(XCB_BUTTON_RELEASE, 1);
  runLoop(10);

  ASSERT_GE(out.events.size(), 3u);
  EXPECT_EQ(out.events.front().type, kEventParamGestureBegin);
  EXPECT_EQ(out.events.back().type, kEventParamGestureEnd);
  double last = clapValue(2, 0.5f);
  for (size_t i = 0; i < out.events.size(); ++i) {
    const OutputEvent& e = out.events[i];
    EXPECT_EQ(e.paramId, 2u);
    EXPECT_EQ(e.time, 0u);
    if (i == 0 || i + 1 == out.events.size()) {
      EXPECT_EQ(e.size, sizeof(ClapEventParamGesture));
      continue;
    }
    ASSERT_EQ(e.type, kEventParamValue) << i;
    EXPECT_EQ(e.size, sizeof(ClapEventParamValue));
    EXPECT_GE(e.value, last);
    last = e.value;
  }
  EXPECT_DOUBLE_EQ(last, clapValue(2, 0.5f + 60.0f / 160.0f));
  EXPECT_DOUBLE_EQ(clap.value(2), last);  // the plug-in holds what it told the host
  EXPECT_TRUE(host.violations().empty());
}

// set_scale sizes the panel in physical pixels, before and after it is
// embedded; a user's resize keeps the aspect and snaps to a supported scale.
TEST_F(ClapPanelX11, TheHostsScaleAndTheUsersResizeSizeThePanel) {
  const ClapPlugin* p = clap.plugin();
  ASSERT_TRUE(gui->create(p, "x11", false));
  EXPECT_FALSE(gui->setScale(p, std::nan("")));
  EXPECT_FALSE(gui->setScale(p, 0.0));
  EXPECT_FALSE(gui->setScale(p, -2.0));
  EXPECT_TRUE(gui->setScale(p, 2.0));
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(gui->getSize(p, &w, &h));
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(uint32_t(2 * kW), uint32_t(2 * kH)));
  x.resize(top, 2 * kW, 2 * kH);
  ClapWindow window{};
  window.api = "x11";
  window.x11 = top;
  ASSERT_TRUE(gui->setParent(p, &window));
  ASSERT_TRUE(gui->show(p));
  runLoop(3);
  EXPECT_EQ(x.size(panelWindow()), std::make_pair(2 * kW, 2 * kH));
  EXPECT_EQ(host.count("gui.request_resize"), 0);  // the host knew the size already

  // A new scale while shown: the host is asked for the new size.
  EXPECT_TRUE(gui->setScale(p, 1.5));
  EXPECT_EQ(host.requestedSize(), std::make_pair(768u, 474u));
  runLoop(3);
  EXPECT_EQ(x.size(panelWindow()), std::make_pair(768, 474));

  ClapGuiResizeHints hints{};
  ASSERT_TRUE(gui->getResizeHints(p, &hints));
  EXPECT_TRUE(hints.canResizeHorizontally && hints.canResizeVertically && hints.preserveAspectRatio);
  EXPECT_EQ(hints.aspectRatioWidth * uint32_t(kH), hints.aspectRatioHeight * uint32_t(kW));
  const struct {
    uint32_t width, height, fittedWidth, fittedHeight;
  } wishes[] = {{900, 700, 896, 553}, {2000, 640, 1024, 632}, {0, 0, 512, 316}, {0xFFFFFFFFu, 0xFFFFFFFFu, 1536, 948}};
  for (const auto& wish : wishes) {
    w = wish.width;
    h = wish.height;
    ASSERT_TRUE(gui->adjustSize(p, &w, &h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(wish.fittedWidth, wish.fittedHeight)) << wish.width;
  }
  EXPECT_FALSE(gui->setSize(p, 900, 700));  // not a size adjust_size gives
  EXPECT_TRUE(gui->setSize(p, 640, 395));
  ASSERT_TRUE(gui->getSize(p, &w, &h));
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(640u, 395u));
  runLoop(3);
  EXPECT_EQ(x.size(panelWindow()), std::make_pair(640, 395));
  gui->destroy(p);
}

// The events the panel sent, short: "b2 v2 e2" for a gesture with one value.
std::string summary(const std::vector<OutputEvent>& events) {
  std::string s;
  for (const OutputEvent& e : events) {
    s += e.type == kEventParamGestureBegin ? "b" : e.type == kEventParamGestureEnd ? "e" : "v";
    s += std::to_string(e.paramId) + " ";
  }
  return s;
}

TEST_F(ClapPanelX11, TheWheelAndADoubleClickAreOneGestureEach) {
  open();
  ASSERT_NE(panelWindow(), 0u);
  runLoop(5);
  XTestPointer pointer{x, kLeft, kTop};
  // Two notches up on the Range knob: one gesture, a value a notch.
  pointer.moveTo(240, 120);
  runLoop(2);
  pointer.scroll(2);
  runLoop(40);  // the burst ends once no notch has come for a while
  EXPECT_EQ(summary(out.events), "b2 v2 v2 e2 ");
  ASSERT_EQ(out.events.size(), 4u);
  EXPECT_NEAR(out.events[2].value, clapValue(2, 0.54f), 1e-4);
  // A double-click: the first press is a drag that moves nothing, the
  // second writes the default as a gesture of its own.
  out.events.clear();
  pointer.doubleClick(240, 120);
  runLoop(10);
  EXPECT_EQ(summary(out.events), "b2 e2 b2 v2 e2 ");
  ASSERT_EQ(out.events.size(), 5u);
  EXPECT_DOUBLE_EQ(out.events[3].value, clapValue(2, 0.5f));
  EXPECT_DOUBLE_EQ(clap.value(2), clapValue(2, 0.5f));
  EXPECT_TRUE(host.violations().empty());
}

TEST_F(ClapPanelX11, HostValuesMoveTheKnobAsTheVstPanelDrawsIt) {
  open();
  moveTo(300, 300);  // away from the help strip's hover outline
  const std::vector<uint32_t> before = settledRead();
  ASSERT_EQ(before.size(), size_t(kW * kH));
  EXPECT_EQ(differing(before, headlessPanelPicture(GYRELLE_PLUGIN_DIR, {})), 0);

  // The host moves Pitch Bias, as automation would: through process.
  ASSERT_TRUE(clap.start());
  InputEvents events;
  events.value(0, 4, clapValue(4, 0.25f));
  std::vector<float> in(64), l(64), r(64);
  float* ins[1] = {in.data()};
  float* outs[2] = {l.data(), r.data()};
  clap.process(ins, outs, 64, &events);
  clap.stop();  // the stream restarts: the groove display stays where the headless panel has it
  const std::vector<uint32_t> moved = settledRead();
  EXPECT_GT(differing(before, moved), 100);
  EXPECT_EQ(differing(moved, headlessPanelPicture(GYRELLE_PLUGIN_DIR, {{4, 0.25f}})), 0);
  EXPECT_TRUE(out.events.empty());  // the host's own values are not echoed
}

// A press on Speed's readout opens the Motion Mode menu below it; the
// entry clicked reaches the host as one gesture (in the mode's plain value,
// "Song" being 1), and the readout alone shows the new mode, then, once
// the processor ran in Song mode with no transport from the host, that it
// has no position to follow.
TEST_F(ClapPanelX11, SpeedsReadoutChoosesTheMotionModeAndShowsWhatDrivesTheCycle) {
  constexpr ClapId kMotionMode = 9;
  open();
  moveTo(300, 300);
  const std::vector<uint32_t> freeMode = settledRead();
  // "Song", the second entry of the popup, whose top-left corner is the readout's bottom-left one.
  std::thread user([] { EXPECT_TRUE(clickInPopup(kLeft + 330, kTop + 177 + 2 + 18 + 9)); });
  moveTo(352, 165);
  x.fake(XCB_BUTTON_PRESS, 1);
  x.fake(XCB_BUTTON_RELEASE, 1);
  for (int i = 0; i < 300 && out.events.size() < 3; ++i) runLoop(1);
  user.join();
  EXPECT_EQ(summary(out.events), "b9 v9 e9 ");
  ASSERT_EQ(out.events.size(), 3u);
  EXPECT_DOUBLE_EQ(out.events[1].value, 1.0);
  EXPECT_DOUBLE_EQ(clap.value(kMotionMode), 1.0);
  moveTo(300, 300);
  const std::vector<uint32_t> songMode = settledRead();
  const auto changed = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, bool inReadout) {
    int count = 0;
    for (int v = 0; v < kH; ++v)
      for (int h = 0; h < kW; ++h) {
        if (a[size_t(v * kW + h)] == b[size_t(v * kW + h)]) continue;
        if (h >= 415 && h <= 500 && v >= 47 && v <= 270) continue;  // the groove display
        count += (h >= 302 && h <= 403 && v >= 149 && v <= 177) == inReadout;
      }
    return count;
  };
  EXPECT_GT(changed(freeMode, songMode, true), 20);
  EXPECT_EQ(changed(freeMode, songMode, false), 0);
  EXPECT_EQ(differing(freeMode, songMode), changed(freeMode, songMode, true));  // the display stood still

  // Blocks without a transport: the processor has no position to follow.
  ASSERT_TRUE(clap.start());
  std::vector<float> in(512), l(512), r(512);
  float* ins[1] = {in.data()};
  float* outs[2] = {l.data(), r.data()};
  for (int block = 0; block < 8; ++block) clap.process(ins, outs, 512);
  const std::vector<uint32_t> noPosition = settledRead();
  clap.stop();
  EXPECT_GT(changed(songMode, noPosition, true), 20);
  EXPECT_EQ(changed(songMode, noPosition, false), 0);
  EXPECT_TRUE(host.violations().empty());
}

TEST_F(ClapPanelX11, DestroyAndCreateAgainAreClean) {
  for (int round = 0; round < 3; ++round) {
    open();
    runLoop(3);
    EXPECT_NE(panelWindow(), 0u) << round;
    gui->hide(clap.plugin());
    gui->destroy(clap.plugin());
    EXPECT_TRUE(host.timers().empty()) << round;
    EXPECT_TRUE(host.fds().empty()) << round;
    x.sync();
    for (int i = 0; i < 100 && panelWindow() != 0; ++i) sleepMs(10);
    EXPECT_EQ(x.children(top).size(), 0u) << round;
  }
  // Refused: a floating window, another API, a second create, no parent.
  const ClapPlugin* p = clap.plugin();
  EXPECT_FALSE(gui->create(p, "x11", true));
  EXPECT_FALSE(gui->create(p, "win32", false));
  EXPECT_FALSE(gui->create(p, nullptr, false));
  ASSERT_TRUE(gui->create(p, "x11", false));
  EXPECT_FALSE(gui->create(p, "x11", false));
  EXPECT_FALSE(gui->setParent(p, nullptr));
  ClapWindow nowhere{};
  nowhere.api = "x11";
  nowhere.x11 = 0;
  EXPECT_FALSE(gui->setParent(p, &nowhere));
  gui->destroy(p);
  gui->destroy(p);
  EXPECT_TRUE(host.violations().empty());
}

TEST_F(ClapPanelX11, AHostWithoutTimersGetsNoPanel) {
  HostOffer offer;
  offer.timers = false;
  ClapTestHost bare(offer);
  ClapInstanceHandle other(library, bare, kMono);
  const auto* otherGui = other.extension<ClapPluginGui>(kExtGui);
  EXPECT_FALSE(otherGui->create(other.plugin(), "x11", false));
  EXPECT_TRUE(otherGui->isApiSupported(other.plugin(), "x11", false));
}

TEST_F(ClapPanelX11, AVanishedParentDoesNotCrashTheHost) {
  open();
  runLoop(5);
  moveTo(240, 120);
  x.fake(XCB_BUTTON_PRESS, 1);
  runLoop(3);
  xcb_destroy_window(x.c, top);
  x.sync();
  runLoop(20);
  moveTo(240, 60);
  runLoop(3);
  x.fake(XCB_BUTTON_RELEASE, 1);
  runLoop(3);
  gui->destroy(clap.plugin());
  runLoop(2);
  // The drag that the window took with it still ends its gesture.
  ASSERT_FALSE(out.events.empty());
  EXPECT_EQ(out.events.front().type, kEventParamGestureBegin);
  EXPECT_EQ(out.events.back().type, kEventParamGestureEnd);
}

}  // namespace
}  // namespace gyrelle::testing
