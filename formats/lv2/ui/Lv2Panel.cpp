#include "formats/lv2/ui/Lv2Panel.h"

#include <cmath>
#include <cstring>

#include "engine/EngineConstants.h"
#include "engine/GrooveMotion.h"
#include "engine/ParameterTable.h"
#include "formats/lv2/PortLayout.h"

namespace gyrelle::lv2 {

namespace {

static_assert(kControlPorts <= uint32_t(kNumEffectParams), "a control port for each parameter, in table order");

bool isParameter(int32_t index) { return index >= 0 && uint32_t(index) < kControlPorts; }

}  // namespace

float scaleFactorOption(const LV2_Options_Option* options, LV2_URID key, LV2_URID floatType) {
  if (options == nullptr || key == 0 || floatType == 0) return 0.0f;
  for (const LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o) {
    if (o->key != key || o->type != floatType || o->size != sizeof(float) || o->value == nullptr) continue;
    float scale;
    std::memcpy(&scale, o->value, sizeof scale);
    return std::isfinite(scale) && scale > 0.0f ? scale : 0.0f;
  }
  return 0.0f;
}

// The host learns every size the panel takes from ui:resize alone.
Lv2Panel::Lv2Panel(const Lv2UiHost& host)
    : host_(host), phase_(GrooveMotion::kResetPhase), panel_(this),
      scalePolicy_(HostSizing::kHostIsTold, [this](PanelPixelSize size) { tellSize(size); }) {
  // Until the host's first port events, the ports hold their defaults.
  for (int32_t k = 0; k < kNumEffectParams; ++k) values_[k] = kParameterTable[k].defaultValue;
  if (host_.scale > 0.0f) scalePolicy_.setHostScale(host_.scale);
}

// The panel goes first: its widgets may still call back into this object.
Lv2Panel::~Lv2Panel() { panel_.closeEditor(); }

// The window takes any size from 1x to 3x: a host that resizes it gets the
// largest scale that fits (the policy's userResized).
bool Lv2Panel::open(uintptr_t parent) {
  scalePolicy_.open(panel_, reinterpret_cast<void*>(parent));
  if (panel_.panelWindow() == 0) return false;
  panel_.letHostResize();
  return true;
}

void Lv2Panel::tellSize(PanelPixelSize size) {
  if (host_.resize != nullptr && host_.resize->ui_resize != nullptr) {
    host_.resize->ui_resize(host_.resize->handle, size.width, size.height);
  }
}

uint32_t Lv2Panel::setOptions(const LV2_Options_Option* options) {
  const float scale = scaleFactorOption(options, host_.scaleFactorKey, host_.floatType);
  if (scale <= 0.0f) return LV2_OPTIONS_ERR_BAD_KEY;
  scalePolicy_.setHostScale(scale);
  return LV2_OPTIONS_SUCCESS;
}

void Lv2Panel::portEvent(uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer) {
  if (format != 0 || bufferSize != sizeof(float) || buffer == nullptr) return;
  float portValue;
  std::memcpy(&portValue, buffer, sizeof portValue);
  if (!std::isfinite(portValue)) return;
  if (port == kGroovePhasePort) {
    phase_ = portValue;
    return;
  }
  if (port >= kControlPorts) return;
  const float value = valueFromPlain(int32_t(port), portValue);
  if (std::isnan(value)) return;
  const int32_t index = int32_t(port);
  values_[index] = value;
  panel_.parameterChanged(index, value);
}

int Lv2Panel::idle() {
  panel_.editorIdle();
  return panel_.windowAlive() ? 0 : 1;
}

float Lv2Panel::parameterValue(int32_t index) const { return isParameter(index) ? values_[index] : 0.0f; }

void Lv2Panel::beginEdit(int32_t index) {
  if (!isParameter(index) || host_.touch == nullptr || host_.touch->touch == nullptr) return;
  host_.touch->touch(host_.touch->handle, uint32_t(index), true);
}

void Lv2Panel::performEdit(int32_t index, float value) {
  if (!isParameter(index) || std::isnan(value)) return;
  const float portValue = plainFromValue(index, value);
  // The panel shows what the port now holds, as the DSP will read it.
  values_[index] = valueFromPlain(index, portValue);
  if (host_.write != nullptr) host_.write(host_.controller, uint32_t(index), sizeof portValue, 0, &portValue);
  panel_.parameterChanged(index, values_[index]);
}

void Lv2Panel::endEdit(int32_t index) {
  if (!isParameter(index) || host_.touch == nullptr || host_.touch->touch == nullptr) return;
  host_.touch->touch(host_.touch->handle, uint32_t(index), false);
}

GrooveDisplayState Lv2Panel::grooveDisplayState() const {
  const int32_t count = grooveCountFor(values_[kNumGrooves]);
  // The phase lies in [0, count); a count lowered since the last run may leave it beyond.
  float phase = phase_;
  if (!(phase >= 0.0f) || phase >= float(count)) phase = std::fmod(std::fabs(phase), float(count));
  return GrooveDisplayState{count, phase};
}

}  // namespace gyrelle::lv2
