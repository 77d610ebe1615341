// What a host's audio thread does to a CLAP instance, for the real-time
// tests of both platforms: blocks of every size (none included), in place
// and not, events of every kind at any time (structural changes, the
// bypass, hostile values, Motion Mode in turn Free, Song and Tempo, and
// transport events), the process's transport playing, stopped, jumped,
// garbage or absent, flush and reset. Everything it uses is made before it
// runs, so the work itself allocates nothing of the host's.
#pragma once

#include <cmath>
#include <vector>

#include "tests/support/ClapTestHost.h"
#include "tests/support/ClapTimeline.h"

namespace gyrelle::testing {

struct ClapAudioWork {
  explicit ClapAudioWork(int32_t inputs) : in(10000), left(10000), right(10000), inputChannels(inputs) {
    for (size_t i = 0; i < in.size(); ++i) in[i] = 0.4f * std::sin(0.05f * float(i));
    in[17] = NAN;
    in[500] = 1e38f;
    constexpr ClapId kBypass = 100, kMotionMode = 9, kCycleLength = 10;
    TransportState playing;
    playing.playing = true;
    playing.samples = 480000;
    playing.seconds = 10.0;
    playing.quarters = 20.0;
    TransportState stopped = playing, jumped = playing, garbage = playing;
    stopped.playing = false;
    jumped.seconds = 0.0001;
    jumped.quarters = 0.01;
    garbage.quarters = garbage.tempo = garbage.seconds = NAN;
    garbage.numerator = garbage.denominator = 0;
    garbage.extraFlags = 0xFFFFFFFFu;
    const TransportState states[4] = {playing, stopped, jumped, garbage};
    const double values[] = {0.0, 1.0, 0.5, double(NAN), INFINITY, -1e300, 0.35, 0.85};
    for (int k = 0; k < 8; ++k) {
      InputEvents& e = events[k];
      for (uint32_t n = 0; n < 24; ++n) e.value(n * 7 + uint32_t(k), ClapId(n % 9), values[(n + uint32_t(k)) % 8]);
      e.value(3, kBypass, k % 2);
      // Each block's mode and transport: the long ones follow a playing song in Song and Tempo.
      constexpr int kModes[8] = {1, 0, 2, 2, 1, 0, 1, 2}, kWithin[8] = {0, 1, 2, 0, 2, 3, 1, 0};
      e.value(0, kMotionMode, kModes[k]);
      e.value(0, kCycleLength, k * 4);
      const ClapEventTransport within = clapTransportOf(states[kWithin[k]], 40);
      e.raw(&within, sizeof within);
      e.value(99999, 1, 0.9);  // past any block
    }
    for (int k = 0; k < 4; ++k) transports[k] = clapTransportOf(states[k]);
    out.events.reserve(100000);
  }

  // Audio thread. The extension is looked up beforehand, on the main
  // thread, as hosts do.
  void run(const ClapInstanceHandle& clap) {
    const uint32_t blocks[] = {512, 1, 64, 10000, 4096, 300, 0, 2};
    const ClapPlugin* p = clap.plugin();
    if (params == nullptr) params = &clap.params();
    for (int round = 0; round < 6; ++round) {
      const bool inPlace = round % 2 == 1 && inputChannels == 2;
      for (int k = 0; k < 8; ++k) {
        float* ins[2] = {in.data(), inPlace ? right.data() : in.data()};
        float* outs[2] = {inPlace ? in.data() : left.data(), right.data()};
        ClapAudioBuffer inBuffer{ins, nullptr, uint32_t(inputChannels), 0, 0};
        ClapAudioBuffer outBuffer{outs, nullptr, 2, 0, 0};
        const ClapEventTransport* transport = (round + k) % 5 < 4 ? &transports[(round + k) % 5] : nullptr;
        ClapProcess data{-1, blocks[k], transport, &inBuffer, &outBuffer, 1, 1, events[k].list(), out.list()};
        p->process(p, &data);
      }
      params->flush(p, events[round].list(), out.list());
      if (round == 3) p->reset(p);
    }
  }

  std::vector<float> in, left, right;
  const int32_t inputChannels;
  InputEvents events[8];
  ClapEventTransport transports[4];  // playing, stopped, jumped, garbage
  OutputEvents out;
  const ClapPluginParams* params = nullptr;
};

}  // namespace gyrelle::testing
