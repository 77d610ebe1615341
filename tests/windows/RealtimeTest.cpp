// The audio path of the DLLs calls nothing outside them: no allocation, no
// lock, no wait, no system call. Every import of the DLL is counted while a
// host's audio thread processes (tests/windows/ImportCounter.h), with the
// panel closed and with it open.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "tests/support/AudioWork.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/windows/ImportCounter.h"

namespace gyrelle::testing {
namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + "\n";
  return text;
}

// The C runtime's memory copies and fills, which the compiler calls for
// plain loops: they touch only the memory they are given.
bool isMemoryCopy(const std::string& name) {
  for (const char* pure : {"msvcrt.dll!memcpy x", "msvcrt.dll!memmove x", "msvcrt.dll!memset x"}) {
    if (name.rfind(pure, 0) == 0) return true;
  }
  return false;
}

std::string callsBeyondMemoryCopies(const ImportCounter& counter) {
  std::vector<std::string> others;
  for (const std::string& name : counter.called()) {
    if (!isMemoryCopy(name)) others.push_back(name);
  }
  return joined(others);
}

HMODULE moduleOf(const Instance& instance) {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(instance.effect()->dispatcher), &module);
  return module;
}

// The imports a host's audio thread calls through the instance, memory
// copies aside. The count is read before the thread ends: a thread's end
// runs the library's thread-exit callbacks (the C runtime's and winpthread's
// clean-up), which are not processing.
std::string callsOfAudioThread(ImportCounter& counter, Instance& instance, AudioBuffers& buffers) {
  std::string calls;
  std::thread audio([&] {
    counter.reset();
    audioWork(instance.effect(), buffers);
    calls = callsBeyondMemoryCopies(counter);
  });
  audio.join();
  return calls;
}

// A plain top-level window for the panel, on the test's thread.
HWND makeHostWindow() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "GyrelleRealtimeHost";
  RegisterClassA(&windowClass);
  return CreateWindowExA(0, windowClass.lpszClassName, "host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr,
                         nullptr, windowClass.hInstance, nullptr);
}

void pumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

class WindowsRealtime : public ::testing::TestWithParam<const char*> {};

// The counter itself: opening the editor (without a window) builds the
// panel's widgets, and the counter must see the allocations.
TEST_P(WindowsRealtime, TheCounterSeesTheLibraryAllocate) {
  Instance instance(GetParam());
  instance.start(48000.0f, 512);
  ImportCounter counter(moduleOf(instance));
  ASSERT_GT(counter.size(), 20u);
  counter.reset();
  instance.dispatch(effEditOpen, 0, 0, nullptr);
  instance.dispatch(effEditClose);
  EXPECT_NE(joined(counter.called()).find("malloc"), std::string::npos) << joined(counter.called());
}

TEST_P(WindowsRealtime, TheAudioThreadCallsNoImport) {
  Instance instance(GetParam());
  instance.start(48000.0f, 512);
  AudioBuffers buffers;
  audioWork(instance.effect(), buffers);  // first use of everything, outside the count
  ImportCounter counter(moduleOf(instance));
  EXPECT_EQ(callsOfAudioThread(counter, instance, buffers), "");
}

// With the panel open, parameter writes on the audio thread are handed to
// the panel's thread; the audio thread still calls nothing. The panel's
// thread (this one) stays out of the library while the count runs.
TEST_P(WindowsRealtime, TheAudioThreadCallsNoImportWithThePanelOpen) {
  Instance instance(GetParam());
  instance.start(48000.0f, 512);
  HWND window = makeHostWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(instance.dispatch(effEditOpen, 0, 0, window), 1);
  for (int i = 0; i < 5; ++i) {
    pumpMessages();
    instance.dispatch(effEditIdle);
  }
  AudioBuffers buffers;
  {
    ImportCounter counter(moduleOf(instance));
    EXPECT_EQ(callsOfAudioThread(counter, instance, buffers), "");
  }
  for (int i = 0; i < 5; ++i) {  // the handed-over values reach the panel
    pumpMessages();
    instance.dispatch(effEditIdle);
  }
  instance.dispatch(effEditClose);
  DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(EachBuild, WindowsRealtime, ::testing::Values("gyrelle-mono", "gyrelle-stereo"));

}  // namespace
}  // namespace gyrelle::testing
