// One stereo block of a quiet two-tone input and its output, as the benches
// feed an effect: two input and two output channels of `frames` samples.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gyrelle {

struct StereoBlock {
  explicit StereoBlock(int32_t frames) {
    for (auto& b : buffers) b.assign(size_t(frames), 0.0f);
    for (int32_t i = 0; i < frames; ++i) {
      buffers[0][size_t(i)] = 0.3f * std::sin(0.031f * float(i));
      buffers[1][size_t(i)] = 0.3f * std::sin(0.047f * float(i));
    }
  }
  StereoBlock(const StereoBlock&) = delete;
  StereoBlock& operator=(const StereoBlock&) = delete;

  std::vector<float> buffers[4];  // left and right in, left and right out
  float* ins[2] = {buffers[0].data(), buffers[1].data()};
  float* outs[2] = {buffers[2].data(), buffers[3].data()};
};

}  // namespace gyrelle
