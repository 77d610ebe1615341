/*
 * Builds the bundle's Turtle text from the port layout, the parameter table and the factory
 * presets. portsTurtle joins every port in index order, presetsTurtle writes each preset with its
 * settings looked up by symbol, presetEntriesTurtle writes the manifest's pointers to each
 * plug-in's presets file, and portNotificationsTurtle writes the UI's notification list. All of it
 * is string concatenation; port, quoted and number fix the indentation, the quoting and the
 * numeric format, so that every file agrees on them.
 */
#include "formats/lv2/turtle/TurtleText.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/EngineConstants.h"
#include "engine/FactoryPresets.h"
#include "engine/ParameterTable.h"
#include "engine/TimelineClock.h"
#include "formats/lv2/PortLayout.h"

namespace gyrelle::lv2 {

namespace {

// Used by both groovePhasePort and portNotificationsTurtle, so the UI is notified under the same
// symbol the port declares.
constexpr char kGroovePhaseSymbol[] = "groove_phase";

// Integer and Choice parameters are written as whole numbers.
bool wholeNumbers(const ParameterInfo& p) { return p.style != ParameterStyle::Continuous; }

// A plain value as Turtle writes it: whole numbers for Integer and Choice
// parameters, otherwise seven significant digits and always a decimal point.
// The wet default, 1/1.2 in single precision, sits 2e-7 dB below unity: a
// value that close to zero is written as zero.
std::string number(const ParameterInfo& p, float value) {
  char text[32];
  if (wholeNumbers(p)) {
    // lround gives a long, hence %ld; for example 3.6 is written as "4".
    std::snprintf(text, sizeof text, "%ld", std::lround(value));
    return text;
  }
  if (std::fabs(value) < 1e-6f) value = 0.0f;
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  // A bare "2" would be an integer literal in Turtle, so "2" becomes "2.0" and "-90" becomes
  // "-90.0"; text that already has a point or an exponent is left as it is.
  if (std::strpbrk(text, ".e") == nullptr) std::strcat(text, ".0");
  return text;
}

// A null result makes controlPort leave out units:unit altogether.
const char* unitUri(ParameterUnit unit) {
  switch (unit) {
    case ParameterUnit::Semitones: return "units:semitone12TET";
    case ParameterUnit::Hertz: return "units:hz";
    case ParameterUnit::Percent: return "units:pc";
    case ParameterUnit::Decibels: return "units:db";
    case ParameterUnit::None: break;
  }
  return nullptr;
}

// A port: its statements, one a line, inside "[" and "]".
std::string port(const std::vector<std::string>& statements) {
  // Statements are indented two tabs and the closing bracket one tab; every statement but the last
  // ends with " ;".
  std::string text = "[\n";
  for (size_t i = 0; i < statements.size(); ++i) {
    text += "\t\t" + statements[i] + (i + 1 < statements.size() ? " ;\n" : "\n");
  }
  return text + "\t]";
}

std::string quoted(const char* text) { return std::string("\"") + text + "\""; }

std::string controlPort(const ParameterInfo& p, int32_t channels) {
  // The default is converted from its 0..1 value with plainFromValue, while the minimum and
  // maximum are already plain values.
  std::vector<std::string> s = {
      "a lv2:InputPort , lv2:ControlPort",
      "lv2:index " + std::to_string(parameterPort(p.index, channels)),
      "lv2:symbol " + quoted(p.symbol),
      "lv2:name " + quoted(p.name),
      "rdfs:comment " + quoted(p.description),
      "lv2:default " + number(p, plainFromValue(p.index, p.defaultValue)),
      "lv2:minimum " + number(p, p.minimum),
      "lv2:maximum " + number(p, p.maximum),
  };
  if (p.style == ParameterStyle::Choice) {
    s.push_back("lv2:portProperty lv2:integer , lv2:enumeration");
    std::string points = "lv2:scalePoint ";
    // Writes stepCount + 1 points valued minimum, minimum + 1, and so on: a minimum of 1 with 3
    // steps gives 1, 2, 3 and 4, each labelled by choices[i].
    for (int32_t i = 0; i <= p.stepCount; ++i) {
      if (i > 0) points += " ,\n\t\t\t";
      points += "[ rdfs:label " + quoted(p.choices[i]) + " ; rdf:value " +
                number(p, p.minimum + static_cast<float>(i)) + " ]";
    }
    s.push_back(points);
  } else if (p.style == ParameterStyle::Integer) {
    s.push_back("lv2:portProperty lv2:integer");
  }
  if (const char* unit = unitUri(p.unit)) s.push_back(std::string("units:unit ") + unit);
  return port(s);
}

// The maximum is kLatencyFrames and the port is marked lv2:integer, so it is written without a
// decimal point.
std::string latencyPort() {
  return port({
      "a lv2:OutputPort , lv2:ControlPort",
      "lv2:index " + std::to_string(kLatencyPort),
      "lv2:symbol \"latency\"",
      "lv2:name \"Latency\"",
      "lv2:designation lv2:latency",
      "lv2:portProperty lv2:reportsLatency , lv2:integer",
      "lv2:minimum 0",
      "lv2:maximum " + std::to_string(kLatencyFrames),
      "units:unit units:frame",
  });
}

// kMaxGrooves is a whole number, so ".0" is appended to make the maximum a decimal like the
// minimum.
std::string groovePhasePort() {
  return port({
      "a lv2:OutputPort , lv2:ControlPort",
      "lv2:index " + std::to_string(kGroovePhasePort),
      "lv2:symbol " + quoted(kGroovePhaseSymbol),
      "lv2:name \"Groove Phase\"",
      "rdfs:comment \"The grooves' place in their cycle at the end of each run, 0 up to the groove count; "
      "the panel's groove display turns with it.\"",
      "lv2:minimum 0.0",
      "lv2:maximum " + std::to_string(kMaxGrooves) + ".0",
      "lv2:portProperty pprops:notOnGUI",
  });
}

std::string audioPort(bool input, uint32_t index, const char* symbol, const char* name) {
  return port({
      input ? "a lv2:InputPort , lv2:AudioPort" : "a lv2:OutputPort , lv2:AudioPort",
      "lv2:index " + std::to_string(index),
      "lv2:symbol " + quoted(symbol),
      "lv2:name " + quoted(name),
  });
}

// The host's transport; hosts that connect nothing leave the effect without a position.
std::string timePortTurtle(int32_t channels) {
  // connectionOptional lets a host leave the port unconnected.
  return port({
      "a lv2:InputPort , atom:AtomPort",
      "lv2:index " + std::to_string(timePort(channels)),
      "lv2:symbol " + quoted(kTimePortSymbol),
      "lv2:name \"Time\"",
      "rdfs:comment \"The host's transport (time:Position), which Song and Tempo motion follow.\"",
      "atom:bufferType atom:Sequence",
      "atom:supports time:Position",
      "lv2:portProperty lv2:connectionOptional",
  });
}

// What TimelineStatus names, by its value.
static_assert(static_cast<int32_t>(TimelineStatus::Free) == 0 && static_cast<int32_t>(TimelineStatus::Following) == 1 &&
                  static_cast<int32_t>(TimelineStatus::Stopped) == 2 &&
                  static_cast<int32_t>(TimelineStatus::NoPosition) == 3,
              "the status port's scale points");
// The label order must follow the TimelineStatus values that the static_assert above pins to 0 to
// 3.
std::string timelineStatusPortTurtle(int32_t channels) {
  const char* const names[] = {"Free", "Following", "Stopped", "No position"};
  std::string points = "lv2:scalePoint ";
  for (int32_t i = 0; i < 4; ++i) {
    if (i > 0) points += " ,\n\t\t\t";
    points += "[ rdfs:label " + quoted(names[i]) + " ; rdf:value " + std::to_string(i) + " ]";
  }
  return port({
      "a lv2:OutputPort , lv2:ControlPort",
      "lv2:index " + std::to_string(timelineStatusPort(channels)),
      "lv2:symbol " + quoted(kTimelineStatusSymbol),
      "lv2:name \"Timeline Status\"",
      "rdfs:comment \"What drives the grooves' cycle at the end of each run: Free mode, the playing song, the "
      "stopped song, or (Song or Tempo mode) no position from the host.\"",
      "lv2:minimum 0",
      "lv2:maximum 3",
      "lv2:portProperty lv2:integer , lv2:enumeration",
      points,
  });
}

// Both presetsTurtle and presetEntriesTurtle build the preset URI here, so the presets file and
// the manifest name each preset the same way.
std::string presetUri(const TurtlePlugin& plugin, const FactoryPreset& preset) {
  return "<" + plugin.uri + ":preset:" + preset.slug + ">";
}

}  // namespace

// The order must match PortLayout's indices: the audio counter starts at kFirstAudioPort, so mono
// ends its two outputs at kFirstAudioPort + 2 and the later controls start at kFirstAudioPort + 3,
// which is firstLaterControlPort(1). Any channel count other than 1 writes two inputs.
std::string portsTurtle(int32_t channels) {
  std::string text;
  // Every item is followed by " , " because the ports form a single comma-separated lv2:port list.
  for (int32_t k = 0; k < kNumParams; ++k) text += controlPort(kParameterTable[k], channels) + " , ";
  text += latencyPort() + " , " + groovePhasePort();
  uint32_t index = kFirstAudioPort;
  if (channels == 1) {
    text += " , " + audioPort(true, index++, "in", "In");
  } else {
    text += " , " + audioPort(true, index++, "in_l", "In Left");
    text += " , " + audioPort(true, index++, "in_r", "In Right");
  }
  text += " , " + audioPort(false, index++, "out_l", "Out Left");
  text += " , " + audioPort(false, index++, "out_r", "Out Right");
  // Added after the ports sessions already know, which keep their indices.
  for (int32_t k = kNumParams; k < kNumEffectParams; ++k) text += " , " + controlPort(kParameterTable[k], channels);
  return text + " , " + timePortTurtle(channels) + " , " + timelineStatusPortTurtle(channels);
}

// Presets are separated by blank lines, and each ends its statement with " .".
std::string presetsTurtle(const TurtlePlugin& plugin) {
  std::string text;
  for (const FactoryPreset& preset : kFactoryPresets) {
    if (!text.empty()) text += "\n\n";
    text += presetUri(plugin, preset) + "\n\ta pset:Preset ;\n\tlv2:appliesTo <" + plugin.uri + "> ;\n\trdfs:label " +
            quoted(preset.name) + " ;\n\trdfs:comment " + quoted(preset.description) + " ;\n\tlv2:port";
    // The first setting follows a line break, and each later one is preceded by " ,".
    const char* separator = "\n";
    for (const PresetSetting& setting : preset.settings) {
      const ParameterInfo* p = parameterInfo(parameterIndexForSymbol(setting.symbol));
      if (p == nullptr) continue;  // the presets' own test names the culprit
      // setting.plain is already in the port's units, so it is written without plainFromValue,
      // unlike the control ports' defaults.
      text += std::string(separator) + "\t\t[ lv2:symbol " + quoted(p->symbol) + " ; pset:value " +
              number(*p, setting.plain) + " ]";
      separator = " ,\n";
    }
    text += " .";
  }
  return text;
}

// Writes one entry for each plug-in and preset pair, each pointing through rdfs:seeAlso at that
// plug-in's presets file.
std::string presetEntriesTurtle(const std::vector<TurtlePlugin>& plugins) {
  std::string text;
  for (const TurtlePlugin& plugin : plugins) {
    for (const FactoryPreset& preset : kFactoryPresets) {
      if (!text.empty()) text += "\n\n";
      text += presetUri(plugin, preset) + "\n\ta pset:Preset ;\n\tlv2:appliesTo <" + plugin.uri +
              "> ;\n\trdfs:seeAlso <" + plugin.presetsFile + "> .";
    }
  }
  return text;
}

// Writes every parameter's symbol, including those beyond the first nine, plus the two status
// outputs, as one list joined with " , " across all plug-ins.
std::string portNotificationsTurtle(const std::vector<TurtlePlugin>& plugins) {
  std::string text;
  for (const TurtlePlugin& plugin : plugins) {
    std::vector<const char*> symbols;
    for (int32_t k = 0; k < kNumEffectParams; ++k) symbols.push_back(kParameterTable[k].symbol);
    symbols.push_back(kGroovePhaseSymbol);
    symbols.push_back(kTimelineStatusSymbol);
    for (const char* symbol : symbols) {
      if (!text.empty()) text += " , ";
      text += "[\n\t\tui:plugin <" + plugin.uri + "> ;\n\t\tlv2:symbol " + quoted(symbol) +
              " ;\n\t\tui:protocol ui:floatProtocol\n\t]";
    }
  }
  return text;
}

}  // namespace gyrelle::lv2
