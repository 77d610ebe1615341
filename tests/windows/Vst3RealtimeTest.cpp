// The VST 3 DLL's audio path calls nothing outside it: every import of the
// DLL is counted (tests/windows/ImportCounter.h) while a host's audio thread
// processes (Vst3AudioWork.h), with the panel closed and open. Only the C
// runtime's memory copies and fills may be called.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "tests/support/Vst3AudioWork.h"
#include "tests/windows/ImportCounter.h"

namespace gyrelle::testing {
namespace {

std::string callsBeyondMemoryCopies(const ImportCounter& counter) {
  std::string others;
  for (const std::string& name : counter.called()) {
    bool copy = false;
    for (const char* pure : {"msvcrt.dll!memcpy x", "msvcrt.dll!memmove x", "msvcrt.dll!memset x"}) {
      copy = copy || name.rfind(pure, 0) == 0;
    }
    if (!copy) others += name + "\n";
  }
  return others;
}

// Read before the thread ends: its end runs the runtime's thread-exit callbacks.
std::string callsOfAudioThread(ImportCounter& counter, Vst3Effect& effect, Vst3AudioBuffers& buffers) {
  std::string calls;
  std::thread audio([&] {
    counter.reset();
    vst3AudioWork(effect, buffers);
    calls = callsBeyondMemoryCopies(counter);
  });
  audio.join();
  return calls;
}

void pumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

class Vst3WindowsRealtime : public ::testing::TestWithParam<int32_t> {};

TEST_P(Vst3WindowsRealtime, TheAudioThreadCallsNoImport) {
  Vst3Module module;
  Vst3Effect effect(module, GetParam(), 48000.0, 10000);
  ASSERT_TRUE(effect.valid());
  Vst3AudioBuffers buffers;
  vst3AudioWork(effect, buffers);  // first use of everything, outside the count
  ImportCounter counter(static_cast<HMODULE>(module.library));
  ASSERT_GT(counter.size(), 20u);
  EXPECT_EQ(callsOfAudioThread(counter, effect, buffers), "");
}

TEST_P(Vst3WindowsRealtime, TheAudioThreadCallsNoImportWithThePanelOpen) {
  Vst3Module module;
  Vst3Effect effect(module, GetParam(), 48000.0, 10000);
  ASSERT_TRUE(effect.valid());
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "GyrelleVst3RealtimeHost";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, windowClass.lpszClassName, "host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  IPlugView* view = effect.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->isPlatformTypeSupported("HWND"), kResultTrue);
  ASSERT_EQ(view->attached(window, "HWND"), kResultOk);
  for (int i = 0; i < 5; ++i) {
    pumpMessages();
    Sleep(25);
  }
  Vst3AudioBuffers buffers;
  {
    ImportCounter counter(static_cast<HMODULE>(module.library));
    EXPECT_EQ(callsOfAudioThread(counter, effect, buffers), "");
  }
  pumpMessages();
  view->removed();
  view->release();
  DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Vst3WindowsRealtime, ::testing::Values(1, 2),
                         [](const auto& info) { return std::string(info.param == 1 ? "MonoIn" : "StereoIn"); });

}  // namespace
}  // namespace gyrelle::testing
