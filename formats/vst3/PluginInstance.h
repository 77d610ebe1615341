// The one object a host creates from our class: the audio component and the
// edit controller of a single-object VST 3 effect under one reference count
// and one set of interfaces (IComponent, IAudioProcessor,
// IProcessContextRequirements, IEditController, IUnitInfo). The two sides are members, so that the component's and the
// controller's getState/setState stay apart.
#pragma once

#include <atomic>
#include <cstdint>

#include "formats/vst3/AudioComponent.h"
#include "formats/vst3/EditController.h"

namespace gyrelle::vst3 {

class PluginInstance {
 public:
  // The factory's thread (the host's UI thread): a new instance with one
  // reference; throws std::bad_alloc when memory runs out.
  static PluginInstance* create();

  // Any thread.
  tresult queryInterface(const char8* iid, void** obj);
  uint32_t addRef();
  uint32_t release();
  // UI thread, through either side.
  tresult initialize(FUnknown* context);
  tresult terminate();

  AudioComponent& audio() { return audio_; }
  EditController& controller() { return controller_; }

 private:
  PluginInstance();
  ~PluginInstance() = default;

  std::atomic<uint32_t> references_{1};
  AudioComponent audio_;
  EditController controller_;
};

}  // namespace gyrelle::vst3
