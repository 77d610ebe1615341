// A small LV2 host on Debian's lilv: loads the built bundle alone, makes
// instances of its plug-ins and runs them through their descriptor, with a
// value for every control port as a host keeps it, and a transport it
// sends as time:Position objects (Lv2TimeAtoms.h) on every atom input that
// supports them.
#pragma once

#include <lilv/lilv.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Lv2TimeAtoms.h"

namespace gyrelle::testing {

// The world with only our bundle loaded (and the specifications it refers to):
// the built one, or the bundle folder `path` (ending in a slash).
class LilvBundle {
 public:
  explicit LilvBundle(const char* path = GYRELLE_LV2_BUNDLE);
  ~LilvBundle();
  LilvBundle(const LilvBundle&) = delete;
  LilvBundle& operator=(const LilvBundle&) = delete;

  LilvWorld* world() const { return world_; }
  // Null when the bundle has no such plug-in.
  const LilvPlugin* plugin(const char* uri) const;
  // A URI node owned by the bundle (freed with it).
  const LilvNode* uri(const std::string& text);

 private:
  LilvWorld* world_;
  std::vector<LilvNode*> nodes_;
};

// A transport at sample `sample` of a timeline (counted from where setTimeline found the stream).
struct TimedHostTime {
  uint64_t sample;
  HostTime time;
};

// How an instance is made: what the host offers.
struct LilvHostOptions {
  bool uridMap = true;      // offer urid:map
  bool connectTime = true;  // connect the time port (else it stays unconnected)
};

// One instance: control ports hold the plug-in's defaults until set.
class LilvEffect {
 public:
  LilvEffect(LilvBundle& bundle, const char* uri, double sampleRate = 44100.0, LilvHostOptions options = {});
  ~LilvEffect();
  LilvEffect(const LilvEffect&) = delete;
  LilvEffect& operator=(const LilvEffect&) = delete;

  bool valid() const { return instance_ != nullptr; }
  int32_t inputs() const { return inputs_; }
  uint32_t portIndex(const char* symbol) const;
  void setControl(const char* symbol, float value);
  float control(uint32_t index) const { return controls_[index]; }

  void activate() { lilv_instance_activate(instance_); }
  void deactivate() { lilv_instance_deactivate(instance_); }

  // The transport from now on: every run sends, stamped at its frame, each
  // entry whose sample (counted from now) falls within the run, in the
  // order given.
  void setTimeline(std::vector<TimedHostTime> timeline) {
    timeline_ = std::move(timeline);
    timelineStart_ = streamSample_;
  }
  // The next run's time port is these bytes as they are (an atom sequence,
  // hostile or not), in a buffer of exactly their size, instead of the
  // timeline's.
  void sendRawSequence(const std::vector<uint64_t>& words) { raw_ = std::vector<uint64_t>(words.begin(), words.end()); }
  // The host's URID map, to build atoms with.
  UridMap& urids() { return *urids_; }
  // Samples run so far.
  uint64_t streamSample() const { return streamSample_; }

  // One run over the given buffers (inputs() inputs, two outputs); they may
  // be the same memory.
  void runBlock(float* const* in, float* const* out, uint32_t frames);
  // The input (one vector per input) in blocks of `block` frames, or in the
  // repeating pattern of `blocks`; answers both outputs. In place: the
  // outputs are the input buffers (the mono build's second output is a
  // buffer of its own).
  std::vector<std::vector<float>> run(const std::vector<std::vector<float>>& input, uint32_t block = 512,
                                      bool inPlace = false);
  std::vector<std::vector<float>> runPattern(const std::vector<std::vector<float>>& input,
                                             const std::vector<uint32_t>& blocks, bool inPlace = false);

 private:
  const LilvPlugin* plugin_;
  LilvInstance* instance_ = nullptr;
  std::vector<float> controls_;
  int32_t inputs_ = 0;
  std::vector<uint32_t> audioIn_, audioOut_;
  // The time port.
  void writeTimeline(uint32_t frames);
  std::unique_ptr<UridMap> urids_;  // its address is the feature's handle
  int64_t timePort_ = -1;
  std::vector<uint64_t> sequence_;  // the port's buffer, 8-byte aligned
  std::vector<TimedHostTime> timeline_;
  std::vector<uint64_t> raw_;
  uint64_t streamSample_ = 0;
  uint64_t timelineStart_ = 0;
};

}  // namespace gyrelle::testing
