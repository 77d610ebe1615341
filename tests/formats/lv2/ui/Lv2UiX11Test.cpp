// The panel's LV2 UI in a real X server (run under tools/with-xvfb.sh),
// loaded and driven by the test host of UiHostFixture.h alone: no DSP in
// the process.
#include "tests/formats/lv2/ui/UiHostFixture.h"

namespace gyrelle::testing {
namespace {

TEST_F(Lv2UiX11, TheBundleDeclaresAnEmbeddedUiWithIdle) {
  EXPECT_EQ(ui.uri, "urn:quillfen:gyrelle:ui");
  // The UI library brought no FFTW into the process (the signal path is not in it).
  EXPECT_EQ(dlopen("libfftw3f.so.3", RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_EQ(ui.requiredFeatures.size(), 2u);
  for (const std::string& f : ui.requiredFeatures) {
    EXPECT_TRUE(f == LV2_UI__parent || f == LV2_UI__idleInterface) << f;
  }
  // The UI refuses what it cannot be: no parent, a parent that is gone, another plug-in.
  const LV2_Feature* none[] = {nullptr};
  EXPECT_EQ(descriptor->instantiate(descriptor, kMono, "", &RecordingUiHost::write, &host, &widget, none), nullptr);
  EXPECT_EQ(instantiate(0x7ffffff0u), nullptr);
  const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(uintptr_t(top))};
  const LV2_Feature* parentOnly[] = {&parentFeature, nullptr};
  EXPECT_EQ(
      descriptor->instantiate(descriptor, "urn:other", "", &RecordingUiHost::write, &host, &widget, parentOnly),
      nullptr);
  EXPECT_TRUE(x.children(top).empty());
}

TEST_F(Lv2UiX11, APointerDragWritesTheKnobsPortBetweenTouches) {
  handle = instantiate(top);
  ASSERT_NE(handle, nullptr);
  const std::vector<xcb_window_t> kids = x.children(top);
  ASSERT_EQ(kids.size(), 1u);
  EXPECT_EQ(kids[0], panelWindow());
  ASSERT_EQ(host.sizes.size(), 1u);
  EXPECT_EQ(host.sizes[0], std::make_pair(kW, kH));
  idleFor(5);
  EXPECT_EQ(lastIdle, 0);

  // The Range knob, at 24 semitones: 160 pixels up are its whole 48.
  moveTo(240, 120);
  press();
  idleFor(5);
  for (int row : {100, 80, 60}) {
    moveTo(240, row);
    idleFor(5);
  }
  release();
  idleFor(5);

  ASSERT_FALSE(host.events.empty());
  EXPECT_EQ(host.events.front().kind, HostEvent::TouchOn);
  EXPECT_EQ(host.events.back().kind, HostEvent::TouchOff);
  float last = 24.0f;
  int writes = 0;
  for (size_t i = 0; i < host.events.size(); ++i) {
    EXPECT_EQ(host.events[i].port, 2u);
    if (i == 0 || i + 1 == host.events.size()) continue;
    ASSERT_EQ(host.events[i].kind, HostEvent::Write) << i;
    EXPECT_GE(host.events[i].value, last);  // it follows the pointer up
    last = host.events[i].value;
    ++writes;
  }
  EXPECT_GE(writes, 3);
  EXPECT_FLOAT_EQ(last, 24.0f + 48.0f * 60.0f / 160.0f);
}

TEST_F(Lv2UiX11, TheWheelAndADoubleClickAreOneTouchEach) {
  handle = instantiate(top);
  ASSERT_NE(handle, nullptr);
  idleFor(5);
  auto summary = [&] {
    std::string s;
    for (const HostEvent& e : host.events) {
      s += e.kind == HostEvent::TouchOn ? "on" : e.kind == HostEvent::TouchOff ? "off" : "w";
      s += std::to_string(e.port) + " ";
    }
    return s;
  };
  // Two notches up on the Range knob: one touch, a write a notch.
  moveTo(240, 120);
  idleFor(2);
  pointer.scroll(2);
  idleFor(40);  // the burst ends once no notch has come for a while
  EXPECT_EQ(summary(), "on2 w2 w2 off2 ");
  EXPECT_NEAR(host.writesTo(2).back(), plainFromValue(2, 0.54f), 1e-4f);
  // A double-click: the first press is a drag that moves nothing, the second
  // writes the default inside a touch of its own.
  host.events.clear();
  pointer.doubleClick(240, 120);
  idleFor(10);
  EXPECT_EQ(summary(), "on2 off2 on2 w2 off2 ");
  ASSERT_FALSE(host.writesTo(2).empty());
  EXPECT_FLOAT_EQ(host.writesTo(2).back(), 24.0f);
}

TEST_F(Lv2UiX11, PortEventsMoveTheKnobAndTheDisplayAsTheHeadlessPanelDraws) {
  handle = instantiate(top);
  ASSERT_NE(handle, nullptr);
  moveTo(300, 300);  // away from the help strip's hover outline
  const std::vector<uint32_t> before = settledRead();
  ASSERT_EQ(before.size(), size_t(kW * kH));

  // Speed to -5 Hz: only the Speed knob (302, 48)-(403, 177) changes.
  portEvent(3, -5.0f);
  const std::vector<uint32_t> speedMoved = settledRead();
  const auto [inKnob, elsewhere] = differences(before, speedMoved, 302, 48, 403, 177);
  EXPECT_GT(inKnob, 100);
  EXPECT_EQ(elsewhere, 0);

  // The same values drawn by the VST 2 build's panel, headless: pixel for pixel.
  const float speed = valueFromPlain(kSpeed, -5.0f);
  const std::vector<uint32_t> expected = headlessRendering({{3, speed}});
  ASSERT_EQ(expected.size(), speedMoved.size());
  EXPECT_EQ(differences(expected, speedMoved, 0, 0, -1, -1).second, 0);

  // The grooves' phase turns the display (415, 47)-(500, 270), and nothing else.
  portEvent(10, 1.7f);
  const std::vector<uint32_t> turned = settledRead();
  const auto [inDisplay, outside] = differences(speedMoved, turned, 415, 47, 500, 270);
  EXPECT_GT(inDisplay, 20);
  EXPECT_EQ(outside, 0);
  EXPECT_TRUE(host.events.empty());  // nothing is written back for the host's own values
}

TEST_F(Lv2UiX11, CloseAndReopenAreClean) {
  for (int round = 0; round < 3; ++round) {
    handle = instantiate(top);
    ASSERT_NE(handle, nullptr) << round;
    idleFor(5);
    EXPECT_EQ(lastIdle, 0);
    EXPECT_EQ(x.children(top).size(), 1u);
    portEvent(2, 12.0f);
    idleFor(2);
    descriptor->cleanup(handle);
    handle = nullptr;
    x.sync();
    for (int i = 0; i < 100 && !x.children(top).empty(); ++i) sleepMs(10);
    EXPECT_TRUE(x.children(top).empty()) << round;
  }
}

TEST_F(Lv2UiX11, AVanishedParentDoesNotCrashTheHost) {
  handle = instantiate(top);
  ASSERT_NE(handle, nullptr);
  idleFor(5);
  // Mid-drag, as a user might close the host's window.
  moveTo(240, 120);
  press();
  idleFor(3);
  xcb_destroy_window(x.c, top);
  x.sync();
  for (int i = 0; i < 300 && lastIdle != 1; ++i) idleFor(1);
  EXPECT_EQ(lastIdle, 1);
  moveTo(240, 60);
  idleFor(3);
  release();
  portEvent(3, 5.0f);
  portEvent(10, 2.0f);
  idleFor(3);
  EXPECT_EQ(lastIdle, 1);
  descriptor->cleanup(handle);
  handle = nullptr;
  // The drag that the window took with it still ends its gesture.
  ASSERT_FALSE(host.events.empty());
  EXPECT_EQ(host.events.front().kind, HostEvent::TouchOn);
  EXPECT_EQ(host.events.back().kind, HostEvent::TouchOff);
}

}  // namespace
}  // namespace gyrelle::testing

namespace gyrelle::testing {
namespace {

// The size hints the panel's window gives embedders: any size from 1x to
// 3x, and its own as the base.
std::vector<int> hintsWithBase(int width, int height) { return {kW, kH, 3 * kW, 3 * kH, width, height}; }

// Ardour passes ui:scaleFactor; jalv passes none, and the desktop's scale
// (here Xft.dpi 192) counts then. Either way the panel opens at 2× and says
// so through ui:resize and its window's size hints.
TEST_F(Lv2UiX11, TheHostsScaleFactorOrElseTheDesktopsSizesThePanel) {
  const std::pair<int, int> doubled{2 * kW, 2 * kH};
  x.resize(top, 2 * kW, 2 * kH);
  for (const bool hostGivesScale : {true, false}) {
    SCOPED_TRACE(hostGivesScale ? "ui:scaleFactor 2" : "no ui:scaleFactor, Xft.dpi 192");
    x.setResources(hostGivesScale ? "Xft.dpi:\t96\n" : "Xft.dpi:\t192\n");
    host.sizes.clear();
    handle = instantiate(top, hostGivesScale ? 2.0f : 0.0f);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(host.sizes.size(), 1u);
    EXPECT_EQ(host.sizes[0], doubled);
    idleFor(3);
    EXPECT_EQ(x.size(panelWindow()), doubled);
    EXPECT_EQ(x.sizeHints(panelWindow()), hintsWithBase(2 * kW, 2 * kH));
    descriptor->cleanup(handle);
    handle = nullptr;
  }
  x.setResources("");
}

// A host that changes its scale while the panel is open (the options
// interface) gets the new size told; other options are not ours.
TEST_F(Lv2UiX11, ANewScaleFactorResizesTheOpenPanel) {
  handle = instantiate(top, 1.0f);
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(host.sizes.size(), 1u);
  EXPECT_EQ(host.sizes[0], std::make_pair(kW, kH));
  const auto* options = static_cast<const LV2_Options_Interface*>(descriptor->extension_data(LV2_OPTIONS__interface));
  ASSERT_NE(options, nullptr);
  float scale = 1.5f;
  const LV2_Options_Option scaled[] = {
      {LV2_OPTIONS_INSTANCE, 0, map(LV2_UI__scaleFactor), sizeof scale, map(LV2_ATOM__Float), &scale},
      {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
  EXPECT_EQ(options->set(handle, scaled), uint32_t(LV2_OPTIONS_SUCCESS));
  ASSERT_EQ(host.sizes.size(), 2u);
  EXPECT_EQ(host.sizes[1], std::make_pair(768, 474));
  idleFor(3);
  EXPECT_EQ(x.size(panelWindow()), std::make_pair(768, 474));
  EXPECT_EQ(x.sizeHints(panelWindow()), hintsWithBase(768, 474));
  const LV2_Options_Option other[] = {
      {LV2_OPTIONS_INSTANCE, 0, map("urn:other"), sizeof scale, map(LV2_ATOM__Float), &scale},
      {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
  EXPECT_EQ(options->set(handle, other), uint32_t(LV2_OPTIONS_ERR_BAD_KEY));
  EXPECT_EQ(host.sizes.size(), 2u);
}

// A host that resizes the window it embeds (jalv.gtk3 through suil, a
// tiling window manager) gets the largest scale that fits, drawn at that
// scale; it is told nothing back, as it chose the size itself.
TEST_F(Lv2UiX11, AHostResizingTheWindowGetsTheLargestScaleThatFits) {
  x.resize(top, 3 * kW, 3 * kH);
  handle = instantiate(top, 1.0f);
  ASSERT_NE(handle, nullptr);
  idleFor(3);
  const size_t told = host.sizes.size();
  const struct {
    int width, height;
    std::pair<int, int> panel;
  } steps[] = {{1100, 700, {1024, 632}}, {800, 2000, {768, 474}}, {3 * kW, 3 * kH, {3 * kW, 3 * kH}},
               {300, 200, {kW, kH}}, {kW, kH, {kW, kH}}};
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.width) + " x " + std::to_string(step.height));
    x.resize(panelWindow(), step.width, step.height);
    const std::vector<int> hints = hintsWithBase(step.panel.first, step.panel.second);
    for (int k = 0; k < 50 && (x.size(panelWindow()) != step.panel || x.sizeHints(panelWindow()) != hints); ++k) {
      idleFor(1);
    }
    EXPECT_EQ(x.size(panelWindow()), step.panel);
    EXPECT_EQ(x.sizeHints(panelWindow()), hints);
  }
  EXPECT_EQ(host.sizes.size(), told);
  // Back at 1x, it draws as the headless panel does.
  moveTo(300, 300);
  EXPECT_EQ(differences(headlessRendering({}), settledRead(), 0, 0, -1, -1).second, 0);
}

}  // namespace
}  // namespace gyrelle::testing
