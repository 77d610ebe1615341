// The editor view a host embeds: the controller's panel shown in the host's
// window (an X11 window id on Linux, an HWND on Windows), at the host's
// content scale where it sets one, else the desktop's (HostScalePolicy);
// sizes are physical pixels, and a size the host did not ask for is asked
// of its frame (resizeView). The user may resize it to any supported scale,
// its aspect kept. While attached it keeps its idle going through the
// platform's seam (ViewIdle). It holds a reference on the instance, so the controller
// outlives it whatever order the host releases them in.
//
// Threads: the host's UI thread, every entry.
#pragma once

#include <atomic>
#include <memory>

#include "editor/HostScalePolicy.h"
#include "formats/vst3/ViewIdle.h"
#include "formats/vst3/abi/Vst3View.h"

namespace gyrelle::vst3 {

class EditController;

class PanelView final : public IPlugView, public IPlugViewContentScaleSupport, private ViewIdleTarget {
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

  tresult GYRELLE_VST3_CALL setContentScaleFactor(float factor) override;

 private:
  explicit PanelView(EditController& controller);
  ~PanelView();
  // Asks the frame, where the host gave one, to make the view `size`.
  void askFrameFor(PanelPixelSize size);
  void viewIdle() override;
  void close();

  std::atomic<uint32_t> references_{1};
  EditController& controller_;
  IPlugFrame* frame_ = nullptr;  // the host's; not counted, as hosts expect
  bool attached_ = false;
  HostScalePolicy scalePolicy_;  // attached to the controller's panel while this view shows it
  std::unique_ptr<ViewIdle> idle_;
};

}  // namespace gyrelle::vst3
