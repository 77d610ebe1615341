// The panel at scale 2 in a real X server (run under tools/with-xvfb.sh):
// the effect's editor opens at twice its size in a top-level window of
// ours, a UI thread idles it as a host does, and real pointer events
// (XTest) drag a knob. 160 panel units are still the knob's whole range,
// now 320 screen pixels, and the window shows what the headless renderer
// draws at scale 2, pixel for pixel.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "editor/KnobView.h"
#include "editor/PanelEditor.h"
#include "formats/vst2/ChannelBuild.h"
#include "formats/vst2/GrooveEffect.h"
#include "formats/vst2/GuiEditor.h"
#include "tests/support/HeadlessPanelPicture.h"
#include "tests/support/QuietHost.h"
#include "tests/support/Waiting.h"
#include "tests/support/XTestServer.h"

namespace gyrelle::testing {
namespace {

constexpr int kW = 1024, kH = 632;        // 512 x 316 at scale 2
constexpr int16_t kLeft = 0, kTop = 40;  // on the 1024 x 768 screen

// The host's UI thread: runs what it is given, and effEditIdle every 10 ms.
class UiThread {
 public:
  explicit UiThread(GrooveEffect& effect) : effect_(effect) {
    thread_ = std::thread([this] { run(); });
  }
  ~UiThread() {
    run([this] { effect_.dispatch(effEditClose, 0, 0, nullptr, 0.0f); });
    stop_ = true;
    thread_.join();
  }
  // Runs `job` on the UI thread and waits for it.
  void run(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = std::move(job);
    }
    const int done = served_.load();
    waitFor([&] { return served_.load() > done; });
  }
  void idleFor(int count) {
    const int until = idles_.load() + count;
    waitFor([&] { return idles_.load() >= until; });
  }

 private:
  void run() {
    while (!stop_) {
      std::function<void()> job;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        job.swap(job_);
      }
      if (job) {
        job();
        ++served_;
      }
      effect_.dispatch(effEditIdle, 0, 0, nullptr, 0.0f);
      ++idles_;
      sleepMs(10);
    }
  }

  GrooveEffect& effect_;
  std::mutex mutex_;
  std::function<void()> job_;
  std::atomic<bool> stop_{false};
  std::atomic<int> served_{0};
  std::atomic<int> idles_{0};
  std::thread thread_;
};

TEST(X11Scale, ARealDragAtScaleTwoSweepsTheRangeOfScaleOneAndTheWindowIsTheHeadlessPicture) {
  XTestServer x;
  ASSERT_TRUE(x.ok()) << "no X display (run under tools/with-xvfb.sh)";
  GrooveEffect effect(&quietHost, kMonoBuild);
  auto* editor = static_cast<GuiEditor*>(effect.editor());
  const xcb_window_t top = x.makeWindow(kLeft, kTop, kW, kH, 0x202020u);
  auto ui = std::make_unique<UiThread>(effect);
  intptr_t opened = 0;
  ERect* rect = nullptr;
  ui->run([&] {
    editor->setScaleFactor(2.0f);
    effect.dispatch(effEditGetRect, 0, 0, &rect, 0.0f);
    opened = effect.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(top)), 0.0f);
  });
  ASSERT_EQ(opened, 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right, kW);
  EXPECT_EQ(rect->bottom, kH);
  xcb_window_t win = 0;
  ASSERT_TRUE(waitFor([&] {
    const auto kids = x.children(top);
    win = kids.empty() ? 0 : kids.front();
    return win != 0;
  }));
  ui->idleFor(5);
  EXPECT_EQ(x.read(win, kW, kH).size(), size_t(kW * kH));

  // The Range knob from 0: pressed low on its dial, 160 screen pixels up
  // (80 panel units) is half its range, 320 (160 units) all of it.
  effect.writeParameter(2, 0.0f);
  ui->idleFor(3);
  const PanelRect range = editor->panel().knob(2)->rect;
  const int column = (range.left + range.right);      // the knob's middle, in screen pixels
  const int pressRow = (range.bottom - 10) * 2;
  XTestPointer pointer(x, kLeft, kTop);
  pointer.moveTo(column, pressRow);
  pointer.press();
  ui->idleFor(5);
  pointer.moveTo(column, pressRow - 160);
  EXPECT_TRUE(waitFor([&] { return effect.readParameter(2) == 0.5f; })) << effect.readParameter(2);
  pointer.moveTo(column, pressRow - 320);
  EXPECT_TRUE(waitFor([&] { return effect.readParameter(2) == 1.0f; })) << effect.readParameter(2);
  pointer.moveTo(column, pressRow - 240);
  EXPECT_TRUE(waitFor([&] { return effect.readParameter(2) == 0.75f; })) << effect.readParameter(2);
  pointer.release();
  pointer.moveTo(600, 620);  // off the help strip: no hover outline
  ui->idleFor(5);

  // The window against the headless renderer at scale 2, same values.
  std::vector<std::pair<int, float>> settings;
  for (int i = 0; i < 9; ++i) settings.emplace_back(i, effect.readParameter(i));
  const std::vector<uint32_t> expected = headlessPanelPicture(GYRELLE_PLUGIN_DIR, settings, "", 2.0f);
  ASSERT_EQ(expected.size(), size_t(kW * kH));
  waitFor([&] { return x.read(win, kW, kH) == expected; }, 3000);
  const std::vector<uint32_t> got =
      settledPixels([&] { return x.read(win, kW, kH); }, [] { sleepMs(40); }, 75);
  ASSERT_EQ(got.size(), expected.size());
  int differing = 0;
  for (size_t i = 0; i < got.size(); ++i) differing += got[i] != expected[i];
  EXPECT_EQ(differing, 0);
  ui.reset();
}

}  // namespace
}  // namespace gyrelle::testing
