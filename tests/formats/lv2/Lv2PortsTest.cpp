// Both plug-ins as a host sees them through lilv: every port's symbol, name,
// range, default, unit and properties, checked against the VST 2 library's
// own names and value texts, and the factory presets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include "engine/ProductName.h"
#include "tests/support/LilvHost.h"
#include "tests/support/LoadedPlugin.h"

namespace gyrelle::testing {
namespace {

// Prefixes for LV2 core, units and port properties; names are appended to them.
const std::string kLv2 = "http://lv2plug.in/ns/lv2core#";
const std::string kUnits = "http://lv2plug.in/ns/extensions/units#";
const std::string kPortProps = "http://lv2plug.in/ns/ext/port-props#";

struct ControlPort {
  const char* symbol;
  const char* unit;  // null: no unit
  bool integer;
  bool enumeration;
};

// One entry per control port, in port order 0 to 8, with the unit's name inside the units
// namespace.
constexpr ControlPort kControls[9] = {
    {"render_level", nullptr, true, true}, {"grooves", nullptr, true, false},
    {"range", "semitone12TET", false, false}, {"speed", "hz", false, false},
    {"pitch_bias", nullptr, false, false},  {"volume_bias", nullptr, false, false},
    {"loudest_pitch", "pc", false, false},  {"dry_level", "db", false, false},
    {"wet_level", "db", false, false},
};

struct Build {
  const char* uri;
  const char* vstLibrary;
  const char* name;
  // 1 for mono, 2 for stereo; every port after the audio inputs shifts with it.
  int32_t inputs;
};

class Lv2Ports : public ::testing::TestWithParam<Build> {
 protected:
  // A VST 2 value text as the number an LV2 port holds: "-oo" dB is the level ports' floor.
  static float textValue(const std::string& text) {
    if (text.find("-oo") != std::string::npos) return -90.0f;
    // strtof reads the leading number and stops at the first character it cannot take, so a
    // trailing unit is ignored and text with no number reads as 0.
    return std::strtof(text.c_str(), nullptr);
  }
  bool hasProperty(const LilvPort* port, const std::string& property) {
    return lilv_port_has_property(plugin, port, bundle.uri(property));
  }

  // Every test asserts the plugin is not null before using it.
  void SetUp() override { plugin = bundle.plugin(GetParam().uri); }

  LilvBundle bundle;
  const LilvPlugin* plugin = nullptr;
};

TEST_P(Lv2Ports, ThePluginIsWhatTheVstBuildIs) {
  ASSERT_NE(plugin, nullptr);
  LilvNode* name = lilv_plugin_get_name(plugin);
  EXPECT_STREQ(lilv_node_as_string(name), GetParam().name);
  lilv_node_free(name);
  // Nine controls, two outputs, the audio ports, then the two later controls, the time port and the status.
  EXPECT_EQ(lilv_plugin_get_num_ports(plugin), 11u + uint32_t(GetParam().inputs) + 2u + 4u);
  LilvNodes* required = lilv_plugin_get_required_features(plugin);
  EXPECT_EQ(lilv_nodes_size(required), 0u);  // the simplest hosts run it
  lilv_nodes_free(required);
  // Reported by has_feature although the required list above is empty, so it is declared as
  // optional.
  EXPECT_TRUE(lilv_plugin_has_feature(plugin, bundle.uri(kLv2 + "hardRTCapable")));
  EXPECT_TRUE(lilv_plugin_has_latency(plugin));
  EXPECT_EQ(lilv_plugin_get_latency_port_index(plugin), 9u);
}

// What lv2lint asks of the Turtle: the licence, the maker's address and
// homepage, and a panel that names no deprecated feature (ui:resize) and
// no size hint its window contradicts (it lets the host resize it).
TEST_P(Lv2Ports, TheTurtleNamesTheLicenceTheMakerAndCurrentUiFeaturesOnly) {
  ASSERT_NE(plugin, nullptr);
  LilvWorld* world = bundle.world();
  LilvNodes* licences = lilv_plugin_get_value(plugin, bundle.uri("http://usefulinc.com/ns/doap#license"));
  ASSERT_EQ(lilv_nodes_size(licences), 1u);
  EXPECT_STREQ(lilv_node_as_uri(lilv_nodes_get_first(licences)), "http://spdx.org/licenses/GPL-3.0-or-later");
  lilv_nodes_free(licences);
  // Each author field paired with the text it must equal; the address is checked as a mailto: URI.
  const std::pair<LilvNode*, std::string> maker[] = {
      {lilv_plugin_get_author_name(plugin), GYRELLE_VENDOR_NAME},
      {lilv_plugin_get_author_email(plugin), std::string("mailto:") + GYRELLE_CONTACT_EMAIL},
      {lilv_plugin_get_author_homepage(plugin), GYRELLE_HOMEPAGE}};
  for (const auto& [node, expected] : maker) {
    // A missing field compares as "(none)" so the failure shows what was absent; the node is freed
    // either way.
    EXPECT_EQ(node != nullptr ? lilv_node_as_string(node) : "(none)", expected);
    lilv_node_free(node);
  }

  LilvUIs* uis = lilv_plugin_get_uis(plugin);
  ASSERT_EQ(lilv_uis_size(uis), 1u);
  const LilvNode* ui = lilv_ui_get_uri(lilv_uis_get(uis, lilv_uis_begin(uis)));
  // Loads the UI's own description, so its feature statements become visible to the searches
  // below.
  lilv_world_load_resource(world, ui);
  const std::string kUi = "http://lv2plug.in/ns/extensions/ui#";
  std::vector<std::string> named;
  // Features named under any of the three keys are pooled, so a deprecated one fails wherever it
  // is declared.
  for (const char* property : {"requiredFeature", "optionalFeature", "extensionData"}) {
    LilvNodes* nodes = lilv_world_find_nodes(world, ui, bundle.uri(kLv2 + property), nullptr);
    LILV_FOREACH(nodes, i, nodes) named.push_back(lilv_node_as_uri(lilv_nodes_get(nodes, i)));
    lilv_nodes_free(nodes);
  }
  // Freed only after the loop, since the UI's URI node used in the searches belongs to this
  // collection.
  lilv_uis_free(uis);
  // parent and touch must each be named exactly once across the three keys, so neither may appear
  // as both required and optional.
  EXPECT_EQ(std::count(named.begin(), named.end(), kUi + "parent"), 1);
  EXPECT_EQ(std::count(named.begin(), named.end(), kUi + "touch"), 1);
  for (const char* gone : {"resize", "noUserResize", "fixedSize"}) {
    // Not named under any of the three keys.
    EXPECT_EQ(std::count(named.begin(), named.end(), kUi + gone), 0) << gone;
  }
}

TEST_P(Lv2Ports, ControlsMatchTheVstParametersInThePanelsUnits) {
  ASSERT_NE(plugin, nullptr);
  Instance vst(GetParam().vstLibrary);
  vst.start();
  const LilvNode* control = bundle.uri(LILV_URI_CONTROL_PORT);
  const LilvNode* input = bundle.uri(LILV_URI_INPUT_PORT);
  const LilvNode* unitKey = bundle.uri(kUnits + "unit");
  for (uint32_t k = 0; k < 9; ++k) {
    SCOPED_TRACE(kControls[k].symbol);
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, k);
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(lilv_port_is_a(plugin, port, control));
    EXPECT_TRUE(lilv_port_is_a(plugin, port, input));
    EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), kControls[k].symbol);
    LilvNode* name = lilv_port_get_name(plugin, port);
    // Each port's name must be the VST 2 library's parameter name at the same index.
    EXPECT_EQ(std::string(lilv_node_as_string(name)), vst.text(effGetParamName, int32_t(k)));
    lilv_node_free(name);

    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    lilv_port_get_range(plugin, port, &def, &min, &max);
    // A port lacking any of the three range values fails here before any comparison.
    ASSERT_TRUE(def && min && max);
    // The VST 2 build's texts at its default and at both ends of 0..1.
    const float vstDefault = textValue(vst.text(effGetParamDisplay, int32_t(k)));
    const float saved = vst.getParameter(int32_t(k));
    vst.setParameter(int32_t(k), 0.0f);
    const float vstMin = textValue(vst.text(effGetParamDisplay, int32_t(k)));
    vst.setParameter(int32_t(k), 1.0f);
    const float vstMax = textValue(vst.text(effGetParamDisplay, int32_t(k)));
    // Put back so the instance stays at its defaults.
    vst.setParameter(int32_t(k), saved);
    // The texts keep at most three decimals, truncated.
    EXPECT_NEAR(lilv_node_as_float(def), vstDefault, 1e-3f);
    // Min and max must equal the VST 2 texts at 0 and 1, the ends of its normalised range.
    EXPECT_NEAR(lilv_node_as_float(min), vstMin, 1e-3f);
    EXPECT_NEAR(lilv_node_as_float(max), vstMax, 1e-3f);
    lilv_node_free(def);
    lilv_node_free(min);
    lilv_node_free(max);

    LilvNodes* units = lilv_port_get_value(plugin, port, unitKey);
    // A port with no unit must carry no unit statement at all.
    if (kControls[k].unit == nullptr) {
      EXPECT_EQ(lilv_nodes_size(units), 0u);
    } else {
      ASSERT_EQ(lilv_nodes_size(units), 1u);
      EXPECT_EQ(std::string(lilv_node_as_uri(lilv_nodes_get_first(units))), kUnits + kControls[k].unit);
    }
    lilv_nodes_free(units);
    // Both flags must match the table exactly, absent where the table says false.
    EXPECT_EQ(hasProperty(port, kLv2 + "integer"), kControls[k].integer);
    EXPECT_EQ(hasProperty(port, kLv2 + "enumeration"), kControls[k].enumeration);
  }
  // Port 0 is render_level, the only enumeration among the nine.
  LilvScalePoints* points = lilv_port_get_scale_points(plugin, lilv_plugin_get_port_by_index(plugin, 0));
  EXPECT_EQ(lilv_scale_points_size(points), 4u);  // the render menu's entries
  lilv_scale_points_free(points);
}

TEST_P(Lv2Ports, OutputsAndAudioPortsFollowTheControls) {
  ASSERT_NE(plugin, nullptr);
  const LilvNode* output = bundle.uri(LILV_URI_OUTPUT_PORT);
  const LilvNode* control = bundle.uri(LILV_URI_CONTROL_PORT);
  const LilvNode* audio = bundle.uri(LILV_URI_AUDIO_PORT);
  const LilvPort* latency = lilv_plugin_get_port_by_index(plugin, 9);
  // Port 9, the index the first test got from lilv_plugin_get_latency_port_index, is a control
  // output flagged reportsLatency.
  EXPECT_TRUE(lilv_port_is_a(plugin, latency, output) && lilv_port_is_a(plugin, latency, control));
  EXPECT_TRUE(hasProperty(latency, kLv2 + "reportsLatency"));
  const LilvPort* phase = lilv_plugin_get_port_by_index(plugin, 10);
  EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, phase)), "groove_phase");
  EXPECT_TRUE(lilv_port_is_a(plugin, phase, output) && lilv_port_is_a(plugin, phase, control));
  // Port 10, groove_phase, is an output control flagged notOnGUI.
  EXPECT_TRUE(hasProperty(phase, kPortProps + "notOnGUI"));
  // Audio runs from 11 up to but not including 11 + inputs + 2: 11..13 for mono, 11..14 for
  // stereo.
  const uint32_t audioEnd = 11u + uint32_t(GetParam().inputs) + 2u;
  for (uint32_t i = 11; i < audioEnd; ++i) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
    EXPECT_TRUE(lilv_port_is_a(plugin, port, audio)) << i;
    // Inputs first; exactly the last two audio ports are outputs, so for mono port 11 is the input
    // and 12 and 13 are the outputs.
    EXPECT_EQ(lilv_port_is_a(plugin, port, output), i >= 11u + uint32_t(GetParam().inputs)) << i;
  }
}

// Motion Mode, Cycle Length, the time port and the timeline status come
// after the ports saved sessions know, which keep their indices.
TEST_P(Lv2Ports, TimelinePortsComeAfterTheAudioPorts) {
  ASSERT_NE(plugin, nullptr);
  // The first index after the audio ports: 14 for mono, 15 for stereo.
  const uint32_t first = 11u + uint32_t(GetParam().inputs) + 2u;
  struct Choice {
    const char* symbol;
    const char* name;
    float defaultValue;
    std::vector<std::pair<int, const char*>> labels;  // some of the entries
    size_t entries;
  };
  const Choice choices[] = {
      {"motion_mode", "Motion Mode", 0, {{0, "Free"}, {1, "Song"}, {2, "Tempo"}}, 3},
      {"cycle_length", "Cycle Length", 21, {{0, "1/16T \u2193"}, {12, "1 bar \u2193"}, {16, "16 bars \u2193"},
                                            {17, "16 bars"}, {21, "1 bar"}, {26, "1/4"}, {33, "1/16T"}}, 34},
  };
  // Motion Mode at first, Cycle Length at first + 1, both ahead of the time and status ports.
  for (uint32_t k = 0; k < 2; ++k) {
    const Choice& c = choices[k];
    SCOPED_TRACE(c.symbol);
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, first + k);
    ASSERT_NE(port, nullptr);
    EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), c.symbol);
    LilvNode* name = lilv_port_get_name(plugin, port);
    EXPECT_STREQ(lilv_node_as_string(name), c.name);
    lilv_node_free(name);
    EXPECT_TRUE(lilv_port_is_a(plugin, port, bundle.uri(LILV_URI_CONTROL_PORT)));
    EXPECT_TRUE(lilv_port_is_a(plugin, port, bundle.uri(LILV_URI_INPUT_PORT)));
    // Both are integer enumerations, unlike the nine controls where render_level alone is one.
    EXPECT_TRUE(hasProperty(port, kLv2 + "integer"));
    EXPECT_TRUE(hasProperty(port, kLv2 + "enumeration"));
    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    lilv_port_get_range(plugin, port, &def, &min, &max);
    ASSERT_TRUE(def && min && max);
    // Exact compares, since the default and both ends are whole entry numbers: Cycle Length's
    // default 21 is its "1 bar" entry and its maximum 33 for 34 entries.
    EXPECT_EQ(lilv_node_as_float(def), c.defaultValue);
    EXPECT_EQ(lilv_node_as_float(min), 0.0f);
    EXPECT_EQ(lilv_node_as_float(max), float(c.entries - 1));
    lilv_node_free(def);
    lilv_node_free(min);
    lilv_node_free(max);
    LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
    EXPECT_EQ(lilv_scale_points_size(points), c.entries);
    std::vector<std::pair<int, std::string>> found;
    // Each scale point as a whole value and its label, so the listed entries can be searched for.
    LILV_FOREACH(scale_points, i, points) {
      const LilvScalePoint* point = lilv_scale_points_get(points, i);
      found.emplace_back(int(lilv_node_as_float(lilv_scale_point_get_value(point))),
                         lilv_node_as_string(lilv_scale_point_get_label(point)));
    }
    lilv_scale_points_free(points);
    for (const auto& [value, label] : c.labels) {
      // Each listed pair must occur exactly once, with the right value and label and no duplicate.
      EXPECT_EQ(std::count(found.begin(), found.end(), std::make_pair(value, std::string(label))), 1) << label;
    }
  }

  const LilvPort* time = lilv_plugin_get_port_by_index(plugin, first + 2);
  ASSERT_NE(time, nullptr);
  // The status port at first + 3 is the last port.
  EXPECT_EQ(lilv_plugin_get_num_ports(plugin), first + 4);
  EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, time)), "time");
  EXPECT_TRUE(lilv_port_is_a(plugin, time, bundle.uri(LILV_URI_INPUT_PORT)));
  // An atom input whose buffer type is a sequence and which accepts time positions.
  EXPECT_TRUE(lilv_port_is_a(plugin, time, bundle.uri(LV2_ATOM__AtomPort)));
  EXPECT_TRUE(lilv_port_supports_event(plugin, time, bundle.uri(LV2_TIME__Position)));
  LilvNodes* buffers = lilv_port_get_value(plugin, time, bundle.uri(LV2_ATOM__bufferType));
  ASSERT_EQ(lilv_nodes_size(buffers), 1u);
  EXPECT_STREQ(lilv_node_as_uri(lilv_nodes_get_first(buffers)), LV2_ATOM__Sequence);
  lilv_nodes_free(buffers);
  // A host may connect nothing there, and needs no URID map to run the effect.
  EXPECT_TRUE(hasProperty(time, kLv2 + "connectionOptional"));
  // The URID map is declared as a feature, yet the empty required list below keeps it optional.
  EXPECT_TRUE(lilv_plugin_has_feature(plugin, bundle.uri(LV2_URID__map)));
  LilvNodes* required = lilv_plugin_get_required_features(plugin);
  EXPECT_EQ(lilv_nodes_size(required), 0u);
  lilv_nodes_free(required);

  const LilvPort* status = lilv_plugin_get_port_by_index(plugin, first + 3);
  ASSERT_NE(status, nullptr);
  EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, status)), "timeline_status");
  EXPECT_TRUE(lilv_port_is_a(plugin, status, bundle.uri(LILV_URI_OUTPUT_PORT)));
  EXPECT_TRUE(lilv_port_is_a(plugin, status, bundle.uri(LILV_URI_CONTROL_PORT)));
  LilvScalePoints* points = lilv_port_get_scale_points(plugin, status);
  // Indexed by value 0..3; values outside are dropped, and a missing one stays empty and fails the
  // comparison.
  std::vector<std::string> labels(4);
  LILV_FOREACH(scale_points, i, points) {
    const LilvScalePoint* point = lilv_scale_points_get(points, i);
    const int value = int(lilv_node_as_float(lilv_scale_point_get_value(point)));
    if (value >= 0 && value < 4) labels[size_t(value)] = lilv_node_as_string(lilv_scale_point_get_label(point));
  }
  lilv_scale_points_free(points);
  EXPECT_EQ(labels, (std::vector<std::string>{"Free", "Following", "Stopped", "No position"}));
}

TEST_P(Lv2Ports, PresetsSetEveryControlWithinItsRange) {
  ASSERT_NE(plugin, nullptr);
  LilvWorld* world = bundle.world();
  const LilvNode* presetClass = bundle.uri("http://lv2plug.in/ns/ext/presets#Preset");
  const LilvNode* label = bundle.uri("http://www.w3.org/2000/01/rdf-schema#label");
  const LilvNode* portKey = bundle.uri(kLv2 + "port");
  const LilvNode* symbolKey = bundle.uri(kLv2 + "symbol");
  const LilvNode* valueKey = bundle.uri("http://lv2plug.in/ns/ext/presets#value");
  // Bounds for every port, indexed by port index, so a setting's index picks its bounds directly.
  std::vector<float> mins(lilv_plugin_get_num_ports(plugin)), maxs(mins.size());
  // Null for the defaults, which this test does not need.
  lilv_plugin_get_port_ranges_float(plugin, mins.data(), maxs.data(), nullptr);

  LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
  EXPECT_GE(lilv_nodes_size(presets), 5u);
  LILV_FOREACH(nodes, i, presets) {
    const LilvNode* preset = lilv_nodes_get(presets, i);
    // Each preset's own description is loaded before its settings are looked up.
    lilv_world_load_resource(world, preset);
    LilvNode* name = lilv_world_get(world, preset, label, nullptr);
    ASSERT_NE(name, nullptr) << lilv_node_as_uri(preset);
    SCOPED_TRACE(lilv_node_as_string(name));
    LilvNodes* settings = lilv_world_find_nodes(world, preset, portKey, nullptr);
    // Exactly nine settings, each checked below to have an index under 9, so presets leave the
    // outputs and timeline ports alone.
    EXPECT_EQ(lilv_nodes_size(settings), 9u);
    LILV_FOREACH(nodes, j, settings) {
      const LilvNode* setting = lilv_nodes_get(settings, j);
      LilvNode* symbol = lilv_world_get(world, setting, symbolKey, nullptr);
      LilvNode* value = lilv_world_get(world, setting, valueKey, nullptr);
      ASSERT_TRUE(symbol && value);
      // lilv_plugin_get_port_by_symbol takes a string node, so the symbol is copied into one and
      // freed right after the lookup.
      LilvNode* symbolNode = lilv_new_string(world, lilv_node_as_string(symbol));
      const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, symbolNode);
      lilv_node_free(symbolNode);
      ASSERT_NE(port, nullptr) << lilv_node_as_string(symbol);
      const uint32_t index = lilv_port_get_index(plugin, port);
      EXPECT_LT(index, 9u);
      // Each value must lie within its port's declared range, ends included.
      EXPECT_GE(lilv_node_as_float(value), mins[index]) << lilv_node_as_string(symbol);
      EXPECT_LE(lilv_node_as_float(value), maxs[index]) << lilv_node_as_string(symbol);
      lilv_node_free(symbol);
      lilv_node_free(value);
    }
    lilv_nodes_free(settings);
    lilv_node_free(name);
  }
  lilv_nodes_free(presets);
}

INSTANTIATE_TEST_SUITE_P(Builds, Lv2Ports,
                         ::testing::Values(Build{"urn:quillfen:gyrelle:mono", "gyrelle-mono", "Gyrelle v1.4 MONO", 1},
                                           Build{"urn:quillfen:gyrelle:stereo", "gyrelle-stereo", "Gyrelle v1.4", 2}),
                         [](const ::testing::TestParamInfo<Build>& info) {
                           // Named by input count rather than by position.
                           return std::string(info.param.inputs == 1 ? "Mono" : "Stereo");
                         });

}  // namespace
}  // namespace gyrelle::testing
