// BM_FormatCost of the VST 2 library: gyrelle-stereo, through its entry point.
#include "bench/FormatBench.h"
#include "engine/EngineConstants.h"
#include "tests/support/LoadedPlugin.h"

namespace gyrelle::bench {
namespace {

class Vst2Instance final : public FormatInstance {
 public:
  // On a failed load nothing is started or set, and valid() answers false.
  explicit Vst2Instance(const FormatSettings& settings) : instance("gyrelle-stereo") {
    if (!instance.valid()) return;
    // The effect is started at kFormatRate and kFormatBlock before both settings go in through
    // setParameter.
    instance.start(float(kFormatRate), kFormatBlock);
    instance.setParameter(kRenderLevel, settings[0]);
    instance.setParameter(kNumGrooves, settings[1]);
  }
  bool valid() const override { return instance.valid(); }
  void run(float** inputs, float** outputs) override {
    // The VST 2 record is passed to its own processReplacing as the first argument.
    instance.effect()->processReplacing(instance.effect(), inputs, outputs, kFormatBlock);
  }

 private:
  testing::Instance instance;
};

// Registered as format 0 of BM_FormatCost's arguments.
[[maybe_unused]] const bool registered = registerFormatCost(0, "VST 2", makeFormat<Vst2Instance>);

}  // namespace
}  // namespace gyrelle::bench
