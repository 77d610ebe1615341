// Recorded output of the effect for a fixed signal and a table of settings:
// both channel builds, every render level. The recording is the reference
// that later changes to the signal path are measured against, in the engine
// and through every format.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gyrelle::testing {

struct ParameterWrite {
  int32_t index;
  float value;
};

struct FixtureCase {
  const char* name;        // also the file name, without extension
  const char* plugin;      // "gyrelle-mono" or "gyrelle-stereo"
  std::vector<ParameterWrite> settings;    // written after the host's start-up calls
  std::vector<ParameterWrite> automation;  // written between the blocks at the half-way point
};

constexpr float kFixtureRate = 44100.0f;
constexpr int32_t kFixtureBlock = 512;
constexpr size_t kFixtureFrames = 5 * 44100 + 1000;

const std::vector<FixtureCase>& fixtureCases();

// The input of one channel: integer oscillators and noise, so the same
// samples come out of any compiler and any maths library.
std::vector<float> fixtureInput(int32_t channel, size_t frames);

// Plays a case on any driver of the effect: its settings through `write`,
// the first half of the input (one vector per input channel) through `run`,
// the automation through `write`, the second half through `run`; `run`
// answers both outputs. Answers the recorded channels one after the other.
using ParameterWriter = std::function<void(int32_t index, float value)>;
using SignalRunner = std::function<std::vector<std::vector<float>>(const std::vector<std::vector<float>>& input)>;
std::vector<float> playFixture(const FixtureCase& fixture, int32_t inputs, const ParameterWriter& write,
                               const SignalRunner& run);

// The recorded outputs: one for the mono build (whose outputs are copies of
// each other), two for the stereo build.
int32_t recordedChannels(const FixtureCase& fixture);

// Where the recordings live in the source tree, and the file of one case.
std::string fixturePath(const FixtureCase& fixture);

// The outputs of a case (channel after channel) against its recording:
// each recorded channel carries sound, and each output comes within the
// recordings' tolerance of it. Prints the SNR of each channel.
void expectRecordingReproduced(const FixtureCase& fixture, const std::vector<float>& channels);

// The recording of a case, channel after channel; empty when the file is
// missing or does not hold exactly `length` samples.
std::vector<float> readRecording(const FixtureCase& fixture, size_t length);

}  // namespace gyrelle::testing
