// The CLAP DLL's audio path calls nothing outside it: every import of
// Gyrelle.clap is counted while a host's audio thread processes, flushes and
// resets (tests/windows/ImportCounter.h), with the panel open in a window of
// ours and a value written to the processor by the panel waiting to be
// reported.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "tests/support/ClapAudioWork.h"
#include "tests/support/ClapTestHost.h"
#include "tests/windows/ImportCounter.h"

namespace gyrelle::testing {
namespace {

// Names come from ImportCounter::called as "DLL!function xN ...", so the " x" in each prefix
// matches only these three exact functions; calls to them are the only ones the test lets through.
bool isMemoryCopy(const std::string& name) {
  for (const char* pure : {"msvcrt.dll!memcpy x", "msvcrt.dll!memmove x", "msvcrt.dll!memset x"}) {
    if (name.rfind(pure, 0) == 0) return true;
  }
  return false;
}

// Finds the DLL holding the plug-in's process function without adding a reference, so the counter
// patches the plug-in's own import table.
HMODULE moduleOf(const ClapInstanceHandle& clap) {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(clap.plugin()->process), &module);
  return module;
}

// A second registration of the class fails, but the class is still registered, so the second test
// instance can still create its window.
HWND makeHostWindow() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "GyrelleClapRealtimeHost";
  RegisterClassA(&windowClass);
  return CreateWindowExA(0, windowClass.lpszClassName, "host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr,
                         windowClass.hInstance, nullptr);
}

class WindowsClapRealtime : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowsClapRealtime, TheAudioThreadCallsNoImportWithThePanelOpen) {
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle clap(library, host, GetParam());
  ASSERT_TRUE(clap.valid());
  const auto* gui = clap.extension<ClapPluginGui>(kExtGui);
  const auto* timers = clap.extension<ClapPluginTimerSupport>(kExtTimerSupport);
  HWND window = makeHostWindow();
  ASSERT_NE(window, nullptr);
  ClapWindow parent{};
  parent.api = "win32";
  parent.win32 = window;
  ASSERT_TRUE(gui->create(clap.plugin(), "win32", false) && gui->setParent(clap.plugin(), &parent));
  gui->show(clap.plugin());
  // Each of the five rounds drains the message queue and fires every timer the plug-in registered,
  // letting the panel do its UI-thread work.
  auto idle = [&] {
    for (int i = 0; i < 5; ++i) {
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
      for (const ClapTestHost::Timer& t : host.timers()) timers->onTimer(clap.plugin(), t.id);
    }
  };
  idle();
  // 48 kHz, with block sizes from 1 to 10000 frames.
  ASSERT_TRUE(clap.plugin()->activate(clap.plugin(), 48000.0, 1, 10000));
  ClapAudioWork work(clap.inputChannels());
  std::string calls;
  {
    // Scoped so the import table is restored before idle runs the panel's code again; a size of 0
    // would mean the patching failed.
    ImportCounter counter(moduleOf(clap));
    ASSERT_GT(counter.size(), 20u);
    std::thread audio([&] {
      // Marks this thread as the audio thread for the host's checks, whose violations are asserted
      // empty below.
      host.setAudioThread(std::this_thread::get_id());
      clap.plugin()->startProcessing(clap.plugin());
      work.run(clap);  // first use of everything, outside the count
      // Only the second run is counted.
      counter.reset();
      work.run(clap);
      for (const std::string& name : counter.called()) {
        if (!isMemoryCopy(name)) calls += name + "\n";
      }
      clap.plugin()->stopProcessing(clap.plugin());
    });
    audio.join();
  }
  // A non-empty string names each import called, with its count and the caller's offset.
  EXPECT_EQ(calls, "");
  idle();
  EXPECT_TRUE(host.violations().empty());
  gui->destroy(clap.plugin());
  DestroyWindow(window);
}

// The test runs once for each of the two plug-in IDs.
INSTANTIATE_TEST_SUITE_P(EachBuild, WindowsClapRealtime,
                         ::testing::Values("com.quillfen.gyrelle.mono", "com.quillfen.gyrelle.stereo"));

}  // namespace
}  // namespace gyrelle::testing
