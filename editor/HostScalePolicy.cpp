/*
 * Keeps the scale in scale_ while detached and in the panel while attached; every change passes
 * through take, which snaps it and hands it to an attached panel, and entries that may change an
 * open panel's size then call askHostToResize.
 */
#include "editor/HostScalePolicy.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/PanelEditor.h"
#include "toolkit/DesktopScale.h"

namespace gyrelle {

HostScalePolicy::HostScalePolicy(HostSizing sizing, ResizeRequest request)
    : sizing_(sizing), request_(std::move(request)) {}

HostScalePolicy::~HostScalePolicy() { detach(); }

// A panel answers to one policy at a time, so any other policy is detached first; the panel then
// takes this policy's scale.
void HostScalePolicy::attach(PanelEditor& panel) {
  if (panel_ == &panel) return;
  detach();
  if (HostScalePolicy* other = panel.scalePolicy()) other->detach();
  panel_ = &panel;
  panel.useScalePolicy(this);
  panel.setScaleFactor(scale_);
}

void HostScalePolicy::detach() {
  if (panel_ == nullptr) return;
  // Copies the panel's scale back so scale() gives the same answer after detaching.
  scale_ = panel_->scaleFactor();
  panel_->useScalePolicy(nullptr);
  panel_ = nullptr;
}

float HostScalePolicy::scale() const { return panel_ != nullptr ? panel_->scaleFactor() : scale_; }

void HostScalePolicy::take(float scale) {
  scale_ = snapPanelScale(scale);
  if (panel_ != nullptr) panel_->setScaleFactor(scale_);
}

void HostScalePolicy::askHostToResize() {
  if (panel_ != nullptr && panel_->panelWindow() != 0 && request_) request_(pixelSize());
}

void HostScalePolicy::followDesktop(uintptr_t parent) {
  if (!hostScaled_) take(desktopPanelScale(parent));
}

// A factor beyond a float's range would not convert: any above the largest
// scale snaps to it anyway.
bool HostScalePolicy::setHostScale(double factor) {
  if (!std::isfinite(factor) || factor <= 0.0) return false;
  hostScaled_ = true;
  const float before = scale();
  // Clamped before the float conversion; the resize request goes out only when the snapped scale
  // changes.
  take(chosenPanelScale(float(std::min(factor, 1e6))));
  if (scale() != before) askHostToResize();
  return true;
}

void HostScalePolicy::fixScale(float scale) {
  hostScaled_ = true;
  take(scale);
}

void HostScalePolicy::userResized(int width, int height) { take(panelScaleForSize(width, height)); }

// The desktop's scale is asked for the window the host gives, whose monitor
// may not be the one asked about before.
intptr_t HostScalePolicy::open(PanelEditor& panel, void* parent) {
  // Read before attach, which hands the panel scale_, and before followDesktop may change it.
  const float known = scale();
  attach(panel);
  followDesktop(reinterpret_cast<uintptr_t>(parent));
  const intptr_t opened = panel.openEditor(parent);
  // A host that is only told hears at every successful open; one that asks hears only of a change.
  if (opened != 0 && (sizing_ == HostSizing::kHostIsTold || scale() != known)) askHostToResize();
  return opened;
}

void HostScalePolicy::windowDpiChanged(float dpiScale) {
  if (hostScaled_ || panel_ == nullptr || panel_->panelWindow() == 0) return;
  const float before = scale();
  take(chosenPanelScale(dpiScale));
  if (scale() != before) askHostToResize();
}

}  // namespace gyrelle
