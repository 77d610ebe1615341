// A Windows VST 3 host for the panel, driven line by line from Linux by
// tests/windows/WindowsPanelTest.cpp with the protocol of the VST 2 panel
// host (tests/windows/WindowsPanelHost.cpp):  vst3_windows_view_host.exe MODULE.vst3
// It loads the module, makes one instance as hosts do and embeds the view
// in a top-level window of its own at a fixed screen position, with a
// normal message loop; the view keeps its own idle going there. Every
// performEdit is printed at once ("automate ID VALUE"), as are beginEdit
// and endEdit ("begin ID", "end ID"). Commands on stdin, one a line, each
// answered with one line that starts with the command's word:
// It is DPI-aware, as hosts are; its window takes the size getSize gives and
// every size the view asks for with resizeView ("sizewindow WIDTH HEIGHT").
//   open        createView, setFrame, getSize, attached: "open ANSWER RIGHT BOTTOM"
//   panel       the panel window's size: "panel WIDTH HEIGHT" ("panel none" without one)
//   dpi N       sends the panel window WM_DPICHANGED for N dpi: "dpi"
//   close       removed and release of the view: "close"
//   origin      the panel window's screen origin: "origin X Y" ("origin none" without one)
//   get I       the controller's value of parameter I: "get I VALUE"
//   set I VALUE setParamNormalized, on the UI thread as the format wants: "set"
//   wheel N     IPlugView::onWheel(N), as a host passes on its window's wheel: "wheel taken" or "wheel refused"
//   destroy     destroys the top-level window, view still attached: "destroy"
//   quit        the view closed, the instance terminated and released: "quit"
// End of input quits too.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/support/Vst3TestHost.h"
#include "tests/windows/PanelHostShell.h"

namespace {

using gyrelle::testing::fitHostWindow;
using gyrelle::testing::hostPanelWindow;
using gyrelle::testing::hostWindow;
using gyrelle::testing::say;

using namespace gyrelle::vst3;

gyrelle::testing::Vst3Effect* effect = nullptr;
IPlugView* view = nullptr;

// The host's side of the controller's edits: printed as they come.
class PrintingHandler final : public IComponentHandler {
 public:
  tresult GYRELLE_VST3_CALL queryInterface(const char8* iid, void** obj) override {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (!sameUid(iid, FUnknown::kIid) && !sameUid(iid, IComponentHandler::kIid)) return kNoInterface;
    *obj = static_cast<IComponentHandler*>(this);
    return kResultOk;
  }
  uint32_t GYRELLE_VST3_CALL addRef() override { return 2; }
  uint32_t GYRELLE_VST3_CALL release() override { return 1; }
  tresult GYRELLE_VST3_CALL beginEdit(ParamID id) override {
    say("begin %u", unsigned(id));
    return kResultOk;
  }
  tresult GYRELLE_VST3_CALL performEdit(ParamID id, ParamValue value) override {
    say("automate %u %.9g", unsigned(id), double(float(value)));
    return kResultOk;
  }
  tresult GYRELLE_VST3_CALL endEdit(ParamID id) override {
    say("end %u", unsigned(id));
    return kResultOk;
  }
  tresult GYRELLE_VST3_CALL restartComponent(int32_t) override { return kResultOk; }
};

// The test host's frame, which also sizes the host's window and says so.
class SizingFrame final : public gyrelle::testing::HostFrame {
 public:
  tresult GYRELLE_VST3_CALL resizeView(IPlugView* resized, ViewRect* newSize) override {
    if (newSize != nullptr) {
      say("sizewindow %d %d", int(newSize->right - newSize->left), int(newSize->bottom - newSize->top));
      fitHostWindow(newSize->right - newSize->left, newSize->bottom - newSize->top);
    }
    return HostFrame::resizeView(resized, newSize);
  }
};

PrintingHandler handler;
SizingFrame frame;

void closeView() { gyrelle::testing::releaseView(view); }

// UI thread: one command from the stdin thread.
bool runCommand(const std::string& line) {
  char word[16] = "";
  int index = 0;
  float value = 0.0f;
  std::sscanf(line.c_str(), "%15s %d %f", word, &index, &value);
  const std::string command = word;
  if (command == "open") {
    closeView();
    view = effect->controller->createView("editor");
    tresult answer = kResultFalse;
    ViewRect size{};
    if (view != nullptr && hostWindow() != nullptr && view->isPlatformTypeSupported("HWND") == kResultTrue) {
      view->setFrame(&frame);
      view->getSize(&size);
      fitHostWindow(size.right - size.left, size.bottom - size.top);
      answer = view->attached(hostWindow(), "HWND");
    }
    say("open %d %d %d", answer == kResultOk ? 1 : 0, int(size.right), int(size.bottom));
  } else if (command == "close") {
    closeView();
    say("close");
  } else if (command == "get") {
    say("get %d %.9g", index, double(float(effect->controller->getParamNormalized(ParamID(index)))));
  } else if (command == "set") {
    effect->controller->setParamNormalized(ParamID(index), double(value));
    say("set");
  } else if (command == "wheel") {
    // A wheel turn the host's own window got, passed on through the view.
    say("wheel %s", view != nullptr && view->onWheel(float(index)) == kResultTrue ? "taken" : "refused");
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vst3_windows_view_host MODULE.vst3\n");
    return 2;
  }
  gyrelle::testing::Vst3Module module(argv[1]);
  effect = new gyrelle::testing::Vst3Effect(module);
  if (!effect->valid()) {
    std::fprintf(stderr, "vst3_windows_view_host: no instance from %s %s\n", argv[1], module.error.c_str());
    return 1;
  }
  effect->controller->setComponentHandler(&handler);
  gyrelle::testing::PanelHostCommands commands;
  commands.run = runCommand;
  commands.live = [] { return effect != nullptr; };
  commands.quit = [] {
    closeView();
    delete effect;
    effect = nullptr;
  };
  gyrelle::testing::runPanelHost("Gyrelle VST 3 host", "ready 0", commands, nullptr);
  return 0;
}
