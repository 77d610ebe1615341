// The plug-ins' run() allocates nothing, takes no lock and makes no system
// call, loaded from the built bundle as a host loads them. This program
// replaces the allocation and locking functions to count their use on the
// audio thread, and runs that thread under a seccomp filter that traps every
// system call.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/RealtimeGuard.h"

namespace {

using gyrelle::testing::audioThreadFindings;

// The host's URID map; the plug-in maps its URIs when it is made, not in run.
struct UridTable {
  std::vector<std::string> uris;
  LV2_URID_Map map{this, [](LV2_URID_Map_Handle handle, const char* uri) {
                     auto& table = static_cast<UridTable*>(handle)->uris;
                     for (size_t i = 0; i < table.size(); ++i) {
                       if (table[i] == uri) return LV2_URID(i + 1);
                     }
                     table.emplace_back(uri);
                     return LV2_URID(table.size());
                   }};
  LV2_URID operator()(const char* uri) { return map.map(map.handle, uri); }
};

// The transport as a host sends it: positions in 4/4 at 120 BPM, playing or
// stopped, at frames within and beyond a run; with `lie`, the last event
// claims more bytes than the sequence holds.
std::vector<uint64_t> timeSequence(UridTable& u, bool lie) {
  std::vector<uint64_t> words(512, 0);
  LV2_Atom_Forge forge;
  lv2_atom_forge_init(&forge, &u.map);
  lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(words.data()), words.size() * 8);
  LV2_Atom_Forge_Frame sequence;
  lv2_atom_forge_sequence_head(&forge, &sequence, u(LV2_ATOM__frameTime));
  LV2_Atom* last = nullptr;
  for (int64_t frame : {0, 40, 3000, -7}) {
    lv2_atom_forge_frame_time(&forge, frame);
    LV2_Atom_Forge_Frame object;
    last = reinterpret_cast<LV2_Atom*>(lv2_atom_forge_object(&forge, &object, 0, u(LV2_TIME__Position)));
    lv2_atom_forge_key(&forge, u(LV2_TIME__frame));
    lv2_atom_forge_long(&forge, 48000 * frame);
    lv2_atom_forge_key(&forge, u(LV2_TIME__speed));
    lv2_atom_forge_float(&forge, frame == 3000 ? 0.0f : 1.0f);
    lv2_atom_forge_key(&forge, u(LV2_TIME__bar));
    lv2_atom_forge_long(&forge, frame);
    lv2_atom_forge_key(&forge, u(LV2_TIME__barBeat));
    lv2_atom_forge_float(&forge, 1.5f);
    lv2_atom_forge_key(&forge, u(LV2_TIME__beatsPerBar));
    lv2_atom_forge_float(&forge, 4.0f);
    lv2_atom_forge_key(&forge, u(LV2_TIME__beatUnit));
    lv2_atom_forge_int(&forge, 4);
    lv2_atom_forge_key(&forge, u(LV2_TIME__beatsPerMinute));
    lv2_atom_forge_float(&forge, 120.0f);
    lv2_atom_forge_pop(&forge, &object);
  }
  lv2_atom_forge_pop(&forge, &sequence);
  if (lie) last->size = 1u << 30;
  return words;
}

// The LV2 plug-ins through their descriptor, as a host's run() calls them:
// blocks of every size, in place and not, control changes (structural ones
// and hostile values included) read at each run, a deactivate and activate,
// every motion mode with the host's transport on the time port.
struct Lv2Ports {
  Lv2Ports() : in(10000), left(10000), right(10000) {
    for (size_t i = 0; i < in.size(); ++i) in[i] = 0.4f * std::sin(0.05f * static_cast<float>(i));
    in[17] = NAN;
    in[500] = 1e38f;
  }
  float controls[11] = {2, 4, 24, 0.3f, 0, 0, 50, -90, 0, 0, 0};
  float later[2] = {1, 21};  // Song mode, one bar
  float status = -1;         // the timeline status output
  std::vector<float> in, left, right;
  std::vector<uint64_t> time[2];  // a sound transport, and one with a lying event
};

void lv2AudioWork(const LV2_Descriptor* descriptor, LV2_Handle handle, Lv2Ports& ports, uint32_t inputs) {
  const uint32_t blocks[] = {512, 0, 1, 64, 10000, 4096, 300};
  const float hostile[] = {NAN, INFINITY, -INFINITY, 1e30f, -3.0f};
  const uint32_t timePort = 13 + inputs + 2;
  for (int round = 0; round < 6; ++round) {
    const bool inPlace = round % 2 == 1;
    ports.later[0] = float(round % 3);  // Free, Song, Tempo
    // The transport, sound or lying, or no connection at all.
    descriptor->connect_port(handle, timePort, round == 5 ? nullptr : ports.time[round % 2].data());
    for (uint32_t ch = 0; ch < inputs; ++ch) descriptor->connect_port(handle, 11 + ch, ports.in.data());
    descriptor->connect_port(handle, 11 + inputs, inPlace ? ports.in.data() : ports.left.data());
    descriptor->connect_port(handle, 12 + inputs, ports.right.data());
    for (uint32_t frames : blocks) {
      descriptor->run(handle, frames);
      ports.controls[frames % 9] = hostile[frames % 5];
      descriptor->run(handle, frames);
      ports.controls[frames % 9] = 0.5f;
    }
    ports.controls[0] = static_cast<float>(1 + round % 4);
    ports.controls[1] = static_cast<float>(2 + round);
    if (round == 3) {
      descriptor->deactivate(handle);
      descriptor->activate(handle);
    }
  }
}

class Lv2RealtimeSafety : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Lv2RealtimeSafety, RunAllocatesLocksAndCallsTheKernelNever) {
  void* library = dlopen(GYRELLE_LV2_BUNDLE "/gyrelle-dsp.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
  ASSERT_NE(entry, nullptr);
  const LV2_Descriptor* descriptor = entry(GetParam());
  ASSERT_NE(descriptor, nullptr);
  UridTable urids;
  const LV2_Feature mapFeature = {LV2_URID__map, &urids.map};
  const LV2_Feature* features[] = {&mapFeature, nullptr};
  LV2_Handle handle = descriptor->instantiate(descriptor, 48000.0, GYRELLE_LV2_BUNDLE, features);
  ASSERT_NE(handle, nullptr);
  Lv2Ports ports;
  ports.time[0] = timeSequence(urids, false);
  ports.time[1] = timeSequence(urids, true);
  for (uint32_t k = 0; k < 11; ++k) descriptor->connect_port(handle, k, &ports.controls[k]);
  const uint32_t inputs = GetParam() + 1;
  for (uint32_t k = 0; k < 2; ++k) descriptor->connect_port(handle, 13 + inputs + k, &ports.later[k]);
  descriptor->connect_port(handle, 13 + inputs + 3, &ports.status);
  descriptor->activate(handle);
  EXPECT_EQ(audioThreadFindings([&] { lv2AudioWork(descriptor, handle, ports, inputs); }), "");
  EXPECT_TRUE(ports.status >= 0.0f && ports.status <= 3.0f) << ports.status;
  descriptor->deactivate(handle);
  descriptor->cleanup(handle);
  dlclose(library);
}

INSTANTIATE_TEST_SUITE_P(Builds, Lv2RealtimeSafety, ::testing::Values(0u, 1u),
                         [](const auto& info) { return std::string(info.index == 0 ? "Mono" : "Stereo"); });

}  // namespace
