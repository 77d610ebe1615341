#include "formats/vst3/PanelView.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "formats/vst3/EditController.h"
#include "formats/vst3/PluginInstance.h"

namespace gyrelle::vst3 {

namespace {

#ifdef _WIN32
constexpr const char* kNativeType = kPlatformTypeHwnd;
#else
constexpr const char* kNativeType = kPlatformTypeX11EmbedWindowId;
#endif

bool isNativeType(FIDString type) { return type != nullptr && std::strcmp(type, kNativeType) == 0; }

ViewRect rectOf(float scale) {
  const PanelPixelSize size = panelPixelSize(scale);
  return ViewRect{0, 0, size.width, size.height};
}

// A rectangle's side from a host's edges, which may be anything: 0 for a
// negative one, at most the largest int.
int side(int32_t from, int32_t to) {
  return int(std::clamp<int64_t>(int64_t(to) - int64_t(from), 0, std::numeric_limits<int32_t>::max()));
}

// An edge `length` beyond `from`, held inside the int32 range.
int32_t edgeAfter(int32_t from, int32_t length) {
  return int32_t(std::min<int64_t>(int64_t(from) + length, std::numeric_limits<int32_t>::max()));
}

// The largest supported scale that fits in `rect` (at least the smallest).
float scaleFitting(const ViewRect& rect) {
  return panelScaleForSize(side(rect.left, rect.right), side(rect.top, rect.bottom));
}

}  // namespace

PanelView* PanelView::create(EditController& controller) { return new PanelView(controller); }

PanelView::PanelView(EditController& controller)
    : controller_(controller), scalePolicy_(HostSizing::kHostAsks, [this](PanelPixelSize size) { askFrameFor(size); }) {
  scalePolicy_.followDesktop(0);
  controller_.owner().addRef();
}

PanelView::~PanelView() {
  close();
  controller_.owner().release();
}

tresult PanelView::queryInterface(const char8* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (sameUid(iid, IPlugViewContentScaleSupport::kIid)) {
    addRef();
    *obj = static_cast<IPlugViewContentScaleSupport*>(this);
    return kResultOk;
  }
  if (!sameUid(iid, FUnknown::kIid) && !sameUid(iid, IPlugView::kIid)) return kNoInterface;
  addRef();
  *obj = static_cast<IPlugView*>(this);
  return kResultOk;
}

uint32_t PanelView::addRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t PanelView::release() {
  const uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

tresult PanelView::isPlatformTypeSupported(FIDString type) { return isNativeType(type) ? kResultTrue : kResultFalse; }

tresult PanelView::attached(void* parent, FIDString type) {
  if (parent == nullptr || !isNativeType(type)) return kInvalidArgument;
  if (attached_ || !controller_.claimPanel(this)) return kResultFalse;
  PanelEditor& panel = controller_.panel();
  scalePolicy_.open(panel, parent);
  if (panel.panelWindow() == 0) {
    panel.closeEditor();
    scalePolicy_.detach();
    controller_.releasePanel(this);
    return kResultFalse;
  }
  attached_ = true;
  idle_ = ViewIdle::start(frame_, panel.eventDescriptor(), *this);
  return kResultOk;
}

tresult PanelView::removed() {
  if (!attached_) return kResultFalse;
  close();
  return kResultOk;
}

void PanelView::close() {
  if (!attached_) return;
  attached_ = false;
  idle_.reset();  // the host's run loop lets go of us before the window goes
  controller_.panel().closeEditor();
  scalePolicy_.detach();
  controller_.releasePanel(this);
}

void PanelView::viewIdle() {
  if (attached_) controller_.panel().editorIdle();
}

// The panel reads the keyboard's modifiers itself and takes no keys. The
// wheel mostly reaches the panel's window directly; a host that passes on a
// turn its own window got (distance up positive, in notches) moves the knob
// or slider under the pointer.
tresult PanelView::onWheel(float distance) {
  if (!attached_) return kResultFalse;
  return controller_.panel().wheelAtPointer(distance) ? kResultTrue : kResultFalse;
}
tresult PanelView::onKeyDown(char16, int16_t, int16_t) { return kResultFalse; }
tresult PanelView::onKeyUp(char16, int16_t, int16_t) { return kResultFalse; }
tresult PanelView::onFocus(TBool) { return kResultOk; }

void PanelView::askFrameFor(PanelPixelSize size) {
  if (frame_ == nullptr) return;
  ViewRect rect{0, 0, size.width, size.height};
  frame_->resizeView(this, &rect);
}

tresult PanelView::getSize(ViewRect* size) {
  if (size == nullptr) return kInvalidArgument;
  *size = rectOf(scalePolicy_.scale());
  return kResultOk;
}

// The host's new size for the view: the panel takes the largest supported
// scale that fits it (exactly the size, after checkSizeConstraint or our own
// resizeView).
tresult PanelView::onSize(ViewRect* newSize) {
  if (newSize == nullptr) return kInvalidArgument;
  scalePolicy_.userResized(side(newSize->left, newSize->right), side(newSize->top, newSize->bottom));
  return kResultOk;
}

tresult PanelView::setFrame(IPlugFrame* frame) {
  frame_ = frame;
  return kResultOk;
}

tresult PanelView::canResize() { return kResultTrue; }

// A size the user drags to becomes the nearest one the panel has, no
// larger where one fits: the aspect stays the panel's.
tresult PanelView::checkSizeConstraint(ViewRect* rect) {
  if (rect == nullptr) return kInvalidArgument;
  const ViewRect size = rectOf(scaleFitting(*rect));
  rect->right = edgeAfter(rect->left, size.right);
  rect->bottom = edgeAfter(rect->top, size.bottom);
  return kResultOk;
}

tresult PanelView::setContentScaleFactor(float factor) {
  return scalePolicy_.setHostScale(factor) ? kResultOk : kInvalidArgument;
}

}  // namespace gyrelle::vst3
