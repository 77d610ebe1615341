// The editor view a host embeds: the controller's panel shown in the host's
// window (an X11 window id on Linux, an HWND on Windows), at the panel's
// fixed size. While attached it keeps its idle going through the platform's
// seam (ViewIdle). It holds a reference on the instance, so the controller
// outlives it whatever order the host releases them in.
//
// Threads: the host's UI thread, every entry.
#pragma once

#include <atomic>
#include <memory>

#include "formats/vst3/ViewIdle.h"
#include "formats/vst3/abi/Vst3View.h"

namespace gyrelle::vst3 {

class EditController;

class PanelView final : public IPlugView, private ViewIdleTarget {
 public:
  // A new view with one reference.
  static PanelView* create(EditController& controller);

  tresult GYRELLE_VST3_CALL queryInterface(const char8* iid, void** obj) override;
  uint32_t GYRELLE_VST3_CALL addRef() override;
  uint32_t GYRELLE_VST3_CALL release() override;

  tresult GYRELLE_VST3_CALL isPlatformTypeSupported(FIDString type) override;
  tresult GYRELLE_VST3_CALL attached(void* parent, FIDString type) override;
  tresult GYRELLE_VST3_CALL removed() override;
  tresult GYRELLE_VST3_CALL onWheel(float distance) override;
  tresult GYRELLE_VST3_CALL onKeyDown(char16 key, int16_t keyCode, int16_t modifiers) override;
  tresult GYRELLE_VST3_CALL onKeyUp(char16 key, int16_t keyCode, int16_t modifiers) override;
  tresult GYRELLE_VST3_CALL getSize(ViewRect* size) override;
  tresult GYRELLE_VST3_CALL onSize(ViewRect* newSize) override;
  tresult GYRELLE_VST3_CALL onFocus(TBool state) override;
  tresult GYRELLE_VST3_CALL setFrame(IPlugFrame* frame) override;
  tresult GYRELLE_VST3_CALL canResize() override;
  tresult GYRELLE_VST3_CALL checkSizeConstraint(ViewRect* rect) override;

 private:
  explicit PanelView(EditController& controller);
  ~PanelView();
  // The panel's size in the host's pixels. Where a content scale would apply.
  ViewRect panelSize() const;
  void viewIdle() override;
  void close();

  std::atomic<uint32_t> references_{1};
  EditController& controller_;
  IPlugFrame* frame_ = nullptr;  // the host's; not counted, as hosts expect
  bool attached_ = false;
  std::unique_ptr<ViewIdle> idle_;
};

}  // namespace gyrelle::vst3
