// The VST 3 module sounds as the VST 2 libraries do, both channel layouts:
// the same 10 s of signal and the same settings, with parameter changes at
// sample positions inside blocks (queue points in VST 3, writes between
// split blocks in VST 2), compared by SNR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/engine/OutputFixture.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/Vst3TestHost.h"

namespace gyrelle::testing {
namespace {

// Sample rate for both hosts; 10 s at this rate is the 441000 frames of kFrames.
constexpr double kRate = 44100.0;
constexpr size_t kFrames = 10 * 44100;
// Block size for both hosts. runVst2 also splits its blocks at multiples of this size.
constexpr int32_t kBlock = 512;

// A named run: its automation points are applied the same way to both hosts.
struct EqualityCase {
  const char* name;
  std::vector<Automation> automation;  // ids 0..8 are the VST 2 indices, values the same 0..1
};

// All the given values at one sample position, kept in the given order.
std::vector<Automation> at(int64_t position, std::vector<std::pair<ParamID, double>> values) {
  std::vector<Automation> out;
  for (const auto& [id, value] : values) out.push_back({position, id, value});
  return out;
}

// Concatenates the parts in order. runVst2 then sorts them stably by position.
std::vector<Automation> join(std::initializer_list<std::vector<Automation>> parts) {
  std::vector<Automation> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A sweep of one parameter, a point every `every` samples, none on a block boundary.
std::vector<Automation> sweep(ParamID id, int64_t from, int64_t to, int64_t every, double a, double b) {
  // Linear from a at from toward b, stepping by every and stopping before to. For example,
  // sweep(3, 37, 300000, 997, ...) starts with 0.2 at sample 37.
  std::vector<Automation> out;
  for (int64_t p = from; p < to; p += every) out.push_back({p, id, a + (b - a) * double(p - from) / double(to - from)});
  return out;
}

// Two cases set every parameter at position 0. The last two cases place writes inside blocks, such
// as at 70001 and 150123.
const EqualityCase kCases[] = {
    {"Defaults", {}},
    {"FastFewGrooves", at(0, {{0, 0.1}, {1, 0.0}, {2, 0.25}, {3, 0.9}, {4, 0.3}, {5, 0.7}, {6, 0.2}, {7, 0.5}, {8, 0.6}})},
    {"BestTenGroovesFalling", at(0, {{0, 0.85}, {1, 1.0}, {2, 1.0}, {3, 0.1}, {4, 0.8}, {5, 0.2}, {6, 0.8}, {7, 0.0}, {8, 1.0}})},
    {"ChangesInsideBlocks",
     join({at(0, {{3, 0.8}}), at(100, {{7, 0.4}}), at(70001, {{1, 1.0}, {0, 0.6}}), at(150123, {{3, 0.25}, {2, 0.75}}),
           at(200000, {{0, 0.35}})})},
    {"SweptSpeedAndLevels",
     join({sweep(3, 37, 300000, 997, 0.2, 0.95), sweep(8, 1001, 400000, 4099, 0.8, 0.3), at(250017, {{1, 0.5}})})},
};

// Reference energy over error energy, in dB; identical outputs give infinity. The other vector
// must be at least as long as the reference.
double snrDb(const std::vector<float>& reference, const std::vector<float>& other) {
  double signal = 0.0, noise = 0.0;
  for (size_t i = 0; i < reference.size(); ++i) {
    signal += double(reference[i]) * reference[i];
    const double d = double(reference[i]) - other[i];
    noise += d * d;
  }
  return noise == 0.0 ? INFINITY : 10.0 * std::log10(signal / noise);
}

// The VST 2 way of the same automation: blocks cut at every position, the
// writes made before the block that starts there.
std::vector<std::vector<float>> runVst2(Instance& vst, const std::vector<std::vector<float>>& input,
                                        std::vector<Automation> automation) {
  // The sort is stable, so writes at the same position keep their listed order and the last one
  // wins.
  std::stable_sort(automation.begin(), automation.end(),
                   [](const Automation& a, const Automation& b) { return a.position < b.position; });
  const size_t length = input[0].size();
  std::vector<std::vector<float>> output(2, std::vector<float>(length));
  size_t next = 0;
  // First every write at or before done is applied, then the block runs to the next multiple of
  // 512 or the next write, whichever is sooner. With a write at 100, the blocks are 0..100 and
  // then 100..512.
  for (size_t done = 0; done < length;) {
    while (next < automation.size() && size_t(automation[next].position) <= done) {
      vst.setParameter(int32_t(automation[next].id), float(automation[next].value));
      ++next;
    }
    size_t n = std::min(length - done, size_t(kBlock) - done % kBlock);
    if (next < automation.size()) n = std::min(n, size_t(automation[next].position) - done);
    // With one input channel, input.size() - 1 is 0, so both input pointers read channel 0.
    float* in[2] = {const_cast<float*>(input[0].data() + done),
                    const_cast<float*>(input[input.size() - 1].data() + done)};
    float* out[2] = {output[0].data() + done, output[1].data() + done};
    vst.effect()->processReplacing(vst.effect(), in, out, int32_t(n));
    done += n;
  }
  return output;
}

class Vst3Equality : public ::testing::TestWithParam<int32_t> {};

TEST_P(Vst3Equality, TheVst3OutputIsTheVst2Output) {
  // The input channel count, 1 or 2; both hosts always produce two outputs.
  const int32_t channels = GetParam();
  Vst3Module module;
  for (const EqualityCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Instance vst2(channels == 1 ? "gyrelle-mono" : "gyrelle-stereo");
    Vst3Effect vst3(module, channels, kRate, kBlock);
    ASSERT_TRUE(vst2.valid() && vst3.valid());
    vst2.start(float(kRate), kBlock);
    std::vector<std::vector<float>> in;
    for (int32_t ch = 0; ch < channels; ++ch) in.push_back(fixtureInput(ch, kFrames));
    const auto expected = runVst2(vst2, in, c.automation);
    const auto actual = vst3.run(in, kBlock, c.automation);
    // Both outputs are compared even for the mono input layout.
    for (int ch = 0; ch < 2; ++ch) {
      const double snr = snrDb(expected[size_t(ch)], actual[size_t(ch)]);
      EXPECT_GE(snr, 90.0) << "output " << ch;
      // The SNR of each case and output is written into the test report as a property.
      RecordProperty(std::string(c.name) + "_snr_db_" + std::to_string(ch), std::to_string(snr));
    }
  }
}

// Runs the whole test once for each input layout, named MonoIn and StereoIn.
INSTANTIATE_TEST_SUITE_P(Layouts, Vst3Equality, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return std::string(info.param == 1 ? "MonoIn" : "StereoIn");
                         });

}  // namespace
}  // namespace gyrelle::testing
