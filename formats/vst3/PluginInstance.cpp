/*
 * Joins the audio component and the edit controller under one reference count. queryInterface
 * hands out a pointer into one member or the other, always adding a reference on the whole
 * instance, and the last release deletes both sides together.
 */
#include "formats/vst3/PluginInstance.h"

namespace gyrelle::vst3 {

PluginInstance* PluginInstance::create() { return new PluginInstance(); }

// audio_ is declared before controller_, so it is built first and the controller receives a
// component that is fully constructed.
PluginInstance::PluginInstance() : audio_(*this), controller_(*this, audio_) {}

tresult PluginInstance::queryInterface(const char8* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (iid == nullptr) return kInvalidArgument;
  void* face = nullptr;
  // The base interfaces resolve to the component's IComponent.
  if (sameUid(iid, FUnknown::kIid) || sameUid(iid, IPluginBase::kIid) || sameUid(iid, IComponent::kIid)) {
    face = static_cast<IComponent*>(&audio_);
  } else if (sameUid(iid, IAudioProcessor::kIid)) {
    face = static_cast<IAudioProcessor*>(&audio_);
  } else if (sameUid(iid, IProcessContextRequirements::kIid)) {
    face = static_cast<IProcessContextRequirements*>(&audio_);
  } else if (sameUid(iid, IEditController::kIid)) {
    face = static_cast<IEditController*>(&controller_);
  } else if (sameUid(iid, IUnitInfo::kIid)) {
    face = static_cast<IUnitInfo*>(&controller_);
  } else {
    return kNoInterface;
  }
  addRef();
  *obj = face;
  return kResultOk;
}

uint32_t PluginInstance::addRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t PluginInstance::release() {
  // acq_rel ordering lets the thread that deletes see every write made by threads that released
  // earlier.
  const uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

// Everything is ready from construction on. Hosts differ in how often they
// call these (Ardour once per side): every terminate lets go of the host.
tresult PluginInstance::initialize(FUnknown*) { return kResultOk; }

// The host's handler is dropped first, then the audio side stops; a repeated terminate runs both
// steps again.
tresult PluginInstance::terminate() {
  controller_.dropHost();
  audio_.stop();
  return kResultOk;
}

}  // namespace gyrelle::vst3
