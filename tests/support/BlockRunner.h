// Runs whole signals through a block entry of any format or of the engine,
// in blocks of one size or of any lengths.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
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

// The blocks of a run of `length` samples: the lengths of `pattern` in turn,
// over and over, the last cut short.
inline std::vector<int32_t> blockLengths(size_t length, const std::vector<int32_t>& pattern) {
  std::vector<int32_t> blocks;
  for (size_t done = 0, k = 0; done < length; ++k) {
    const int32_t block = static_cast<int32_t>(std::min(length - done, static_cast<size_t>(pattern[k % pattern.size()])));
    blocks.push_back(block);
    done += static_cast<size_t>(block);
  }
  return blocks;
}

// Blocks of 1 to `longest` samples, as random as `seed` makes them.
inline std::vector<int32_t> randomBlockLengths(size_t length, uint32_t seed, int32_t longest) {
  std::mt19937 random(seed);
  std::vector<int32_t> pattern;
  for (int k = 0; k < 64; ++k) pattern.push_back(1 + static_cast<int32_t>(random() % static_cast<uint32_t>(longest)));
  return blockLengths(length, pattern);
}

// `blocks` with a cut added at each of `samples` (ascending) that falls inside one.
inline std::vector<int32_t> cutAt(const std::vector<int32_t>& blocks, const std::vector<int64_t>& samples) {
  std::vector<int32_t> cut;
  int64_t start = 0;
  for (int32_t block : blocks) {
    int64_t from = start;
    for (int64_t at : samples) {
      if (at > from && at < start + block) {
        cut.push_back(static_cast<int32_t>(at - from));
        from = at;
      }
    }
    cut.push_back(static_cast<int32_t>(start + block - from));
    start += block;
  }
  return cut;
}

// Feeds `input` (one vector per input channel) to `process(ins, outs, frames,
// start)` in `blocks`, `start` being the block's first sample in the run;
// answers the two outputs.
template <typename Process>
std::vector<std::vector<float>> runBlocks(const std::vector<std::vector<float>>& input,
                                          const std::vector<int32_t>& blocks, Process&& process) {
  const size_t length = input.empty() ? 0 : input[0].size();
  std::vector<std::vector<float>> output(2, std::vector<float>(length, 0.0f));
  size_t offset = 0;
  for (int32_t frames : blocks) {
    if (offset >= length) break;
    frames = static_cast<int32_t>(std::min(length - offset, static_cast<size_t>(frames)));
    std::vector<float*> ins;
    for (const auto& channel : input) ins.push_back(const_cast<float*>(channel.data()) + offset);
    float* outs[2] = {output[0].data() + offset, output[1].data() + offset};
    process(ins.data(), outs, frames, static_cast<int64_t>(offset));
    offset += static_cast<size_t>(frames);
  }
  return output;
}

}  // namespace gyrelle::testing
