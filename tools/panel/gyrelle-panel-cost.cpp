// What the open panel costs, measured from outside as a host sees it:
//   gyrelle-panel-cost [--plugin PATH] [--seconds S] [--rates 30,60,100]
//                      [--scale F] [--rounds N] [--speed V] [--pointer-over]
// Starts an Xvfb server of its own, loads the stereo VST 2 library, feeds it
// audio at real-time pace (48 kHz, 512-sample blocks, Speed 0.8 or V) on an audio
// thread, and for each idle rate sends effEditIdle at that rate from the main
// thread, once with the editor closed and once with it open in a top-level
// window, in turn for N rounds. For each rate it prints the CPU time per
// second of wall time of the UI thread, of the whole process and of the
// X server, open minus closed, in percent of one core.
//
// The pointer rests away from the panel, or with --pointer-over on its
// groove display (the panel then tracks its hover at every idle).
// --scale F asks for a desktop at F times (GDK_SCALE, and Xft.dpi in the
// server's resources), which the VST 2 panel follows.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineConstants.h"
#include "formats/vst2/VstAbi.h"

namespace {

using namespace gyrelle;
using Clock = std::chrono::steady_clock;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

intptr_t quietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

double cpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// utime + stime of another process, from /proc (clock-tick resolution).
double processSeconds(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return 0.0;
  char buffer[1024] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[n] = 0;
  const char* p = std::strrchr(buffer, ')');  // the command name may hold spaces
  if (p == nullptr) return 0.0;
  unsigned long utime = 0, stime = 0;
  // Fields after the name: state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime.
  if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) {
    return 0.0;
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// An Xvfb of our own on a free display; stopped when this goes.
class XServer {
 public:
  explicit XServer(int dpi) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 3);
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) dup2(devnull, 2);
      const std::string dpiText = std::to_string(dpi);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "2048x1536x24", "-dpi", dpiText.c_str(),
             "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char text[32] = {};
    size_t got = 0;
    while (got + 1 < sizeof text) {
      const ssize_t r = read(fds[0], text + got, sizeof text - 1 - got);
      if (r <= 0) break;
      got += size_t(r);
      if (std::strchr(text, '\n') != nullptr) break;
    }
    close(fds[0]);
    if (got > 0) display_ = ":" + std::to_string(std::atoi(text));
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool ok() const { return pid_ > 0 && !display_.empty(); }
  pid_t pid() const { return pid_; }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The host's audio thread: one block every 512 / 48000 s, on a steady clock.
class AudioThread {
 public:
  explicit AudioThread(AEffect* effect) : effect_(effect), in_(2, std::vector<float>(kBlock)), out_(in_) {
    thread_ = std::thread([this] { run(); });
  }
  ~AudioThread() {
    stop_ = true;
    thread_.join();
  }

 private:
  void run() {
    float* ins[2] = {in_[0].data(), in_[1].data()};
    float* outs[2] = {out_[0].data(), out_[1].data()};
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kBlock / kRate));
    auto next = Clock::now();
    uint32_t noise = 1;
    while (!stop_) {
      for (auto& channel : in_) {
        for (float& s : channel) {
          noise = noise * 1664525u + 1013904223u;
          s = 0.25f * (float(noise >> 8) / float(1u << 24) - 0.5f);
        }
      }
      effect_->processReplacing(effect_, ins, outs, kBlock);
      next += period;
      std::this_thread::sleep_until(next);
    }
  }

  AEffect* effect_;
  std::vector<std::vector<float>> in_, out_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Costs {
  double ui = 0, process = 0, server = 0, wall = 0;
};

// Idles at `rate` for `seconds` and answers the CPU time spent meanwhile.
Costs idleFor(AEffect* effect, double rate, double seconds, pid_t server) {
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  Costs start{cpuSeconds(CLOCK_THREAD_CPUTIME_ID), cpuSeconds(CLOCK_PROCESS_CPUTIME_ID), processSeconds(server), 0};
  const auto begin = Clock::now();
  const auto end = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  auto next = begin;
  while (next < end) {
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    next += period;
    std::this_thread::sleep_until(next);
  }
  return Costs{cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start.ui, cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start.process,
               processSeconds(server) - start.server, std::chrono::duration<double>(Clock::now() - begin).count()};
}

int usage() {
  std::fprintf(stderr,
               "usage: gyrelle-panel-cost [--plugin PATH] [--seconds S] [--rates R1,R2,...]\n"
               "                          [--scale F] [--rounds N] [--speed V] [--pointer-over]\n");
  return 2;
}

std::string defaultPlugin(const char* argv0) {
  std::string dir = argv0;
  const size_t slash = dir.rfind('/');
  dir = slash == std::string::npos ? "." : dir.substr(0, slash);
  return dir + "/gyrelle-stereo.so";
}

}  // namespace

int main(int argc, char** argv) {
  std::string plugin = defaultPlugin(argv[0]);
  double seconds = 10.0, scale = 1.0, speed = 0.8;
  int rounds = 2;
  bool pointerOver = false;
  std::vector<double> rates = {30.0, 60.0, 100.0};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pointer-over") {
      pointerOver = true;
      continue;
    }
    if (i + 1 >= argc) return usage();
    const char* value = argv[++i];
    if (arg == "--plugin") {
      plugin = value;
    } else if (arg == "--seconds") {
      seconds = std::atof(value);
    } else if (arg == "--scale") {
      scale = std::atof(value);
    } else if (arg == "--speed") {
      speed = std::atof(value);
    } else if (arg == "--rounds") {
      rounds = std::atoi(value);
    } else if (arg == "--rates") {
      rates.clear();
      for (const char* p = value; *p != 0;) {
        char* end = nullptr;
        rates.push_back(std::strtod(p, &end));
        if (end == p) return usage();
        p = *end == ',' ? end + 1 : end;
      }
    } else {
      return usage();
    }
  }
  if (!(seconds > 0.0) || !(scale >= 1.0) || rounds < 1 || rates.empty()) return usage();

  XServer server(int(std::lround(96.0 * scale)));
  if (!server.ok()) {
    std::fprintf(stderr, "gyrelle-panel-cost: could not start Xvfb (Debian package xvfb)\n");
    return 1;
  }
  setenv("DISPLAY", server.display().c_str(), 1);
  if (scale != 1.0) setenv("GDK_SCALE", std::to_string(int(std::lround(scale))).c_str(), 1);

  void* library = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto entry = library != nullptr ? reinterpret_cast<PluginEntryProc>(dlsym(library, "VSTPluginMain")) : nullptr;
  AEffect* effect = entry != nullptr ? entry(&quietHost) : nullptr;
  if (effect == nullptr) {
    std::fprintf(stderr, "gyrelle-panel-cost: cannot load %s\n", plugin.c_str());
    return 1;
  }
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, float(kRate));
  effect->dispatcher(effect, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  effect->setParameter(effect, kSpeed, float(speed));

  xcb_connection_t* c = xcb_connect(server.display().c_str(), nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "gyrelle-panel-cost: cannot reach %s\n", server.display().c_str());
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (scale != 1.0) {
    const std::string resources = "Xft.dpi:\t" + std::to_string(int(std::lround(96.0 * scale))) + "\n";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8,
                        uint32_t(resources.size()), resources.data());
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // set before the panel looks
  }
  ERect* rect = nullptr;
  effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f);
  const uint16_t width = rect != nullptr ? uint16_t(rect->right - rect->left) : 512;
  const uint16_t height = rect != nullptr ? uint16_t(rect->bottom - rect->top) : 316;
  const xcb_window_t window = xcb_generate_id(c);
  const uint32_t values[] = {0x202020u};
  xcb_create_window(c, screen->root_depth, window, screen->root, 0, 0, width, height, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
  xcb_map_window(c, window);
  const int16_t overX = int16_t(width * 430 / 512), overY = int16_t(height / 2);  // the groove display
  xcb_warp_pointer(c, XCB_NONE, pointerOver ? window : screen->root, 0, 0, 0, 0, pointerOver ? overX : int16_t(1500),
                   pointerOver ? overY : int16_t(1000));
  xcb_flush(c);

  std::printf("panel %ux%u, Speed %.2f, pointer %s, %.0f s per phase, %d rounds; CPU %% of one core, open minus closed\n",
              unsigned(width), unsigned(height), speed, pointerOver ? "over the panel" : "away", seconds, rounds);
  std::printf("%8s %10s %10s %10s %10s\n", "idle Hz", "UI thread", "process", "X server", "total");
  {
    AudioThread audio(effect);
    for (double rate : rates) {
      Costs open, closed;
      for (int round = 0; round < rounds; ++round) {
        const Costs c0 = idleFor(effect, rate, seconds, server.pid());
        effect->dispatcher(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(window)), 0.0f);
        idleFor(effect, rate, 0.5, server.pid());  // the first paint is not the steady cost
        const Costs c1 = idleFor(effect, rate, seconds, server.pid());
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        for (auto [sum, part] : {std::pair<Costs*, const Costs*>{&closed, &c0}, {&open, &c1}}) {
          sum->ui += part->ui;
          sum->process += part->process;
          sum->server += part->server;
          sum->wall += part->wall;
        }
      }
      const double ui = 100.0 * (open.ui / open.wall - closed.ui / closed.wall);
      const double process = 100.0 * (open.process / open.wall - closed.process / closed.wall);
      const double xserver = 100.0 * (open.server / open.wall - closed.server / closed.wall);
      std::printf("%8.0f %9.2f%% %9.2f%% %9.2f%% %9.2f%%\n", rate, ui, process, xserver, process + xserver);
      std::fflush(stdout);
    }
  }
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  xcb_disconnect(c);
  return 0;
}
