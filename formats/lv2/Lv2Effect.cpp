#include "formats/lv2/Lv2Effect.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/ParameterTable.h"

namespace gyrelle::lv2 {

namespace {
// The effect takes blocks of a signed length: a longer run is cut.
constexpr uint32_t kLongestPiece = uint32_t(std::numeric_limits<int32_t>::max());
float* from(float* buffer, uint32_t offset) { return buffer != nullptr ? buffer + offset : nullptr; }
}  // namespace

// LV2 shows its host no bypass of its own: hosts bypass the plug-in themselves.
Lv2Effect::Lv2Effect(int32_t channelCount, double sampleRate, const LV2_URID_Map* map)
    : channels(channelCount == 1 ? 1 : 2), effect(channels, common::EffectCore::Bypass::None), time(map) {
  effect.setSampleRate(sampleRate);
  for (float& value : lastControl) value = NAN;
}

void Lv2Effect::connectPort(uint32_t index, void* location) {
  const uint32_t outputs = kFirstAudioPort + static_cast<uint32_t>(channels);
  if (const int32_t parameter = portParameter(index, channels); parameter >= 0) {
    control[parameter] = static_cast<const float*>(location);
  } else if (index == timePort(channels)) {
    timeIn = static_cast<const LV2_Atom_Sequence*>(location);
  } else if (index == timelineStatusPort(channels)) {
    timelineStatus = static_cast<float*>(location);
  } else if (index == kLatencyPort) {
    latency = static_cast<float*>(location);
  } else if (index == kGroovePhasePort) {
    groovePhase = static_cast<float*>(location);
  } else if (index >= kFirstAudioPort && index < outputs) {
    audioIn[index - kFirstAudioPort] = static_cast<float*>(location);
  } else if (index >= outputs && index < outputs + 2) {
    audioOut[index - outputs] = static_cast<float*>(location);
  }
}

// A port whose value is unchanged is not written again; NaN keeps the value
// the effect has, as a NaN parameter write does in the VST 2 build.
void Lv2Effect::readControls(common::ParameterChangeList& changes) {
  for (int32_t k = 0; k < kNumEffectParams; ++k) {
    if (control[k] == nullptr) continue;
    const float value = *control[k];
    if (std::isnan(value) || std::memcmp(&value, &lastControl[k], sizeof value) == 0) continue;
    lastControl[k] = value;
    changes.add(0, k, valueFromPlain(k, value));
  }
}

void Lv2Effect::run(uint32_t frames) {
  uint32_t done = 0;
  do {
    const uint32_t piece = frames - done < kLongestPiece ? frames - done : kLongestPiece;
    float* inputs[2] = {from(audioIn[0], done), from(audioIn[1], done)};
    float* outputs[2] = {from(audioOut[0], done), from(audioOut[1], done)};
    // The controls and positions belong to the run's first piece (a run
    // longer than a piece is beyond any host's buffer).
    effect.process(inputs, outputs, int32_t(piece), [&, first = done == 0](common::ParameterChangeList& changes) {
      if (!first) return;
      readControls(changes);
      time.read(timeIn, piece, double(effect.processor().sampleRate()), effect);
    });
    done += piece;
  } while (done < frames);
  time.passed(frames);
  if (latency != nullptr) *latency = static_cast<float>(kLatencyFrames);
  if (groovePhase != nullptr) *groovePhase = effect.processor().currentGroovePhase();
  if (timelineStatus != nullptr) *timelineStatus = static_cast<float>(effect.processor().timelineStatus());
}

}  // namespace gyrelle::lv2
