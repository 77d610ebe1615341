/*
 * Runs the Windows side of a panel host: a DPI-aware top-level window at a fixed screen position
 * that takes the plug-in's panel, a message-only window that receives commands, and a reader
 * thread that posts each stdin line to it as a heap string. On the UI thread the command procedure
 * answers the window commands itself, passes the rest to the host's run callback and answers
 * "unknown" for anything neither takes. say serializes each output line across both threads.
 * runPanelHost sets the globals that hostWindow, hostPanelWindow and fitHostWindow read, and
 * returns once quit has ended the message loop and the reader thread.
 */
#include "tests/windows/PanelHostShell.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

namespace gyrelle::testing {

namespace {

// A fixed position keeps the "origin" answers predictable from run to run.
constexpr int kTopLeft = 100, kTopTop = 60;  // where the host's window sits on the screen
constexpr UINT kCommandMessage = WM_APP + 1;
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED
constexpr char kTopClass[] = "GyrellePanelHost";
constexpr char kCommandClass[] = "GyrellePanelHostCommands";

std::mutex outputLock;
HWND topWindow = nullptr;
HWND commandWindow = nullptr;
// Set only while runPanelHost runs; both window procedures and the reader thread dereference it.
const PanelHostCommands* hostCommands = nullptr;

LRESULT CALLBACK topWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Clearing it makes hostWindow return null after "destroy", so "panel" and "origin" then answer
  // "none".
  if (message == WM_DESTROY && hwnd == topWindow) topWindow = nullptr;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// UI thread: the commands about the windows; false for any other.
bool runWindowCommand(const std::string& command, int argument) {
  // The panel is the top window's first child, the window the plug-in placed in it.
  HWND panel = hostPanelWindow();
  if (command == "origin") {
    POINT origin{0, 0};
    // Mapping the client point (0, 0) gives the panel's top-left corner in screen pixels.
    if (panel != nullptr && ClientToScreen(panel, &origin)) {
      say("origin %ld %ld", long(origin.x), long(origin.y));
    } else {
      say("origin none");
    }
  } else if (command == "panel") {
    RECT client{0, 0, 0, 0};
    if (panel != nullptr && GetClientRect(panel, &client)) {
      say("panel %ld %ld", long(client.right), long(client.bottom));
    } else {
      say("panel none");
    }
  } else if (command == "dpi") {
    RECT suggested{0, 0, 0, 0};
    // N goes in both halves of wParam as the X and Y dpi; SendMessage returns only after the panel
    // has handled it, so "dpi" is printed afterwards.
    if (panel != nullptr) SendMessageA(panel, kDpiChanged, MAKEWPARAM(argument, argument), LPARAM(&suggested));
    say("dpi");
  } else if (command == "destroy") {
    if (topWindow != nullptr) DestroyWindow(topWindow);
    say("destroy");
  } else if (command == "quit") {
    // The host shuts down its plug-in before the answer, and only then is the loop asked to end.
    hostCommands->quit();
    say("quit");
    PostQuitMessage(0);
  } else {
    return false;
  }
  return true;
}

LRESULT CALLBACK commandWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCommandMessage) {
    std::string* line = reinterpret_cast<std::string*>(lParam);
    // Once the host reports it is no longer live, lines get no answer, though each is still freed.
    if (hostCommands->live()) {
      char word[16] = "";
      int argument = 0;
      // A missing number leaves argument at 0.
      std::sscanf(line->c_str(), "%15s %d", word, &argument);
      // Window commands are tried first, so the host's run never sees them.
      if (!runWindowCommand(word, argument) && !hostCommands->run(*line)) say("unknown %s", line->c_str());
    }
    // The message owns the string that the reader thread allocated.
    delete line;
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The stdin thread: every command goes to the UI thread unless the host
// takes it here.
void readCommands() {
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // The hook is optional; a line it takes never reaches the UI thread.
    if (hostCommands->takeOnReaderThread && hostCommands->takeOnReaderThread(line)) continue;
    PostMessageA(commandWindow, kCommandMessage, 0, reinterpret_cast<LPARAM>(new std::string(line)));
    // Stopping after quit lets runPanelHost's join return.
    if (line == "quit") return;
  }
  // End of input is handled like an explicit quit.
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

// A window like a host's, whose client area takes the panel; its size
// follows the plug-in's (fitHostWindow).
HWND makeTopWindow(const char* title) {
  // Starts with a 512 by 316 client area; AdjustWindowRect widens the rectangle to the outer frame
  // that holds it.
  RECT frame{kTopLeft, kTopTop, kTopLeft + 512, kTopTop + 316};
  // No sizing border: only fitHostWindow changes the size.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  AdjustWindowRect(&frame, style, FALSE);
  HWND window = CreateWindowExA(0, kTopClass, title, style, frame.left, frame.top, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return window;
}

}  // namespace

void say(const char* format, ...) {
  // The lock keeps lines from the reader and UI threads whole; flushing hands each line to the
  // driver at once.
  std::lock_guard<std::mutex> lock(outputLock);
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

HWND hostWindow() { return topWindow; }

HWND hostPanelWindow() { return topWindow != nullptr ? GetWindow(topWindow, GW_CHILD) : nullptr; }

void fitHostWindow(int width, int height) {
  // Zero sizes, such as the {0, 0} before any resize request, are ignored.
  if (topWindow == nullptr || width <= 0 || height <= 0) return;
  RECT frame{0, 0, width, height};
  // Converts the wanted client size to an outer size using the window's own style, so the client
  // area ends up exactly width by height.
  AdjustWindowRect(&frame, DWORD(GetWindowLongA(topWindow, GWL_STYLE)), FALSE);
  SetWindowPos(topWindow, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void runPanelHost(const char* title, const std::string& readyLine, const PanelHostCommands& commands,
                  TIMERPROC idle) {
  hostCommands = &commands;
  // Sizes in physical pixels, as hosts that draw sharp on high-DPI screens.
  SetProcessDPIAware();
  registerClass(kTopClass, topWindowProcedure);
  registerClass(kCommandClass, commandWindowProcedure);
  topWindow = makeTopWindow(title);
  // A message-only window: invisible, it gives the reader thread something to post to on the UI
  // thread.
  commandWindow = CreateWindowExA(0, kCommandClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
  // A thread timer with no window: the loop below dispatches it to idle every 20 ms.
  if (idle != nullptr) SetTimer(nullptr, 0, 20, idle);
  // Printed only once both windows exist, so the driver's first command has somewhere to go.
  say("%s", readyLine.c_str());
  std::thread reader(readCommands);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // The reader returns after "quit" or end of input.
  reader.join();
  hostCommands = nullptr;
}

}  // namespace gyrelle::testing
