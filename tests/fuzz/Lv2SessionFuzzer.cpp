// libFuzzer target for the LV2 plug-ins, made for speed like the VST 2 one:
// the DSP library is loaded from the bundle as a host loads it (dlopen,
// lv2_descriptor); the first two bytes pick the mono or the stereo plug-in
// and how the host starts it (sample rate, activate or not, features, the
// order the ports are first connected in, a long session) and whether it
// sends a transport on the time port (the second byte's top bit; the bit
// below it: its state at every run, not only its changes), the rest is one
// host session played on two fresh instances, cut into blocks differently,
// then held to the sound oracles.
#include <lv2/core/lv2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "tests/fuzz/ByteReader.h"
#include "tests/fuzz/FuzzFailure.h"
#include "tests/fuzz/Lv2Driver.h"
#include "tests/fuzz/SessionPlan.h"
#include "tests/fuzz/SessionPlayer.h"
#include "tests/fuzz/TargetLibrary.h"

namespace {

constexpr char kMonoUri[] = "urn:quillfen:gyrelle:mono";
constexpr char kStereoUri[] = "urn:quillfen:gyrelle:stereo";
// A long session: one run may cross the plug-in's 4192-sample staging twice.
constexpr int32_t kLongSessionFrames = 9000;

const double kRates[16] = {44100.0, 48000.0, 96000.0, 22050.0, 8000.0, 192000.0, 0.0, -1.0,
                           std::numeric_limits<double>::quiet_NaN(), INFINITY, 1e30, 1e-30,
                           1.0, 11025.0, 384000.0, -INFINITY};

const LV2_Descriptor* descriptors[2] = {};  // mono, stereo
std::string bundle;

LV2_Descriptor_Function loadDescriptors() {
  bundle = gyrelle::fuzz::targetLibraryFolder(GYRELLE_LV2_BUNDLE) + "/";
  return reinterpret_cast<LV2_Descriptor_Function>(
      gyrelle::fuzz::loadTargetSymbol(bundle + "gyrelle-dsp.so", "lv2_descriptor"));
}

// GYRELLE_FUZZ_TRACE=1: how the host starts the instances.
void traceStart(const gyrelle::fuzz::Lv2Start& start, int32_t channels, bool transport) {
  const char* features = !start.passFeatures ? "null features" : start.uridMap ? "urid:map" : "no features";
  const char* time = !transport ? "" : start.timeEveryRun ? ", a transport at every run" : ", a transport at its changes";
  std::fprintf(stderr, "lv2 start: %d channels, rate %g, %s, %s, ports from %u%s%s\n", channels, start.sampleRate,
               start.activate ? "activated" : "not activated", features,
               (start.connectionOrder >> 1) % (17u + static_cast<uint32_t>(channels)),
               (start.connectionOrder & 1) != 0 ? " backwards" : "", time);
}

}  // namespace

// A small quarantine keeps use-after-free detection within an input and
// spares the page faults of cycling through fresh memory.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

// The library stays loaded for the whole run; each input makes its own instances.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const LV2_Descriptor_Function entry = loadDescriptors();
  descriptors[0] = entry(0);
  descriptors[1] = entry(1);
  if (descriptors[0] == nullptr || std::strcmp(descriptors[0]->URI, kMonoUri) != 0 || descriptors[1] == nullptr ||
      std::strcmp(descriptors[1]->URI, kStereoUri) != 0) {
    gyrelle::fuzz::fail("the descriptors are not the mono and the stereo plug-in");
  }
  for (uint32_t index : {2u, 3u, 255u, 0x80000000u, 0xFFFFFFFFu}) {
    if (entry(index) != nullptr) gyrelle::fuzz::fail("lv2_descriptor answers past its plug-ins", index);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gyrelle::fuzz::ByteReader input(data, size);
  const uint8_t how = input.byte();
  const int32_t channels = (how & 1) != 0 ? 2 : 1;
  gyrelle::fuzz::Lv2Start start;
  start.activate = (how & 2) == 0;
  start.passFeatures = (how & 4) == 0;
  start.sampleRate = kRates[(how >> 3) & 15];
  // The second byte: bit 0 connects the ports backwards, bits 1 to 5 name the
  // port to start from (modulo their count), bit 7 adds a transport, bit 6
  // tells it at every run.
  const uint8_t connection = input.byte();
  start.connectionOrder = connection & 0x3f;
  const bool transport = (connection & 0x80) != 0;
  start.uridMap = transport;
  start.timeEveryRun = (connection & 0x40) != 0;
  const int32_t limit = (how & 0x80) != 0 ? kLongSessionFrames : gyrelle::fuzz::kSessionFrames;
  const LV2_Descriptor& descriptor = *descriptors[channels - 1];
  if (std::getenv("GYRELLE_FUZZ_TRACE") != nullptr) traceStart(start, channels, transport);
  gyrelle::fuzz::Lv2Driver first(descriptor, channels, bundle.c_str(), start);
  gyrelle::fuzz::Lv2Driver second(descriptor, channels, bundle.c_str(), start);
  const gyrelle::fuzz::SessionPlan plan = gyrelle::fuzz::decodeSession(input, channels, limit, transport);
  gyrelle::fuzz::playAndCompare(plan, first, second);
  return 0;
}
