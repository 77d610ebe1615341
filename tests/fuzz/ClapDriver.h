// The CLAP side of the session player: one fresh instance made through the
// file's factory and driven only through the plug-in object and its
// extensions, as a careless or hostile host would: parameter events of any
// value (in and far beyond each range), events of other spaces and types,
// too short or for no parameter, at any time in a block; activation,
// processing and reset in any order, at any rate; state saved, changed and
// loaded; text and description queries with guarded buffers; the process's
// transport and transport events within blocks from the session's
// transport, whatever it says.
#pragma once

#include <cstdint>

#include "formats/clap/ClapAbi.h"
#include "tests/fuzz/SessionDriver.h"
#include "tests/support/ClapTestHost.h"

namespace gyrelle::fuzz {

// How the host starts an instance, the same for both of a session.
struct ClapStart {
  double sampleRate = 48000.0;
  bool startProcessing = true;  // false: process without start_processing
};

class ClapDriver final : public SessionDriver {
 public:
  ClapDriver(const clap::ClapPluginFactory& factory, const char* id, int32_t channels, const ClapStart& start);
  // Through the tests' CLAP host, offering no extension, as a scanner.
  ~ClapDriver() override;  // destroy, active or not, as the session left it
  ClapDriver(const ClapDriver&) = delete;
  ClapDriver& operator=(const ClapDriver&) = delete;

  int32_t inputCount() const override { return channels; }
  void apply(const SessionEvent& event, bool first) override;
  void process(const BlockCall& call, float* const* inputs, float* const* outputs) override;
  void followTransport(const testing::ScriptedTimeline* transport) override { timeline = transport; }
  void finish() override;

 private:
  void activate();
  void deactivate();
  void activeSequence(int64_t steps);
  void changeState(int64_t number);
  void queryText(int32_t code, int32_t index, float value);
  void queryInfo(int64_t index);
  void checkValues();
  void emptyCall();

  const int32_t channels;
  ClapStart start;
  testing::ClapTestHost host{testing::HostOffer::none()};
  const clap::ClapPlugin* plugin = nullptr;
  const clap::ClapPluginParams* params = nullptr;
  const clap::ClapPluginState* state = nullptr;
  bool active = false;
  bool processing = false;
  uint32_t maxFrames = 4096;
  testing::InputEvents pending;    // the events of the next call
  testing::OutputEvents reported;  // what the plug-in pushed: nothing, with no panel open
  // A bypass passes the input as it is, beyond -1..1 too: once it has been
  // on, the outputs are held to the input's peak instead (then limited for
  // the shared oracles).
  bool bypassEngaged = false;
  float inputPeak = 1.0f;
  const testing::ScriptedTimeline* timeline = nullptr;
};

}  // namespace gyrelle::fuzz
