// BM_FormatCost and BM_TimelineCost of the VST 3 module: instances through
// its factory, the settings in the first block's parameter changes.
#include "bench/FormatBench.h"
#include "bench/TimelineBench.h"
#include "engine/EngineConstants.h"
#include "tests/support/Vst3TestHost.h"
#include "tests/support/Vst3Timeline.h"

namespace gyrelle::bench {
namespace {

using namespace testing;

class Vst3Instance final : public FormatInstance {
 public:
  explicit Vst3Instance(const FormatSettings& settings) : effect(module, 2, kFormatRate, kFormatBlock) {
    settingsBlock.add(kRenderLevel, 0, settings[0]);
    settingsBlock.add(kNumGrooves, 0, settings[1]);
  }
  bool valid() const override { return effect.valid(); }
  void run(float** inputs, float** outputs) override {
    effect.processBlock(inputs, outputs, kFormatBlock, first ? &settingsBlock : nullptr);
    first = false;
  }

 private:
  Vst3Module module;
  Vst3Effect effect;
  ParameterChanges settingsBlock;
  bool first = true;
};

// BM_TimelineCost's instance: Speed and Motion Mode in the first block's
// changes, the transport as a ProcessContext with each block.
class Vst3TimelineInstance final : public TimelineInstance {
 public:
  explicit Vst3TimelineInstance(TimelineMode mode) : effect(module, 2, kFormatRate, kFormatBlock) {
    settingsBlock.add(kSpeed, 0, 0.9);
    settingsBlock.add(11, 0, 0.5 * double(mode));  // Motion Mode's id
  }
  bool valid() const override { return effect.valid(); }
  void run(float** inputs, float** outputs, const TransportState* state) override {
    ProcessContext context{};
    if (state != nullptr) context = processContextOf(*state, kFormatRate);
    effect.processBlock(inputs, outputs, kFormatBlock, first ? &settingsBlock : nullptr,
                        state != nullptr ? &context : nullptr);
    first = false;
  }

 private:
  Vst3Module module;
  Vst3Effect effect;
  ParameterChanges settingsBlock;
  bool first = true;
};

[[maybe_unused]] const bool registered = registerFormatCost(3, "VST 3", makeFormat<Vst3Instance>) &&
                                         registerTimelineCost(3, "VST 3", makeTimeline<Vst3TimelineInstance>);

}  // namespace
}  // namespace gyrelle::bench
