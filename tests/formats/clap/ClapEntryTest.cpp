// The library as a host first meets it: clap_entry, the factory, the two
// plug-ins' descriptors, instances made and refused, and the answers of the
// extensions that describe an instance (ports, latency, tail, render).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/ProductName.h"
#include "tests/support/ClapTestHost.h"

namespace gyrelle::testing {
namespace {

// The ids are indexed in the order the factory lists its descriptors: 0 is the mono build and 1
// the stereo one. The parameterized tests use GetParam() as this index.
constexpr const char* kIds[2] = {"com.quillfen.gyrelle.mono", "com.quillfen.gyrelle.stereo"};

// Walks the descriptor's null-terminated array of feature strings. A null array yields an empty
// vector rather than a crash.
std::vector<std::string> features(const ClapPluginDescriptor& d) {
  std::vector<std::string> out;
  for (const char* const* f = d.features; f != nullptr && *f != nullptr; ++f) out.emplace_back(*f);
  return out;
}

// An unknown factory id and a null id both give null. The plug-in factory id must return the very
// factory object the library holds, not a copy.
TEST(ClapEntry, TheEntryAndTheFactoryDescribeBothPlugins) {
  ClapLibrary library;
  const ClapPluginEntry& entry = library.entry();
  EXPECT_EQ(entry.clapVersion.major, 1u);
  EXPECT_EQ(entry.getFactory("clap.preset-discovery-factory/2"), nullptr);
  EXPECT_EQ(entry.getFactory(nullptr), nullptr);
  EXPECT_EQ(entry.getFactory(kPluginFactoryId), &library.factory());

  const ClapPluginFactory& factory = library.factory();
  ASSERT_EQ(factory.getPluginCount(&factory), 2u);
  // Indices past the count give null, including the largest uint32_t, so no index wraps around to
  // a valid descriptor.
  EXPECT_EQ(factory.getPluginDescriptor(&factory, 2), nullptr);
  EXPECT_EQ(factory.getPluginDescriptor(&factory, 0xFFFFFFFFu), nullptr);
  const char* names[2] = {"Gyrelle v1.4 MONO", "Gyrelle v1.4"};
  const char* layouts[2] = {"mono", "stereo"};
  for (uint32_t k = 0; k < 2; ++k) {
    const ClapPluginDescriptor* d = factory.getPluginDescriptor(&factory, k);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->clapVersion.major, 1u);
    EXPECT_STREQ(d->id, kIds[k]);
    EXPECT_STREQ(d->name, names[k]);
    EXPECT_STREQ(d->vendor, "QuillfenSoundSoftware");
    EXPECT_STREQ(d->version, "1.4");
    EXPECT_STREQ(d->url, GYRELLE_HOMEPAGE);
    EXPECT_STREQ(d->manualUrl, "");
    EXPECT_STREQ(d->supportUrl, "mailto:" GYRELLE_CONTACT_EMAIL);
    const std::vector<std::string> f = features(*d);
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f[0], "audio-effect");
    // "audio-effect" must come first, and the build's channel layout must appear somewhere among
    // the features.
    EXPECT_NE(std::find(f.begin(), f.end(), layouts[k]), f.end());
  }
}

// Three inits followed by three deinits must all succeed. An unmatched fourth deinit is ignored
// and must not stop a later init, after which an instance can still be made.
TEST(ClapEntry, InitAndDeinitMayComeInPairsAgainAndAgain) {
  ClapLibrary library;
  const ClapPluginEntry& entry = library.entry();
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(entry.init(nullptr));
  for (int k = 0; k < 3; ++k) entry.deinit();
  entry.deinit();  // one more than asked: ignored
  EXPECT_TRUE(entry.init("/nowhere"));
  ClapTestHost host;
  ClapInstanceHandle instance(library, host, kIds[1]);
  EXPECT_TRUE(instance.valid());
}

// Creation fails for an id that is only a prefix, an empty or null id, a null host, and a host
// below CLAP 1.0.
TEST(ClapEntry, TheFactoryRefusesWhatItCannotMake) {
  ClapLibrary library;
  const ClapPluginFactory& factory = library.factory();
  ClapTestHost host;
  EXPECT_EQ(factory.createPlugin(&factory, host.host(), "com.quillfen.gyrelle"), nullptr);
  EXPECT_EQ(factory.createPlugin(&factory, host.host(), ""), nullptr);
  EXPECT_EQ(factory.createPlugin(&factory, host.host(), nullptr), nullptr);
  EXPECT_EQ(factory.createPlugin(&factory, nullptr, kIds[0]), nullptr);
  // The host struct is copied so that only its version differs from a host the factory accepts.
  ClapHost old = *host.host();
  old.clapVersion = ClapVersion{0, 9, 0};
  EXPECT_EQ(factory.createPlugin(&factory, &old, kIds[0]), nullptr);
  // A host of any 1.x is welcome: the scanners of older hosts say 1.1.
  old.clapVersion = ClapVersion{1, 1, 6};
  const ClapPlugin* plugin = factory.createPlugin(&factory, &old, kIds[0]);
  ASSERT_NE(plugin, nullptr);
  plugin->destroy(plugin);
  // Creating calls nothing of the host's.
  EXPECT_TRUE(host.calls().empty());
}

class ClapDescription : public ::testing::TestWithParam<int> {};

TEST_P(ClapDescription, PortsLatencyTailAndRenderAreAnsweredWithoutAnyHostExtension) {
  ClapLibrary library;
  // With HostOffer::none, the host offers no extensions, so every answer below must come from the
  // plug-in alone.
  ClapTestHost host(HostOffer::none());
  ClapInstanceHandle instance(library, host, kIds[GetParam()]);
  ASSERT_TRUE(instance.valid());
  const ClapPlugin* p = instance.plugin();
  EXPECT_EQ(p->desc->id, std::string(kIds[GetParam()]));

  const auto* ports = instance.extension<ClapPluginAudioPorts>(kExtAudioPorts);
  ASSERT_NE(ports, nullptr);
  const uint32_t channels = GetParam() == 0 ? 1 : 2;
  for (bool input : {true, false}) {
    SCOPED_TRACE(input ? "input" : "output");
    ASSERT_EQ(ports->count(p, input), 1u);
    ClapAudioPortInfo info;
    // Filling the struct with 0x55 keeps a field that get leaves unwritten from passing by chance
    // as zero.
    std::memset(&info, 0x55, sizeof info);
    ASSERT_TRUE(ports->get(p, 0, input, &info));
    EXPECT_EQ(info.id, 0u);
    EXPECT_EQ(info.flags, kAudioPortIsMain);
    // The output port is stereo in both builds, and the input port follows the build. Only the
    // stereo build pairs its input with output 0 for in-place processing, because a mono input
    // cannot share a buffer with a stereo output.
    EXPECT_EQ(info.channelCount, input ? channels : 2u);
    EXPECT_STREQ(info.portType, info.channelCount == 1 ? "mono" : "stereo");
    EXPECT_LT(std::strlen(info.name), sizeof info.name);
    EXPECT_EQ(info.inPlacePair, channels == 2 ? 0u : kInvalidId);
    EXPECT_FALSE(ports->get(p, 1, input, &info));
    EXPECT_FALSE(ports->get(p, 0, input, nullptr));
  }

  const auto* latency = instance.extension<ClapPluginLatency>(kExtLatency);
  ASSERT_NE(latency, nullptr);
  EXPECT_EQ(latency->get(p), 1024u);  // asked before activation too, as older hosts do
  const auto* tail = instance.extension<ClapPluginTail>(kExtTail);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail->get(p), 2048u);  // the latency and the last frame's overlap-add, as VST 3 reports
  const auto* render = instance.extension<ClapPluginRender>(kExtRender);
  ASSERT_NE(render, nullptr);
  EXPECT_FALSE(render->hasHardRealtimeRequirement(p));
  EXPECT_TRUE(render->set(p, kRenderOffline));
  EXPECT_TRUE(render->set(p, kRenderRealtime));
  // 7 is neither the offline nor the realtime render mode, so it is refused.
  EXPECT_FALSE(render->set(p, 7));

  for (const char* id : {kExtAudioPorts, kExtParams, kExtState, kExtLatency, kExtTail, kExtRender, kExtGui,
                         kExtTimerSupport}) {
    EXPECT_NE(p->getExtension(p, id), nullptr) << id;
  }
  // Extension ids match exactly: a variant, a suffixed name or an empty string gets null.
  for (const char* id : {"clap.note-ports", "clap.preset-load/2", "clap.audio-ports-config", "", "clap.params.x"}) {
    EXPECT_EQ(p->getExtension(p, id), nullptr) << id;
  }
  EXPECT_EQ(p->getExtension(p, nullptr), nullptr);
  EXPECT_TRUE(host.violations().empty());
  // Latency stays at 1024 before and after activation at 48 kHz with up to 4096 frames.
  EXPECT_EQ(latency->get(p), 1024u);
  EXPECT_TRUE(instance.start(48000.0, 1, 4096));
  EXPECT_EQ(latency->get(p), 1024u);
}

TEST_P(ClapDescription, AForeignOrNullPluginObjectIsRefusedEverywhere) {
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle instance(library, host, kIds[GetParam()]);
  ASSERT_TRUE(instance.valid());
  ClapPlugin copy = *instance.plugin();  // plugin_data leads to an object that is not this one
  // Each entry point is called through the real instance's function table, but is given either
  // null or a copy whose plugin_data belongs to another object. Bool calls must say false, process
  // must report an error, and lookups must find nothing. Because the second pointer is tried after
  // the first round's destroy, that destroy must not have torn down the real instance.
  for (const ClapPlugin* p : {static_cast<const ClapPlugin*>(nullptr), static_cast<const ClapPlugin*>(&copy)}) {
    const ClapPlugin& calls = *instance.plugin();
    EXPECT_FALSE(calls.init(p));
    EXPECT_FALSE(calls.activate(p, 44100.0, 1, 512));
    EXPECT_FALSE(calls.startProcessing(p));
    EXPECT_EQ(calls.process(p, nullptr), kProcessError);
    EXPECT_EQ(calls.getExtension(p, kExtParams), nullptr);
    calls.stopProcessing(p);
    calls.reset(p);
    calls.deactivate(p);
    calls.onMainThread(p);
    calls.destroy(p);
    EXPECT_EQ(instance.params().count(p), 0u);
  }
}

// Both tests run once per build, named Mono and Stereo from the parameter.
INSTANTIATE_TEST_SUITE_P(Builds, ClapDescription, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(info.param == 0 ? "Mono" : "Stereo"); });

}  // namespace
}  // namespace gyrelle::testing
