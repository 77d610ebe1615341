// The panel as an LV2 UI: the effect is reached only through the plug-in's
// control ports. Edits go out through the host's write function (in the
// ports' own units, bracketed by touch notifications when the host offers
// them); port events from the host move the panel's controls; the groove
// display follows the phase output port.
//
// Threads: every entry is called on the host's UI thread, the thread that
// instantiated the UI; nothing here is shared with the audio thread, and
// the panel shows every port event at once.
//
// Scale: the host's ui:scaleFactor option where it gives one (at
// instantiation or later through the options interface), else the
// desktop's (HostScalePolicy); every size the panel takes on its own is told
// through ui:resize and the window's size hints. The hints offer the host
// every size from the panel's at 1x to its at 3x: a host that resizes the
// window gets the largest scale that fits, as VST 3 and CLAP hosts do.
#pragma once

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>

#include "editor/HostScalePolicy.h"
#include "editor/PanelControls.h"
#include "editor/PanelEditor.h"
#include "engine/EngineConstants.h"
#include "engine/TimelineClock.h"

namespace gyrelle::lv2 {

// The host services a UI instance is given.
struct Lv2UiHost {
  LV2UI_Write_Function write = nullptr;
  LV2UI_Controller controller = nullptr;
  int32_t channels = 2;                   // the plug-in's inputs, which place its later ports
  const LV2UI_Touch* touch = nullptr;    // may be null
  const LV2UI_Resize* resize = nullptr;  // may be null
  float scale = 0.0f;                     // the host's ui:scaleFactor at instantiation; 0 when it gave none
  LV2_URID scaleFactorKey = 0;            // ui:scaleFactor and atom:Float as the host maps them; 0 unmapped
  LV2_URID floatType = 0;
};

// The ui:scaleFactor in a host's options (ended by a zero key and a null
// value): a finite float above 0, else 0. `key` and `floatType` 0 find none.
float scaleFactorOption(const LV2_Options_Option* options, LV2_URID key, LV2_URID floatType);

class Lv2Panel : public PanelControls {
 public:
  explicit Lv2Panel(const Lv2UiHost& host);
  ~Lv2Panel() override;
  Lv2Panel(const Lv2Panel&) = delete;
  Lv2Panel& operator=(const Lv2Panel&) = delete;

  // UI thread: opens the panel in the host's window `parent` and tells the
  // host its size. False when no panel window could be made.
  bool open(uintptr_t parent);
  // UI thread (the options interface): the host's new options; a new
  // ui:scaleFactor resizes the panel. Answers LV2_Options_Status bits.
  uint32_t setOptions(const LV2_Options_Option* options);
  // UI thread: the panel's X window (the UI's widget).
  uintptr_t window() const { return panel_.panelWindow(); }
  // UI thread (port_event): a port's new value from the host. Anything but
  // a float on one of our ports is ignored, and so is NaN.
  void portEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
  // UI thread (the idle interface): the panel's idle; 0 to be called
  // again, 1 once the panel's window is gone.
  int idle();

  // PanelControls, UI thread: all eleven parameters, each a control port
  // (Motion Mode and Cycle Length after the audio ports, formats/lv2/PortLayout.h).
  int32_t parameterCount() const override { return kNumEffectParams; }
  float parameterValue(int32_t index) const override;
  void beginEdit(int32_t index) override;
  void performEdit(int32_t index, float value) override;
  void endEdit(int32_t index) override;
  GrooveDisplayState grooveDisplayState() const override;
  // What drives the grooves' cycle, as the status output port last said.
  TimelineStatus timelineStatus() const override { return status_; }
  // The panel's idle; an LV2 host needs nothing else to stay serviced.
  void trackingIdle() override { panel_.editorIdle(); }

  PanelEditor& panel() { return panel_; }

 private:
  // Tells the host the panel's size, if it listens.
  void tellSize(PanelPixelSize size);

  Lv2UiHost host_;
  float values_[kNumEffectParams];  // what the control ports hold, as parameter values 0..1, by parameter index
  float phase_;                // the phase output port's last value
  TimelineStatus status_ = TimelineStatus::Free;  // the status output port's last value
  PanelEditor panel_;
  HostScalePolicy scalePolicy_;  // attached to panel_ from open on
};

}  // namespace gyrelle::lv2
