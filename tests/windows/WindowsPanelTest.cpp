// The panel of a Windows DLL as a Windows host shows it: our host program
// (WindowsPanelHost.cpp) runs under Wine in the X server this test runs
// under (tools/with-xvfb.sh), opens the editor in its window and reports the
// plug-in's host calls; real pointer and key events (XTest) work the panel,
// and its pixels, read back from the screen, must equal the headless
// renderer's picture of the same state.
//   windows_panel_test --host HOST.exe --plugin PLUGIN.dll --panel-dir DIR [--clap ID] [--host-idle no]
//                      [gtest options]
// DIR holds the Linux tree's gyrelle-panel. With --clap, PLUGIN is
// Gyrelle.clap, HOST our CLAP host (ClapPanelHost.cpp) and ID the plug-in it
// makes; only the CLAP tests run then, and only the VST 2 ones without.
// --host-idle no: the format has no host idle call (VST 3).
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/HeadlessPanelPicture.h"
#include "tests/support/Waiting.h"
#include "tests/support/XTestServer.h"

namespace gyrelle::testing {
namespace {

struct Options {
  std::string host;
  std::string plugin;
  std::string panelDir;
  std::string clapId;
  bool hostIdle = true;  // the format has a host idle call (VST 2's audioMasterIdle; VST 3 has none)
} options;

constexpr int kW = 512, kH = 316;
// X keysyms
constexpr uint32_t kKeyDown = 0xff54, kKeyReturn = 0xff0d, kKeyShift = 0xffe1, kKeyAlt = 0xffe9;


std::string firstWord(const std::string& line) { return line.substr(0, line.find(' ')); }

// The host program under Wine, started by this process: commands go to its
// stdin, its stdout lines are collected by a thread of ours.
class WineHost {
 public:
  // `dpi` above 0 runs the host in a Wine prefix whose display is set to that many dots per inch.
  WineHost(const std::string& host, const std::string& plugin, int dpi = 0) {
    const std::string runner = std::string(GYRELLE_SOURCE_DIR) + "/tools/windows/wine-run.sh";
    // Wine sees this machine's files as drive Z:.
    const std::string windowsPlugin = "Z:" + plugin;
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      // A crash ends the host at once rather than in Wine's debugger.
      setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winedbg.exe=d", 1);
      if (dpi > 0) setenv("GYRELLE_WINE_DPI", std::to_string(dpi).c_str(), 1);
      if (options.clapId.empty()) {
        execl(runner.c_str(), runner.c_str(), host.c_str(), windowsPlugin.c_str(), static_cast<char*>(nullptr));
      } else {
        execl(runner.c_str(), runner.c_str(), host.c_str(), windowsPlugin.c_str(), options.clapId.c_str(),
              static_cast<char*>(nullptr));
      }
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toHost_ = in[1];
    fromHost_ = out[0];
    reader_ = std::thread([this] { readLines(); });
  }

  // The end of its input makes the host quit; one that hangs is killed.
  ~WineHost() {
    if (toHost_ >= 0) close(toHost_);
    if (exitStatus(15000) == INT_MIN && pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    stopReading_ = true;
    if (reader_.joinable()) reader_.join();
    if (fromHost_ >= 0) close(fromHost_);
  }

  // Waits for a line whose first word is `word` among the lines from
  // `from` on; answers it, or "" after `ms`.
  std::string waitForLine(const std::string& word, size_t from, int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::string found;
    arrived_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
      for (size_t i = from; i < lines_.size(); ++i) {
        if (firstWord(lines_[i]) == word) {
          found = lines_[i];
          return true;
        }
      }
      return ended_;
    });
    return found;
  }

  // Sends a command; answers its reply line ("" when none came within `ms`).
  std::string ask(const std::string& command, int ms = 15000) {
    const size_t from = lineCount();
    const std::string line = command + "\n";
    if (toHost_ < 0 || write(toHost_, line.data(), line.size()) != ssize_t(line.size())) return "";
    return waitForLine(firstWord(command), from, ms);
  }

  float get(int index) {
    std::istringstream answer(ask("get " + std::to_string(index)));
    std::string word;
    int i = -1;
    float value = -1.0f;
    answer >> word >> i >> value;
    return i == index ? value : -1.0f;
  }

  // The audioMasterAutomate calls reported so far for `index`, in order.
  std::vector<float> automations(int index) {
    std::vector<float> values;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& line : lines_) {
      int i = -1;
      float value = 0.0f;
      if (std::sscanf(line.c_str(), "automate %d %f", &i, &value) == 2 && i == index) values.push_back(value);
    }
    return values;
  }

  std::vector<std::string> lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

  int idleCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const std::string& line : lines_) n += line == "idle";
    return n;
  }

  // The program's exit code once it has ended, INT_MIN while it runs after `ms`.
  int exitStatus(int ms) {
    if (pid_ <= 0) return INT_MIN;
    if (!exited_) {
      int status = 0;
      waitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, ms);
      if (WIFEXITED(status) || WIFSIGNALED(status)) {
        exited_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return exited_ ? code_ : INT_MIN;
  }

  size_t lineCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_.size();
  }

 private:
  // Reads until the host's output ends, or until told to stop: a process
  // the host started may keep the pipe open after the host is gone.
  void readLines() {
    std::string pending;
    char buffer[4096];
    ssize_t n = 0;
    for (;;) {
      pollfd ready{fromHost_, POLLIN, 0};
      if (poll(&ready, 1, 100) == 0) {
        if (stopReading_) break;
        continue;
      }
      if ((n = read(fromHost_, buffer, sizeof buffer)) <= 0) break;
      pending.append(buffer, size_t(n));
      size_t end = 0;
      while ((end = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pending.erase(0, end + 1);
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
        arrived_.notify_all();
      }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    arrived_.notify_all();
  }

  pid_t pid_ = -1;
  int toHost_ = -1;
  int fromHost_ = -1;
  bool exited_ = false;
  int code_ = 0;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> lines_;
  bool ended_ = false;
  std::atomic<bool> stopReading_{false};
};

class WindowsPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "no X display (run under tools/with-xvfb.sh)";
    ASSERT_FALSE(options.host.empty() || options.plugin.empty() || options.panelDir.empty())
        << "usage: windows_panel_test --host HOST.exe --plugin PLUGIN.dll --panel-dir DIR";
    host = std::make_unique<WineHost>(options.host, options.plugin, displayDpi());
    // The first Wine program of a fresh prefix waits for the prefix to be made.
    ASSERT_NE(host->waitForLine("ready", 0, 120000), "") << "the host did not start";
  }

  // The display's dots per inch the host runs with; 0 for the prefix's own (96).
  virtual int displayDpi() const { return 0; }

  // Learns where the panel is on the screen; false without a panel window.
  bool findPanel() {
    std::istringstream answer(host->ask("origin"));
    std::string word;
    answer >> word >> originH >> originV;
    if (word != "origin" || answer.fail()) return false;
    pointer.setOrigin(originH, originV);
    return true;
  }

  // Opens the editor and learns where the panel is on the screen.
  void open() {
    ASSERT_EQ(host->ask("open"), "open 1 512 316");
    std::istringstream answer(host->ask("origin"));
    std::string word;
    answer >> word >> originH >> originV;
    ASSERT_EQ(word, "origin");
    ASSERT_FALSE(answer.fail()) << "no panel window in the host's window";
    pointer.setOrigin(originH, originV);
  }

  void moveTo(int h, int v) { pointer.moveTo(h, v); }
  void press() { pointer.press(); }
  void release() { pointer.release(); }
  void click(int h, int v) { pointer.click(h, v); }
  void type(uint32_t keysym) { ASSERT_TRUE(pointer.type(keysym)) << "no key for keysym " << keysym; }
  // The pointer where no control reacts to it (no hover outline).
  void pointerAway() { moveTo(300, 300); }

  bool waitForParameter(int index, float value) {
    return waitFor([&] { return host->get(index) == value; }, 10000);
  }

  uint32_t pixelAt(int h, int v) {
    const std::vector<uint32_t> p = x.read(x.screen->root, 1, 1, int16_t(originH + h), int16_t(originV + v));
    return p.empty() ? 0xFFFFFFFFu : p[0];
  }
  std::vector<uint32_t> screen() { return x.read(x.screen->root, kW, kH, int16_t(originH), int16_t(originV)); }

  // The headless picture of the host's current parameter values.
  std::vector<uint32_t> headless(const std::string& page = "") {
    std::vector<std::pair<int, float>> settings;
    for (int i = 0; i < 9; ++i) settings.emplace_back(i, host->get(i));
    return headlessPanelPicture(options.panelDir, settings, page);
  }

  // The panel on the screen equals `expected` within 10 s; otherwise both
  // pictures are left in the test's temporary folder.
  void expectShows(const std::vector<uint32_t>& expected, const std::string& what) {
    ASSERT_EQ(expected.size(), size_t(kW * kH)) << "no headless picture for " << what;
    std::vector<uint32_t> shown;
    if (waitFor([&] { return (shown = screen()) == expected; }, 10000)) return;
    int differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < expected.size() && i < shown.size(); ++i) {
      if (shown[i] != expected[i] && differing++ == 0) first = i;
    }
    const std::string stem = ::testing::TempDir() + "windows-panel-" + what;
    savePpm(stem + "-shown.ppm", shown);
    savePpm(stem + "-expected.ppm", expected);
    ADD_FAILURE() << what << ": " << differing << " pixels differ, the first at (" << first % kW << ", "
                  << first / kW << "); pictures in " << stem << "-*.ppm";
  }

  static void savePpm(const std::string& path, const std::vector<uint32_t>& pixels) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kW << " " << kH << "\n255\n";
    for (size_t i = 0; i < size_t(kW * kH); ++i) {
      const uint32_t p = i < pixels.size() ? pixels[i] : 0;
      const char rgb[3] = {char(p >> 16), char(p >> 8), char(p)};
      out.write(rgb, 3);
    }
  }

  // What the host heard about parameter `index` from line `from` on, short:
  // "b" a begin, "a" a value, "e" an end.
  std::string gestureLines(int index, size_t from) {
    const std::string id = std::to_string(index);
    std::string kinds;
    const std::vector<std::string> all = host->lines();
    for (size_t k = from; k < all.size(); ++k) {
      const std::string& line = all[k];
      if (line == "begin " + id) kinds += "b";
      if (line.rfind("automate " + id + " ", 0) == 0) kinds += "a";
      if (line == "end " + id) kinds += "e";
    }
    return kinds;
  }
  // VST 2 tells a host of the writes only; VST 3 (no host idle) and CLAP
  // bracket them with a begin and an end.
  static std::string gesture(const std::string& writes) {
    const bool bracketed = !options.hostIdle || !options.clapId.empty();
    return bracketed ? "b" + writes + "e" : writes;
  }
  // Two notches up on the Range knob (0.5 at first), then a double-click on
  // it: one gesture each. Leaves the knob at its default.
  void wheelAndDoubleClickTheRangeKnob() {
    moveTo(240, 120);
    sleepMs(100);
    const size_t start = host->lineCount();
    pointer.scroll(2);
    ASSERT_TRUE(waitFor([&] { return gestureLines(2, start) == gesture("aa"); }, 10000))
        << "the wheel: " << gestureLines(2, start);
    sleepMs(500);  // past the burst's end
    EXPECT_EQ(gestureLines(2, start), gesture("aa"));
    const size_t clicked = host->lineCount();
    pointer.doubleClick(240, 120);
    // The first press is a drag that moves nothing; the second writes the default.
    const std::string expected = (gesture("") == "" ? "" : "be") + gesture("a");
    EXPECT_TRUE(waitFor([&] { return gestureLines(2, clicked) == expected; }, 10000))
        << "the double-click: " << gestureLines(2, clicked);
    sleepMs(300);
    EXPECT_EQ(gestureLines(2, clicked), expected);
  }

  XTestServer x;
  XTestPointer pointer{x};
  std::unique_ptr<WineHost> host;
  int originH = 0, originV = 0;
};

TEST_F(WindowsPanel, PointerAndKeysWorkThePanelAndItsPixelsAreTheHeadlessOnes) {
  if (!options.clapId.empty()) GTEST_SKIP() << "a VST 2 test";
  open();
  expectShows(headless(), "opened");

  // The Speed knob (parameter 3, 0.7): 40 pixels up are a quarter of its range.
  moveTo(352, 120);
  press();
  moveTo(352, 80);
  EXPECT_TRUE(waitForParameter(3, 0.7f + 0.25f)) << host->get(3);
  release();
  const std::vector<float> speeds = host->automations(3);
  ASSERT_FALSE(speeds.empty());
  EXPECT_EQ(speeds.back(), host->get(3));

  // The render level menu opens the native popup; the keyboard picks "4 (best)".
  click(350, 239);
  ASSERT_TRUE(waitFor([&] { return x.popupShown(); }, 10000)) << "no popup menu";
  for (int i = 0; i < 4; ++i) type(kKeyDown);
  type(kKeyReturn);
  EXPECT_TRUE(waitForParameter(0, 0.85f)) << host->get(0);
  EXPECT_TRUE(waitFor([&] { return !x.popupShown(); }, 10000));
  EXPECT_EQ(host->automations(0), std::vector<float>{0.85f});

  // The wet slider's handle (top row 91 at its default) pulled down: its
  // own tracking loop runs the host's idle.
  const float wet = host->get(8);
  moveTo(56, 95);
  press();
  for (int v = 110; v <= 200; v += 15) {
    moveTo(56, v);
    sleepMs(30);
  }
  if (options.hostIdle) {
    EXPECT_TRUE(waitFor([&] { return host->idleCalls() > 0; }, 10000)) << "no audioMasterIdle while dragging";
  }
  release();
  const float pulled = host->get(8);  // answered only once the loop has ended with the release
  ASSERT_GE(pulled, 0.0f) << "the slider's loop goes on after the release";
  EXPECT_LT(pulled, wet - 0.3f);
  EXPECT_FALSE(host->automations(8).empty());

  // Modifiers, held a moment as a hand would: shift drags the dry slider
  // (0, handle at rows 257 to 268) a tenth as far; alt and a click put the
  // wet slider back to its middle.
  moveTo(20, 260);
  x.fake(XCB_KEY_PRESS, x.keycode(kKeyShift));
  press();
  for (int v = 240; v >= 160; v -= 20) {
    moveTo(20, v);
    sleepMs(30);
  }
  release();
  x.fake(XCB_KEY_RELEASE, x.keycode(kKeyShift));
  EXPECT_NEAR(host->get(7), 100.0f / 199.0f / 10.0f, 0.002f);  // moved 100 pixels from the grab
  moveTo(56, 200);
  x.fake(XCB_KEY_PRESS, x.keycode(kKeyAlt));
  sleepMs(50);
  click(56, 200);
  sleepMs(50);
  x.fake(XCB_KEY_RELEASE, x.keycode(kKeyAlt));
  EXPECT_TRUE(waitForParameter(8, 0.5f)) << host->get(8);

  pointerAway();
  expectShows(headless(), "edited");

  // HELP opens the help page over the panel; close brings the panel back.
  // The page reads the live pointer when it handles a press, so the pointer
  // stays on the strip until the press has been handled.
  click(430, 10);
  EXPECT_TRUE(waitFor([&] { return pixelAt(300, 100) == 0; }, 10000)) << "no help page";
  pointerAway();
  expectShows(headless("--help-page"), "help");
  click(460, 10);
  EXPECT_TRUE(waitFor([&] { return pixelAt(300, 100) != 0; }, 10000)) << "the help page stays";
  pointerAway();
  expectShows(headless(), "help-closed");

  // A write from another host thread shows at the next idle.
  EXPECT_EQ(host->ask("set 4 0.25"), "set");
  expectShows(headless(), "written");

  // Closed, the panel's window is gone; opened again, it shows the same state.
  EXPECT_EQ(host->ask("close"), "close");
  EXPECT_EQ(host->ask("origin"), "origin none");
  open();
  expectShows(headless(), "reopened");
  EXPECT_EQ(host->ask("quit"), "quit");
  EXPECT_EQ(host->exitStatus(15000), 0);
}

TEST_F(WindowsPanel, TheWheelAndADoubleClickAreOneGestureEach) {
  if (!options.clapId.empty()) GTEST_SKIP() << "a VST 2 and VST 3 test";
  open();
  wheelAndDoubleClickTheRangeKnob();
  EXPECT_FLOAT_EQ(host->get(2), 0.5f);
  // A wheel turn the host passes on (VST 2's host: the message to the
  // panel's window; VST 3's: IPlugView::onWheel): one notch down.
  size_t start = host->lineCount();
  EXPECT_EQ(firstWord(host->ask("wheel -1")), "wheel");
  EXPECT_TRUE(waitFor([&] { return gestureLines(2, start) == gesture("a"); }, 10000)) << gestureLines(2, start);
  EXPECT_NEAR(host->get(2), 0.48f, 1e-6f);
  // The wheel over no control moves nothing.
  moveTo(300, 300);
  sleepMs(100);
  start = host->lineCount();
  pointer.scroll(2);
  EXPECT_EQ(firstWord(host->ask("wheel 1")), "wheel");
  sleepMs(500);
  for (int index = 0; index < 9; ++index) EXPECT_EQ(gestureLines(index, start), "") << index;
  EXPECT_EQ(host->ask("quit"), "quit");
  EXPECT_EQ(host->exitStatus(15000), 0);
}

// The popup's modal loop dispatches the host's own messages: the host may
// close the editor, or destroy its window, while the popup is open.
TEST_F(WindowsPanel, ThePopupEndsCleanlyWhateverEndsIt) {
  if (!options.clapId.empty()) GTEST_SKIP() << "a VST 2 test";
  open();
  const std::vector<uint32_t> panel = headless();
  expectShows(panel, "opened");

  // A click elsewhere closes it without a choice, and is the popup's: it
  // does not open the help page under it.
  click(350, 239);
  ASSERT_TRUE(waitFor([&] { return x.popupShown(); }, 10000)) << "no popup menu";
  click(430, 10);
  EXPECT_TRUE(waitFor([&] { return !x.popupShown(); }, 10000));
  pointerAway();
  expectShows(panel, "dismissed");
  EXPECT_TRUE(host->automations(0).empty());

  // The host closes the editor under it: window and popup go at once.
  click(350, 239);
  ASSERT_TRUE(waitFor([&] { return x.popupShown(); }, 10000)) << "no popup menu";
  EXPECT_EQ(host->ask("close"), "close");
  EXPECT_EQ(host->ask("origin"), "origin none");
  EXPECT_TRUE(waitFor([&] { return !x.popupShown(); }, 10000));
  open();
  expectShows(panel, "reopened");

  // The host destroys its window under it.
  click(350, 239);
  ASSERT_TRUE(waitFor([&] { return x.popupShown(); }, 10000)) << "no popup menu";
  EXPECT_EQ(host->ask("destroy"), "destroy");
  EXPECT_TRUE(waitFor([&] { return !x.popupShown(); }, 10000));
  EXPECT_EQ(host->ask("close"), "close");
  EXPECT_EQ(host->ask("quit"), "quit");
  EXPECT_EQ(host->exitStatus(15000), 0);
}

TEST_F(WindowsPanel, TheHostDestroyingItsWindowUnderThePanelIsClean) {
  if (!options.clapId.empty()) GTEST_SKIP() << "a VST 2 test";
  open();
  expectShows(headless(), "before-destroy");
  EXPECT_EQ(host->ask("destroy"), "destroy");
  EXPECT_EQ(host->ask("origin"), "origin none");
  // Idles, a write from another thread and a click where the panel was
  // reach a panel without a window.
  EXPECT_EQ(host->ask("set 3 0.2"), "set");
  click(352, 120);
  sleepMs(200);
  EXPECT_EQ(host->ask("close"), "close");
  EXPECT_EQ(host->ask("quit"), "quit");
  EXPECT_EQ(host->exitStatus(15000), 0);
}

// ---- The CLAP panel, in our CLAP host ----

class WindowsClapPanel : public WindowsPanel {
 protected:
  void SetUp() override {
    if (options.clapId.empty()) GTEST_SKIP() << "a CLAP test";
    WindowsPanel::SetUp();
  }
  // A linear parameter's CLAP value for the panel's 0..1 value `x`.
  double clapValue(int index, double x) {
    std::istringstream answer(host->ask("range " + std::to_string(index)));
    std::string word;
    int i = -1;
    double lowest = 0.0, highest = 0.0;
    answer >> word >> i >> lowest >> highest;
    return lowest + x * (highest - lowest);
  }
  double clapGet(int index) {
    std::istringstream answer(host->ask("get " + std::to_string(index)));
    std::string word;
    int i = -1;
    double value = -1.0;
    answer >> word >> i >> value;
    return value;
  }
};

TEST_F(WindowsClapPanel, ADragReachesTheHostBetweenGesturesAndHostValuesMoveThePanel) {
  open();
  expectShows(headlessPanelPicture(options.panelDir, {}), "clap-opened");

  // The Range knob (parameter 2, at the middle of its range): 60 pixels up
  // of the 160 that cover its range.
  moveTo(240, 120);
  press();
  for (int v : {100, 80, 60}) {
    moveTo(240, v);
    sleepMs(60);
  }
  release();
  ASSERT_NE(host->waitForLine("end", 0, 10000), "") << "no gesture end";
  const double expected = clapValue(2, 0.5 + 60.0 / 160.0);
  int begin = -1, end = -1, values = 0, lastValue = -1;
  const std::vector<std::string> lines = host->lines();
  for (int k = 0; k < int(lines.size()); ++k) {
    if (lines[size_t(k)] == "begin 2" && begin < 0) begin = k;
    if (lines[size_t(k)] == "end 2") end = k;
    if (lines[size_t(k)].rfind("automate 2 ", 0) == 0) ++values, lastValue = k;
  }
  EXPECT_GE(begin, 0);
  EXPECT_GT(values, 0);
  EXPECT_LT(begin, lastValue);
  EXPECT_LT(lastValue, end);
  EXPECT_NEAR(clapGet(2), expected, 1e-6);
  pointerAway();
  expectShows(headlessPanelPicture(options.panelDir, {{2, float(0.5 + 60.0 / 160.0)}}), "clap-dragged");

  // The host sets Pitch Bias (linear) to a quarter of its range: the knob follows.
  EXPECT_EQ(host->ask("set 4 " + std::to_string(clapValue(4, 0.25))), "set");
  expectShows(headlessPanelPicture(options.panelDir, {{2, float(0.5 + 60.0 / 160.0)}, {4, 0.25f}}), "clap-set");

  // Closed, the panel's window is gone; opened again, it shows the same state.
  EXPECT_EQ(host->ask("close"), "close");
  EXPECT_EQ(host->ask("origin"), "origin none");
  open();
  expectShows(headlessPanelPicture(options.panelDir, {{2, float(0.5 + 60.0 / 160.0)}, {4, 0.25f}}), "clap-reopened");
  EXPECT_EQ(host->ask("quit"), "quit");
  EXPECT_EQ(host->exitStatus(15000), 0) << "a host call broke its thread rule";
}

TEST_F(WindowsClapPanel, TheWheelAndADoubleClickAreOneGestureEach) {
  open();
  wheelAndDoubleClickTheRangeKnob();
  EXPECT_NEAR(clapGet(2), clapValue(2, 0.5), 1e-6);
  EXPECT_EQ(host->ask("quit"), "quit");
  EXPECT_EQ(host->exitStatus(15000), 0) << "a host call broke its thread rule";
}

TEST_F(WindowsClapPanel, TheHostDestroyingItsWindowUnderThePanelIsClean) {
  open();
  EXPECT_EQ(host->ask("destroy"), "destroy");
  EXPECT_EQ(host->ask("origin"), "origin none");
  EXPECT_EQ(host->ask("set 3 0.2"), "set");
  click(352, 120);
  sleepMs(200);
  EXPECT_EQ(host->ask("close"), "close");
  EXPECT_EQ(host->ask("quit"), "quit");
  EXPECT_EQ(host->exitStatus(15000), 0);
}

// ---- The panels on a display set to 192 dpi (a Windows user's 200 %) ----

class WindowsPanelAt192Dpi : public WindowsPanel {
 protected:
  int displayDpi() const override { return 192; }
  // The panel on the screen equals the headless picture at scale 2 within
  // 10 s: drawn for the scale, not stretched. Of the VST 2 host's values,
  // or of the defaults (the CLAP host's values are in other units).
  void expectShowsTheHeadlessPictureAtTwice(bool defaults = false) {
    std::vector<std::pair<int, float>> settings;
    for (int i = 0; i < 9 && !defaults; ++i) settings.emplace_back(i, host->get(i));
    const std::vector<uint32_t> expected = headlessPanelPicture(options.panelDir, settings, "", 2.0f);
    ASSERT_EQ(expected.size(), size_t(4 * kW * kH)) << "no headless picture at scale 2";
    std::vector<uint32_t> shown;
    const auto read = [&] { return x.read(x.screen->root, 2 * kW, 2 * kH, int16_t(originH), int16_t(originV)); };
    if (waitFor([&] { return (shown = read()) == expected; }, 10000)) return;
    int differing = 0;
    for (size_t i = 0; i < expected.size() && i < shown.size(); ++i) differing += shown[i] != expected[i];
    ADD_FAILURE() << differing << " of " << expected.size() << " pixels differ (" << shown.size() << " read)";
  }
  // Waits until the panel window is width × height.
  bool panelBecomes(int width, int height) {
    const std::string expected = "panel " + std::to_string(width) + " " + std::to_string(height);
    return waitFor([&] { return host->ask("panel") == expected; }, 10000);
  }
};

// The window's DPI makes the panel 2×; a real drag of 80 pixels is the
// quarter of a knob's range that 40 are at 1×. A move to a 144-dpi monitor
// (WM_DPICHANGED) makes it 1.5×, and the host is asked for the size.
TEST_F(WindowsPanelAt192Dpi, TheVst2PanelOpensAtTwiceItsSizeAndFollowsTheWindowsDpi) {
  if (!options.clapId.empty()) GTEST_SKIP() << "a VST 2 test";
  ASSERT_EQ(host->ask("open"), "open 1 1024 632");
  EXPECT_TRUE(panelBecomes(1024, 632));
  ASSERT_TRUE(findPanel());
  moveTo(2 * 300, 2 * 300);  // where no control reacts to it
  expectShowsTheHeadlessPictureAtTwice();

  moveTo(2 * 352, 2 * 120);
  press();
  moveTo(2 * 352, 2 * 80);
  EXPECT_TRUE(waitForParameter(3, 0.7f + 0.25f)) << host->get(3);
  release();

  const size_t from = host->lineCount();
  EXPECT_EQ(host->ask("dpi 144"), "dpi");
  EXPECT_EQ(host->waitForLine("sizewindow", from, 10000), "sizewindow 768 474");
  EXPECT_TRUE(panelBecomes(768, 474));
  EXPECT_EQ(host->ask("close"), "close");
  EXPECT_EQ(host->ask("quit"), "quit");
  EXPECT_EQ(host->exitStatus(15000), 0);
}

class WindowsClapPanelAt192Dpi : public WindowsPanelAt192Dpi {
 protected:
  void SetUp() override {
    if (options.clapId.empty()) GTEST_SKIP() << "a CLAP test";
    WindowsPanelAt192Dpi::SetUp();
  }
};

// Without set_scale the window's DPI counts; the host's set_scale wins over
// it from then on, also when the window's DPI changes.
TEST_F(WindowsClapPanelAt192Dpi, TheClapPanelTakesTheDisplaysDpiUntilTheHostSetsAScale) {
  ASSERT_EQ(host->ask("open"), "open 1 1024 632");
  EXPECT_TRUE(panelBecomes(1024, 632));
  ASSERT_TRUE(findPanel());
  moveTo(2 * 300, 2 * 300);  // where no control reacts to it
  expectShowsTheHeadlessPictureAtTwice(true);
  EXPECT_EQ(host->ask("scale 1.5"), "scale 1 768 474");
  EXPECT_TRUE(panelBecomes(768, 474));
  EXPECT_EQ(host->ask("dpi 96"), "dpi");
  sleepMs(300);
  EXPECT_EQ(host->ask("panel"), "panel 768 474");
  EXPECT_EQ(host->ask("close"), "close");
  EXPECT_EQ(host->ask("quit"), "quit");
  EXPECT_EQ(host->exitStatus(15000), 0);
}

}  // namespace
}  // namespace gyrelle::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  using gyrelle::testing::options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--host") {
      options.host = argv[i + 1];
    } else if (flag == "--plugin") {
      char* absolute = realpath(argv[i + 1], nullptr);
      options.plugin = absolute != nullptr ? absolute : argv[i + 1];
      std::free(absolute);
    } else if (flag == "--panel-dir") {
      options.panelDir = argv[i + 1];
    } else if (flag == "--clap") {
      options.clapId = argv[i + 1];
    } else if (flag == "--host-idle") {
      options.hostIdle = std::string(argv[i + 1]) != "no";
    } else {
      std::fprintf(stderr, "windows_panel_test: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  signal(SIGPIPE, SIG_IGN);  // a host that died answers nothing, it does not end the test
  return RUN_ALL_TESTS();
}
