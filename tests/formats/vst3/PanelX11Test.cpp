// The panel through the VST 3 view in a real X server (run under
// tools/with-xvfb.sh): our host embeds the view in a window of its own and
// turns the run loop the view registers with its frame; real pointer events
// (XTest) reach the panel, and its pixels are read back.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>

#include "tests/support/HeadlessPanelPicture.h"
#include "tests/support/PixelDifferences.h"
#include "tests/support/Vst3TestHost.h"
#include "tests/support/XTestServer.h"

namespace gyrelle::testing {
namespace {

constexpr int kW = 512, kH = 316;
constexpr int16_t kLeft = 100, kTop = 60;  // the host window on the screen
constexpr ParamID kRange = 2, kSpeed = 3, kMotionMode = 11;  // after the bypass (9) and the program (10)

class Vst3PanelX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "no X display (run under tools/with-xvfb.sh)";
    ASSERT_TRUE(effect.valid());
    top = x.makeWindow(kLeft, kTop, kW, kH, 0x202020u);
  }
  void TearDown() override { closeView(); }

  // The host's sequence: createView, the platform check, setFrame, getSize, attached.
  tresult openView(xcb_window_t parent) {
    view = effect.controller->createView("editor");
    if (view == nullptr) return kResultFalse;
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
    view->setFrame(&frame);
    ViewRect size{};
    EXPECT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right - size.left, kW);
    EXPECT_EQ(size.bottom - size.top, kH);
    return view->attached(reinterpret_cast<void*>(uintptr_t(parent)), "X11EmbedWindowID");
  }
  void closeView() { releaseView(view); }
  void runFor(int rounds) {
    for (int i = 0; i < rounds; ++i) {
      frame.runOnce(10);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  xcb_window_t panelWindow() {
    const auto kids = x.children(top);
    return kids.empty() ? 0 : kids[0];
  }
  void moveTo(int h, int v) { x.fake(XCB_MOTION_NOTIFY, 0, int16_t(kLeft + h), int16_t(kTop + v)); }
  void press() { x.fake(XCB_BUTTON_PRESS, 1); }
  void release() { x.fake(XCB_BUTTON_RELEASE, 1); }

  // The panel's pixels once its drawing has reached the server.
  std::vector<uint32_t> settledRead() {
    std::vector<uint32_t> last = x.read(panelWindow(), kW, kH);
    for (int i = 0; i < 50; ++i) {
      runFor(4);
      std::vector<uint32_t> now = x.read(panelWindow(), kW, kH);
      if (now == last) break;
      last = std::move(now);
    }
    return last;
  }
  static std::pair<int, int> differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int left,
                                         int topRow, int right, int bottom) {
    return pixelDifferences(a, b, kW, PixelBox{left, topRow, right, bottom});
  }

  XTestServer x;
  Vst3Module module;
  Vst3Effect effect{module};
  HostFrame frame;
  IPlugView* view = nullptr;
  xcb_window_t top = 0;
};

TEST_F(Vst3PanelX11, TheViewEmbedsThePanelAndRunsOnTheHostsRunLoop) {
  ASSERT_EQ(openView(top), kResultOk);
  EXPECT_EQ(x.children(top).size(), 1u);
  EXPECT_GE(frame.timerCount(), 1);  // driven by the host's run loop, no thread of its own
  // A second attach, or another view while this one shows the panel, is refused.
  EXPECT_NE(view->attached(reinterpret_cast<void*>(uintptr_t(top)), "X11EmbedWindowID"), kResultOk);
  IPlugView* second = effect.controller->createView("editor");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->attached(reinterpret_cast<void*>(uintptr_t(top)), "X11EmbedWindowID"), kResultOk);
  second->release();
  EXPECT_EQ(effect.controller->createView("other"), nullptr);
  EXPECT_EQ(effect.controller->createView(nullptr), nullptr);
  // Keys and the wheel are the host's.
  EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
  runFor(5);
  closeView();
  EXPECT_EQ(frame.timerCount(), 0);
  EXPECT_EQ(frame.eventHandlerCount(), 0);
  x.sync();
  for (int i = 0; i < 100 && !x.children(top).empty(); ++i) runFor(1);
  EXPECT_TRUE(x.children(top).empty());
}

// The host's content scale sizes the view in physical pixels, before and
// after it is attached; a user's resize snaps to a supported scale with the
// panel's aspect.
TEST_F(Vst3PanelX11, TheContentScaleAndTheUsersResizeSizeThePanel) {
  view = effect.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  IPlugViewContentScaleSupport* scaling = nullptr;
  ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::kIid.bytes, reinterpret_cast<void**>(&scaling)), kResultOk);
  ASSERT_NE(scaling, nullptr);
  EXPECT_EQ(scaling->setContentScaleFactor(std::nanf("")), kInvalidArgument);
  EXPECT_EQ(scaling->setContentScaleFactor(0.0f), kInvalidArgument);
  EXPECT_EQ(scaling->setContentScaleFactor(2.0f), kResultOk);
  view->setFrame(&frame);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.right - size.left, 2 * kW);
  EXPECT_EQ(size.bottom - size.top, 2 * kH);
  x.resize(top, 2 * kW, 2 * kH);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(top)), "X11EmbedWindowID"), kResultOk);
  runFor(3);
  EXPECT_EQ(x.size(panelWindow()), std::make_pair(2 * kW, 2 * kH));
  EXPECT_EQ(frame.resizeRequests, 0);  // the host knew the size already

  // A new scale while attached: the view asks its frame for the new size.
  EXPECT_EQ(scaling->setContentScaleFactor(1.5f), kResultOk);
  EXPECT_EQ(frame.resizeRequests, 1);
  EXPECT_EQ(frame.lastResize.right - frame.lastResize.left, 768);
  EXPECT_EQ(frame.lastResize.bottom - frame.lastResize.top, 474);
  runFor(3);
  EXPECT_EQ(x.size(panelWindow()), std::make_pair(768, 474));

  // The user drags: any wish becomes the largest supported size inside it.
  EXPECT_EQ(view->canResize(), kResultTrue);
  const struct {
    int32_t width, height, fittedWidth, fittedHeight;
  } wishes[] = {{900, 700, 896, 553}, {2000, 640, 1024, 632}, {100, 100, 512, 316}, {5000, 5000, 1536, 948},
                {-50, -50, 512, 316}};
  for (const auto& w : wishes) {
    ViewRect wish{10, 20, 10 + w.width, 20 + w.height};
    EXPECT_EQ(view->checkSizeConstraint(&wish), kResultOk);
    EXPECT_EQ(wish.right - wish.left, w.fittedWidth) << w.width << " x " << w.height;
    EXPECT_EQ(wish.bottom - wish.top, w.fittedHeight) << w.width << " x " << w.height;
  }
  // Edges at the ends of the int range neither overflow nor fail.
  ViewRect extreme{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  EXPECT_EQ(view->checkSizeConstraint(&extreme), kResultOk);
  EXPECT_EQ(extreme.right - extreme.left, 1536);
  extreme = ViewRect{INT32_MAX - 10, 0, INT32_MAX, 10};
  EXPECT_EQ(view->checkSizeConstraint(&extreme), kResultOk);
  EXPECT_EQ(extreme.right, INT32_MAX);
  ViewRect chosen{0, 0, 640, 395};
  EXPECT_EQ(view->onSize(&chosen), kResultOk);
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.right, 640);
  EXPECT_EQ(size.bottom, 395);
  runFor(3);
  EXPECT_EQ(x.size(panelWindow()), std::make_pair(640, 395));
  scaling->release();
}

TEST_F(Vst3PanelX11, APointerDragEditsTheKnobsParameterBetweenBeginAndEnd) {
  ASSERT_EQ(openView(top), kResultOk);
  runFor(5);
  effect.handler.clear();
  // The Range knob, at 24 semitones (0.5): 160 pixels up are its whole range.
  moveTo(240, 120);
  press();
  runFor(5);
  for (int row : {100, 80, 60}) {
    moveTo(240, row);
    runFor(5);
  }
  release();
  runFor(5);
  const auto calls = effect.handler.calls();
  ASSERT_GE(calls.size(), 5u);
  EXPECT_EQ(calls.front().what, "begin");
  EXPECT_EQ(calls.back().what, "end");
  double last = 0.5;
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].id, kRange);
    if (i == 0 || i + 1 == calls.size()) continue;
    ASSERT_EQ(calls[i].what, "perform") << i;
    EXPECT_GE(calls[i].value, last);  // it follows the pointer up
    last = calls[i].value;
  }
  EXPECT_FLOAT_EQ(float(last), 0.5f + 60.0f / 160.0f);
  EXPECT_DOUBLE_EQ(effect.controller->getParamNormalized(kRange), last);
}

TEST_F(Vst3PanelX11, TheWheelAndADoubleClickAreOneGestureEach) {
  ASSERT_EQ(openView(top), kResultOk);
  runFor(5);
  effect.handler.clear();
  XTestPointer pointer{x, kLeft, kTop};
  auto summary = [&] {
    std::string s;
    for (const auto& call : effect.handler.calls()) s += call.what.substr(0, 1) + std::to_string(call.id) + " ";
    return s;
  };
  // Real wheel notches over the Range knob: one gesture, a write a notch.
  pointer.moveTo(240, 120);
  runFor(2);
  pointer.scroll(2);
  runFor(40);  // the burst ends once no notch has come for a while
  EXPECT_EQ(summary(), "b2 p2 p2 e2 ");
  EXPECT_NEAR(effect.controller->getParamNormalized(kRange), 0.54, 1e-6);
  // A host that passes on the wheel through the view: the knob under the pointer.
  effect.handler.clear();
  EXPECT_EQ(view->onWheel(-1.0f), kResultTrue);
  runFor(40);
  EXPECT_EQ(summary(), "b2 p2 e2 ");
  EXPECT_NEAR(effect.controller->getParamNormalized(kRange), 0.52, 1e-6);
  pointer.moveTo(300, 300);  // over no knob
  runFor(2);
  EXPECT_EQ(view->onWheel(1.0f), kResultFalse);
  pointer.moveTo(240, 120);
  runFor(2);
  EXPECT_EQ(view->onWheel(std::numeric_limits<float>::quiet_NaN()), kResultFalse);
  EXPECT_EQ(view->onWheel(0.0f), kResultFalse);
  EXPECT_NEAR(effect.controller->getParamNormalized(kRange), 0.52, 1e-6);
  // A double-click: the first press is a drag that moves nothing, the second
  // writes the default between a begin and an end of its own.
  effect.handler.clear();
  pointer.doubleClick(240, 120);
  runFor(10);
  EXPECT_EQ(summary(), "b2 e2 b2 p2 e2 ");
  EXPECT_DOUBLE_EQ(effect.controller->getParamNormalized(kRange), 0.5);
}

TEST_F(Vst3PanelX11, TheHostsChangesMoveTheKnobAsTheVst2PanelDrawsIt) {
  ASSERT_EQ(openView(top), kResultOk);
  moveTo(300, 300);  // away from the help strip's hover outline
  const std::vector<uint32_t> before = settledRead();
  ASSERT_EQ(before.size(), size_t(kW * kH));
  // The defaults drawn by the VST 2 build's panel, headless: pixel for pixel.
  const std::vector<float> defaults = [&] {
    std::vector<float> v;
    for (ParamID id = 0; id < 9; ++id) v.push_back(float(effect.controller->getParamNormalized(id)));
    return v;
  }();
  std::vector<std::pair<int, float>> settings;
  for (int i = 0; i < 9; ++i) settings.emplace_back(i, defaults[size_t(i)]);
  std::vector<uint32_t> expected = headlessPanelPicture(GYRELLE_PLUGIN_DIR, settings);
  ASSERT_EQ(expected.size(), before.size());
  EXPECT_EQ(differences(expected, before, 0, 0, -1, -1).second, 0);

  // Speed from the host: only the Speed knob (302, 48)-(403, 177) changes.
  ASSERT_EQ(effect.controller->setParamNormalized(kSpeed, 0.25), kResultOk);
  const std::vector<uint32_t> moved = settledRead();
  const auto [inKnob, elsewhere] = differences(before, moved, 302, 48, 403, 177);
  EXPECT_GT(inKnob, 100);
  EXPECT_EQ(elsewhere, 0);
  settings[kSpeed].second = 0.25f;
  expected = headlessPanelPicture(GYRELLE_PLUGIN_DIR, settings);
  EXPECT_EQ(differences(expected, moved, 0, 0, -1, -1).second, 0);
  EXPECT_TRUE(effect.handler.calls().empty());  // the host's own change is not echoed
}

// A press on Speed's readout opens the Motion Mode menu below it; the
// entry clicked reaches the host as one gesture, and the readout alone
// shows the new mode ("Song" and Speed), then, once the processor ran in
// Song mode with no song position from the host, that it has none.
TEST_F(Vst3PanelX11, SpeedsReadoutChoosesTheMotionModeAndShowsWhatDrivesTheCycle) {
  ASSERT_EQ(openView(top), kResultOk);
  moveTo(300, 300);
  const std::vector<uint32_t> freeMode = settledRead();
  effect.handler.clear();
  // "Song", the second entry of the popup, whose top-left corner is the readout's bottom-left one.
  std::thread user([] { EXPECT_TRUE(clickInPopup(kLeft + 330, kTop + 177 + 2 + 18 + 9)); });
  moveTo(352, 165);
  press();
  release();
  for (int i = 0; i < 300 && effect.handler.calls().size() < 3; ++i) runFor(1);
  user.join();
  const auto calls = effect.handler.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].what, "begin");
  EXPECT_EQ(calls[1].what, "perform");
  EXPECT_DOUBLE_EQ(calls[1].value, 0.5);
  EXPECT_EQ(calls[2].what, "end");
  for (const auto& call : calls) EXPECT_EQ(call.id, kMotionMode);
  EXPECT_DOUBLE_EQ(effect.controller->getParamNormalized(kMotionMode), 0.5);
  moveTo(300, 300);
  const std::vector<uint32_t> songMode = settledRead();
  auto [inReadout, elsewhere] = differences(freeMode, songMode, 302, 149, 403, 177);
  EXPECT_GT(inReadout, 20);
  EXPECT_EQ(elsewhere, 0);

  // The host hands the processor the mode and runs blocks without a process context.
  effect.run(std::vector<std::vector<float>>(2, std::vector<float>(4096, 0.0f)), 512, {{0, kMotionMode, 0.5}});
  const std::vector<uint32_t> noPosition = settledRead();
  // The groove display moved with the audio: only the Speed readout and it may differ.
  const PixelBox grooveDisplay{415, 47, 500, 270};
  const auto [readout, others] = pixelDifferences(songMode, noPosition, kW, PixelBox{302, 149, 403, 177}, &grooveDisplay);
  EXPECT_GT(readout, 20);
  EXPECT_EQ(others, 0);
}

TEST_F(Vst3PanelX11, CloseReopenAndAVanishedParentAreClean) {
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(openView(top), kResultOk) << round;
    runFor(3);
    effect.controller->setParamNormalized(kRange, 0.1 * round);
    runFor(2);
    closeView();
    x.sync();
    for (int i = 0; i < 100 && !x.children(top).empty(); ++i) runFor(1);
    EXPECT_TRUE(x.children(top).empty()) << round;
  }
  // Without a run loop on the frame the panel still opens (and idles on the host's calls only).
  frame.offersRunLoop = false;
  ASSERT_EQ(openView(top), kResultOk);
  EXPECT_EQ(frame.timerCount(), 0);
  closeView();
  frame.offersRunLoop = true;

  // The host's window destroyed under the panel in mid-drag.
  ASSERT_EQ(openView(top), kResultOk);
  runFor(5);
  effect.handler.clear();
  moveTo(240, 120);
  press();
  runFor(3);
  xcb_destroy_window(x.c, top);
  x.sync();
  runFor(20);
  moveTo(240, 60);
  runFor(3);
  release();
  effect.controller->setParamNormalized(kSpeed, 0.9);
  runFor(3);
  closeView();
  const auto calls = effect.handler.calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().what, "begin");
  EXPECT_EQ(calls.back().what, "end");  // the drag the window took with it still ends
  // A parent that does not exist: the view says so.
  EXPECT_NE(openView(0x7ffffff0u), kResultOk);
}

}  // namespace
}  // namespace gyrelle::testing
