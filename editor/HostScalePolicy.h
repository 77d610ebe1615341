// How large the panel is inside a host, whatever the plug-in format: a
// scale the host sets wins (a forced GYRELLE_PANEL_SCALE over it), until
// then the panel takes the desktop's scale where it opens and follows its
// window's DPI; whenever an open panel's size changes on our side, the
// host is asked, through the format's callback, to resize its window. A
// size the host gives (a user's resize) is taken without asking it back.
//
// Each format binding holds one and calls it at its host's moments; the
// panel it is attached to sends it its window's DPI changes.
//
// Threads: the host's UI thread (the panel's), every entry.
#pragma once

#include <cstdint>
#include <functional>

#include "editor/PanelScale.h"

namespace gyrelle {

class PanelEditor;

// How the host learns the panel's size.
enum class HostSizing {
  kHostAsks,    // it reads it (effEditGetRect, getSize, get_size): asked to resize only after a change
  kHostIsTold,  // only from us (LV2 ui:resize): told at every open as well
};

class HostScalePolicy {
 public:
  // The format's way to ask its host for a window of `size` device pixels.
  using ResizeRequest = std::function<void(PanelPixelSize size)>;

  // Scale 1, no host scale, no panel attached.
  HostScalePolicy(HostSizing sizing, ResizeRequest request);
  ~HostScalePolicy();
  HostScalePolicy(const HostScalePolicy&) = delete;
  HostScalePolicy& operator=(const HostScalePolicy&) = delete;

  // The panel this decides for takes its scale and sends it its DPI
  // changes; a panel attached to another policy leaves that one.
  void attach(PanelEditor& panel);
  // The panel goes its own way again; its scale stays this policy's.
  void detach();

  // The scale decided (the attached panel's): always a supported one.
  float scale() const;
  // The panel's size in device pixels at that scale: what the host is told.
  PanelPixelSize pixelSize() const { return panelPixelSize(scale()); }

  // Until the host sets a scale: the desktop's for a panel inside `parent`
  // (0: the default screen), or the forced one.
  void followDesktop(uintptr_t parent);
  // The host's own scale (VST 3 content scale, CLAP set_scale, LV2
  // ui:scaleFactor): from now on it wins over the desktop's and the window's
  // DPI; an open panel that changes size asks the host for it. False, and
  // nothing changes, for a NaN, infinite, zero or negative factor.
  bool setHostScale(double factor);
  // A scale a caller fixes (tools, tests): taken as it is, even over a
  // forced one, and the desktop no longer counts; the host is not asked.
  void fixScale(float scale);
  // The host gave the panel width x height device pixels (a user's resize):
  // the largest scale that fits them; the host knows the size already.
  void userResized(int width, int height);
  // Opens `panel` in the host's window `parent` at the scale decided for
  // it, and asks the host to resize when that is not the size it knows.
  // Answers PanelEditor::openEditor's answer.
  intptr_t open(PanelEditor& panel, void* parent);
  // From the attached panel: its window's DPI is now `scale` x 96.
  void windowDpiChanged(float scale);

 private:
  // Takes snapPanelScale(scale); an attached panel draws at it at once.
  void take(float scale);
  // Asks the host for the panel's size when a panel is open in a window.
  void askHostToResize();

  const HostSizing sizing_;
  const ResizeRequest request_;
  PanelEditor* panel_ = nullptr;  // the attached panel, not owned
  float scale_ = 1.0f;            // while no panel is attached
  bool hostScaled_ = false;       // a host or caller set the scale: the desktop's no longer applies
};

}  // namespace gyrelle
