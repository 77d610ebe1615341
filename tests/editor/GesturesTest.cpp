// Double-click to the default and the wheel in steps, on the headless
// platform with its scripted clock: the timing rules, and the gestures the
// effect is told about (begin, writes, end) through PanelControls.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "editor/KnobView.h"
#include "editor/PanelEditor.h"
#include "engine/ParameterTable.h"
#include "toolkit/HeadlessPlatform.h"
#include "toolkit/PanelFrame.h"
#include "toolkit/VerticalSlider.h"

namespace gyrelle::testing {
namespace {

constexpr uintptr_t kHostWindow = 0x4343;
constexpr PanelPoint kRangeKnob{240, 120};
constexpr PanelPoint kSpeedKnob{350, 120};
constexpr PanelPoint kGroovesKnob{120, 120};
constexpr PanelPoint kDrySlider{20, 100};  // on the track, above the handle at 0.3
constexpr PanelPoint kWetSlider{56, 120};

struct Call {
  std::string what;  // "begin", "perform" or "end"
  int32_t index;
  float value;
};

// The effect as a format binding presents it: a write is stored and shown
// on the panel at once, and every edit call is written down.
class RecordingControls : public PanelControls {
 public:
  float parameterValue(int32_t index) const override { return values[size_t(index)]; }
  void beginEdit(int32_t index) override { calls.push_back({"begin", index, 0.0f}); }
  void performEdit(int32_t index, float value) override {
    calls.push_back({"perform", index, value});
    values[size_t(index)] = value;
    if (editor != nullptr) editor->parameterChanged(index, value);
  }
  void endEdit(int32_t index) override { calls.push_back({"end", index, 0.0f}); }
  GrooveDisplayState grooveDisplayState() const override { return {4, 0.5f}; }
  void trackingIdle() override {}

  std::vector<float> values = std::vector<float>(kNumParams, 0.3f);
  std::vector<Call> calls;
  PanelEditor* editor = nullptr;
};

class Gestures : public ::testing::Test {
 protected:
  void SetUp() override {
    usePanelPlatformForTesting(&platform);
    controls.editor = &editor;
    ASSERT_EQ(editor.openEditor(reinterpret_cast<void*>(kHostWindow)), 1);
    editor.editorIdle();
    controls.calls.clear();
  }
  void TearDown() override {
    editor.closeEditor();
    usePanelPlatformForTesting(nullptr);
  }
  HeadlessWindow& window() { return *platform.window(editor.panelWindow()); }
  // A left click at `where` at the time `ticks`, handled at once.
  void clickAt(PanelPoint where, uint32_t ticks, int32_t button = 1) {
    platform.setTicks(ticks);
    window().setPointer(where, 0);  // released by the time the press is handled
    window().queueButtonPress(button, where);
    editor.editorIdle();
  }
  void wheelAt(PanelPoint where, uint32_t ticks, float notches, int32_t modifiers = 0) {
    platform.setTicks(ticks);
    window().queueWheel(where, notches, modifiers);
    editor.editorIdle();
  }
  void idleAt(uint32_t ticks) {
    platform.setTicks(ticks);
    editor.editorIdle();
  }
  // The calls with something written, and the gestures (begin-end pairs).
  int writes() const {
    int n = 0;
    for (const Call& c : controls.calls) n += c.what == "perform";
    return n;
  }
  std::string sequence() const {
    std::string s;
    for (const Call& c : controls.calls) s += c.what.substr(0, 1) + std::to_string(c.index) + " ";
    return s;
  }

  HeadlessPlatform platform;
  RecordingControls controls;
  PanelEditor editor{&controls};
};

struct ResetCase {
  PanelPoint where;
  int32_t index;
};

TEST_F(Gestures, DoubleClickWritesTheTablesDefaultAsOneGesture) {
  const ResetCase cases[] = {{kRangeKnob, 2}, {kSpeedKnob, 3}, {kGroovesKnob, 1}, {kDrySlider, 7}, {kWetSlider, 8}};
  uint32_t t = 1000;
  for (const ResetCase& c : cases) {
    controls.calls.clear();
    clickAt(c.where, t);
    clickAt({c.where.h + 2, c.where.v - 3}, t + 250);
    t += 5000;
    const float expected = kParameterTable[c.index].defaultValue;
    EXPECT_FLOAT_EQ(controls.values[size_t(c.index)], expected) << c.index;
    // The last three calls are the reset: begin, the default, end.
    ASSERT_GE(controls.calls.size(), 3u) << c.index;
    const size_t n = controls.calls.size();
    EXPECT_EQ(controls.calls[n - 3].what, "begin");
    EXPECT_EQ(controls.calls[n - 2].what, "perform");
    EXPECT_FLOAT_EQ(controls.calls[n - 2].value, expected);
    EXPECT_EQ(controls.calls[n - 1].what, "end");
    EXPECT_EQ(writes(), 1) << sequence();  // the first press wrote nothing
    for (const Call& call : controls.calls) EXPECT_EQ(call.index, c.index);
  }
  // The knob's first press began a drag, which the reset ended first: every
  // begin has its end.
  int open = 0;
  for (const Call& call : controls.calls) open += call.what == "begin" ? 1 : call.what == "end" ? -1 : 0;
  EXPECT_EQ(open, 0);
  EXPECT_FALSE(editor.knob(2)->isDragging());
  // The panel shows the default: the slider is drawn where the value puts it.
  EXPECT_EQ(editor.slider(8)->value(), kParameterTable[8].defaultValue);
  EXPECT_EQ(editor.slider(8)->drawnValue(), kParameterTable[8].defaultValue);
}

struct TimingCase {
  const char* name;
  PanelPoint second;
  uint32_t after;
  int32_t secondButton;
  bool resets;
};

TEST_F(Gestures, ADoubleClickNeedsOneWidgetTheLeftButtonAndTheTimeAndPlace) {
  const TimingCase cases[] = {
      {"at once", kRangeKnob, 0, 1, true},
      {"at the limit", kRangeKnob, 400, 1, true},
      {"too late", kRangeKnob, 401, 1, false},
      {"4 across and down", {kRangeKnob.h + 4, kRangeKnob.v - 4}, 100, 1, true},
      {"5 across", {kRangeKnob.h + 5, kRangeKnob.v}, 100, 1, false},
      {"5 down", {kRangeKnob.h, kRangeKnob.v + 5}, 100, 1, false},
      {"right button", kRangeKnob, 100, 3, false},
      {"another knob", kSpeedKnob, 100, 1, false},
  };
  uint32_t t = 0xFFFFFF00u;  // the clock wraps in the middle of it
  for (const TimingCase& c : cases) {
    controls.values[2] = controls.values[3] = 0.3f;
    editor.parameterChanged(2, 0.3f);
    editor.parameterChanged(3, 0.3f);
    controls.calls.clear();
    clickAt(kRangeKnob, t);
    clickAt(c.second, t + c.after, c.secondButton);
    idleAt(t + c.after + 10);
    t += 1000;
    EXPECT_EQ(writes(), c.resets ? 1 : 0) << c.name << ": " << sequence();
    EXPECT_FLOAT_EQ(controls.values[2], c.resets ? 0.5f : 0.3f) << c.name;
  }
  // A third press in time is a press again, and so is a press after the
  // right button or after a popup.
  controls.calls.clear();
  controls.values[2] = 0.3f;
  editor.parameterChanged(2, 0.3f);
  clickAt(kRangeKnob, t);
  clickAt(kRangeKnob, t + 100);
  clickAt(kRangeKnob, t + 200);
  EXPECT_EQ(writes(), 1) << sequence();
  EXPECT_EQ(sequence(), "b2 e2 b2 p2 e2 b2 e2 ") << "press, reset, press";
}

TEST_F(Gestures, TheSecondPressOfADoubleClickWaitsForTheSlidersDragLoop) {
  // Both presses are queued before the host's idle: the first one's drag
  // loop takes in the second, which would otherwise be dropped.
  VerticalSlider* wet = editor.slider(8);
  PanelPoint handle{56, wet->handleTop() + 4};
  platform.setTicks(500);
  window().setPointer(handle, MouseLeft);
  window().scriptPointer({{handle, MouseLeft}, {handle, 0}});
  window().queueButtonPress(1, handle);
  window().queueButtonPress(1, handle);
  editor.editorIdle();
  EXPECT_FLOAT_EQ(controls.values[8], kParameterTable[8].defaultValue) << sequence();
  EXPECT_EQ(controls.calls.back().what, "end");
  // A press dropped inside the loop that is no double-click stays dropped.
  controls.calls.clear();
  handle.v = wet->handleTop() + 4;
  platform.setTicks(5000);
  window().setPointer(handle, MouseLeft);
  window().scriptPointer({{handle, MouseLeft}, {handle, 0}});
  window().queueButtonPress(1, handle);
  window().queueButtonPress(1, {handle.h, handle.v + 40});
  editor.editorIdle();
  EXPECT_EQ(sequence().find("p8"), sequence().rfind("p8")) << sequence();  // the drag's write only
}

TEST_F(Gestures, TheWheelTurnsInStepsAsOneGesturePerBurst) {
  controls.values[2] = 0.5f;
  editor.parameterChanged(2, 0.5f);
  wheelAt(kRangeKnob, 100, 1.0f);
  wheelAt(kRangeKnob, 200, 1.0f);
  wheelAt(kRangeKnob, 450, -1.0f, ModShift);  // fine: a tenth of a step
  EXPECT_NEAR(controls.values[2], 0.5f + 0.04f - 0.002f, 1e-6f);
  idleAt(749);  // 299 ms after the last notch: still the same burst
  EXPECT_EQ(sequence(), "b2 p2 p2 p2 ");
  idleAt(750);
  EXPECT_EQ(sequence(), "b2 p2 p2 p2 e2 ");
  EXPECT_EQ(editor.panelFrame()->wheelWidget(), nullptr);

  // Whole steps for Num Grooves, shift or not; a value off the steps lands on one.
  controls.calls.clear();
  controls.values[1] = 0.3f;
  editor.parameterChanged(1, 0.3f);
  wheelAt(kGroovesKnob, 1000, 1.0f);
  EXPECT_FLOAT_EQ(controls.values[1], 0.375f);
  wheelAt(kGroovesKnob, 1100, 1.0f, ModShift);
  EXPECT_FLOAT_EQ(controls.values[1], 0.5f);
  // A fine-grained wheel's quarter notches add up to a step.
  for (uint32_t t = 1110; t < 1150; t += 10) {
    EXPECT_FLOAT_EQ(controls.values[1], 0.5f) << t;
    wheelAt(kGroovesKnob, t, 0.25f);
  }
  EXPECT_FLOAT_EQ(controls.values[1], 0.625f);

  // Another widget's notch ends the burst before its own begins; so does a
  // press, and so does the panel's close.
  wheelAt(kWetSlider, 1200, 1.0f);
  EXPECT_EQ(sequence(), "b1 p1 p1 p1 e1 b8 p8 ");
  EXPECT_NEAR(controls.values[8], 0.32f, 1e-6f);  // up is up
  clickAt({300, 300}, 1250);
  EXPECT_EQ(sequence(), "b1 p1 p1 p1 e1 b8 p8 e8 ");
  controls.calls.clear();
  wheelAt(kDrySlider, 1300, -2.0f);
  EXPECT_NEAR(controls.values[7], 0.26f, 1e-6f);
  editor.closeEditor();
  EXPECT_EQ(sequence(), "b7 p7 e7 ");
}

TEST_F(Gestures, TheWheelStopsAtTheEndsAndLeavesOtherWidgetsAlone) {
  // At the top a notch writes nothing more, and the burst still ends.
  controls.values[8] = 0.99f;
  editor.parameterChanged(8, 0.99f);
  for (uint32_t t = 100; t < 600; t += 100) wheelAt(kWetSlider, t, 1.0f);
  EXPECT_FLOAT_EQ(controls.values[8], 1.0f);
  idleAt(1000);
  EXPECT_EQ(sequence(), "b8 p8 e8 ");
  // The render menu, the help strip and the bare panel take no wheel;
  // NaN or no turn at all move nothing.
  controls.calls.clear();
  for (PanelPoint where : {PanelPoint{350, 240}, PanelPoint{430, 10}, PanelPoint{300, 300}}) {
    wheelAt(where, 2000, 3.0f);
  }
  wheelAt(kRangeKnob, 2100, std::numeric_limits<float>::quiet_NaN());
  wheelAt(kRangeKnob, 2200, 0.0f);
  idleAt(3000);
  EXPECT_EQ(sequence(), "");
  EXPECT_EQ(platform.popupCount(), 0);
  // No wheel while a knob is being dragged: the drag's gesture stays whole.
  window().setPointer(kRangeKnob, MouseLeft);
  window().queueButtonPress(1, kRangeKnob);
  editor.editorIdle();
  wheelAt(kRangeKnob, 3100, 1.0f);
  window().setPointer(kRangeKnob, 0);
  idleAt(3500);
  EXPECT_EQ(sequence(), "b2 e2 ");
}

}  // namespace
}  // namespace gyrelle::testing
