// The CLAP side of the session player: one fresh instance made through the
// file's factory and driven only through the plug-in object and its
// extensions, as a careless or hostile host would: parameter events of any
// value (in and far beyond each range), events of other spaces and types,
// too short or for no parameter, at any time in a block; activation,
// processing and reset in any order, at any rate; state saved, changed and
// loaded; text and description queries with guarded buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/clap/ClapAbi.h"
#include "tests/fuzz/SessionDriver.h"

namespace gyrelle::fuzz {

// How the host starts an instance, the same for both of a session.
struct ClapStart {
  double sampleRate = 48000.0;
  bool startProcessing = true;  // false: process without start_processing
  bool hostExtensions = true;   // false: a host that offers none, as a scanner
};

class ClapDriver final : public SessionDriver {
 public:
  ClapDriver(const clap::ClapPluginFactory& factory, const char* id, int32_t channels, const ClapStart& start);
  ~ClapDriver() override;  // destroy, active or not, as the session left it
  ClapDriver(const ClapDriver&) = delete;
  ClapDriver& operator=(const ClapDriver&) = delete;

  int32_t inputCount() const override { return channels; }
  void apply(const SessionEvent& event, bool first) override;
  void process(const BlockCall& call, float* const* inputs, float* const* outputs) override;
  void finish() override;

 private:
  // An event for the next call: a parameter value, or harmless junk.
  void queueValue(clap::ClapId id, double value);
  void queueJunk(uint64_t pick, uint32_t time);
  void activate();
  void deactivate();
  void activeSequence(int64_t steps);
  void changeState(int64_t number);
  void queryText(int32_t code, int32_t index, float value);
  void queryInfo(int64_t index);
  void checkValues();
  void emptyCall();

  static uint32_t GYRELLE_CLAP_CALL eventCount(const clap::ClapInputEvents* list);
  static const clap::ClapEventHeader* GYRELLE_CLAP_CALL eventAt(const clap::ClapInputEvents* list, uint32_t index);
  static bool GYRELLE_CLAP_CALL pushEvent(const clap::ClapOutputEvents* list, const clap::ClapEventHeader* event);

  const int32_t channels;
  ClapStart start;
  clap::ClapHost host{};
  const clap::ClapPlugin* plugin = nullptr;
  const clap::ClapPluginParams* params = nullptr;
  const clap::ClapPluginState* state = nullptr;
  bool active = false;
  bool processing = false;
  uint32_t maxFrames = 4096;
  // The events of the next call, each in 8-byte aligned storage.
  std::vector<std::vector<uint64_t>> pending;
  std::vector<const clap::ClapEventHeader*> delivered;
  clap::ClapInputEvents inEvents{};
  clap::ClapOutputEvents outEvents{};
  size_t outCount = 0;
  // A bypass passes the input as it is, beyond -1..1 too: once it has been
  // on, the outputs are held to the input's peak instead (then limited for
  // the shared oracles).
  bool bypassEngaged = false;
  float inputPeak = 1.0f;
};

}  // namespace gyrelle::fuzz
