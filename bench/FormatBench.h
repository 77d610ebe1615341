// BM_FormatCost's seam between the measurement and the formats: each
// format's file makes a stereo instance of its built plug-in through the
// tests' host of that format (tests/support) and registers its cases, so
// only the formats this tree builds are compiled in.
#pragma once

#include <cstdint>
#include <memory>

namespace gyrelle::bench {

constexpr double kFormatRate = 48000.0;
constexpr int32_t kFormatBlock = 512;

// Processor values of a case: render level and groove count, 0..1.
using FormatSettings = float[2];

// One stereo instance of a format at kFormatRate, set to a case's values.
class FormatInstance {
 public:
  virtual ~FormatInstance() = default;
  // False when the built file made no instance.
  virtual bool valid() const = 0;
  // One block of kFormatBlock samples, as the format's host runs it.
  virtual void run(float** inputs, float** outputs) = 0;
};

// Throws when the built file does not load.
using FormatMaker = std::unique_ptr<FormatInstance> (*)(const FormatSettings& settings);

template <typename Instance>
std::unique_ptr<FormatInstance> makeFormat(const FormatSettings& settings) {
  return std::make_unique<Instance>(settings);
}

// Registers BM_FormatCost/FORMAT/0 and /1 (the defaults; render level 4
// with 10 grooves) for `name`; answers true, for a static's initialiser.
bool registerFormatCost(int32_t format, const char* name, FormatMaker make);

}  // namespace gyrelle::bench
