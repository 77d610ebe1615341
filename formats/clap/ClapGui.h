// The panel as a CLAP GUI: embedded in the host's window (X11 on Linux,
// Win32 on Windows), at the scale the host sets (set_scale, in physical
// pixels), else the desktop's (HostScalePolicy), a size the host did not ask
// for asked of it by request_resize; the user may resize it to any
// supported scale, its aspect kept. It is run by the host's timer
// (and, on Linux, by the host's watch on the panel's X connection), with no
// thread of its own. Edits go to the processor at once and to the host as
// gesture-bracketed parameter events (EditQueue); values the host sets
// reach the controls at the next timer tick.
//
// Threads: the main thread only, every entry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "editor/HostScalePolicy.h"
#include "editor/PanelControls.h"
#include "engine/EngineConstants.h"
#include "formats/clap/ClapAbi.h"

namespace gyrelle {
class PanelEditor;
}

namespace gyrelle::clap {

class ClapInstance;

class ClapGui : public PanelControls {
 public:
  // The window system this build embeds in: "x11" or "win32".
  static const char* const kWindowApi;
  // How often the panel idles: the groove display's frame rate.
  static constexpr uint32_t kTimerPeriodMs = 20;

  explicit ClapGui(ClapInstance& owner);
  ~ClapGui() override;
  ClapGui(const ClapGui&) = delete;
  ClapGui& operator=(const ClapGui&) = delete;

  // The gui extension, main thread.
  bool isApiSupported(const char* api, bool floating) const;
  bool create(const char* api, bool floating);
  void destroy();
  bool setScale(double scale);
  bool size(uint32_t& width, uint32_t& height) const;
  bool canResize() const { return panel_ != nullptr; }
  bool resizeHints(ClapGuiResizeHints& hints) const;
  bool adjustSize(uint32_t& width, uint32_t& height) const;
  bool setSize(uint32_t width, uint32_t height);
  bool setParent(const ClapWindow* window);
  bool show();
  bool hide();
  // Main thread: the host's timer and descriptor calls.
  void onTimer(ClapId timer);
  void onFd(int fd);

  // PanelControls, main thread: the eleven parameters, Motion Mode and Cycle Length among them.
  int32_t parameterCount() const override { return kNumEffectParams; }
  float parameterValue(int32_t index) const override;
  void beginEdit(int32_t index) override;
  void performEdit(int32_t index, float value) override;
  void endEdit(int32_t index) override;
  GrooveDisplayState grooveDisplayState() const override;
  // The processor's, as the groove display reads it.
  TimelineStatus timelineStatus() const override;
  // A slider's tracking loop keeps the host's timer from firing: it runs
  // the timer's work itself.
  void trackingIdle() override;

  // For tests: the panel, null while no GUI exists.
  PanelEditor* panel() const { return panel_.get(); }

 private:
  bool apiMatches(const char* api) const;
  // Shows what the processor holds where the panel shows something else.
  void followProcessor();
  void idle();
  void releaseHostServices();

  ClapInstance& owner_;
  std::unique_ptr<PanelEditor> panel_;
  std::optional<HostScalePolicy> scalePolicy_;  // attached to panel_, from create to destroy
  bool visible_ = false;
  ClapId timer_ = kInvalidId;
  int fd_ = -1;
  float shown_[kNumEffectParams] = {};  // the values the panel shows
};

}  // namespace gyrelle::clap
