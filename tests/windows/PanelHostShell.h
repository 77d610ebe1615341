// What the Windows panel hosts of the tests share (the VST 2, VST 3 and CLAP
// hosts that WindowsPanelTest.cpp drives from Linux, line by line): their
// output, their top-level window, the commands about its windows and the
// command loop. Each host adds what its format needs.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace gyrelle::testing {

// Any thread: one whole line on stdout, flushed, never interleaved with another.
void say(const char* format, ...);

// UI thread: the host's top-level window (null once destroyed), and the
// plug-in's window inside it (null without one).
HWND hostWindow();
HWND hostPanelWindow();
// UI thread: gives the top-level window a client area of width × height.
void fitHostWindow(int width, int height);

struct PanelHostCommands {
  // UI thread: a command the shell does not answer itself; false for one
  // the host does not know either.
  std::function<bool(const std::string& line)> run;
  // The stdin thread: true when it took the line itself, as a host's
  // automation thread would. Optional.
  std::function<bool(const std::string& line)> takeOnReaderThread;
  // UI thread: whether the instance still takes commands.
  std::function<bool()> live;
  // UI thread: the panel closed and the instance gone, for "quit".
  std::function<void()> quit;
};

// UI thread, once: makes the process DPI-aware, the top-level window titled
// `title` at a fixed place on the screen and a message-only window for the
// commands (so that they reach the host inside modal loops too), runs `idle`
// every 20 ms when given, says `readyLine` and handles the commands until
// "quit" or the end of input. The shell answers these itself:
//   origin    the panel window's screen origin: "origin X Y" ("origin none" without one)
//   panel     the panel window's size: "panel WIDTH HEIGHT" ("panel none" without one)
//   dpi N     sends the panel window WM_DPICHANGED for N dpi: "dpi"
//   destroy   destroys the top-level window, the plug-in's still there: "destroy"
//   quit      the host's quit, then the loop ends: "quit"
// and "unknown LINE" to a command neither it nor the host knows.
void runPanelHost(const char* title, const std::string& readyLine, const PanelHostCommands& commands,
                  TIMERPROC idle);

}  // namespace gyrelle::testing
