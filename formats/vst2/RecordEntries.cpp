/*
 * Each published function recovers the effect object from the record and forwards to the matching
 * virtual. A record that yields no object makes the call do nothing and answer 0.
 */
#include "formats/vst2/RecordEntries.h"

#include "formats/vst2/HostedEffect.h"

namespace gyrelle::entries {

// Any host thread. effClose deletes the object: the record is gone afterwards.
intptr_t dispatch(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  HostedEffect* object = HostedEffect::fromRecord(effect);
  if (object == nullptr) return 0;
  intptr_t answer = object->dispatch(opcode, index, value, ptr, opt);
  // The object answers effClose first, so its close handling runs before the delete. The host then
  // gets 1 regardless of that answer, and the record must not be used again.
  if (opcode == effClose) {
    delete object;
    return 1;
  }
  return answer;
}

// Audio thread.
void process(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
  HostedEffect* object = HostedEffect::fromRecord(effect);
  if (object == nullptr) return;
  object->processAccumulate(inputs, outputs, frames);
}

// Audio thread.
void processReplacing(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
  HostedEffect* object = HostedEffect::fromRecord(effect);
  if (object == nullptr) return;
  object->processReplace(inputs, outputs, frames);
}

// Any host thread.
void setParameter(AEffect* effect, int32_t index, float value) {
  HostedEffect* object = HostedEffect::fromRecord(effect);
  if (object != nullptr) object->writeParameter(index, value);
}

// Any host thread.
float getParameter(AEffect* effect, int32_t index) {
  HostedEffect* object = HostedEffect::fromRecord(effect);
  return object != nullptr ? object->readParameter(index) : 0.0f;
}

}  // namespace gyrelle::entries
