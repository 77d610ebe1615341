// The effect as the panel sees it, whatever the plug-in format: parameter
// values in 0..1, edit gestures, what the groove display draws from, and
// what drives the grooves' cycle. Each format binding implements it once.
#pragma once

#include <cstdint>

#include "engine/EngineConstants.h"
#include "engine/TimelineClock.h"

namespace gyrelle {

// The grooves' state the display animates; the rest it reads as parameters.
struct GrooveDisplayState {
  int32_t grooveCount;  // 2 to 10
  float phase;          // the grooves' place in their cycle, 0 up to grooveCount
};

class PanelControls {
 public:
  virtual ~PanelControls() = default;

  // Any thread, a constant of the face: how many parameters it has, the
  // first parameterCount() of the table: kNumParams, or kNumEffectParams
  // where the face has Motion Mode and Cycle Length (the panel then offers
  // them on the Speed knob's readout).
  virtual int32_t parameterCount() const { return kNumParams; }
  // Panel thread: the value the effect holds for parameter `index`
  // (0..parameterCount() - 1).
  virtual float parameterValue(int32_t index) const = 0;
  // Panel thread: a user edit. beginEdit and endEdit bracket a gesture (a
  // drag); performEdit writes the value and tells the host, in or out of one.
  virtual void beginEdit(int32_t index) = 0;
  virtual void performEdit(int32_t index, float value) = 0;
  virtual void endEdit(int32_t index) = 0;
  // Panel thread: the grooves as the display shows them now.
  virtual GrooveDisplayState grooveDisplayState() const = 0;
  // Panel thread: what drives the cycle now, as the processor last found
  // it; Free for a face that cannot tell (the panel then goes by Motion Mode alone).
  virtual TimelineStatus timelineStatus() const { return TimelineStatus::Free; }
  // Panel thread, from a widget's tracking loop (at most every 50 ms): the
  // owner's whole idle step, the panel's editorIdle among it, as the host's
  // own idle call runs it, and whatever keeps the host serviced meanwhile.
  virtual void trackingIdle() = 0;
};

}  // namespace gyrelle
