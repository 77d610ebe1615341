#include "formats/vst3/PanelView.h"

#include <cstring>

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

}  // namespace

PanelView* PanelView::create(EditController& controller) { return new PanelView(controller); }

PanelView::PanelView(EditController& controller) : controller_(controller) { controller_.owner().addRef(); }

PanelView::~PanelView() {
  close();
  controller_.owner().release();
}

tresult PanelView::queryInterface(const char8* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  // A content scale interface would be answered here.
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
  panel.openEditor(parent);
  if (panel.panelWindow() == 0) {
    panel.closeEditor();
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

ViewRect PanelView::panelSize() const {
  const PanelRect bounds = controller_.panel().panelBounds();
  return ViewRect{0, 0, bounds.width(), bounds.height()};
}

tresult PanelView::getSize(ViewRect* size) {
  if (size == nullptr) return kInvalidArgument;
  *size = panelSize();
  return kResultOk;
}

// The panel has one size; a host that asks for another is told so.
tresult PanelView::onSize(ViewRect* newSize) {
  if (newSize == nullptr) return kInvalidArgument;
  const ViewRect size = panelSize();
  const bool same = newSize->right - newSize->left == size.right && newSize->bottom - newSize->top == size.bottom;
  return same ? kResultOk : kResultFalse;
}

tresult PanelView::setFrame(IPlugFrame* frame) {
  frame_ = frame;
  return kResultOk;
}

tresult PanelView::canResize() { return kResultFalse; }

tresult PanelView::checkSizeConstraint(ViewRect* rect) {
  if (rect == nullptr) return kInvalidArgument;
  const ViewRect size = panelSize();
  rect->right = rect->left + size.right;
  rect->bottom = rect->top + size.bottom;
  return kResultOk;
}

}  // namespace gyrelle::vst3
