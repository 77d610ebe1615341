// One instance of the LV2 plug-in: the effect every format wraps and the
// host's port connections. Control ports are read at every run, in the
// panel's units; structural changes they make apply at the start of it.
// The time port's positions apply at their own frames.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>

#include "formats/common/EffectCore.h"
#include "formats/lv2/PortLayout.h"
#include "formats/lv2/TimePort.h"

namespace gyrelle::lv2 {

class Lv2Effect {
 public:
  // Host thread that instantiates: `channels` is 1 or 2; `map`, the host's
  // urid:map, may be null (the time port is then never read).
  Lv2Effect(int32_t channels, double sampleRate, const LV2_URID_Map* map);

  // Any thread the host uses for the instance (the audio thread included):
  // remembers where port `index` lives; unknown ports are ignored.
  void connectPort(uint32_t index, void* location);
  // Host thread (activate, deactivate): the stream resumes, or stops and
  // is cleared.
  void activate() { effect.activate(); }
  void deactivate() { effect.deactivate(); }
  // Audio thread: any number of frames, 0 included, in place or not.
  void run(uint32_t frames);

 private:
  // Audio thread: the control ports that moved, as changes at the run's start.
  void readControls(common::ParameterChangeList& changes);

  const int32_t channels;
  common::EffectCore effect;
  const float* control[kNumEffectParams] = {};  // by parameter index
  float lastControl[kNumEffectParams];  // the port values last written to the effect
  const LV2_Atom_Sequence* timeIn = nullptr;  // the host's; only read
  float* timelineStatus = nullptr;
  TimePort time;
  float* latency = nullptr;
  float* groovePhase = nullptr;
  float* audioIn[2] = {};  // the host's; only read
  float* audioOut[2] = {};
};

}  // namespace gyrelle::lv2
