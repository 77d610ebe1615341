// libFuzzer target for the VST 3 module, made for speed like the other
// session targets: the module is loaded from the built bundle as a host
// loads it (dlopen, ModuleEntry, GetPluginFactory); the first byte picks the
// arrangement (mono or stereo input), how the host starts the instance
// (sample rate, block size, activated or not) and whether it hands a
// transport context with every block (its top bit), the rest is one host
// session played on two fresh instances, cut into blocks differently, then
// held to the sound oracles.
#include <cmath>
#include <limits>
#include <string>

#include "formats/vst3/abi/Vst3Abi.h"
#include "tests/fuzz/ByteReader.h"
#include "tests/fuzz/FuzzFailure.h"
#include "tests/fuzz/SessionPlan.h"
#include "tests/fuzz/SessionPlayer.h"
#include "tests/fuzz/TargetLibrary.h"
#include "tests/fuzz/Vst3Driver.h"

namespace {

const double kRates[8] = {44100.0, 48000.0, 96000.0, 8000.0, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                          1e30};
const int32_t kMaxBlocks[4] = {4096, 512, 0, -7};

gyrelle::vst3::IPluginFactory* factory = nullptr;

// Any input sample outside -1..1 (or not finite): a bypass would pass it on as it is.
bool tame(const gyrelle::fuzz::SessionPlan& plan) {
  if (plan.hostile) return false;
  for (const auto& channel : plan.signal) {
    for (float x : channel) {
      if (!(std::fabs(x) <= 1.0f)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

// The module stays loaded for the whole run; each input makes its own instances.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string binary = gyrelle::fuzz::targetLibraryFolder(GYRELLE_VST3_BINARY_DIR) + "/Gyrelle.so";
  using Entry = bool (*)(void*);
  auto entry = reinterpret_cast<Entry>(gyrelle::fuzz::loadTargetSymbol(binary, "ModuleEntry"));
  if (!entry(nullptr)) gyrelle::fuzz::fail("ModuleEntry refused");
  using GetFactory = gyrelle::vst3::IPluginFactory* (*)();
  factory = reinterpret_cast<GetFactory>(gyrelle::fuzz::loadTargetSymbol(binary, "GetPluginFactory"))();
  if (factory == nullptr || factory->countClasses() != 1) gyrelle::fuzz::fail("the factory does not offer one class");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gyrelle::fuzz::ByteReader input(data, size);
  const uint8_t how = input.byte();
  const int32_t channels = (how & 1) != 0 ? 2 : 1;
  gyrelle::fuzz::Vst3Start start;
  start.activate = (how & 2) == 0;
  start.sampleRate = kRates[(how >> 2) & 7];
  start.maxBlock = kMaxBlocks[(how >> 5) & 3];
  const bool transport = (how & 0x80) != 0;
  const gyrelle::fuzz::SessionPlan plan =
      gyrelle::fuzz::decodeSession(input, channels, gyrelle::fuzz::kSessionFrames, transport);
  start.bypassAllowed = tame(plan);
  gyrelle::fuzz::Vst3Driver first(*factory, channels, start);
  gyrelle::fuzz::Vst3Driver second(*factory, channels, start);
  gyrelle::fuzz::playAndCompare(plan, first, second);
  return 0;
}
