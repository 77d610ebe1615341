// The LV2 side of the session player: one fresh instance made through the
// library's descriptor and driven only through it, as a careless or hostile
// host would: ports connected in any order and again while running, to
// fresh memory each time (the old is freed, so a stale pointer shows), or
// not at all; control values of any float; activate and deactivate in any
// order, run before the first activate and for 0 frames; with a transport,
// its time:Position objects (tests/support/Lv2TimeAtoms.h) on the time
// port, at the sample of each change, with the mistakes of a careless host.
#pragma once

#include <lv2/core/lv2.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/fuzz/SessionDriver.h"
#include "tests/support/Lv2TimeAtoms.h"

namespace gyrelle::fuzz {

// How the host starts an instance, the same for both of a session.
struct Lv2Start {
  double sampleRate = 48000.0;
  bool activate = true;         // false: run (and clean up) with no activate at all
  bool passFeatures = true;     // false: a null feature list
  uint32_t connectionOrder = 0;  // the order the ports are first connected in
  bool uridMap = false;          // urid:map in the feature list (when there is one)
  bool timeEveryRun = false;     // with a transport, its state at every run's start too, not only its changes
};

class Lv2Driver final : public SessionDriver {
 public:
  Lv2Driver(const LV2_Descriptor& descriptor, int32_t channels, const char* bundle, const Lv2Start& start);
  ~Lv2Driver() override;  // cleanup, after a deactivate if the host had activated
  Lv2Driver(const Lv2Driver&) = delete;
  Lv2Driver& operator=(const Lv2Driver&) = delete;

  int32_t inputCount() const override { return channels; }
  void apply(const SessionEvent& event, bool first) override;
  void process(const BlockCall& call, float* const* inputs, float* const* outputs) override;
  void followTransport(const testing::ScriptedTimeline* transport) override { timeline = transport; }
  void finish() override;

 private:
  // The ports' count, and the first after the audio ports (Motion Mode).
  uint32_t ports() const;
  uint32_t laterControl() const;
  void connect(uint32_t port, void* location);
  // A fresh cell for a control port, holding `value`; the one before is freed.
  void moveControl(uint32_t port, float value);
  void reconnectAll(uint64_t order);
  void reconnectOne(uint32_t port);
  void activeSequence(int64_t steps);
  void runNothing(bool readsControls);
  void queryExtensions(int32_t code);
  // The time port's sequence for a run of `frames` from the transport, in
  // a buffer of exactly its size (a read beyond it shows under ASan).
  std::vector<uint64_t> positions(uint32_t frames);
  // Any run: the controls as the plug-in reads them, then the checks on what it wrote.
  void run(uint32_t frames);

  const LV2_Descriptor& descriptor;
  const int32_t channels;
  testing::UridMap urids;  // the host's, offered when the start says so
  LV2_Handle instance = nullptr;
  bool active = false;
  bool everActivated = false;
  // One heap cell per control port, by port index (null: left unconnected),
  // for every parameter the value the host means, and for the nine
  // controls the one the plug-in last read.
  static constexpr uint32_t kMostPorts = 20;
  std::unique_ptr<float> controlCell[kMostPorts];
  float hostValue[11] = {};
  float readValue[9] = {};
  // The groove phase's bound for the count the last run with frames took on,
  // and the largest for the counts empty runs have read since.
  float countBound = 4.0f;
  float waitingBound = 0.0f;
  // Any port index the plug-in does not have is connected to this; nothing may write it.
  std::vector<float> stranger;
  // The time port's sequence, an empty one with no type: all there is
  // without a transport, and between runs with one. Nothing may write it.
  static constexpr uint32_t kEmptySequence[4] = {8, 0, 0, 0};
  uint32_t timeSequence[4] = {8, 0, 0, 0};
  // The host's transport (null: none), where it hands its state, and the
  // samples run so far, which place each run on it.
  const testing::ScriptedTimeline* timeline = nullptr;
  const bool timeEveryRun;
  int64_t played = 0;
  std::vector<uint64_t> forged = std::vector<uint64_t>(4096);  // where a run's sequence is written first
  // What the audio ports point at between blocks: the plug-in may only use
  // the buffers of the run it is given.
  std::vector<float> decoy;
};

}  // namespace gyrelle::fuzz
