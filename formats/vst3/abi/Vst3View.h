// The VST 3 binary interface, part 5: the editor view embedded in the host's
// window, the host's frame around it, and on Linux the host's run loop that
// drives the view's window events and timer (all on the UI thread).
#pragma once

#include "formats/vst3/abi/Vst3Base.h"

namespace gyrelle::vst3 {

struct ViewRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
static_assert(sizeof(ViewRect) == 16 && alignof(ViewRect) == 4);

// Platform window types a view may be attached to.
constexpr char kPlatformTypeHwnd[] = "HWND";
constexpr char kPlatformTypeX11EmbedWindowId[] = "X11EmbedWindowID";
constexpr char kEditorViewType[] = "editor";

class IPlugFrame;

class IPlugView : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
  virtual tresult GYRELLE_VST3_CALL isPlatformTypeSupported(FIDString type) = 0;
  virtual tresult GYRELLE_VST3_CALL attached(void* parent, FIDString type) = 0;
  virtual tresult GYRELLE_VST3_CALL removed() = 0;
  virtual tresult GYRELLE_VST3_CALL onWheel(float distance) = 0;
  virtual tresult GYRELLE_VST3_CALL onKeyDown(char16 key, int16_t keyCode, int16_t modifiers) = 0;
  virtual tresult GYRELLE_VST3_CALL onKeyUp(char16 key, int16_t keyCode, int16_t modifiers) = 0;
  virtual tresult GYRELLE_VST3_CALL getSize(ViewRect* size) = 0;
  virtual tresult GYRELLE_VST3_CALL onSize(ViewRect* newSize) = 0;
  virtual tresult GYRELLE_VST3_CALL onFocus(TBool state) = 0;
  virtual tresult GYRELLE_VST3_CALL setFrame(IPlugFrame* frame) = 0;
  virtual tresult GYRELLE_VST3_CALL canResize() = 0;
  virtual tresult GYRELLE_VST3_CALL checkSizeConstraint(ViewRect* rect) = 0;
};

// Host object.
class IPlugFrame : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
  virtual tresult GYRELLE_VST3_CALL resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

// Plug-in object, found on the view: the host's scale for the view's
// physical-pixel sizes (2 for 200 %).
class IPlugViewContentScaleSupport : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
  virtual tresult GYRELLE_VST3_CALL setContentScaleFactor(float factor) = 0;
};

namespace linux_ui {

// Plug-in object: the host calls it when the registered descriptor is readable.
class IEventHandler : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
  virtual void GYRELLE_VST3_CALL onFDIsSet(int fd) = 0;
};

// Plug-in object: the host calls it at the registered interval.
class ITimerHandler : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
  virtual void GYRELLE_VST3_CALL onTimer() = 0;
};

// Host object, found on the frame (or the factory's host context).
class IRunLoop : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
  virtual tresult GYRELLE_VST3_CALL registerEventHandler(IEventHandler* handler, int fd) = 0;
  virtual tresult GYRELLE_VST3_CALL unregisterEventHandler(IEventHandler* handler) = 0;
  virtual tresult GYRELLE_VST3_CALL registerTimer(ITimerHandler* handler, uint64_t milliseconds) = 0;
  virtual tresult GYRELLE_VST3_CALL unregisterTimer(ITimerHandler* handler) = 0;
};

}  // namespace linux_ui

}  // namespace gyrelle::vst3
