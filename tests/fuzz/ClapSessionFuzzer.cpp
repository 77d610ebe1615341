// libFuzzer target for Gyrelle.clap, made for speed like the other session
// targets: the file is loaded as a host loads it (clap_entry, init, the
// plug-in factory); the first byte picks the mono or the stereo plug-in,
// how the host starts it (sample rate, start_processing or not, a long
// session) and whether it hands a transport with every block and its
// changes as events (bit 5), the rest is one host session played on two
// fresh instances, cut into blocks differently, then held to the sound
// oracles.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "formats/clap/ClapAbi.h"
#include "tests/fuzz/ByteReader.h"
#include "tests/fuzz/ClapDriver.h"
#include "tests/fuzz/FuzzFailure.h"
#include "tests/fuzz/SessionPlan.h"
#include "tests/fuzz/SessionPlayer.h"
#include "tests/fuzz/TargetLibrary.h"

namespace {

using namespace gyrelle::clap;

constexpr const char* kIds[2] = {"com.quillfen.gyrelle.mono", "com.quillfen.gyrelle.stereo"};
// A long session: one block may cross the processor's 4192-sample staging twice.
constexpr int32_t kLongSessionFrames = 9000;

const double kRates[8] = {44100.0, 48000.0, 96000.0, 8000.0, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e300};

const ClapPluginFactory* factory = nullptr;

}  // namespace

extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

// The file stays loaded and initialised for the whole run; each input makes its own instances.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string path = gyrelle::fuzz::targetLibraryFolder(GYRELLE_CLAP_DIR) + "/Gyrelle.clap";
  const auto* entry = static_cast<const ClapPluginEntry*>(gyrelle::fuzz::loadTargetSymbol(path, "clap_entry"));
  if (!versionIsCompatible(entry->clapVersion) || !entry->init(path.c_str())) gyrelle::fuzz::fail("clap_entry refused");
  factory = static_cast<const ClapPluginFactory*>(entry->getFactory(kPluginFactoryId));
  if (factory == nullptr || factory->getPluginCount(factory) != 2) gyrelle::fuzz::fail("no factory of two plug-ins");
  for (uint32_t k = 0; k < 2; ++k) {
    const ClapPluginDescriptor* d = factory->getPluginDescriptor(factory, k);
    if (d == nullptr || std::strcmp(d->id, kIds[k]) != 0) gyrelle::fuzz::fail("the descriptors are not mono and stereo");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gyrelle::fuzz::ByteReader input(data, size);
  const uint8_t how = input.byte();
  const int32_t channels = (how & 1) != 0 ? 2 : 1;
  gyrelle::fuzz::ClapStart start;
  start.startProcessing = (how & 2) == 0;
  start.sampleRate = kRates[(how >> 2) & 7];
  const int32_t limit = (how & 0x80) != 0 ? kLongSessionFrames : gyrelle::fuzz::kSessionFrames;
  gyrelle::fuzz::ClapDriver first(*factory, kIds[channels - 1], channels, start);
  gyrelle::fuzz::ClapDriver second(*factory, kIds[channels - 1], channels, start);
  const bool transport = (how & 0x20) != 0;
  const gyrelle::fuzz::SessionPlan plan = gyrelle::fuzz::decodeSession(input, channels, limit, transport);
  gyrelle::fuzz::playAndCompare(plan, first, second);
  return 0;
}
