/*
 * Turns the renderer's argument list into an Options record. parseCommandLine walks the arguments
 * once and collects every non-option word as a file name. A dash word goes to applyOption when
 * takesValue says it needs a value, which comes after '=' or as the next argument; otherwise it
 * goes to applyFlag. Values are checked as they arrive, so the first bad one throws a RenderError
 * naming its option. After the walk, help, list and demo decide how many file names are allowed; a
 * plain render needs exactly an input and then an output.
 */
#include "render/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "render/RenderError.h"

namespace gyrelle::render {

namespace {

// errno is cleared first because strtol only sets it, on overflow. The whole text must be
// consumed, so "12x" and "" fail; e.g. "0" for --program (low 1) throws "--program needs a whole
// number from 1 to 1000000, not '0'".
long parseInteger(const std::string& text, const std::string& option, long low, long high) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high) {
    throw RenderError(option + " needs a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high) + ", not '" + text + "'");
  }
  return value;
}

// NAME=VALUE, split at the first '='.
void splitAssignment(const std::string& text, const std::string& option, std::string& name,
                     std::string& value) {
  // The split is at the first '=', so "gain=a=b" gives name "gain" and value "a=b". An empty name
  // is refused here; an empty value passes on to the value parser, which rejects it.
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) {
    throw RenderError(option + " needs NAME=VALUE, not '" + text + "'");
  }
  name = text.substr(0, eq);
  value = text.substr(eq + 1);
}

// "Cutoff=0.2:0.8" splits into name "Cutoff" and range "0.2:0.8", then at the first colon into
// from 0.2 and to 0.8. Both ends must lie in 0..1, and from may be larger than to.
ParameterRamp parseRamp(const std::string& text) {
  std::string name, range;
  splitAssignment(text, "--ramp", name, range);
  const size_t colon = range.find(':');
  if (colon == std::string::npos) {
    throw RenderError("--ramp needs NAME=FROM:TO, not '" + text + "'");
  }
  ParameterRamp ramp;
  ramp.name = name;
  ramp.from = parseUnitValue(range.substr(0, colon), name);
  ramp.to = parseUnitValue(range.substr(colon + 1), name);
  return ramp;
}

// Only these options consume a value; every other dash word must be a switch known to applyFlag,
// so a new value option needs both this list and a branch in applyOption.
bool takesValue(const std::string& option) {
  return option == "--plugin" || option == "--set" || option == "--program" ||
         option == "--ramp" || option == "--block" || option == "--format" ||
         option == "--spectrogram";
}

// A repeated single-valued option overwrites the earlier one, while --set and --ramp append in
// command-line order. The --format text is stored unchecked here.
void applyOption(Options& options, const std::string& option, const std::string& value) {
  if (option == "--plugin") {
    options.pluginPath = value;
  } else if (option == "--set") {
    std::string name, text;
    splitAssignment(value, option, name, text);
    options.settings.push_back({name, parseUnitValue(text, name)});
  } else if (option == "--program") {
    options.program = static_cast<int>(parseInteger(value, option, 1, 1000000));
  } else if (option == "--ramp") {
    options.ramps.push_back(parseRamp(value));
  } else if (option == "--block") {
    options.blockSize = static_cast<int>(parseInteger(value, option, 1, kMaxBlockSize));
  } else if (option == "--format") {
    options.format = value;
  } else if (option == "--spectrogram") {
    if (value.empty()) throw RenderError("--spectrogram needs a file name");
    options.spectrogramPath = value;
  }
}

// Returning false lets the caller report the word as unknown; repeating a switch is harmless.
bool applyFlag(Options& options, const std::string& option) {
  if (option == "--demo") options.demo = true;
  else if (option == "--list") options.list = true;
  else if (option == "--quiet" || option == "-q") options.quiet = true;
  else if (option == "--downmix") options.downmix = true;
  else if (option == "--keep-latency") options.keepLatency = true;
  else if (option == "--help" || option == "-h") options.help = true;
  else return false;
  return true;
}

}  // namespace

// The text must be consumed to its end, and overflow, infinity and NaN count as not a number. The
// range check is inclusive: "0" and "1" pass, "1.5" fails with "outside 0..1".
float parseUnitValue(const std::string& text, const std::string& what) {
  errno = 0;
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value)) {
    throw RenderError("value '" + text + "' for '" + what + "' is not a number");
  }
  if (value < 0.0f || value > 1.0f) {
    throw RenderError("value " + text + " for '" + what + "' is outside 0..1");
  }
  return value;
}

Options parseCommandLine(const std::vector<std::string>& args) {
  Options options;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is shorter than two characters and so is taken as a file name; after "--", every
    // argument is a file, even one starting with a dash.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // For "--set=gain=0.5" the option is "--set" and the value "gain=0.5"; without '=', substr(0,
    // npos) keeps the whole word.
    const size_t eq = arg.find('=');
    const std::string option = arg.substr(0, eq);
    if (takesValue(option)) {
      std::string value;
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken even when it starts with a dash, so "--format --quiet" sets
        // the format to "--quiet".
        value = args[++i];
      } else {
        throw RenderError(option + " needs a value");
      }
      applyOption(options, option, value);
    } else if (eq == std::string::npos && applyFlag(options, option)) {
      // a plain switch
    } else {
      // A switch given with '=', such as "--quiet=1", skips applyFlag and ends up here.
      throw RenderError("unknown option '" + arg + "' (see --help)");
    }
  }
  // Help is returned before any file-count check, so stray file names do not stop the usage text.
  if (options.help) return options;
  if (options.list) {
    if (!files.empty()) throw RenderError("--list takes no file names");
    return options;
  }
  // --list is checked first, so with both --list and --demo the demo's single output file makes
  // the list check fail.
  if (options.demo) {
    if (files.size() != 1) throw RenderError("--demo needs exactly one output file name");
    options.outputPath = files[0];
    return options;
  }
  if (files.size() != 2) {
    throw RenderError(files.empty() ? "no input and output file given (see --help)"
                                    : "need an input and an output file name (see --help)");
  }
  options.inputPath = files[0];
  options.outputPath = files[1];
  return options;
}

std::string usageText() {
  return "usage: gyrelle-render [options] INPUT OUTPUT\n"
         "       gyrelle-render [options] --demo OUTPUT\n"
         "       gyrelle-render [--plugin LIB] [--program N] [--set NAME=V] --list\n"
         "Renders an audio file (WAV, AIFF, FLAC, Ogg Vorbis) through a VST 2 effect.\n"
         "  --plugin LIB         effect library (default: gyrelle-stereo.so beside this\n"
         "                       program, in vst/ beside it or in ../lib/vst)\n"
         "  --set NAME=VALUE     set a parameter, value 0..1 (repeatable)\n"
         "  --program N          choose program N (1-based) before the --set values\n"
         "  --ramp NAME=FROM:TO  move a parameter linearly across the file (repeatable)\n"
         "  --block N            block size announced and used (default 512)\n"
         "  --format F           output format: wav, aiff, flac or ogg, optionally with\n"
         "                       :16, :24 or :float (default: from OUTPUT's extension,\n"
         "                       else the input's)\n"
         "  --downmix            mix a stereo file to mono for a one-input effect\n"
         "  --keep-latency       write the raw output, delayed by the effect's latency\n"
         "  --spectrogram PNG    draw input and output spectrograms into PNG\n"
         "  --demo               render the built-in demo signal instead of INPUT\n"
         "  --list               list the parameters and programs and exit\n"
         "  --quiet              no progress bar and no summary line\n"
         "  --help               this text\n";
}

}  // namespace gyrelle::render
