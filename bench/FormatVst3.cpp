// BM_FormatCost of the VST 3 module: one instance through its factory, the
// settings in the first block's parameter changes.
#include "bench/FormatBench.h"
#include "engine/EngineConstants.h"
#include "tests/support/Vst3TestHost.h"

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

[[maybe_unused]] const bool registered = registerFormatCost(3, "VST 3", makeFormat<Vst3Instance>);

}  // namespace
}  // namespace gyrelle::bench
