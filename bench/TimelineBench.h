// BM_TimelineCost's seam between the measurement and the formats that hear
// the host's transport: each format's file makes a stereo instance of its
// built plug-in in a given Motion Mode through the tests' host of that
// format (tests/support) and registers its cases, so only the formats this
// tree builds are compiled in.
#pragma once

#include <cstdint>
#include <memory>

#include "tests/support/ScriptedTimeline.h"

namespace gyrelle::bench {

// Motion Mode's entries: Free, Song, Tempo.
enum class TimelineMode : int32_t { Free = 0, Song = 1, Tempo = 2 };

// One stereo instance at kFormatRate with grooves that move (Speed about
// 5 Hz, the defaults otherwise) in one Motion Mode.
class TimelineInstance {
 public:
  virtual ~TimelineInstance() = default;
  virtual bool valid() const = 0;
  // One block of kFormatBlock samples with the host's transport in `state`
  // at its first sample (no transport when null), as the format hands it.
  virtual void run(float** inputs, float** outputs, const testing::TransportState* state) = 0;
};

// Throws when the built file does not load.
using TimelineMaker = std::unique_ptr<TimelineInstance> (*)(TimelineMode mode);

template <typename Instance>
std::unique_ptr<TimelineInstance> makeTimeline(TimelineMode mode) {
  return std::make_unique<Instance>(mode);
}

// Registers BM_TimelineCost/FORMAT for `name`; answers true, for a static's initialiser.
bool registerTimelineCost(int32_t format, const char* name, TimelineMaker make);

}  // namespace gyrelle::bench
