/*
 * Builds a text transcript of a fresh instance. It records the record's fields, the host calls
 * made while the instance opened, dispatcher opcodes 0..64 over several indices and two values,
 * the editor rectangle, ability queries, parameter writes over a grid, and program switches.
 * Script owns the output and adds one line per question, while hostTranscript asks the questions
 * in a fixed order. Calls change the instance's state, so that order is part of the expected text.
 * Floats are written as their bit patterns, and transcriptPath places the stored file under
 * GYRELLE_SOURCE_DIR.
 */
#include "tests/formats/vst2/Transcript.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "tests/support/LoadedPlugin.h"

namespace gyrelle::testing {

namespace {

// Size of the buffer handed to each dispatcher call, and the span that written() scans.
constexpr size_t kBufferSize = 512;

// Floats by their bits: no printf's rounding or spelling differences
// between C libraries.
std::string bits(float value) {
  uint32_t raw;
  std::memcpy(&raw, &value, sizeof raw);
  char text[16];
  // Eight hex digits of the IEEE bits; for example, 1.0f prints as 3f800000.
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(raw));
  return text;
}

// What a call left in the host's buffer: a text up to its terminator when
// it wrote one, the bytes it changed otherwise.
std::string written(const unsigned char* buffer) {
  // Trailing zero bytes are trimmed first. "abc" followed by zeros gives used 3, and an untouched
  // all-zero buffer gives an empty string.
  size_t used = kBufferSize;
  while (used > 0 && buffer[used - 1] == 0) --used;
  if (used == 0) return "";
  // The result counts as text only if no zero byte comes before the last nonzero one and every
  // byte is printable ASCII. Otherwise all used bytes are printed in hex, interior zeros included.
  bool text = std::memchr(buffer, 0, used) == nullptr;
  for (size_t i = 0; i < used && text; ++i) text = buffer[i] >= 0x20 && buffer[i] < 0x7f;
  std::string out = text ? " text='" : " bytes=";
  for (size_t i = 0; i < used; ++i) {
    char hex[4];
    if (text) {
      out += char(buffer[i]);
    } else {
      std::snprintf(hex, sizeof hex, "%02x", buffer[i]);
      out += hex;
    }
  }
  return text ? out + "'" : out;
}

// Collects transcript lines for one instance. It holds a reference, so the Instance must outlive
// the Script.
class Script {
 public:
  explicit Script(Instance& instance) : instance_(instance) {}

  // One dispatcher call with a zeroed buffer as its pointer.
  void ask(int32_t opcode, int32_t index, intptr_t value, float opt) {
    // Zeroed before the call, so written() reports only bytes the call itself changed.
    unsigned char buffer[kBufferSize] = {};
    const intptr_t answer = instance_.dispatch(opcode, index, value, buffer, opt);
    line("op " + std::to_string(opcode) + " index " + std::to_string(index) + " value " + std::to_string(value) +
         " opt " + bits(opt) + " -> " + std::to_string(answer) + written(buffer));
  }

  // The text is cut to 511 characters, and the zeroed buffer supplies its terminator. Only the
  // answer is logged, not what the call left in the buffer.
  void askText(int32_t opcode, int32_t index, const char* text) {
    char buffer[kBufferSize] = {};
    std::strncpy(buffer, text, kBufferSize - 1);
    const intptr_t answer = instance_.dispatch(opcode, index, 0, buffer, 0.0f);
    line("op " + std::to_string(opcode) + " index " + std::to_string(index) + " with '" + text + "' -> " +
         std::to_string(answer));
  }

  // Writes the value, then reads it back. The line records both bit patterns along with the
  // display, label and name texts at that index.
  void parameter(int32_t index, float value) {
    instance_.setParameter(index, value);
    const float read = instance_.getParameter(index);
    line("param " + std::to_string(index) + " set " + bits(value) + " get " + bits(read) + " display '" +
         instance_.text(effGetParamDisplay, index) + "' label '" + instance_.text(effGetParamLabel, index) +
         "' name '" + instance_.text(effGetParamName, index) + "'");
  }

  void line(const std::string& text) { out_ += text + "\n"; }
  std::string result() const { return out_; }

 private:
  Instance& instance_;
  std::string out_;
};

}  // namespace

std::string hostTranscript(const std::string& plugin) {
  Instance instance(plugin);
  // If the instance fails to open, the whole transcript is a single line.
  if (!instance.valid()) return "no instance\n";
  Script script(instance);
  const AEffect& r = *instance.effect();
  script.line("record magic " + std::to_string(r.magic) + " programs " + std::to_string(r.numPrograms) +
              " params " + std::to_string(r.numParams) + " inputs " + std::to_string(r.numInputs) + " outputs " +
              std::to_string(r.numOutputs) + " flags " + std::to_string(r.flags) + " delay " +
              std::to_string(r.initialDelay) + " qualities " + std::to_string(r.realQualities) + "/" +
              std::to_string(r.offQualities) + " ioRatio " + bits(r.ioRatio) + " id " + std::to_string(r.uniqueID) +
              " version " + std::to_string(r.version) + " user " + (r.user == nullptr ? "null" : "set") +
              " entries " + (r.dispatcher && r.process && r.processReplacing && r.setParameter && r.getParameter
                                  ? "all"
                                  : "missing"));
  // Host calls made while the instance was created are listed before any question is asked.
  for (const HostCall& call : instance.host().calls()) {
    script.line("host call " + std::to_string(call.opcode) + " index " + std::to_string(call.index));
  }

  // Every opcode but those that close the instance or open a window, over
  // indices in and out of range; the calls change state, always the same way.
  const int32_t indices[] = {-1, 0, 3, 8, 9, 15, 16};
  // A value of 1 is paired with an opt of 48000.0f and a value of 0 with 0.0f. The skipped
  // text-taking opcodes are asked through askText below.
  for (int32_t opcode = 0; opcode <= 64; ++opcode) {
    if (opcode == effClose || opcode == effEditOpen || opcode == effEditGetRect || opcode == effCanDo ||
        opcode == effString2Parameter || opcode == effSetProgramName) {
      continue;
    }
    for (int32_t index : indices) {
      for (intptr_t value : {intptr_t(0), intptr_t(1)}) script.ask(opcode, index, value, value ? 48000.0f : 0.0f);
    }
  }
  // The call stores a rectangle pointer into rect; if none is given, the line ends in " none".
  ERect* rect = nullptr;
  const intptr_t rectAnswer = instance.dispatch(effEditGetRect, 0, 0, &rect);
  script.line("editor rect -> " + std::to_string(rectAnswer) +
              (rect ? " " + std::to_string(rect->top) + " " + std::to_string(rect->left) + " " +
                          std::to_string(rect->bottom) + " " + std::to_string(rect->right)
                    : std::string(" none")));
  // The empty string and an unknown ability are included, so refusals are recorded too.
  for (const char* ability : {"receiveVstEvents", "receiveVstMidiEvent", "bypass", "plugAsChannelInsert",
                              "plugAsSend", "1in2out", "2in2out", "sendVstEvents", "", "x"}) {
    script.askText(effCanDo, 0, ability);
  }
  script.askText(effString2Parameter, 3, "0.5");
  // Only the answer is logged here. The effect of the rename shows up in the program lines further
  // down.
  script.askText(effSetProgramName, 0, "A name that is much too long for a program");

  // Every parameter over a grid of values, the ends, and values out of range.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Indices -1 and 9 lie just outside 0..8. The grid has 65 points, from 0/64 to 64/64.
  for (int32_t index = -1; index <= 9; ++index) {
    for (int32_t step = 0; step <= 64; ++step) script.parameter(index, float(step) / 64.0f);
    // Includes 1e-30f, just above 0, and 0.99999994f, the largest float below 1.
    for (float odd : {-0.5f, 1.5f, 1e-30f, 0.99999994f, nan, std::numeric_limits<float>::infinity()}) {
      script.parameter(index, odd);
    }
  }
  // Programs -1 and 16 lie outside 0..15, and "now" shows which program is actually selected. Each
  // parameter is then rewritten with its own current value, which records that program's values
  // and texts.
  for (int32_t program = -1; program <= 16; ++program) {
    instance.dispatch(effSetProgram, 0, program);
    script.line("program " + std::to_string(program) + " now " + std::to_string(instance.dispatch(effGetProgram)) +
                " name '" + instance.text(effGetProgramName) + "' indexed '" +
                instance.text(effGetProgramNameIndexed, program) + "'");
    for (int32_t index = 0; index < 9; ++index) script.parameter(index, instance.getParameter(index));
  }
  return script.result();
}

// Stored transcripts are read from the source tree, not the build tree.
std::string transcriptPath(const std::string& plugin) {
  return std::string(GYRELLE_SOURCE_DIR) + "/tests/fixtures/transcript/" + plugin + ".txt";
}

}  // namespace gyrelle::testing
