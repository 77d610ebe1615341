// End-to-end runs of gyrelle-render through the small test effects: formats,
// lengths, latency, channels, programs, values, ramps, listing, call order.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "tests/render/RenderTestSupport.h"

namespace gyrelle::render::test {
namespace {

// Sample rate makeInput uses unless a case passes its own; the ramp, summary and listing tests
// also rely on it.
constexpr int kRate = 44100;
// Each code combines a libsndfile container with a sample encoding, and readSound reports the same
// combined value, so a test can compare an output's format with one EXPECT_EQ.
constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kWav24 = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
constexpr int kWavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr int kFlac16 = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
constexpr int kFlac24 = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
constexpr int kAiff24 = SF_FORMAT_AIFF | SF_FORMAT_PCM_24;

// Largest |out(i) - factor * in(i - shift)| over all samples; in before its
// start counts as silence.
double worstDeviation(const Sound& in, const Sound& out, double factor, int64_t shift = 0) {
  double worst = 0.0;
  for (int64_t i = 0; i < out.frames; ++i) {
    for (int ch = 0; ch < out.channels; ++ch) {
      const int64_t j = i - shift;
      // Output channels beyond the input's count are compared with the input's last channel. For
      // example, a mono input checked against a stereo output compares both output channels with
      // channel 0. With shift 300, output frames 0 to 299 must be silent and frame 300 must match
      // input frame 0.
      const double expected = j >= 0 && j < in.frames ? factor * in.at(j, std::min(ch, in.channels - 1)) : 0.0;
      worst = std::max(worst, std::fabs(out.at(i, ch) - expected));
    }
  }
  return worst;
}

// Each test gets its own ScratchFolder, so paths such as in.wav or calls.log never clash between
// tests.
class RenderCli : public ::testing::Test {
 protected:
  // Writes a test signal; answers what reading it back gives.
  Sound makeInput(const std::string& name, int format, int channels, int64_t frames,
                  int rate = kRate) {
    // Returning the read-back copy rather than testSignal matters for integer formats. The file
    // holds a quantised signal, and comparing against that keeps the input's own rounding out of
    // each tolerance.
    writeSound(scratch.path(name), format, channels, rate, testSignal(channels, frames, rate));
    return readSound(scratch.path(name));
  }
  RunResult render(std::vector<std::string> args, const std::string& plugin = "stereo") {
    // The fixed options go first so that a case's own options and the two paths follow them.
    // --quiet keeps stderr empty on success, which SummaryLineUnlessQuiet relies on.
    args.insert(args.begin(), {"--quiet", "--plugin", testPlugin(plugin)});
    return runRenderer(args);
  }
  std::string logOf(const std::vector<std::string>& args, const std::string& plugin = "stereo") {
    std::vector<std::string> all = {"--quiet", "--plugin", testPlugin(plugin)};
    all.insert(all.end(), args.begin(), args.end());
    // The effect opens the named file for appending and logs each call the renderer makes. logOf
    // is called at most once per test, so the log holds just this run.
    const RunResult run = runRenderer(all, {{"GYRELLE_TEST_PLUGIN_LOG", scratch.path("calls.log")}});
    EXPECT_EQ(run.status, 0) << run.err;
    // Yields an empty string if the effect never created the log.
    return fileBytes(scratch.path("calls.log"));
  }
  ScratchFolder scratch;
};

// Gain 0.25 halves the signal; the output keeps the input's format, rate and
// length, and integer files come back within half a step of their width.
TEST_F(RenderCli, OutputKeepsTheInputFormatAndIsTheInputScaled) {
  // The tolerances sit just above one least-significant step of each integer width: 2^-15 for 16
  // bits and 2^-23 for 24 bits. Float uses 1e-7.
  struct Case {
    const char* name;
    int format;
    int rate;
    double tolerance;
  } cases[] = {
      {"in16.wav", kWav16, 44100, 1.01 / 32768},   {"in24.wav", kWav24, 48000, 1.01 / 8388608},
      {"inf.wav", kWavFloat, 96000, 1e-7},         {"in16.flac", kFlac16, 22050, 1.01 / 32768},
      {"in24.flac", kFlac24, 44100, 1.01 / 8388608}, {"in24.aiff", kAiff24, 32000, 1.01 / 8388608},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 3001 frames is odd, so no power-of-two block size above 1 divides it and the last block is
    // always partial.
    const Sound in = makeInput(c.name, c.format, 2, 3001, c.rate);
    const std::string out = scratch.path(std::string("out-") + c.name);
    // Gain 0.25 gives a factor of 0.5 because the test effect multiplies by 2 × Gain.
    const RunResult run = render({"--set", "gain=0.25", scratch.path(c.name), out});
    ASSERT_EQ(run.status, 0) << run.err;
    const Sound got = readSound(out);
    EXPECT_EQ(got.format, c.format);
    EXPECT_EQ(got.rate, c.rate);
    EXPECT_EQ(got.channels, 2);
    EXPECT_EQ(got.frames, in.frames);
    EXPECT_LE(worstDeviation(in, got, 0.5), c.tolerance);
  }
}

// The output format follows the output name's extension unless --format is given, in either its
// spaced or its "=" form. The d.out case shows the option winning over an unknown extension.
TEST_F(RenderCli, ExtensionOrFormatOptionChooseTheOutputFormat) {
  const Sound in = makeInput("in.wav", kWav16, 1, 2000);
  struct Case {
    std::vector<std::string> extra;
    const char* out;
    int format;
  } cases[] = {
      {{}, "a.flac", kFlac16},
      {{}, "b.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
      {{"--format", "wav:float"}, "c.wav", kWavFloat},
      {{"--format=flac:24"}, "d.out", kFlac24},
      {{}, "e.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    std::vector<std::string> args = c.extra;
    args.push_back(scratch.path("in.wav"));
    args.push_back(scratch.path(c.out));
    // The mono build at its default Gain of 0.5 gives unity output, since the effect scales by 2 ×
    // Gain.
    const RunResult run = render(args, "mono");
    ASSERT_EQ(run.status, 0) << run.err;
    const Sound got = readSound(scratch.path(c.out));
    EXPECT_EQ(got.format, c.format);
    EXPECT_EQ(got.frames, in.frames);
    // Vorbis is lossy; everything else must be the input at unity gain.
    if ((c.format & SF_FORMAT_SUBMASK) != SF_FORMAT_VORBIS) {
      // The input was 16-bit, so the 24-bit and float outputs reproduce it exactly. The 16-bit
      // outputs fall within one step.
      EXPECT_LE(worstDeviation(in, got, 1.0), 1.01 / 32768);
    }
  }
}

// The effect delays by 300 samples: compensated output lines up with the
// input, --keep-latency shows the raw delay; the length never changes.
TEST_F(RenderCli, LatencyIsCompensatedUnlessKept) {
  // The lengths sit below, at and above both the 300-sample latency and the block sizes, and
  // include empty input and one-frame blocks. Compensation must therefore cope with input shorter
  // than the latency and with a delay spread over many blocks.
  struct Case {
    int64_t frames;
    int block;
  } cases[] = {{0, 512}, {1, 512}, {299, 128}, {300, 300}, {511, 512}, {512, 512}, {513, 512}, {1000, 1}, {5000, 4096}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames in blocks of " + std::to_string(c.block));
    const Sound in = makeInput("in.wav", kWavFloat, 2, c.frames);
    const std::string block = std::to_string(c.block);
    ASSERT_EQ(render({"--block", block, scratch.path("in.wav"), scratch.path("aligned.wav")}, "latency").status, 0);
    ASSERT_EQ(render({"--block", block, "--keep-latency", scratch.path("in.wav"), scratch.path("raw.wav")}, "latency").status, 0);
    const Sound aligned = readSound(scratch.path("aligned.wav"));
    const Sound raw = readSound(scratch.path("raw.wav"));
    EXPECT_EQ(aligned.frames, c.frames);
    EXPECT_EQ(raw.frames, c.frames);
    // Exact equality holds because float WAV and unity gain add no rounding.
    EXPECT_EQ(worstDeviation(in, aligned, 1.0), 0.0);
    // With 299 frames the raw output is entirely silence, because the shift pushes every input
    // sample past the end.
    EXPECT_EQ(worstDeviation(in, raw, 1.0, 300), 0.0);
  }
}

TEST_F(RenderCli, ChannelsFollowTheFileAndTheBuild) {
  const Sound mono = makeInput("mono.wav", kWavFloat, 1, 1500);
  const Sound stereo = makeInput("stereo.wav", kWavFloat, 2, 1500);

  // Mono through the mono build, stereo through the stereo build.
  ASSERT_EQ(render({scratch.path("mono.wav"), scratch.path("m-m.wav")}, "mono").status, 0);
  EXPECT_EQ(readSound(scratch.path("m-m.wav")).channels, 1);
  EXPECT_EQ(worstDeviation(mono, readSound(scratch.path("m-m.wav")), 1.0), 0.0);
  ASSERT_EQ(render({scratch.path("stereo.wav"), scratch.path("s-s.wav")}, "stereo").status, 0);
  EXPECT_EQ(readSound(scratch.path("s-s.wav")).channels, 2);
  EXPECT_EQ(worstDeviation(stereo, readSound(scratch.path("s-s.wav")), 1.0), 0.0);

  // A mono file given to the stereo build reaches both of its inputs.
  const std::string log = logOf({scratch.path("mono.wav"), scratch.path("m-s.wav")});
  // The stereo effect logs "inputs equal" for a block whose two input buffers hold identical
  // samples. That shows the mono channel was copied to both inputs.
  EXPECT_NE(log.find("inputs equal"), std::string::npos) << log;
  // note drops only consecutive repeats, so a single block with differing inputs would leave its
  // own line.
  EXPECT_EQ(log.find("inputs differ"), std::string::npos) << log;
  EXPECT_EQ(worstDeviation(mono, readSound(scratch.path("m-s.wav")), 1.0), 0.0);

  // A stereo file and the mono build need --downmix, which feeds the mean.
  const RunResult refused = render({scratch.path("stereo.wav"), scratch.path("s-m.wav")}, "mono");
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("--downmix"), std::string::npos) << refused.err;
  ASSERT_EQ(render({"--downmix", scratch.path("stereo.wav"), scratch.path("s-m.wav")}, "mono").status, 0);
  const Sound downmixed = readSound(scratch.path("s-m.wav"));
  // The result is still stereo because the test effect always has two outputs, and the mono build
  // copies its single input to both.
  ASSERT_EQ(downmixed.channels, 2);
  double worst = 0.0;
  for (int64_t i = 0; i < stereo.frames; ++i) {
    const double mean = 0.5 * (stereo.at(i, 0) + stereo.at(i, 1));
    worst = std::max({worst, std::fabs(downmixed.at(i, 0) - mean), std::fabs(downmixed.at(i, 1) - mean)});
  }
  // 1e-7 allows for float rounding of the mean.
  EXPECT_LE(worst, 1e-7);
}

// A program sets Gain, and each --set is applied afterwards. For example, "--set gain=1 --program
// 2" selects Half (Gain 0.25), then sets Gain to 1, giving a factor of 2. Names match regardless
// of case, and a later --set of the same parameter wins: 0.375 gives 0.75. Program numbers count
// from 1, so "2" is the second entry.
TEST_F(RenderCli, ProgramComesBeforeTheSetValues) {
  const Sound in = makeInput("in.wav", kWavFloat, 2, 800);
  struct Case {
    std::vector<std::string> args;
    double gain;
  } cases[] = {
      {{}, 1.0},
      {{"--program", "2"}, 0.5},
      {{"--program", "3"}, 0.0},
      {{"--set", "gain=1", "--program", "2"}, 2.0},
      {{"--set", "GAIN=0.1", "--set", "gain=0.375"}, 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    args.push_back(scratch.path("in.wav"));
    args.push_back(scratch.path("out.wav"));
    ASSERT_EQ(render(args).status, 0);
    EXPECT_LE(worstDeviation(in, readSound(scratch.path("out.wav")), c.gain), 1e-7);
  }
}

// Gain moves from 0 to 0.5 across 1000 frames, written before each block of
// 100: block k plays at 2 x 0.5 x (100 k / 999).
TEST_F(RenderCli, RampIsWrittenBetweenBlocks) {
  // With a constant 0.5 input, each output sample is simply 0.5 × 2 × the Gain in force.
  writeSound(scratch.path("dc.wav"), kWavFloat, 1, kRate, std::vector<float>(1000, 0.5f));
  // The ramp overrides the --set value.
  ASSERT_EQ(render({"--block", "100", "--set", "gain=1", "--ramp", "Gain=0:0.5", scratch.path("dc.wav"), scratch.path("out.wav")}).status, 0);
  const Sound out = readSound(scratch.path("out.wav"));
  ASSERT_EQ(out.frames, 1000);
  for (int64_t i = 0; i < out.frames; ++i) {
    // i / 100 * 100 rounds down to the first frame of the block. For example, frame 250 gives
    // frame 200 and a Gain of 0.5 × 200 / 999 ≈ 0.1001. The float cast matches the parameter being
    // held as a float.
    const double value = static_cast<float>(0.5 * (static_cast<double>(i / 100 * 100) / 999.0));
    ASSERT_NEAR(out.at(i, 0), 0.5 * 2.0 * value, 1e-6) << "frame " << i;
  }
}

TEST_F(RenderCli, ListShowsParametersAndProgramsAsReported) {
  // --list needs no input or output. "dry_out_level" reaches "Dry-Out Level" and "MIX AMOUNT"
  // reaches "Mix_Amount", so lookup matches names despite differing case and separators.
  // Mix_Amount's default is 1, so the 0.000000 shown proves the set took effect.
  const RunResult run = render({"--set", "dry_out_level=0.25", "--set", "MIX AMOUNT=0", "--list"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Test Gain"), std::string::npos) << run.out;
  // A parameter row shows index, name, raw value, the effect's display text and its label. Gain
  // displays 1.00 because the effect shows 2 × 0.5, and only Gain has the label "x". Program rows
  // count from 1.
  for (const char* line : {"      0  Gain           0.500000  1.00          x",
                           "      1  Dry-Out Level  0.250000  0.25",
                           "      2  Mix_Amount     0.000000  0.00",
                           "      1  Unity", "      2  Half", "      3  Silent"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
}

// Without --plugin, the stereo build where each layout puts it: beside the
// program (the build tree), in vst/ beside it (the release archive), in
// ../lib/vst (installed in /usr/bin); nowhere, and the error names the first.
TEST_F(RenderCli, DefaultPluginIsFoundInEveryLayout) {
  struct Layout {
    const char* program;
    const char* plugin;  // nullptr: none
  };
  const Layout layouts[] = {{"tree/bin/gyrelle-render", "tree/bin/gyrelle-stereo.so"},
                            {"archive/gyrelle-render", "archive/vst/gyrelle-stereo.so"},
                            {"usr/bin/gyrelle-render", "usr/lib/vst/gyrelle-stereo.so"},
                            {"lone/gyrelle-render", nullptr}};
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.program);
    const std::string program = scratch.path(layout.program);
    // The built renderer is copied into each layout, so where it searches depends on the copy's
    // own location.
    std::string copies = "mkdir -p \"$(dirname '" + program + "')\" && cp '" + renderProgram() + "' '" + program + "'";
    if (layout.plugin != nullptr) {
      const std::string plugin = scratch.path(layout.plugin);
      copies += " && mkdir -p \"$(dirname '" + plugin + "')\" && cp '" + testPlugin("stereo") + "' '" + plugin + "'";
    }
    ASSERT_EQ(std::system(copies.c_str()), 0);
    const std::string listing = scratch.path("list.txt");
    // stdout and stderr go to one file, so either the listing or the error can be searched there.
    const int status = std::system(("'" + program + "' --list >'" + listing + "' 2>&1").c_str());
    const std::string out = fileBytes(listing);
    if (layout.plugin != nullptr) {
      EXPECT_EQ(status, 0) << out;
      EXPECT_NE(out.find("Test Gain"), std::string::npos) << out;
    } else {
      EXPECT_NE(status, 0);
      // The error must name the path beside the program, the first place searched.
      EXPECT_NE(out.find(scratch.path("lone/gyrelle-stereo.so")), std::string::npos) << out;
    }
  }
}

TEST_F(RenderCli, EffectIsDrivenInTheHostOrder) {
  makeInput("in.wav", kWav16, 2, 3000, 48000);
  // The expected log records these facts. The host reports version 2400 and answers 0 to automate,
  // idle and time queries. Rate and block size match what the host reports back. Gain is set once,
  // as index 0, and mains goes on before processing and off after it. The 12 blocks of 3000 frames
  // collapse to one "process" line because note drops repeats, and no program is set.
  const std::string log = logOf({"--block", "256", "--set", "gain=0.3", scratch.path("in.wav"), scratch.path("out.wav")});
  EXPECT_EQ(log,
            "host version 2400\nopen\nhost automate 0 idle 0 other 0\nrate 48000 host 48000\n"
            "block 256 host 256\nset 0\nmains 1\nprocess, inputs differ\nmains 0\nclose\n");
}

// The test effect's process entry adds into its outputs rather than replacing them. An exact unity
// match through it therefore needs outputs that start at zero.
TEST_F(RenderCli, OtherEntryPointsAndAccumulatingEffectsWork) {
  const Sound in = makeInput("in.wav", kWavFloat, 2, 1200);
  for (const char* variant : {"main-only", "accumulating"}) {
    SCOPED_TRACE(variant);
    ASSERT_EQ(render({scratch.path("in.wav"), scratch.path("out.wav")}, variant).status, 0);
    EXPECT_EQ(worstDeviation(in, readSound(scratch.path("out.wav")), 1.0), 0.0);
  }
}

TEST_F(RenderCli, DemoRendersAFewSecondsOfStereo) {
  // --demo takes only an output path. The checks require 3 to 20 seconds of audible stereo that
  // stays below full scale.
  const RunResult run = render({"--demo", scratch.path("demo.flac")});
  ASSERT_EQ(run.status, 0) << run.err;
  const Sound demo = readSound(scratch.path("demo.flac"));
  EXPECT_EQ(demo.channels, 2);
  EXPECT_GE(demo.frames, 3 * demo.rate);
  EXPECT_LE(demo.frames, 20 * demo.rate);
  float peak = 0.0f;
  for (float v : demo.samples) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.1f);
  EXPECT_LT(peak, 1.0f);
}

TEST_F(RenderCli, SummaryLineUnlessQuiet) {
  makeInput("in.wav", kWav16, 1, 4410);
  // runRenderer is called directly, leaving out --quiet. 4410 frames at 44100 Hz is the 0.10 s the
  // summary must report.
  const RunResult loud = runRenderer({"--plugin", testPlugin("mono"), scratch.path("in.wav"), scratch.path("out.wav")});
  ASSERT_EQ(loud.status, 0);
  ASSERT_EQ(loud.errLines().size(), 1u) << loud.err;
  EXPECT_NE(loud.err.find("0.10 s of audio rendered in"), std::string::npos) << loud.err;
  EXPECT_NE(loud.err.find("real time"), std::string::npos) << loud.err;
  EXPECT_EQ(render({scratch.path("in.wav"), scratch.path("out.wav")}, "mono").err, "");
}

// An interrupted render removes its temporary file and leaves the old target.
TEST_F(RenderCli, InterruptedRenderLeavesTheTargetAlone) {
  // 400000 frames in blocks of 64 makes 6250 blocks. At 2 ms of sleep per block in slow mode, the
  // render would take about 12.5 s, which leaves time to interrupt it.
  makeInput("in.wav", kWav16, 2, 400000);
  writeBytes(scratch.path("out.wav"), "previous");
  const std::string log = scratch.path("calls.log");
  // The test forks and execs directly rather than using runRenderer, which would wait for the
  // render to finish.
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("GYRELLE_TEST_PLUGIN_LOG", log.c_str(), 1);
    setenv("GYRELLE_TEST_PLUGIN_SLOW", "1", 1);
    const std::string program = renderProgram(), plugin = testPlugin("stereo");
    const std::string in = scratch.path("in.wav"), out = scratch.path("out.wav");
    execl(program.c_str(), program.c_str(), "--quiet", "--block", "64", "--plugin", plugin.c_str(),
          in.c_str(), out.c_str(), static_cast<char*>(nullptr));
    // This is reached only if exec fails; _exit keeps the child from running the test process's
    // own cleanup.
    _exit(127);
  }
  // Polls for up to 500 × 10 ms for the first "process" line, so the signal arrives mid-render
  // rather than during setup.
  for (int i = 0; i < 500 && fileBytes(log).find("process") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);
  // A normal exit with a nonzero status means the renderer caught SIGINT. Dying from the signal
  // would fail WIFEXITED.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
  EXPECT_EQ(fileBytes(scratch.path("out.wav")), "previous");
  // Only these three entries may remain, so any temporary output file must have been removed.
  EXPECT_EQ(folderEntries(scratch.folder()), (std::vector<std::string>{"calls.log", "in.wav", "out.wav"}));
  // "close" shows the effect was closed on the way out.
  EXPECT_NE(fileBytes(log).find("close"), std::string::npos);
}

}  // namespace
}  // namespace gyrelle::render::test
