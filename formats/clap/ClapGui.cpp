/*
 * Implements the host's GUI calls on top of PanelEditor and HostScalePolicy. create builds the
 * panel and its scale policy, setParent opens it in the host window and registers the timer and
 * the panel's event descriptor, and destroy releases them. Each timer tick copies onto the panel
 * any processor value that differs from shown_, then idles the panel while it is visible. Panel
 * edits write the processor first, then queue begin, value and end events on the owning instance.
 * adjustSize snaps a size to a supported scale, and setSize uses it as its test.
 */
#include "formats/clap/ClapGui.h"

#include <cmath>
#include <cstring>

#include "editor/PanelEditor.h"
#include "formats/clap/ClapInstance.h"
#include "formats/clap/ClapParameters.h"

namespace gyrelle::clap {

#if defined(_WIN32)
const char* const ClapGui::kWindowApi = kWindowApiWin32;
#else
const char* const ClapGui::kWindowApi = kWindowApiX11;
#endif

namespace {

bool isParameter(int32_t index) { return index >= 0 && index < kNumEffectParams; }

// Host sizes are unsigned, so anything above 0x7FFFFFFF is clamped there; for example, 0x80000000
// becomes 0x7FFFFFFF instead of turning negative as an int.
int clampToInt(uint32_t value) { return int(value > 0x7FFFFFFFu ? 0x7FFFFFFFu : value); }

}  // namespace

ClapGui::ClapGui(ClapInstance& owner) : owner_(owner) {}

ClapGui::~ClapGui() { destroy(); }

bool ClapGui::apiMatches(const char* api) const { return api != nullptr && std::strcmp(api, kWindowApi) == 0; }

bool ClapGui::isApiSupported(const char* api, bool floating) const { return !floating && apiMatches(api); }

bool ClapGui::create(const char* api, bool floating) {
  // The panel idles from the host's timer: without one it could not move.
  if (panel_ != nullptr || !isApiSupported(api, floating) || !owner_.host().hasTimerSupport()) return false;
  panel_.reset(new PanelEditor(this));
  visible_ = false;
  // The callback captures this, so the policy must not outlive the ClapGui; destroy resets it
  // before the panel goes.
  scalePolicy_.emplace(HostSizing::kHostAsks, [this](PanelPixelSize size) {
    owner_.host().requestResize(uint32_t(size.width), uint32_t(size.height));
  });
  scalePolicy_->attach(*panel_);
  // Until the host sets a scale, the desktop's.
  scalePolicy_->followDesktop(0);
  return true;
}

void ClapGui::destroy() {
  // With no panel this returns at once, so the destructor and the host may both call it.
  if (panel_ == nullptr) return;
  releaseHostServices();
  scalePolicy_.reset();
  panel_->closeEditor();
  panel_.reset();
  visible_ = false;
}

void ClapGui::releaseHostServices() {
  // Resetting the ids makes onTimer and onFd ignore any late call.
  owner_.host().unregisterTimer(timer_);
  timer_ = kInvalidId;
  owner_.host().unregisterFd(fd_);
  fd_ = -1;
}

// The host's scale for X11 and Win32 sizes, which are physical pixels.
bool ClapGui::setScale(double scale) { return panel_ != nullptr && scalePolicy_->setHostScale(scale); }

bool ClapGui::size(uint32_t& width, uint32_t& height) const {
  if (panel_ == nullptr) return false;
  const PanelPixelSize pixels = scalePolicy_->pixelSize();
  width = uint32_t(pixels.width);
  height = uint32_t(pixels.height);
  return true;
}

// Any size the user drags to, the panel's own aspect kept.
bool ClapGui::resizeHints(ClapGuiResizeHints& hints) const {
  if (panel_ == nullptr) return false;
  // The panel's size at scale 1 sets the aspect ratio the host must keep while resizing freely in
  // both directions.
  const PanelPixelSize unit = panelPixelSize(1.0f);
  hints = ClapGuiResizeHints{true, true, true, uint32_t(unit.width), uint32_t(unit.height)};
  return true;
}

// The largest supported scale that fits, at least the smallest.
bool ClapGui::adjustSize(uint32_t& width, uint32_t& height) const {
  if (panel_ == nullptr) return false;
  // The size becomes a scale and then pixels again, so the result is exactly the size of one
  // supported scale.
  const PanelPixelSize pixels = panelPixelSize(panelScaleForSize(clampToInt(width), clampToInt(height)));
  width = uint32_t(pixels.width);
  height = uint32_t(pixels.height);
  return true;
}

// A size adjustSize gives is taken exactly; any other is refused, and the
// panel keeps its size.
bool ClapGui::setSize(uint32_t width, uint32_t height) {
  uint32_t fitted = width, fittedHeight = height;
  // adjustSize fails without a panel, so scalePolicy_ is never used while it is empty.
  if (!adjustSize(fitted, fittedHeight) || fitted != width || fittedHeight != height) return false;
  scalePolicy_->userResized(clampToInt(width), clampToInt(height));
  return true;
}

bool ClapGui::setParent(const ClapWindow* window) {
  if (panel_ == nullptr || window == nullptr || !apiMatches(window->api)) return false;
#if defined(_WIN32)
  void* parent = window->win32;
#else
  // The X11 window is an integer id, widened into a pointer so both platforms share one type; a
  // zero id is refused below.
  void* parent = reinterpret_cast<void*>(uintptr_t(window->x11));
#endif
  if (parent == nullptr) return false;
  // Services from an earlier parent are dropped before reopening, so at most one timer and one
  // descriptor are registered.
  releaseHostServices();
  scalePolicy_->open(*panel_, parent);
  // A zero window means opening failed, and nothing is registered in that case.
  if (panel_->panelWindow() == 0) return false;
  // Seeding shown_ with the processor's values means the next tick reports only later changes.
  for (int32_t k = 0; k < kNumEffectParams; ++k) shown_[k] = parameterValue(k);
  // Without a timer the panel could never idle, so it is closed and the call fails.
  if (!owner_.host().registerTimer(kTimerPeriodMs, timer_)) {
    panel_->closeEditor();
    return false;
  }
  // The X connection's descriptor (none on Windows): its events are handled when it is readable.
  const int fd = panel_->eventDescriptor();
  // A refused descriptor is not fatal: fd_ stays -1 and the timer alone drives idling.
  if (owner_.host().registerFd(fd)) fd_ = fd;
  return true;
}

bool ClapGui::show() {
  if (panel_ == nullptr) return false;
  visible_ = true;
  return true;
}

bool ClapGui::hide() {
  if (panel_ == nullptr) return false;
  visible_ = false;
  return true;
}

void ClapGui::onTimer(ClapId timer) {
  if (panel_ == nullptr || timer != timer_ || timer == kInvalidId) return;
  followProcessor();
  // Values are followed even while hidden, so shown_ stays current; only idling waits until the
  // panel is visible.
  if (visible_) idle();
}

void ClapGui::onFd(int fd) {
  if (panel_ != nullptr && fd == fd_ && fd >= 0) idle();
}

void ClapGui::idle() { panel_->editorIdle(); }

void ClapGui::trackingIdle() {
  if (panel_ == nullptr) return;
  followProcessor();
  idle();
}

void ClapGui::followProcessor() {
  for (int32_t k = 0; k < kNumEffectParams; ++k) {
    const float value = parameterValue(k);
    // The comparison is exact, so only a change in the stored value updates the panel.
    if (value == shown_[k]) continue;
    shown_[k] = value;
    panel_->parameterChanged(k, value);
  }
}

float ClapGui::parameterValue(int32_t index) const { return owner_.core().processor().readParameter(index); }

void ClapGui::beginEdit(int32_t index) {
  if (isParameter(index)) owner_.queueEdit(PanelEdit{PanelEdit::kBegin, idForIndex(index), 0.0});
}

void ClapGui::performEdit(int32_t index, float value) {
  if (!isParameter(index) || std::isnan(value)) return;
  owner_.core().processor().writeParameter(index, value);
  // The value is read back after writing, so the host and the panel receive what the processor
  // kept rather than the raw request.
  const float kept = parameterValue(index);
  shown_[index] = kept;
  owner_.queueEdit(PanelEdit{PanelEdit::kValue, idForIndex(index), clapFromProcessor(index, kept)});
  if (panel_ != nullptr) panel_->parameterChanged(index, kept);
}

void ClapGui::endEdit(int32_t index) {
  if (isParameter(index)) owner_.queueEdit(PanelEdit{PanelEdit::kEnd, idForIndex(index), 0.0});
}

GrooveDisplayState ClapGui::grooveDisplayState() const {
  const GrooveProcessor& processor = owner_.core().processor();
  return GrooveDisplayState{processor.currentGrooveCount(), processor.currentGroovePhase()};
}

TimelineStatus ClapGui::timelineStatus() const { return owner_.core().processor().timelineStatus(); }

}  // namespace gyrelle::clap
