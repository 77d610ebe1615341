// gyrelle-lv2-turtle TEMPLATE OUTPUT [--plugin BUILD PRESETS_FILE]...
//
// Writes OUTPUT: TEMPLATE (a Turtle file CMake has already filled with the
// names and versions) with each marker replaced by what the port layout,
// the parameter table and the factory presets say; BUILD is "mono" or
// "stereo" (formats/lv2/PortLayout.h):
//   {{URI:BUILD}}, {{URI:ui}}  the plug-in's URI, the panel's
//   {{PORTS:BUILD}}         every port of the plug-in, the body of lv2:port
//   {{PRESETS}}             the presets of the (only) plug-in named
//   {{PRESET_ENTRIES}}      the manifest's entries of every plug-in's presets
//   {{PORT_NOTIFICATIONS}}  the UI's port notifications for every plug-in
// Run by the build on the build machine; answers 1 on any error.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/lv2/PortLayout.h"
#include "formats/lv2/turtle/TurtleText.h"

using gyrelle::lv2::TurtlePlugin;

namespace {

bool replaceAll(std::string& text, const std::string& marker, const std::string& replacement) {
  bool found = false;
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + replacement.size())) {
    text.replace(at, marker.size(), replacement);
    found = true;
  }
  return found;
}

int fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "gyrelle-lv2-turtle: %s %s\n", what, detail.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return fail("usage:", "TEMPLATE OUTPUT [--plugin BUILD PRESETS_FILE]...");
  std::vector<TurtlePlugin> plugins;
  for (int i = 3; i < argc; i += 3) {
    if (std::string(argv[i]) != "--plugin" || i + 2 >= argc) return fail("unexpected argument", argv[i]);
    const char* uri = nullptr;
    for (const gyrelle::lv2::Lv2Build& build : gyrelle::lv2::kBuilds) {
      if (std::string(argv[i + 1]) == build.build) uri = build.uri;
    }
    if (uri == nullptr) return fail("unknown build", argv[i + 1]);
    plugins.push_back(TurtlePlugin{uri, argv[i + 2]});
  }

  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return fail("cannot read", argv[1]);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();

  for (const gyrelle::lv2::Lv2Build& build : gyrelle::lv2::kBuilds) {
    replaceAll(text, std::string("{{URI:") + build.build + "}}", build.uri);
    replaceAll(text, std::string("{{PORTS:") + build.build + "}}", gyrelle::lv2::portsTurtle(build.channels));
  }
  replaceAll(text, "{{URI:ui}}", gyrelle::lv2::kUiUri);
  if (text.find("{{PRESETS}}") != std::string::npos) {
    if (plugins.size() != 1) return fail("{{PRESETS}} needs exactly one --plugin in", argv[1]);
    replaceAll(text, "{{PRESETS}}", gyrelle::lv2::presetsTurtle(plugins[0]));
  }
  replaceAll(text, "{{PRESET_ENTRIES}}", gyrelle::lv2::presetEntriesTurtle(plugins));
  replaceAll(text, "{{PORT_NOTIFICATIONS}}", gyrelle::lv2::portNotificationsTurtle(plugins));
  if (text.find("{{") != std::string::npos) return fail("unknown marker left in", argv[1]);

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) return fail("cannot write", argv[2]);
  return 0;
}
