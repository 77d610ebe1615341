// The host-facing value texts of every effect, made by the shared formatters.
#include "formats/vst2/HostedEffect.h"

#include "engine/ValueText.h"

namespace gyrelle {

// Forwards unchanged to the shared valuetext formatters, so every host-facing number is written
// the same way.
void HostedEffect::formatFloat(float value, char* text) { valuetext::formatFloat(value, text); }

void HostedEffect::formatDecibels(float level, char* text) { valuetext::formatDecibels(level, text); }

void HostedEffect::formatInteger(int32_t value, char* text) { valuetext::formatInteger(value, text); }

// The argument is a period in samples, shown as its frequency: at 48000 Hz a period of 480 samples
// reads as 100. A period of 0 shows as 0 rather than dividing by zero.
void HostedEffect::formatHertz(float samples, char* text) {
  float rate = currentSampleRate();
  valuetext::formatFloat(samples == 0.0f ? 0.0f : rate / samples, text);
}

void HostedEffect::formatMilliseconds(float samples, char* text) {
  // A length in samples, shown in milliseconds: 480 samples at 48000 Hz gives 480 * 1000 / 48000 =
  // 10.
  valuetext::formatFloat(samples * 1000.0f / currentSampleRate(), text);
}

}  // namespace gyrelle
