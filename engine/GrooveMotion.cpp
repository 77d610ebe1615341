#include "engine/GrooveMotion.h"

#include <cmath>

#include "engine/ParameterTable.h"
#include "engine/PortableMath.h"

namespace gyrelle {

namespace {
constexpr float kFadeEdge = 0.0001f;
constexpr float kTwelfth = 0.0833333358f;  // 1/12 in single precision

float biasExponent(float bias) { return portablePow(3.0f, -(2.0f * bias - 1.0f)); }

// The gain of a groove at warped position w, with the volume bias already
// turned into its exponent (the motion does that once for all grooves).
float amplitudeWithExponent(float w, float volumeExponent, float loudest) {
  float h = fadePosition(w, loudest);
  float base = 0.5f - 0.5f * portableCos(kTwoPi * h);
  return portablePow(base < 0.0f ? 0.0f : base, volumeExponent);
}
}  // namespace

float warpPosition(float u, float pitchBias) { return portablePow(u, biasExponent(pitchBias)); }

float unwarpPosition(float a, float pitchBias) { return portablePow(a, 1.0f / biasExponent(pitchBias)); }

float fadePosition(float w, float loudest) {
  if (w < loudest) return std::fabs(loudest) >= kFadeEdge ? 0.5f * w / loudest : 0.0f;
  if (w > loudest) return std::fabs(1.0f - loudest) >= kFadeEdge ? 1.0f - 0.5f * (1.0f - w) / (1.0f - loudest) : 1.0f;
  return 0.5f;
}

float grooveAmplitude(float w, float volumeBias, float loudest) {
  return amplitudeWithExponent(w, biasExponent(volumeBias), loudest);
}

float helixAngle(float a, float pitchBias, int32_t grooveCount, float phase) {
  return (unwarpPosition(a, pitchBias) * static_cast<float>(grooveCount) * 0.5f - phase * 0.5f) * kTwoPi;
}

void GrooveMotion::advance(float dt, float speed, int32_t grooveCount, const GrooveShape& shape) {
  const float count = static_cast<float>(grooveCount);
  // fmod rather than repeated subtraction: a huge step (an absurd sample
  // rate) must not loop for ever, and a non-finite one leaves the cycle where it was.
  float next = phase.load(std::memory_order_relaxed) + speed * dt / count;
  if (!std::isfinite(next)) next = phase.load(std::memory_order_relaxed);
  next = std::fmod(next, count);
  if (next < 0.0f) next += count;
  if (next >= count) next = 0.0f;
  phase.store(next, std::memory_order_relaxed);
  shapeGrooves(next, grooveCount, shape);
}

void GrooveMotion::moveTo(float at, int32_t grooveCount, const GrooveShape& shape) {
  phase.store(at, std::memory_order_relaxed);
  shapeGrooves(at, grooveCount, shape);
}

void GrooveMotion::shapeGrooves(float next, int32_t grooveCount, const GrooveShape& shape) {
  const float count = static_cast<float>(grooveCount);
  const float range = kRangeSemitones * shape.range;
  // The same for every groove: worked out once.
  const float pitchExponent = biasExponent(shape.pitchBias);
  const float volumeExponent = biasExponent(shape.volumeBias);
  // Step by step over all grooves rather than groove by groove: the grooves
  // are independent, so each pass's long chains of arithmetic overlap.
  float warped[kMaxGrooves];
  for (int32_t i = 0; i < grooveCount; ++i) {
    float x = static_cast<float>(i) / count + next;
    float u = x - std::trunc(x);
    warped[i] = portablePow(u, pitchExponent);  // warpPosition(u, shape.pitchBias)
  }
  for (int32_t i = 0; i < grooveCount; ++i) {
    grooveRatio[i] = portableExp2((warped[i] * range - range / 2.0f) * kTwelfth);
  }
  for (int32_t i = 0; i < grooveCount; ++i) {
    grooveGain[i] = amplitudeWithExponent(warped[i], volumeExponent, shape.loudest);
  }
}

}  // namespace gyrelle
