// The VST 3 side of the session player: one fresh instance made through the
// module's factory and driven only through its interfaces, as a careless or
// hostile host would: parameter queues with points anywhere in the block,
// out of order, for ids it does not have and with any value; activation and
// processing switched in any order, set up again with any rate and block
// size; bus arrangements it must refuse; state read back, and garbage state
// it must refuse; flushes, null buffers and odd channel counts; a process
// context with every block from the session's transport, whatever it says.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/vst3/abi/Vst3Abi.h"
#include "tests/fuzz/SessionDriver.h"

namespace gyrelle::fuzz {

// How the host starts an instance, the same for both of a session.
struct Vst3Start {
  double sampleRate = 48000.0;
  int32_t maxBlock = 4096;
  bool activate = true;     // false: process with no setActive at all
  bool bypassAllowed = false;  // only for input within -1..1: a bypass passes it as it is
};

class Vst3Driver final : public SessionDriver {
 public:
  Vst3Driver(vst3::IPluginFactory& factory, int32_t channels, const Vst3Start& start);
  ~Vst3Driver() override;
  Vst3Driver(const Vst3Driver&) = delete;
  Vst3Driver& operator=(const Vst3Driver&) = delete;

  int32_t inputCount() const override { return channels; }
  void apply(const SessionEvent& event, bool first) override;
  void process(const BlockCall& call, float* const* inputs, float* const* outputs) override;
  void followTransport(const testing::ScriptedTimeline* transport) override { timeline = transport; }
  void finish() override;

 private:
  struct Point {
    vst3::ParamID id;
    int32_t offset;
    double value;
  };
  void setActive(bool on);
  void setup(double rate, int32_t maxBlock);
  void reconfigure(int64_t steps);
  void queryController(const SessionEvent& event);
  void stateTrip(const SessionEvent& event);
  void flush();

  const int32_t channels;
  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* processor = nullptr;
  vst3::IEditController* controller = nullptr;
  bool active = false;
  bool processing = false;
  bool bypassAllowed;
  double rate;
  int32_t maxBlock;
  std::vector<Point> pending;  // points for the next block (or flush)
  const testing::ScriptedTimeline* timeline = nullptr;
};

}  // namespace gyrelle::fuzz
