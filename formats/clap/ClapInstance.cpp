/*
 * Turns the host's CLAP calls into work on the shared effect core. Activation and reset pass
 * straight through. Process and flush hand the core a callback that fills its change list from the
 * host's events and sends the panel's queued edits back to the host. Transport, from the process
 * record and from events inside the block, becomes the core's timed positions. Parameter reads and
 * the saved state go through the processor and the bypass, with values converted between CLAP's
 * range and the processor's 0..1.
 */
#include "formats/clap/ClapInstance.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "formats/clap/ClapCalls.h"
#include "formats/clap/ClapGui.h"
#include "formats/clap/ClapTransport.h"
#include "formats/common/StateRecord.h"

namespace gyrelle::clap {

namespace {

// The largest frame count process accepts, because frames are passed on as int32_t and a larger
// uint32_t count would turn negative.
constexpr uint32_t kLongestBlock = uint32_t(std::numeric_limits<int32_t>::max());

// The channel pointers of a port, null where the host gives none.
void channelPointers(const ClapAudioBuffer* ports, uint32_t portCount, int32_t wanted, float** channels) {
  for (int32_t ch = 0; ch < wanted; ++ch) channels[ch] = nullptr;
  // Only the first port is used, and with no port or no 32-bit buffers every channel stays null. A
  // port with fewer channels than wanted leaves the rest null, so a mono port asked for two gives
  // {data32[0], null}.
  if (ports == nullptr || portCount == 0 || ports[0].data32 == nullptr) return;
  for (int32_t ch = 0; ch < wanted && uint32_t(ch) < ports[0].channelCount; ++ch) channels[ch] = ports[0].data32[ch];
}

}  // namespace

ClapInstance::ClapInstance(const ClapPluginDescriptor* descriptor, const ClapHost* host, int32_t channels)
    : plugin_(pluginCalls()), host_(host), channels_(channels == 1 ? 1 : 2), core_(channels_) {
  plugin_.desc = descriptor;
  // pluginData points back here so that from() can find the instance behind the object the host
  // passes in.
  plugin_.pluginData = this;
  gui_.reset(new ClapGui(*this));
}

// The panel, built with a reference to this instance, is destroyed before any member is.
ClapInstance::~ClapInstance() { gui_.reset(); }

ClapInstance* ClapInstance::from(const ClapPlugin* plugin) {
  if (plugin == nullptr) return nullptr;
  ClapInstance* instance = static_cast<ClapInstance*>(plugin->pluginData);
  // A plug-in object that is not one of ours (or a copy of one) is refused.
  return instance != nullptr && instance->plugin() == plugin ? instance : nullptr;
}

bool ClapInstance::init() {
  host_.lookUpExtensions();
  return true;
}

bool ClapInstance::activate(double sampleRate, uint32_t, uint32_t) {
  // A second activate without a deactivate between them is refused, and the frame bounds are not
  // used.
  if (active()) return false;
  core_.setSampleRate(sampleRate);
  core_.activate();
  return true;
}

void ClapInstance::deactivate() {
  if (active()) core_.deactivate();
}

// Between blocks: the stream starts again from silence, the values stay.
void ClapInstance::reset() {
  if (active()) core_.reset();
}

void ClapInstance::readEvents(const ClapInputEvents* in, uint32_t frames, common::ParameterChangeList& changes) {
  if (in == nullptr || in->size == nullptr || in->get == nullptr) return;
  const uint32_t count = in->size(in);
  for (uint32_t k = 0; k < count; ++k) {
    const ClapEventHeader* header = in->get(in, k);
    if (header == nullptr || header->spaceId != kCoreEventSpace) continue;
    // A transport event shorter than the full record is skipped. Its time is clamped to the block,
    // so time 600 in a 512-frame block lands at frame 512.
    if (header->type == kEventTransport && header->size >= sizeof(ClapEventTransport)) {
      ClapEventTransport transport;
      // The header is copied into an aligned local record rather than cast in place.
      std::memcpy(&transport, header, sizeof transport);
      core_.addPosition(int32_t(header->time < frames ? header->time : frames), positionFromTransport(&transport));
      continue;
    }
    if (header->type != kEventParamValue || header->size < sizeof(ClapEventParamValue)) continue;
    ClapEventParamValue event;
    std::memcpy(&event, header, sizeof event);
    const int32_t index = indexForId(event.paramId);
    // Unknown ids and values that convert to NaN are dropped. The bypass goes in at kBypassIndex
    // as 0 or 1.
    const float value = index < 0 ? NAN : processorFromClap(index, event.value);
    if (std::isnan(value)) continue;
    // In flush, frames is 0, so every change is placed at frame 0.
    const uint32_t time = event.header.time < frames ? event.header.time : frames;
    changes.add(int32_t(time), index, value);
  }
}

void ClapInstance::reportEdits(const ClapOutputEvents* out) {
  PanelEdit edit;
  while (edits_.pop(edit)) {
    const int32_t index = indexForId(edit.paramId);
    // Edits for unknown ids, or with no output queue, are still popped, so they are dropped rather
    // than left to fill the queue.
    if (index < 0 || out == nullptr || out->tryPush == nullptr) continue;
    bool& open = gestureOpen_[index];
    if (edit.kind == PanelEdit::kValue) {
      ClapEventParamValue event{};
      // Time 0 puts the event at the start of the block, and the value is the plain CLAP value the
      // panel sent.
      event.header = ClapEventHeader{uint32_t(sizeof event), 0, kCoreEventSpace, kEventParamValue, 0};
      event.paramId = edit.paramId;
      event.noteId = -1;
      // Under CLAP's rules, -1 for note id, port, channel and key means the change applies to all
      // of them.
      event.portIndex = event.channel = event.key = -1;
      event.value = edit.value;
      out->tryPush(out, &event.header);
      continue;
    }
    // Gestures stay balanced whatever the panel asked.
    const bool begin = edit.kind == PanelEdit::kBegin;
    // A begin while one is open, or an end with none open, is skipped. For example, begin, begin,
    // end sends one begin and one end.
    if (open == begin) continue;
    open = begin;
    ClapEventParamGesture event{};
    event.header = ClapEventHeader{uint32_t(sizeof event), 0, kCoreEventSpace,
                                   begin ? kEventParamGestureBegin : kEventParamGestureEnd, 0};
    event.paramId = edit.paramId;
    out->tryPush(out, &event.header);
  }
}

int32_t ClapInstance::process(const ClapProcess* process) {
  // A null process, an inactive instance or an oversized block answers with an error and leaves
  // the outputs untouched.
  if (process == nullptr || !active() || process->framesCount > kLongestBlock) return kProcessError;
  const uint32_t frames = process->framesCount;
  float* inputs[2] = {};
  float* outputs[2] = {};
  channelPointers(process->audioInputs, process->audioInputsCount, channels_, inputs);
  // Outputs always take two channels, while inputs take the instance's own count.
  channelPointers(process->audioOutputs, process->audioOutputsCount, 2, outputs);
  core_.process(inputs, outputs, int32_t(frames), [&](common::ParameterChangeList& changes) {
    // The block's transport, then any transport events within it.
    core_.addPosition(0, positionFromTransport(process->transport));
    readEvents(process->inEvents, frames, changes);
    reportEdits(process->outEvents);
  });
  // No output channel is reported as constant, which clears any mask the host left there.
  if (process->audioOutputs != nullptr && process->audioOutputsCount > 0) process->audioOutputs[0].constantMask = 0;
  return kProcessContinue;
}

void ClapInstance::flush(const ClapInputEvents* in, const ClapOutputEvents* out) {
  core_.flush([&](common::ParameterChangeList& changes) {
    readEvents(in, 0, changes);
    reportEdits(out);
  });
}

bool ClapInstance::parameterValue(ClapId id, double& value) const {
  const int32_t index = indexForId(id);
  if (index < 0) return false;
  // The bypass is read from the core as 0 or 1, and any other parameter as the processor's 0..1
  // value, before both are converted to the CLAP value.
  const float current = index == common::kBypassIndex ? (core_.bypassed() ? 1.0f : 0.0f) : core_.processor().readParameter(index);
  value = clapFromProcessor(index, current);
  return true;
}

bool ClapInstance::saveState(const ClapOutputStream* stream) const {
  if (stream == nullptr || stream->write == nullptr) return false;
  common::SavedState saved;
  for (int32_t k = 0; k < kNumEffectParams; ++k) saved.values[k] = core_.processor().readParameter(k);
  saved.bypassed = core_.bypassed();
  uint8_t bytes[common::kStateRecordMaxBytes];
  const size_t length = common::encodeStateRecord(saved, bytes);
  // Streams may take fewer bytes than offered.
  size_t done = 0;
  while (done < length) {
    const int64_t written = stream->write(stream, bytes + done, length - done);
    // A zero or negative count, or a claim of more bytes than were offered, fails the save.
    if (written <= 0 || uint64_t(written) > length - done) return false;
    done += size_t(written);
  }
  return true;
}

bool ClapInstance::loadState(const ClapInputStream* stream) {
  if (stream == nullptr || stream->read == nullptr) return false;
  uint8_t bytes[common::kStateRecordReadBytes];
  size_t done = 0;
  // Reads up to kStateRecordReadBytes and stops early when the stream returns 0. The decoder is
  // then given only the byte count actually read.
  while (done < sizeof bytes) {
    const int64_t read = stream->read(stream, bytes + done, sizeof bytes - done);
    if (read == 0) break;
    if (read < 0 || uint64_t(read) > sizeof bytes - done) return false;
    done += size_t(read);
  }
  common::SavedState saved;
  if (!common::decodeStateRecord(bytes, done, saved)) return false;
  // Values are written only after a successful decode, so a record that fails to decode leaves the
  // state as it was.
  for (int32_t k = 0; k < kNumEffectParams; ++k) core_.processor().writeParameter(k, saved.values[k]);
  core_.restoreBypass(saved.bypassed);
  host_.rescanValues();
  return true;
}

void ClapInstance::queueEdit(const PanelEdit& edit) {
  // The host is asked to flush only when the edit was queued, and an edit the queue refuses is
  // lost.
  if (edits_.push(edit)) host_.requestFlush();
}

}  // namespace gyrelle::clap
