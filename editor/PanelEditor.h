// The effect's panel, in any plug-in format: builds the panel over the
// picture, turns every widget change into an edit of the effect (through
// PanelControls), and mirrors every parameter change back into the widgets.
// Where the face has Motion Mode and Cycle Length, the Speed knob's readout
// opens their menus and shows what drives the grooves' cycle (the
// processor's TimelineStatus, read at every idle); elsewhere the panel is
// the nine parameters' alone.
//
// Threads: the panel lives on the thread that opened it (the host's UI
// thread): open, close, idle, the widgets and all drawing happen there.
// parameterChanged may come from any host thread, the audio thread
// included; away from the panel's thread it only hands the value over
// (atomics, no lock, no allocation), and the owner's next idle shows it
// through showHandedOver.
#pragma once

#include <atomic>
#include <cstdint>

#include "editor/PanelControls.h"
#include "editor/PanelScale.h"
#include "editor/ParameterHandOver.h"
#include "engine/EngineConstants.h"
#include "toolkit/Widget.h"

namespace gyrelle {

class ChoiceMenu;
class GrooveDisplay;
class HelpView;
class HostScalePolicy;
class KnobView;
class LevelScaleView;
class PanelBitmap;
class PanelFrame;
class PanelLabel;
class VerticalSlider;
class ViewGroupSet;

class PanelEditor : public PanelIdleHost, public ValueListener {
 public:
  static constexpr int32_t kKnobs = 6;
  static constexpr uint32_t kTrackingIdleMs = 50;

  // Host thread that builds the effect: loads the panel picture and takes
  // its size as the panel's. `controls` is not owned and outlives the panel.
  explicit PanelEditor(PanelControls* controls);
  // Host thread that closes the effect; the panel is closed first if the
  // host left it open.
  ~PanelEditor() override;

  PanelEditor(const PanelEditor&) = delete;
  PanelEditor& operator=(const PanelEditor&) = delete;

  // UI thread: opens the panel in the host's window `parent` (an X11 window
  // id on Linux, an HWND on Windows); a panel already open is closed first. Answers 1 (0 when called from
  // a host callback while the panel handles its own events).
  intptr_t openEditor(void* parent);
  // UI thread: destroys the panel; nothing when it is closed. From a host
  // callback while the panel handles its own events, the panel goes as soon
  // as that handling returns.
  void closeEditor();
  // UI thread: the timeline's status, the window's queued events, then the
  // frame's refresh pass, in which a widget draws only what changed since
  // it was drawn (and a knob's drag and the help strip's hover are tracked).
  void editorIdle();
  // Any thread: on the panel's thread the widgets show the value at once;
  // from another thread it is handed over for showHandedOver. Answers
  // whether the panel is open (the owner then asks for its refresh).
  bool parameterChanged(int32_t index, float value);
  // UI thread: shows the values other threads handed over since the last call.
  void showHandedOver();
  // UI thread, from a widget's tracking loop: the owner's idle step
  // (PanelControls::trackingIdle) at most once every 50 ms.
  void idleWhileTracking() override;
  // UI thread, from the panel's window: goes to the scale policy attached, if any.
  void panelDpiChanged(float scale) override;
  // UI thread, from the panel's window: the host's new size goes to the
  // scale policy attached, if any (HostScalePolicy::userResized).
  void panelResized(int32_t width, int32_t height) override;
  // UI thread, while open: tells embedders (X11 size hints) that the window
  // takes any size from the panel's at the smallest supported scale to its
  // at the largest; from then on the window reports the sizes the host
  // gives it (panelResized).
  void letHostResize();
  // UI thread: a wheel turn the host passed on (a format's own wheel call),
  // for the knob or slider under the pointer. True when one took it.
  bool wheelAtPointer(float notches);
  // UI thread: the whole panel at once, if it is open.
  void redrawPanel(const PanelRect& area);
  // UI thread, from a widget of the panel.
  void widgetChanged(Canvas& canvas, ValueWidget* widget) override;
  // UI thread, from a knob or slider: brackets a drag or a scroll burst
  // with beginEdit and endEdit.
  void gestureBegan(ValueWidget* widget) override;
  void gestureEnded(ValueWidget* widget) override;
  // UI thread, from a knob or slider that was double-clicked: writes the
  // parameter's default as a gesture of its own.
  void resetRequested(Canvas& canvas, ValueWidget* widget) override;
  // UI thread, from the Speed knob's readout: the Motion Mode menu, then for
  // Tempo the Cycle Length menu, each choice written as a gesture of its own.
  void readoutPressed(Canvas& canvas, ValueWidget* widget) override;

  // UI thread: the panel's own window (an X11 window id on Linux, an HWND
  // on Windows), 0 while closed or when no window could be made.
  uintptr_t panelWindow() const;
  // UI thread: a descriptor that becomes readable when the panel's window
  // has events (the X connection's), for hosts whose run loop watches
  // descriptors: call editorIdle when it is. -1 while closed, and on
  // platforms without one (Windows delivers through the window procedure).
  int eventDescriptor() const;
  // UI thread: true while the panel is open and its window still exists
  // (the host may destroy the window it gave us).
  bool windowAlive() const;

  // Any thread: the panel's size in panel units, that of its picture (the
  // same at every scale).
  PanelRect panelBounds() const { return bounds_; }

  // UI thread, before opening or while open: the panel draws at
  // snapPanelScale(requested) device pixels per panel unit from now on.
  // An open panel resizes its window to panelPixelSize(scaleFactor()) and
  // draws itself again; the format's glue tells the host the new size.
  void setScaleFactor(float requested);
  // UI thread: the scale in use (1 until set), always a supported one.
  float scaleFactor() const { return scale_; }
  // UI thread: the panel's window size in device pixels at the scale in use.
  PanelPixelSize pixelSize() const { return panelPixelSize(scale_); }
  // UI thread, for HostScalePolicy::attach and detach: the policy that
  // decides this panel's scale (null: none), told of its window's DPI changes.
  HostScalePolicy* scalePolicy() const { return scalePolicy_; }
  void useScalePolicy(HostScalePolicy* policy) { scalePolicy_ = policy; }
  // For tests and tools, UI thread.
  PanelFrame* panelFrame() const { return frame; }
  bool isOpen() const { return open_; }
  // Whether the open panel offers Motion Mode and Cycle Length.
  bool offersTimeline() const { return timeline_; }
  ChoiceMenu* renderMenu() const { return renderMenu_; }
  KnobView* knob(int32_t tag) const;  // tags 1 to 6
  VerticalSlider* slider(int32_t tag) const;  // tags 7 and 8
  PanelLabel* renderCaption() const { return renderCaption_; }
  PanelLabel* dryCaption() const { return dryCaption_; }
  PanelLabel* wetCaption() const { return wetCaption_; }
  LevelScaleView* levelScale() const { return levelScale_; }
  GrooveDisplay* grooveDisplay() const { return grooveDisplay_; }
  HelpView* helpView() const { return helpView_; }
  ViewGroupSet* viewGroups() const { return viewGroups_; }
  PanelBitmap* backgroundPicture() const { return background_; }
  PanelBitmap* sliderTrackPicture() const { return sliderTrack_; }
  PanelBitmap* sliderHandlePicture() const { return sliderHandle_; }

  // Any thread: the render menu entry for a parameter value, and the value an entry writes.
  static int32_t renderEntryFor(float value);
  static float renderValueFor(int32_t entry);

 private:
  void buildWidgets();
  // UI thread: the three pictures drawn for scale_.
  void usePicturesForScale();
  // Panel thread: what a parameter write does to the widgets.
  void showParameter(int32_t index, float value, const char* knobText);
  void showKnob(KnobView* knob, float value, const char* text, bool withUnit);
  // Panel thread: the Speed knob at `speedValue`, its readout as the
  // motion mode and the timeline's status make it.
  void showSpeed(float speedValue);
  // Panel thread, at idle: a new status from the processor changes the readout.
  void followTimelineStatus();
  bool onPanelThread() const;
  void endGestures();
  void edit(int32_t index, float value);

  PanelControls* const controls_;
  PanelRect bounds_{0, 0, 0, 0};
  float scale_ = 1.0f;  // UI thread
  HostScalePolicy* scalePolicy_ = nullptr;  // not owned; it detaches itself (UI thread)
  PanelFrame* frame = nullptr;  // owned; exists only while the panel is open
  uint32_t lastIdleTicks;
  ViewGroupSet* viewGroups_ = nullptr;
  HelpView* helpView_ = nullptr;
  bool open_ = false;
  int32_t idleDepth_ = 0;       // nesting of editorIdle (tracking loops idle from inside)
  bool closeDeferred_ = false;  // a close asked for while idleDepth_ > 0
  bool inGesture_[kNumEffectParams] = {};  // per parameter: a drag's beginEdit was sent
  // The timeline's side of the panel (UI thread): whether the face has its
  // two parameters (asked at open), their values, and the status shown.
  bool timeline_ = false;
  float motionMode_ = 0.0f;
  float cycleLength_ = 0.0f;
  TimelineStatus shownStatus_ = TimelineStatus::Free;
  ChoiceMenu* renderMenu_ = nullptr;
  PanelLabel* renderCaption_ = nullptr;
  KnobView* knobs_[kKnobs] = {};
  VerticalSlider* drySlider_ = nullptr;
  VerticalSlider* wetSlider_ = nullptr;
  PanelLabel* dryCaption_ = nullptr;
  PanelLabel* wetCaption_ = nullptr;
  LevelScaleView* levelScale_ = nullptr;
  GrooveDisplay* grooveDisplay_ = nullptr;
  PanelBitmap* background_ = nullptr;
  PanelBitmap* sliderTrack_ = nullptr;
  PanelBitmap* sliderHandle_ = nullptr;

  // Shared with every thread that writes parameters. The panel thread
  // alone writes these two; others only read them.
  std::atomic<uintptr_t> panelThread_{0};  // currentThreadToken() of the panel's thread
  std::atomic<bool> acceptsHandOver_{false};
  ParameterHandOver handOver_;
};

}  // namespace gyrelle
