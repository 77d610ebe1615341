// Checks what the headless Ardour session (ardour-session.sh) rendered: the
// effect's output, bounced by Ardour through the VST 3 module, against the
// VST 2 library's output for the same input file and the parameter values
// the session saved, after the latency the session compensates.
//   vst3_ardour_check SESSION_FILE INPUT_L INPUT_R OUTPUT_L OUTPUT_R
// Prints the offset found and the SNR of each channel; exits 1 below 90 dB.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "formats/common/StateRecord.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/MonoSoundFile.h"

using namespace gyrelle;
using namespace gyrelle::testing;

namespace {


std::vector<uint8_t> base64(const std::string& text) {
  static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const size_t v = digits.find(c);
    if (v == std::string::npos) continue;
    bits = (bits << 6) | uint32_t(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(uint8_t(bits >> count));
    }
  }
  return out;
}

// The effect's component state as the session saved it: the first base64
// block in the processor's state that decodes to a state record.
bool savedValues(const char* sessionFile, float (&values)[kNumParams]) {
  std::ifstream in(sessionFile);
  std::stringstream text;
  text << in.rdbuf();
  const std::string session = text.str();
  const std::regex block(">([A-Za-z0-9+/=\\s]{16,})<");
  for (auto it = std::sregex_iterator(session.begin(), session.end(), block); it != std::sregex_iterator(); ++it) {
    const std::vector<uint8_t> bytes = base64((*it)[1].str());
    // Hosts may keep the record inside a larger blob: try every start.
    // The session plays the effect unbypassed: a version 1 record.
    for (size_t at = 0; at + common::kStateRecordV1Bytes <= bytes.size(); ++at) {
      common::SavedState saved;
      if (common::decodeStateRecord(bytes.data() + at, common::kStateRecordV1Bytes, saved)) {
        std::copy(saved.values, saved.values + kNumParams, values);
        return true;
      }
    }
  }
  return false;
}

double snrDb(const std::vector<float>& reference, const std::vector<float>& other, size_t offset, size_t length) {
  double signal = 0.0, noise = 0.0;
  for (size_t i = 0; i < length; ++i) {
    const double r = reference[i], o = other[i + offset];
    signal += r * r;
    noise += (r - o) * (r - o);
  }
  return noise == 0.0 ? INFINITY : 10.0 * std::log10(signal / noise);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s SESSION_FILE INPUT_L INPUT_R OUTPUT_L OUTPUT_R\n", argv[0]);
    return 2;
  }
  float values[kNumParams];
  if (!savedValues(argv[1], values)) {
    std::fprintf(stderr, "no Gyrelle state record in %s\n", argv[1]);
    return 1;
  }
  std::printf("saved values:");
  for (float v : values) std::printf(" %.9g", double(v));
  std::printf("\n");
  const std::vector<float> input[2] = {readMonoSoundFile(argv[2]), readMonoSoundFile(argv[3])};
  const std::vector<float> output[2] = {readMonoSoundFile(argv[4]), readMonoSoundFile(argv[5])};

  // The session may run the effect on silence before the range (its
  // latency compensation) and may or may not remove the latency from what it
  // bounces: the VST 2 reference runs after `lead` samples of silence and is
  // compared `offset` samples later; the pair that fits is the session's.
  const size_t length = output[0].size() - 8192;
  double best[2] = {-INFINITY, -INFINITY};
  size_t bestLead = 0, bestOffset = 0;
  for (size_t lead : {size_t(0), size_t(1024)}) {
    Instance vst2("gyrelle-stereo");
    if (!vst2.valid()) return 1;
    vst2.start(48000.0f, 1024);
    for (int32_t k = 0; k < kNumParams; ++k) vst2.setParameter(k, values[k]);
    std::vector<std::vector<float>> in(2, std::vector<float>(lead, 0.0f));
    for (int ch = 0; ch < 2; ++ch) in[size_t(ch)].insert(in[size_t(ch)].end(), input[ch].begin(), input[ch].end());
    const auto expected = vst2.run(in, 1024);
    const size_t offset = lead + 1024;
    const double snr0 = snrDb(output[0], expected[0], offset, length);
    if (snr0 <= best[0]) continue;
    best[0] = snr0;
    best[1] = snrDb(output[1], expected[1], offset, length);
    bestLead = lead;
    bestOffset = offset;
  }
  int status = 0;
  for (int ch = 0; ch < 2; ++ch) {
    std::printf("channel %d: SNR %.1f dB against the VST 2 output after %zu samples of silence, %zu samples later\n", ch,
                best[ch], bestLead, bestOffset);
    if (!(best[ch] >= 90.0)) status = 1;
  }
  return status;
}
