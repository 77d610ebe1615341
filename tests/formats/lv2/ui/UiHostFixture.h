// A small LV2 UI host of our own for the tests under Xvfb: it finds the UI
// and its library in the built bundle with lilv, loads the library's
// descriptor, embeds the UI in a window of its own, drives it on its idle
// interface and writes down what the UI tells it, while real pointer events
// (XTest) reach the panel. Everything runs on the test's one thread, as an
// LV2 host runs a UI on its UI thread.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/ParameterTable.h"
#include "tests/support/HeadlessPanelPicture.h"
#include "tests/support/PixelDifferences.h"
#include "tests/support/RecordingUiHost.h"
#include "tests/support/Waiting.h"
#include "tests/support/XTestServer.h"

namespace gyrelle::testing {

constexpr int kW = 512, kH = 316;
constexpr int16_t kLeft = 100, kTop = 60;  // the host window on the screen
constexpr char kMono[] = "urn:quillfen:gyrelle:mono";

// The bundle as lilv reads it: the panel's UI for the mono plug-in.
struct BundleUi {
  std::string uri;
  std::string binary;
  std::vector<std::string> requiredFeatures;
  bool isX11 = false;
};

inline BundleUi findUi() {
  BundleUi found;
  LilvWorld* world = lilv_world_new();
  LilvNode* bundle = lilv_new_file_uri(world, nullptr, GYRELLE_LV2_BUNDLE);
  lilv_world_load_bundle(world, bundle);
  LilvNode* pluginUri = lilv_new_uri(world, kMono);
  LilvNode* x11 = lilv_new_uri(world, LV2_UI__X11UI);
  LilvNode* required = lilv_new_uri(world, LV2_CORE__requiredFeature);
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), pluginUri);
  LilvUIs* uis = plugin != nullptr ? lilv_plugin_get_uis(plugin) : nullptr;
  if (uis != nullptr && lilv_uis_size(uis) == 1) {
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    found.uri = lilv_node_as_uri(lilv_ui_get_uri(ui));
    found.isX11 = lilv_ui_is_a(ui, x11);
    char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
    found.binary = path != nullptr ? path : "";
    lilv_free(path);
    lilv_world_load_resource(world, lilv_ui_get_uri(ui));  // the UI's own Turtle
    LilvNodes* features = lilv_world_find_nodes(world, lilv_ui_get_uri(ui), required, nullptr);
    LILV_FOREACH(nodes, i, features) found.requiredFeatures.push_back(lilv_node_as_uri(lilv_nodes_get(features, i)));
    lilv_nodes_free(features);
  }
  if (uis != nullptr) lilv_uis_free(uis);
  lilv_node_free(required);
  lilv_node_free(x11);
  lilv_node_free(pluginUri);
  lilv_node_free(bundle);
  lilv_world_free(world);
  return found;
}

class Lv2UiX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "no X display (run under tools/with-xvfb.sh)";
    ui = findUi();
    ASSERT_TRUE(ui.isX11);
    library = dlopen(ui.binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
    ASSERT_NE(entry, nullptr);
    for (uint32_t i = 0; entry(i) != nullptr; ++i) {
      if (ui.uri == entry(i)->URI) descriptor = entry(i);
    }
    ASSERT_NE(descriptor, nullptr) << "no descriptor for " << ui.uri;
    ASSERT_NE(descriptor->extension_data, nullptr);
    idleInterface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idleInterface, nullptr);
    top = x.makeWindow(kLeft, kTop, kW, kH, 0x202020u);
  }
  void TearDown() override {
    if (handle != nullptr) descriptor->cleanup(handle);
    if (library != nullptr) dlclose(library);
  }

  // Instantiates the UI in `parent` with every feature the host offers: the
  // options carry a ui:scaleFactor when `scale` is above 0 (as Ardour's do),
  // none otherwise (as jalv's).
  LV2UI_Handle instantiate(uintptr_t parent, float scale = 0.0f) {
    scaleOption = scale;
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, scale > 0.0f ? map(LV2_UI__scaleFactor) : 0, sizeof(float),
         map(LV2_ATOM__Float), scale > 0.0f ? &scaleOption : nullptr},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
    const LV2_Feature resizeFeature{LV2_UI__resize, &host.resize};
    const LV2_Feature touchFeature{LV2_UI__touch, &host.touch};
    const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
    const LV2_Feature mapFeature{LV2_URID__map, &uridMap};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
    const LV2_Feature* features[] = {&parentFeature, &resizeFeature, &touchFeature, &idleFeature,
                                     &mapFeature,    &optionsFeature, nullptr};
    widget = nullptr;
    return descriptor->instantiate(descriptor, kMono, GYRELLE_LV2_BUNDLE, &RecordingUiHost::write, &host, &widget,
                                   features);
  }
  // The host's URID map: a URI's number is its place in `uris`, from 1.
  LV2_URID map(const char* uri) {
    for (size_t i = 0; i < uris.size(); ++i)
      if (uris[i] == uri) return LV2_URID(i + 1);
    uris.emplace_back(uri);
    return LV2_URID(uris.size());
  }
  static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<Lv2UiX11*>(handle)->map(uri);
  }
  void idleFor(int count) {
    for (int i = 0; i < count; ++i) {
      lastIdle = idleInterface->idle(handle);
      sleepMs(10);
    }
  }
  void portEvent(uint32_t port, float value) { descriptor->port_event(handle, port, sizeof value, 0, &value); }
  void moveTo(int h, int v) { pointer.moveTo(h, v); }
  void press() { pointer.press(); }
  void release() { pointer.release(); }
  xcb_window_t panelWindow() const { return xcb_window_t(reinterpret_cast<uintptr_t>(widget)); }

  // The panel's pixels once its drawing (on its own connection) has reached
  // the server: idled until two reads 40 ms apart agree.
  std::vector<uint32_t> settledRead() {
    return settledPixels([&] { return x.read(panelWindow(), kW, kH); }, [&] { idleFor(4); }, 50);
  }
  // The panel drawn headlessly by gyrelle-panel from the same parameter values.
  std::vector<uint32_t> headlessRendering(const std::vector<std::pair<int, float>>& settings) {
    return headlessPanelPicture(GYRELLE_PLUGIN_DIR, settings);
  }
  // Pixels that differ between two pictures, inside and outside a rectangle.
  static std::pair<int, int> differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int left,
                                         int topRow, int right, int bottom) {
    return pixelDifferences(a, b, kW, PixelBox{left, topRow, right, bottom});
  }

  XTestServer x;
  XTestPointer pointer{x, kLeft, kTop};
  RecordingUiHost host;
  BundleUi ui;
  void* library = nullptr;
  const LV2UI_Descriptor* descriptor = nullptr;
  const LV2UI_Idle_Interface* idleInterface = nullptr;
  xcb_window_t top = 0;
  LV2UI_Handle handle = nullptr;
  LV2UI_Widget widget = nullptr;
  int lastIdle = -1;
  std::vector<std::string> uris;
  LV2_URID_Map uridMap{this, &mapUri};
  float scaleOption = 0.0f;
};

}  // namespace gyrelle::testing
