// BM_FormatCost of the LV2 bundle: the stereo plug-in, through lilv.
#include "bench/FormatBench.h"
#include "tests/support/LilvHost.h"

namespace gyrelle::bench {
namespace {

class Lv2Instance final : public FormatInstance {
 public:
  explicit Lv2Instance(const FormatSettings& settings) : effect(bundle, "urn:quillfen:gyrelle:stereo", kFormatRate) {
    if (!effect.valid()) return;
    // The ports in the panel's units: render level 2 or 4, 4 or 10 grooves.
    effect.setControl("render_level", settings[0] < 0.5f ? 2.0f : 4.0f);
    effect.setControl("grooves", settings[1] < 0.5f ? 4.0f : 10.0f);
    effect.activate();
  }
  ~Lv2Instance() override {
    if (effect.valid()) effect.deactivate();
  }
  bool valid() const override { return effect.valid(); }
  void run(float** inputs, float** outputs) override { effect.runBlock(inputs, outputs, kFormatBlock); }

 private:
  testing::LilvBundle bundle;
  testing::LilvEffect effect;
};

[[maybe_unused]] const bool registered = registerFormatCost(1, "LV2", makeFormat<Lv2Instance>);

}  // namespace
}  // namespace gyrelle::bench
