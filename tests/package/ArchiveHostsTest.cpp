// The plug-ins of an unpacked release archive, loaded from there as hosts
// load them, each through its own format's interface: the VST 2, VST 3 and
// CLAP plug-ins reproduce the recordings of every recorded case; the LV2
// plug-ins (Linux) play as this build tree's VST 2 libraries do.
// GYRELLE_ARCHIVE_ROOT names one platform's unpacked folder (vst/, vst3/ and
// clap/ inside); the archive checks (archive-linux.sh, archive-windows.sh)
// set it, and without it every case fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/engine/OutputFixture.h"
#include "tests/support/ClapTestHost.h"
#ifndef _WIN32
#include "tests/support/LilvHost.h"
#endif
#include "tests/support/LoadedPlugin.h"
#include "tests/support/Vst3TestHost.h"

namespace gyrelle::testing {
namespace {

#if defined(_WIN64)
constexpr const char* kVst2Suffix = ".dll";
constexpr const char* kVst3Binary = "/vst3/Gyrelle.vst3/Contents/x86_64-win/Gyrelle.vst3";
#elif defined(_WIN32)
constexpr const char* kVst2Suffix = ".dll";
constexpr const char* kVst3Binary = "/vst3/Gyrelle.vst3/Contents/x86-win/Gyrelle.vst3";
#else
constexpr const char* kVst2Suffix = ".so";
constexpr const char* kVst3Binary = "/vst3/Gyrelle.vst3/Contents/x86_64-linux/Gyrelle.so";
#endif

class ArchiveHosts : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("GYRELLE_ARCHIVE_ROOT");
    if (root == nullptr || *root == '\0') GTEST_FAIL() << "GYRELLE_ARCHIVE_ROOT names no unpacked archive";
    root_ = root;
  }
  std::string root_;
};

int32_t inputsOf(const FixtureCase& fixture) { return std::string(fixture.plugin) == "gyrelle-mono" ? 1 : 2; }

TEST_F(ArchiveHosts, TheVst2LibrariesReproduceTheRecordings) {
  for (const FixtureCase& fixture : fixtureCases()) {
    SCOPED_TRACE(fixture.name);
    Instance instance(root_ + "/vst/" + fixture.plugin + kVst2Suffix);
    ASSERT_TRUE(instance.valid());
    instance.start(kFixtureRate, kFixtureBlock);
    expectRecordingReproduced(
        fixture, playFixture(
                     fixture, inputsOf(fixture), [&](int32_t index, float value) { instance.setParameter(index, value); },
                     [&](const std::vector<std::vector<float>>& input) { return instance.run(input, kFixtureBlock); }));
  }
}

// VST 3 parameters 0 to 8 take the VST 2 values; a write lands on the first
// sample of the next block, as a host's automation point there does (the
// host counts positions from the activation).
TEST_F(ArchiveHosts, TheVst3ModuleReproducesTheRecordings) {
  Vst3Module module(root_ + kVst3Binary);
  ASSERT_TRUE(module.valid());
  for (const FixtureCase& fixture : fixtureCases()) {
    SCOPED_TRACE(fixture.name);
    Vst3Effect effect(module, inputsOf(fixture), kFixtureRate, kFixtureBlock);
    ASSERT_TRUE(effect.valid());
    effect.activate();
    std::vector<Automation> pending;
    int64_t played = 0;
    expectRecordingReproduced(
        fixture, playFixture(
                     fixture, inputsOf(fixture),
                     [&](int32_t index, float value) { pending.push_back({played, ParamID(index), value}); },
                     [&](const std::vector<std::vector<float>>& input) {
                       auto out = effect.run(input, kFixtureBlock, pending);
                       pending.clear();
                       played += int64_t(input[0].size());
                       return out;
                     }));
    effect.deactivate();
  }
}

TEST_F(ArchiveHosts, TheClapPluginsReproduceTheRecordings) {
  ClapLibrary library(root_ + "/clap/Gyrelle.clap");
  for (const FixtureCase& fixture : fixtureCases()) {
    SCOPED_TRACE(fixture.name);
    ClapTestHost host;
    ClapInstanceHandle clap(library, host,
                            inputsOf(fixture) == 1 ? "com.quillfen.gyrelle.mono" : "com.quillfen.gyrelle.stereo");
    ASSERT_TRUE(clap.valid());
    ASSERT_TRUE(clap.start(kFixtureRate));
    std::vector<ClapInstanceHandle::TimedValue> pending;
    expectRecordingReproduced(
        fixture, playFixture(
                     fixture, inputsOf(fixture),
                     [&](int32_t index, float value) { pending.push_back({0, ClapId(index), clapValue(index, value)}); },
                     [&](const std::vector<std::vector<float>>& input) {
                       auto out = clap.run(input, kFixtureBlock, pending);
                       pending.clear();
                       return out;
                     }));
  }
}

#ifndef _WIN32
// The LV2 bundle through lilv, loaded from the archive alone: at its
// defaults, each plug-in plays the recorded input as the VST 2 library of
// this build tree does.
TEST_F(ArchiveHosts, TheLv2BundlePlaysAsTheVst2Library) {
  LilvBundle bundle((root_ + "/lv2/gyrelle.lv2/").c_str());
  const struct {
    const char* uri;
    const char* vst2;
    int32_t inputs;
  } builds[] = {{"urn:quillfen:gyrelle:mono", "gyrelle-mono", 1}, {"urn:quillfen:gyrelle:stereo", "gyrelle-stereo", 2}};
  for (const auto& build : builds) {
    SCOPED_TRACE(build.uri);
    std::vector<std::vector<float>> input;
    for (int32_t ch = 0; ch < build.inputs; ++ch) input.push_back(fixtureInput(ch, 3 * 44100));
    LilvEffect lv2(bundle, build.uri, kFixtureRate);
    ASSERT_TRUE(lv2.valid());
    lv2.activate();
    Instance vst(build.vst2);
    vst.start(kFixtureRate, kFixtureBlock);
    EXPECT_EQ(lv2.run(input, kFixtureBlock), vst.run(input, kFixtureBlock));
    lv2.deactivate();
  }
}
#endif

}  // namespace
}  // namespace gyrelle::testing
