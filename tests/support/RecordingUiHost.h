// The host side of an LV2 UI, for the UI's tests: writes down, in order,
// what the UI tells its host through the write function and the touch
// feature, and the sizes it asks for through the resize feature.
#pragma once

#include <gtest/gtest.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace gyrelle::testing {

struct HostEvent {
  enum Kind { Write, TouchOn, TouchOff } kind;
  uint32_t port;
  float value;  // of a write
};

class RecordingUiHost {
 public:
  // The UI's write function, with the host as its controller. A write that
  // is not one float in the plain format fails the test.
  static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer);

  std::vector<float> writesTo(uint32_t port) const;
  // Every write to `port` lies between one touch on and one touch off of that port.
  ::testing::AssertionResult bracketed(uint32_t port) const;

  std::vector<HostEvent> events;
  std::vector<std::pair<int, int>> sizes;
  LV2UI_Touch touch{this, &touched};
  LV2UI_Resize resize{this, &resized};

 private:
  static void touched(LV2UI_Feature_Handle host, uint32_t port, bool grabbed);
  static int resized(LV2UI_Feature_Handle host, int width, int height);
};

}  // namespace gyrelle::testing
