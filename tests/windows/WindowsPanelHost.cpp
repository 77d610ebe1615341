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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/vst2/VstAbi.h"
#include "tests/support/Vst2Library.h"
#include "tests/windows/PanelHostShell.h"

namespace {

using gyrelle::testing::fitHostWindow;
using gyrelle::testing::hostPanelWindow;
using gyrelle::testing::hostWindow;
using gyrelle::testing::say;

AEffect* effect = nullptr;
bool editorOpen = false;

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
      fitHostWindow(int(index), int(value));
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

// UI thread: one command from the stdin thread.
bool runCommand(const std::string& line) {
  char word[16] = "";
  int index = 0;
  std::sscanf(line.c_str(), "%15s %d", word, &index);
  const std::string command = word;
  if (command == "open") {
    ERect* rect = nullptr;
    const intptr_t rectAnswer = dispatch(effEditGetRect, 0, 0, &rect);
    if (rectAnswer == 1 && rect != nullptr) fitHostWindow(rect->right - rect->left, rect->bottom - rect->top);
    const intptr_t answer = hostWindow() != nullptr ? dispatch(effEditOpen, 0, 0, hostWindow()) : 0;
    editorOpen = answer == 1;
    const bool hasRect = rectAnswer == 1 && rect != nullptr;
    say("open %d %d %d", int(answer), hasRect ? int(rect->right) : -1, hasRect ? int(rect->bottom) : -1);
  } else if (command == "close") {
    dispatch(effEditClose);
    editorOpen = false;
    say("close");
  } else if (command == "get") {
    say("get %d %.9g", index, double(effect->getParameter(effect, index)));
  } else if (command == "wheel") {
    // What a host does with a wheel turn its own window got: it passes the
    // message on to the plug-in's window, the pointer's place unchanged.
    HWND panel = hostPanelWindow();
    POINT at{0, 0};
    GetCursorPos(&at);
    const LRESULT answer =
        panel != nullptr ? SendMessageA(panel, WM_MOUSEWHEEL, MAKEWPARAM(0, short(index * WHEEL_DELTA)),
                                        MAKELPARAM(short(at.x), short(at.y)))
                         : -1;
    say("wheel %ld", long(answer));
  } else {
    return false;
  }
  return true;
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
  gyrelle::testing::PanelHostCommands commands;
  commands.run = runCommand;
  commands.live = [] { return effect != nullptr; };
  commands.quit = [] {
    editorOpen = false;
    dispatch(effClose);
    effect = nullptr;
  };
  // `set` runs on the stdin thread, as a host's automation thread would write.
  commands.takeOnReaderThread = [](const std::string& line) {
    int index = 0;
    float value = 0.0f;
    if (std::sscanf(line.c_str(), "set %d %f", &index, &value) != 2) return false;
    effect->setParameter(effect, index, value);
    say("set");
    return true;
  };
  gyrelle::testing::runPanelHost("Gyrelle panel host", "ready " + std::to_string(effect->uniqueID), commands,
                                 idleTimer);
  return 0;
}
