/*
 * Implements the host callbacks an LV2 UI is given: each one gets its RecordingUiHost back from
 * the handle it was registered with and appends to that host's logs, which the queries then read
 * in order.
 */
#include "tests/support/RecordingUiHost.h"

#include <cmath>
#include <cstring>

namespace gyrelle::testing {

void RecordingUiHost::write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                            const void* buffer) {
  auto* self = static_cast<RecordingUiHost*>(controller);
  // Stays NaN when the size or format is wrong, so the write is still logged but its value cannot
  // pass for a real one.
  float v = NAN;
  EXPECT_EQ(size, sizeof v);
  EXPECT_EQ(format, 0u);
  // memcpy reads the float whatever the buffer's alignment.
  if (size == sizeof v && format == 0) std::memcpy(&v, buffer, sizeof v);
  self->events.push_back(HostEvent{HostEvent::Write, port, v});
}

void RecordingUiHost::touched(LV2UI_Feature_Handle host, uint32_t port, bool grabbed) {
  static_cast<RecordingUiHost*>(host)->events.push_back(
      HostEvent{grabbed ? HostEvent::TouchOn : HostEvent::TouchOff, port, 0.0f});
}

int RecordingUiHost::resized(LV2UI_Feature_Handle host, int width, int height) {
  static_cast<RecordingUiHost*>(host)->sizes.emplace_back(width, height);
  return 0;
}

std::vector<float> RecordingUiHost::writesTo(uint32_t port) const {
  std::vector<float> out;
  for (const HostEvent& e : events)
    if (e.kind == HostEvent::Write && e.port == port) out.push_back(e.value);
  return out;
}

::testing::AssertionResult RecordingUiHost::bracketed(uint32_t port) const {
  // TouchOn, Write, Write, TouchOff on the port ends in state 2 with 2 writes and succeeds. A
  // write before the touch, a second TouchOn, or any event after TouchOff fails at once. Events on
  // other ports are skipped.
  int state = 0;  // 0 before, 1 touched, 2 released
  int writes = 0;
  for (const HostEvent& e : events) {
    if (e.port != port) continue;
    if (e.kind == HostEvent::TouchOn && state == 0) state = 1;
    else if (e.kind == HostEvent::TouchOff && state == 1) state = 2;
    else if (e.kind == HostEvent::Write && state == 1) ++writes;
    else return ::testing::AssertionFailure() << "event " << e.kind << " in state " << state;
  }
  if (state != 2 || writes == 0) {
    return ::testing::AssertionFailure() << "state " << state << ", " << writes << " writes";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace gyrelle::testing
