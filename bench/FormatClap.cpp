// BM_FormatCost and BM_TimelineCost of Gyrelle.clap: the stereo plug-in,
// through clap_entry.
#include "bench/FormatBench.h"
#include "bench/TimelineBench.h"
#include "engine/EngineConstants.h"
#include "tests/support/ClapTestHost.h"
#include "tests/support/ClapTimeline.h"

namespace gyrelle::bench {
namespace {

using namespace testing;

class ClapFileInstance final : public FormatInstance {
 public:
  // The initialiser reads library and host, so those two members must stay declared above clap,
  // since members are built in declaration order.
  explicit ClapFileInstance(const FormatSettings& settings) : clap(library, host, "com.quillfen.gyrelle.stereo") {
    // On a failed load nothing is set, valid() answers false, and formatCost skips the benchmark
    // with an error.
    if (!clap.valid()) return;
    // The CLAP values of the settings, through the plug-in's own flush.
    InputEvents values;
    // settings[k] indexes FormatSettings by parameter id, so this loop holds only while
    // kRenderLevel and kNumGrooves are 0 and 1.
    for (int32_t k : {kRenderLevel, kNumGrooves}) values.value(0, ClapId(k), clapValue(k, settings[k]));
    OutputEvents ignored;
    // The values go in through the plug-in's flush before start, and its output events are
    // dropped.
    clap.params().flush(clap.plugin(), values.list(), ignored.list());
    clap.start(kFormatRate, 1, kFormatBlock);
  }
  bool valid() const override { return clap.valid(); }
  void run(float** inputs, float** outputs) override { clap.process(inputs, outputs, kFormatBlock); }

 private:
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle clap;
};

// BM_TimelineCost's instance: Speed and Motion Mode through the plug-in's
// flush, the transport as the process's with each block.
class ClapTimelineInstance final : public TimelineInstance {
 public:
  explicit ClapTimelineInstance(TimelineMode mode) : clap(library, host, "com.quillfen.gyrelle.stereo") {
    if (!clap.valid()) return;
    InputEvents values;
    values.value(0, ClapId(kSpeed), clapValue(kSpeed, 0.9f));
    // Motion Mode goes in as the mode's own number, not through clapValue as Speed does.
    values.value(0, ClapId(kMotionMode), double(mode));
    OutputEvents ignored;
    clap.params().flush(clap.plugin(), values.list(), ignored.list());
    clap.start(kFormatRate, 1, kFormatBlock);
  }
  bool valid() const override { return clap.valid(); }
  void run(float** inputs, float** outputs, const TransportState* state) override {
    ClapEventTransport transport{};
    // With no state the transport pointer stays null, which is what the Free baseline without a
    // transport needs.
    if (state != nullptr) transport = clapTransportOf(*state);
    clap.process(inputs, outputs, kFormatBlock, nullptr, nullptr, state != nullptr ? &transport : nullptr);
  }

 private:
  ClapLibrary library;
  ClapTestHost host;
  ClapInstanceHandle clap;
};

// registerFormatCost always answers true, so the && still registers the timeline cases too, both
// at static initialisation.
[[maybe_unused]] const bool registered = registerFormatCost(2, "CLAP", makeFormat<ClapFileInstance>) &&
                                         registerTimelineCost(2, "CLAP", makeTimeline<ClapTimelineInstance>);

}  // namespace
}  // namespace gyrelle::bench
