// Runs whole signals through a block entry of any format or of the engine.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gyrelle::testing {

// Feeds `input` (one vector per input channel) to `process(ins, outs,
// frames)` in blocks of `block` frames; answers the two outputs.
template <typename Process>
std::vector<std::vector<float>> runInBlocks(const std::vector<std::vector<float>>& input, int32_t block,
                                            Process&& process) {
  const size_t length = input.empty() ? 0 : input[0].size();
  std::vector<std::vector<float>> output(2, std::vector<float>(length, 0.0f));
  for (size_t offset = 0; offset < length; offset += static_cast<size_t>(block)) {
    const int32_t frames = static_cast<int32_t>(std::min(length - offset, static_cast<size_t>(block)));
    std::vector<float*> ins;
    for (const auto& channel : input) ins.push_back(const_cast<float*>(channel.data()) + offset);
    float* outs[2] = {output[0].data() + offset, output[1].data() + offset};
    process(ins.data(), outs, frames);
  }
  return output;
}

}  // namespace gyrelle::testing
