// A Windows CLAP host for the panel, driven line by line from Linux by
// WindowsPanelTest.cpp (its --clap tests):  clap_panel_host FILE.clap ID
// It loads the file through clap_entry (our test host, ClapTestHost),
// makes the plug-in ID and opens its GUI in a top-level window of its own
// at a fixed screen position, with a normal message loop; every 20 ms it
// runs the plug-in's timers and, when the plug-in asked for one, a flush,
// whose output events it prints at once ("begin I", "automate I VALUE",
// "end I"). Commands come on stdin, one a line, each answered with one line
// that starts with the command's own word:
// It is DPI-aware, as hosts are; its window takes the size get_size gives
// and every size the plug-in asks for with request_resize.
//   open               gui create, get_size, set_parent, show: "open ANSWER WIDTH HEIGHT"
//   scale S            gui set_scale S, then get_size: "scale ANSWER WIDTH HEIGHT"
//   panel              the panel window's size: "panel WIDTH HEIGHT" ("panel none" without one)
//   dpi N              sends the panel window WM_DPICHANGED for N dpi: "dpi"
//   close              gui destroy: "close"
//   origin             the panel window's screen origin: "origin X Y" ("origin none" without one)
//   get I              parameter I's CLAP value: "get I VALUE"
//   range I            parameter I's CLAP range: "range I MIN MAX"
//   set I VALUE        a PARAM_VALUE event through flush, on the main thread: "set"
//   destroy            destroys the top-level window, GUI still there: "destroy"
//   quit               gui destroy and the plug-in's destroy, then the program ends with 0: "quit"
// End of input quits too.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "tests/support/ClapTestHost.h"
#include "tests/windows/PanelHostShell.h"

namespace {

using namespace gyrelle::testing;

std::unique_ptr<ClapLibrary> library;
std::unique_ptr<ClapTestHost> host;
std::unique_ptr<ClapInstanceHandle> clap;
const ClapPluginGui* gui = nullptr;
const ClapPluginTimerSupport* timers = nullptr;
bool guiOpen = false;
int32_t flushesSeen = 0;

// Main thread: a flush carrying `events`, its output printed.
void flush(const InputEvents& events) {
  OutputEvents out;
  clap->params().flush(clap->plugin(), events.list(), out.list());
  for (const OutputEvent& e : out.events) {
    if (e.type == kEventParamGestureBegin) say("begin %u", unsigned(e.paramId));
    if (e.type == kEventParamGestureEnd) say("end %u", unsigned(e.paramId));
    if (e.type == kEventParamValue) say("automate %u %.9g", unsigned(e.paramId), e.value);
  }
}

std::pair<uint32_t, uint32_t> resizeSeen{0, 0};

void CALLBACK idleTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (clap == nullptr) return;
  const std::pair<uint32_t, uint32_t> requested = host->requestedSize();
  if (requested != resizeSeen) {
    resizeSeen = requested;
    fitHostWindow(int(requested.first), int(requested.second));
  }
  if (guiOpen) {
    for (const ClapTestHost::Timer& t : host->timers()) timers->onTimer(clap->plugin(), t.id);
  }
  const int32_t requests = host->count("params.request_flush");
  if (requests != flushesSeen) {
    flushesSeen = requests;
    flush(InputEvents());
  }
}

void closeGui() {
  if (guiOpen) gui->destroy(clap->plugin());
  guiOpen = false;
}

bool runCommand(const std::string& line) {
  char word[16] = "";
  int index = 0;
  double value = 0.0;
  std::sscanf(line.c_str(), "%15s %d %lf", word, &index, &value);
  const std::string command = word;
  const ClapPlugin* p = clap->plugin();
  if (command == "open") {
    uint32_t width = 0, height = 0;
    bool opened = hostWindow() != nullptr && gui->create(p, "win32", false);
    if (opened) {
      gui->getSize(p, &width, &height);
      fitHostWindow(int(width), int(height));
      ClapWindow parent{};
      parent.api = "win32";
      parent.win32 = hostWindow();
      opened = gui->setParent(p, &parent) && gui->show(p);
      if (!opened) gui->destroy(p);
    }
    guiOpen = opened;
    say("open %d %u %u", opened ? 1 : 0, unsigned(width), unsigned(height));
  } else if (command == "scale") {
    double scale = 0.0;
    std::sscanf(line.c_str(), "scale %lf", &scale);
    const bool answer = gui->setScale(p, scale);
    uint32_t width = 0, height = 0;
    gui->getSize(p, &width, &height);
    say("scale %d %u %u", answer ? 1 : 0, unsigned(width), unsigned(height));
  } else if (command == "close") {
    closeGui();
    say("close");
  } else if (command == "get") {
    say("get %d %.9g", index, clap->value(ClapId(index)));
  } else if (command == "range") {
    ClapParamInfo info{};
    clap->params().getInfo(p, uint32_t(index), &info);
    say("range %d %.9g %.9g", index, info.minValue, info.maxValue);
  } else if (command == "set") {
    InputEvents events;
    events.value(0, ClapId(index), value);
    flush(events);
    say("set");
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: clap_panel_host FILE.clap ID\n");
    return 2;
  }
  try {
    library = std::make_unique<ClapLibrary>(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "clap_panel_host: %s\n", e.what());
    return 1;
  }
  host = std::make_unique<ClapTestHost>();
  clap = std::make_unique<ClapInstanceHandle>(*library, *host, argv[2]);
  if (!clap->valid()) {
    std::fprintf(stderr, "clap_panel_host: no instance of %s\n", argv[2]);
    return 1;
  }
  gui = clap->extension<ClapPluginGui>(kExtGui);
  timers = clap->extension<ClapPluginTimerSupport>(kExtTimerSupport);
  gyrelle::testing::PanelHostCommands commands;
  commands.run = runCommand;
  commands.live = [] { return clap != nullptr; };
  commands.quit = [] {
    closeGui();
    clap.reset();
  };
  gyrelle::testing::runPanelHost("Gyrelle CLAP panel host", std::string("ready ") + argv[2], commands, idleTimer);
  const bool clean = host->violations().empty();
  host.reset();
  library.reset();
  return clean ? 0 : 3;
}
