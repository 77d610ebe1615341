/*
 * Hosts an LV2 plug-in through lilv for the tests. LilvBundle owns the lilv world and the URI
 * nodes that uri() hands out, and frees them with the world. LilvEffect instantiates one plug-in
 * from the bundle, binds each control port to its own float at the port's default, and binds an
 * atom input that takes time:Position to a sequence buffer. run and runPattern cut the input into
 * blocks; runBlock reconnects the audio ports at each block's offset, writes that block's
 * positions, runs the instance and advances the stream's sample count.
 */
#include "tests/support/LilvHost.h"

#include <lv2/atom/atom.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace gyrelle::testing {

namespace {
// The sequence buffer is allocated as kSequenceBytes / 8 elements of 8 bytes.
constexpr size_t kSequenceBytes = 64 * 1024;  // the time port's buffer, as hosts size theirs
}  // namespace

LilvBundle::LilvBundle(const char* path) : world_(lilv_world_new()) {
  LilvNode* bundle = lilv_new_file_uri(world_, nullptr, path);
  // Loads the LV2 specifications and then only the given bundle, not every installed one.
  lilv_world_load_specifications(world_);
  lilv_world_load_bundle(world_, bundle);
  lilv_node_free(bundle);
}

LilvBundle::~LilvBundle() {
  // Nodes made by uri() live until here and are freed before the world that made them.
  for (LilvNode* node : nodes_) lilv_node_free(node);
  lilv_world_free(world_);
}

const LilvPlugin* LilvBundle::plugin(const char* text) const {
  LilvNode* node = lilv_new_uri(world_, text);
  // Null when the loaded bundles hold no plug-in with that URI.
  const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), node);
  lilv_node_free(node);
  return found;
}

// Each call allocates a new node that is kept until the bundle is destroyed, so repeated calls
// keep growing nodes_.
const LilvNode* LilvBundle::uri(const std::string& text) {
  nodes_.push_back(lilv_new_uri(world_, text.c_str()));
  return nodes_.back();
}

LilvEffect::LilvEffect(LilvBundle& bundle, const char* uri, double sampleRate, LilvHostOptions options)
    : plugin_(bundle.plugin(uri)), urids_(std::make_unique<UridMap>()), sequence_(kSequenceBytes / 8, 0) {
  // A plug-in that is not found leaves instance_ null and controls_ empty.
  if (plugin_ == nullptr) return;
  const uint32_t ports = lilv_plugin_get_num_ports(plugin_);
  controls_.assign(ports, 0.0f);
  // NaN marks ports without a default; those ports get 0 below.
  std::vector<float> defaults(ports, NAN);
  lilv_plugin_get_port_ranges_float(plugin_, nullptr, nullptr, defaults.data());
  const LV2_Feature mapFeature = {LV2_URID__map, const_cast<LV2_URID_Map*>(urids_->feature())};
  const LV2_Feature* withMap[] = {&mapFeature, nullptr};
  const LV2_Feature* none[] = {nullptr};
  // The URID map is offered only when options.uridMap is set; otherwise instantiation gets an
  // empty feature list.
  instance_ = lilv_plugin_instantiate(plugin_, sampleRate, options.uridMap ? withMap : none);
  if (instance_ == nullptr) return;
  const LilvNode* audio = bundle.uri(LILV_URI_AUDIO_PORT);
  const LilvNode* atom = bundle.uri(LV2_ATOM__AtomPort);
  const LilvNode* input = bundle.uri(LILV_URI_INPUT_PORT);
  const LilvNode* position = bundle.uri(LV2_TIME__Position);
  for (uint32_t i = 0; i < ports; ++i) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin_, i);
    // Audio ports go to inputs or outputs in port order, so audioIn_[0] is the first audio input.
    if (lilv_port_is_a(plugin_, port, audio)) {
      (lilv_port_is_a(plugin_, port, input) ? audioIn_ : audioOut_).push_back(i);
    } else if (lilv_port_is_a(plugin_, port, atom)) {
      // The transport goes to an input that takes it; other atom ports stay unconnected.
      if (!options.connectTime || !lilv_port_is_a(plugin_, port, input) ||
          !lilv_port_supports_event(plugin_, port, position)) {
        continue;
      }
      // If several atom inputs qualify, each is connected to sequence_, and timePort_ keeps the
      // last.
      timePort_ = i;
      lilv_instance_connect_port(instance_, i, sequence_.data());
    } else {
      // Every other port, outputs included, is bound to its own element of controls_. The plug-in
      // keeps these addresses, so controls_ must not be resized afterwards.
      controls_[i] = std::isnan(defaults[i]) ? 0.0f : defaults[i];
      lilv_instance_connect_port(instance_, i, &controls_[i]);
    }
  }
  inputs_ = static_cast<int32_t>(audioIn_.size());
}

LilvEffect::~LilvEffect() {
  if (instance_ != nullptr) lilv_instance_free(instance_);
}

// Linear search by symbol over every port; controls_ has one entry per port. An unknown symbol
// throws.
uint32_t LilvEffect::portIndex(const char* symbol) const {
  for (uint32_t i = 0; i < controls_.size(); ++i) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin_, i);
    if (std::string(lilv_node_as_string(lilv_port_get_symbol(plugin_, port))) == symbol) return i;
  }
  throw std::runtime_error(std::string("no port ") + symbol);
}

void LilvEffect::setControl(const char* symbol, float value) { controls_[portIndex(symbol)] = value; }

// The run's time:Position objects into the port's buffer, or the raw bytes
// asked for, in a buffer of their own (so that a read beyond them is caught).
void LilvEffect::writeTimeline(uint32_t frames) {
  // Raw bytes are connected for one run only; runBlock clears raw_ afterwards and reconnects
  // sequence_.
  if (!raw_.empty()) {
    lilv_instance_connect_port(instance_, uint32_t(timePort_), raw_.data());
    return;
  }
  PositionSequenceWriter writer(*urids_, sequence_.data(), kSequenceBytes);
  // Entries in [now, now + frames) are written at their offset in the block: with now at 512 and
  // 256 frames, an entry at 600 goes at frame 88.
  const uint64_t now = streamSample_ - timelineStart_;
  for (const TimedHostTime& entry : timeline_) {
    if (entry.sample >= now && entry.sample < now + frames) writer.add(int64_t(entry.sample - now), entry.time);
  }
  writer.finish();
}

void LilvEffect::runBlock(float* const* in, float* const* out, uint32_t frames) {
  // The ports are reconnected every block, because the buffers point at this block's offset.
  for (size_t ch = 0; ch < audioIn_.size(); ++ch) lilv_instance_connect_port(instance_, audioIn_[ch], in[ch]);
  for (size_t ch = 0; ch < audioOut_.size(); ++ch) lilv_instance_connect_port(instance_, audioOut_[ch], out[ch]);
  if (timePort_ >= 0) writeTimeline(frames);
  lilv_instance_run(instance_, frames);
  streamSample_ += frames;
  if (!raw_.empty()) {
    raw_.clear();
    lilv_instance_connect_port(instance_, uint32_t(timePort_), sequence_.data());
  }
}

std::vector<std::vector<float>> LilvEffect::run(const std::vector<std::vector<float>>& input, uint32_t block,
                                                bool inPlace) {
  return runPattern(input, {block}, inPlace);
}

std::vector<std::vector<float>> LilvEffect::runPattern(const std::vector<std::vector<float>>& input,
                                                       const std::vector<uint32_t>& blocks, bool inPlace) {
  const size_t frames = input.empty() ? 0 : input[0].size();
  // In place, a copy of the input is overwritten; otherwise the input is only read.
  std::vector<std::vector<float>> copy;
  if (inPlace) copy = input;
  const std::vector<std::vector<float>>& work = inPlace ? copy : input;
  std::vector<std::vector<float>> out(2, std::vector<float>(frames, 0.0f));
  size_t step = 0;
  for (size_t done = 0; done < frames; ++step) {
    // Block lengths cycle through `blocks`, and the last one is cut to what remains: {100, 28}
    // over 300 frames runs 100, 28, 100, 28, 44.
    const uint32_t block = static_cast<uint32_t>(std::min<size_t>(blocks[step % blocks.size()], frames - done));
    // The plug-in reads its inputs only, except where they are its outputs too.
    float* in[2] = {const_cast<float*>(work[0].data()) + done, const_cast<float*>(work[input.size() - 1].data()) + done};
    float* o[2] = {out[0].data() + done, out[1].data() + done};
    if (inPlace) {
      o[0] = in[0];
      // With mono input in place, the second output still goes to out[1], a buffer of its own.
      if (inputs_ == 2) o[1] = in[1];
    }
    runBlock(in, o, block);
    done += block;
  }
  // In place, the results are in copy; out[1] keeps what was written to it when the input is mono.
  if (inPlace) {
    out[0] = copy[0];
    if (inputs_ == 2) out[1] = copy[1];
  }
  return out;
}

}  // namespace gyrelle::testing
