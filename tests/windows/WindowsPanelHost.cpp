// A Windows host for the panel, driven line by line from Linux by
// WindowsPanelTest.cpp:  windows_panel_host.exe PLUGIN.dll
// It loads the DLL, makes one instance through VSTPluginMain and opens the
// editor in a top-level window of its own at a fixed screen position, with
// a normal message loop and effEditIdle every 20 ms while the editor is
// open. Every audioMasterAutomate and audioMasterIdle the plug-in sends is
// printed at once ("automate INDEX VALUE", "idle"). Commands come on stdin,
// one a line, and each is answered with one line that starts with the
// command's own word:
// It is DPI-aware, as hosts are: under a display set to 192 dpi its windows
// are not stretched, and the panel is asked to draw at 2×. The host's
// window takes the size effEditGetRect gives (and audioMasterSizeWindow
// asks for: "sizewindow WIDTH HEIGHT").
//   open               effEditGetRect and effEditOpen: "open ANSWER RIGHT BOTTOM"
//   panel              the panel window's size: "panel WIDTH HEIGHT" ("panel none" without one)
//   dpi N              sends the panel window WM_DPICHANGED for N dpi: "dpi"
//   close              effEditClose: "close"
//   origin             the panel window's screen origin: "origin X Y" ("origin none" without one)
//   get I              parameter I: "get I VALUE"
//   set I VALUE        setParameter from the stdin thread, not the window's: "set"
//   wheel N            WM_MOUSEWHEEL of N notches sent to the panel's window at the
//                      pointer, as a host passes on its own: "wheel RESULT"
//   destroy            destroys the top-level window, editor still open: "destroy"
//   quit               effClose, then the program ends with 0: "quit"
// End of input quits too.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "formats/vst2/VstAbi.h"
#include "tests/support/Vst2Library.h"

namespace {

constexpr int kTopLeft = 100, kTopTop = 60;  // where the host's window sits on the screen
constexpr UINT kCommandMessage = WM_APP + 1;

std::mutex outputLock;
AEffect* effect = nullptr;
HWND topWindow = nullptr;
HWND commandWindow = nullptr;  // message-only: commands reach it inside modal loops too
bool editorOpen = false;

// Any thread: one whole line on stdout, flushed, never interleaved with another.
void say(const char* format, ...) {
  std::lock_guard<std::mutex> lock(outputLock);
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// UI thread: the host's window takes a client area of width × height.
void fitTopWindow(int width, int height) {
  if (topWindow == nullptr || width <= 0 || height <= 0) return;
  RECT frame{0, 0, width, height};
  AdjustWindowRect(&frame, DWORD(GetWindowLongA(topWindow, GWL_STYLE)), FALSE);
  SetWindowPos(topWindow, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND panelWindow() { return topWindow != nullptr ? GetWindow(topWindow, GW_CHILD) : nullptr; }

// Whatever thread the plug-in calls from.
intptr_t hostCallback(AEffect*, int32_t opcode, int32_t index, intptr_t value, void*, float opt) {
  switch (opcode) {
    case audioMasterVersion:
      return 2400;
    case audioMasterAutomate:
      say("automate %d %.9g", int(index), double(opt));
      return 0;
    case audioMasterIdle:
      say("idle");
      return 0;
    case audioMasterSizeWindow:
      say("sizewindow %d %d", int(index), int(value));
      fitTopWindow(int(index), int(value));
      return 1;
    default:
      return 0;
  }
}

intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
  return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
}

// UI thread: a thread timer, so idling goes on after the host's window is gone.
void CALLBACK idleTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (editorOpen) dispatch(effEditIdle);
}

LRESULT CALLBACK topWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY && hwnd == topWindow) topWindow = nullptr;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// UI thread: a window like a host's, whose client area takes the panel.
HWND makeTopWindow() {
  RECT frame{kTopLeft, kTopTop, kTopLeft + 512, kTopTop + 316};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  AdjustWindowRect(&frame, style, FALSE);
  HWND window = CreateWindowExA(0, "GyrellePanelHost", "Gyrelle panel host", style, frame.left, frame.top,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return window;
}

// UI thread: one command from the stdin thread.
void runCommand(const std::string& line) {
  char word[16] = "";
  int index = 0;
  std::sscanf(line.c_str(), "%15s %d", word, &index);
  const std::string command = word;
  if (command == "open") {
    ERect* rect = nullptr;
    const intptr_t rectAnswer = dispatch(effEditGetRect, 0, 0, &rect);
    if (rectAnswer == 1 && rect != nullptr) fitTopWindow(rect->right - rect->left, rect->bottom - rect->top);
    const intptr_t answer = topWindow != nullptr ? dispatch(effEditOpen, 0, 0, topWindow) : 0;
    editorOpen = answer == 1;
    const bool hasRect = rectAnswer == 1 && rect != nullptr;
    say("open %d %d %d", int(answer), hasRect ? int(rect->right) : -1, hasRect ? int(rect->bottom) : -1);
  } else if (command == "close") {
    dispatch(effEditClose);
    editorOpen = false;
    say("close");
  } else if (command == "origin") {
    HWND panel = topWindow != nullptr ? GetWindow(topWindow, GW_CHILD) : nullptr;
    POINT origin{0, 0};
    if (panel != nullptr && ClientToScreen(panel, &origin)) {
      say("origin %ld %ld", long(origin.x), long(origin.y));
    } else {
      say("origin none");
    }
  } else if (command == "panel") {
    RECT client{0, 0, 0, 0};
    HWND panel = panelWindow();
    if (panel != nullptr && GetClientRect(panel, &client)) {
      say("panel %ld %ld", long(client.right), long(client.bottom));
    } else {
      say("panel none");
    }
  } else if (command == "dpi") {
    HWND panel = panelWindow();
    RECT suggested{0, 0, 0, 0};
    if (panel != nullptr) SendMessageA(panel, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(index, index), LPARAM(&suggested));
    say("dpi");
  } else if (command == "get") {
    say("get %d %.9g", index, double(effect->getParameter(effect, index)));
  } else if (command == "wheel") {
    // What a host does with a wheel turn its own window got: it passes the
    // message on to the plug-in's window, the pointer's place unchanged.
    HWND panel = topWindow != nullptr ? GetWindow(topWindow, GW_CHILD) : nullptr;
    POINT at{0, 0};
    GetCursorPos(&at);
    const LRESULT answer =
        panel != nullptr ? SendMessageA(panel, WM_MOUSEWHEEL, MAKEWPARAM(0, short(index * WHEEL_DELTA)),
                                        MAKELPARAM(short(at.x), short(at.y)))
                         : -1;
    say("wheel %ld", long(answer));
  } else if (command == "destroy") {
    if (topWindow != nullptr) DestroyWindow(topWindow);
    say("destroy");
  } else if (command == "quit") {
    editorOpen = false;
    dispatch(effClose);
    effect = nullptr;
    say("quit");
    PostQuitMessage(0);
  } else {
    say("unknown %s", line.c_str());
  }
}

LRESULT CALLBACK commandWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCommandMessage) {
    std::string* line = reinterpret_cast<std::string*>(lParam);
    if (effect != nullptr) runCommand(*line);
    delete line;
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The stdin thread: `set` runs here, as a host's automation thread would
// write; everything else goes to the UI thread.
void readCommands() {
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    int index = 0;
    float value = 0.0f;
    if (std::sscanf(line.c_str(), "set %d %f", &index, &value) == 2) {
      effect->setParameter(effect, index, value);
      say("set");
      continue;
    }
    PostMessageA(commandWindow, kCommandMessage, 0, reinterpret_cast<LPARAM>(new std::string(line)));
    if (line == "quit") return;
  }
  PostMessageA(commandWindow, kCommandMessage, 0, reinterpret_cast<LPARAM>(new std::string("quit")));
}

void registerClass(const char* name, WNDPROC procedure) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
  windowClass.lpszClassName = name;
  RegisterClassA(&windowClass);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: windows_panel_host PLUGIN.dll\n");
    return 2;
  }
  const gyrelle::testing::Vst2Library library(argv[1]);
  effect = library.makeInstance(&hostCallback);
  if (effect == nullptr) {
    std::fprintf(stderr, "windows_panel_host: no instance from %s %s\n", argv[1], library.error().c_str());
    return 1;
  }
  SetProcessDPIAware();
  registerClass("GyrellePanelHost", topWindowProcedure);
  registerClass("GyrellePanelHostCommands", commandWindowProcedure);
  topWindow = makeTopWindow();
  commandWindow = CreateWindowExA(0, "GyrellePanelHostCommands", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
  SetTimer(nullptr, 0, 20, idleTimer);
  say("ready %d", int(effect->uniqueID));
  std::thread reader(readCommands);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  reader.join();
  return 0;
}
