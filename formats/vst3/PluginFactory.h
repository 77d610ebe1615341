// The module's factory: one class, the effect, which works on mono and
// stereo tracks (its bus arrangement picks the layout). One factory object
// for the life of the module; the host's references only count.
#pragma once

#include "formats/vst3/ClassFacts.h"
#include "formats/vst3/abi/Vst3Base.h"

namespace gyrelle::vst3 {

constexpr Uid kEffectUid = makeUid(kEffectClassId[0], kEffectClassId[1], kEffectClassId[2], kEffectClassId[3]);

class PluginFactory : public IPluginFactory3 {
 public:
  // Any thread: the module's factory, with one more reference.
  static PluginFactory* acquire();

  // Any thread.
  tresult GYRELLE_VST3_CALL queryInterface(const char8* iid, void** obj) override;
  uint32_t GYRELLE_VST3_CALL addRef() override;
  uint32_t GYRELLE_VST3_CALL release() override;
  // The host's scanning or UI thread: quick answers, no allocation but the instance's.
  tresult GYRELLE_VST3_CALL getFactoryInfo(PFactoryInfo* info) override;
  int32_t GYRELLE_VST3_CALL countClasses() override;
  tresult GYRELLE_VST3_CALL getClassInfo(int32_t index, PClassInfo* info) override;
  tresult GYRELLE_VST3_CALL createInstance(FIDString cid, FIDString iid, void** obj) override;
  tresult GYRELLE_VST3_CALL getClassInfo2(int32_t index, PClassInfo2* info) override;
  tresult GYRELLE_VST3_CALL getClassInfoUnicode(int32_t index, PClassInfoW* info) override;
  tresult GYRELLE_VST3_CALL setHostContext(FUnknown* context) override;

 private:
  PluginFactory() = default;
};

}  // namespace gyrelle::vst3
