/*
 * Runs the audio side of a VST 3 instance and hands reference counting and lifecycle to the owning
 * PluginInstance. The stereo effect core exists from construction; a mono-input core is built the
 * first time a host asks for that arrangement, and current_ is an atomic pointer to whichever core
 * processes. setBusArrangements switches cores only while inactive. The switch copies the old
 * core's values into the new one before publishing it, so the audio thread's acquire load always
 * finds a core that is fully set up. Each block gathers the bus buffers, then hands the core a
 * callback that fills its change list from the host's parameter queues and the transport position.
 */
#include "formats/vst3/AudioComponent.h"

#include <cmath>
#include <cstring>
#include <new>

#include "formats/vst3/ContextPosition.h"
#include "formats/vst3/ParameterList.h"
#include "formats/vst3/PluginInstance.h"
#include "formats/vst3/StateStream.h"
#include "formats/vst3/Utf16.h"

namespace gyrelle::vst3 {

namespace {

// Queues and points a host may hand over in one block are bounded here, so a
// hostile count costs no more than a long block; a queue's last point always
// counts.
constexpr int32_t kMaxQueues = 4096;
// With these bounds a block reads at most 4096 queues of 16384 points each.
constexpr int32_t kMaxPointsPerQueue = 16384;

// The only bus this component has: audio, index 0, in either direction.
bool isAudioMain(int32_t type, int32_t dir, int32_t index) {
  return type == kAudio && (dir == kInput || dir == kOutput) && index == 0;
}

}  // namespace

// current_ starts on the stereo core, since the mono one is made only when needed. The preset
// cache stops at the first preset whose values cannot be read, so presetsKnown_ counts the presets
// loaded in a row; with 80 presets the cap makes it at most 64.
AudioComponent::AudioComponent(PluginInstance& owner)
    : owner_(owner), stereo_(new common::EffectCore(2)), current_(stereo_.get()) {
  const int32_t count = presetCount() < kMaxPresets ? presetCount() : kMaxPresets;
  // The loop body is empty because the condition does the work: reading the values and counting
  // the preset.
  for (; presetsKnown_ < count && presetValues(presetsKnown_, presets_[presetsKnown_]); ++presetsKnown_) {
  }
}

// The change at `offset` for the parameter behind `id`: the effect's own,
// the bypass (on from 0.5), or a program change, which is the nine values of
// the preset it selects.
void AudioComponent::addChange(ParamID id, int32_t offset, double value, common::ParameterChangeList& changes) {
  // NaN must be dropped here, because every comparison with it is false and the clamp below would
  // pass it through unchanged.
  if (std::isnan(value)) return;
  // Clamps to the unit range: 1.3 becomes 1.0 and -0.2 becomes 0.0.
  const double v = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
  // effectIndexOf answers a negative number for ids that are not effect parameters, which leaves
  // them to the bypass and program branches.
  if (const int32_t index = effectIndexOf(id); index >= 0) {
    changes.add(offset, index, float(v));
  } else if (id == kBypassId) {
    // A value of 0.5 turns the bypass on and 0.49 leaves it off.
    changes.add(offset, common::kBypassIndex, v >= 0.5 ? 1.0f : 0.0f);
  } else if (id == kProgramId) {
    const int32_t preset = presetForValue(v);
    // A preset the constructor could not cache changes nothing.
    if (preset >= presetsKnown_) return;
    // Every value of the preset lands at the same offset, so the whole preset takes effect at
    // once.
    for (int32_t k = 0; k < kNumParams; ++k) changes.add(offset, k, presets_[preset][k]);
  }
}

AudioComponent::~AudioComponent() = default;

// These forward to the owner, so all interfaces of the instance share one reference count and one
// lifecycle.
tresult AudioComponent::queryInterface(const char8* iid, void** obj) { return owner_.queryInterface(iid, obj); }
uint32_t AudioComponent::addRef() { return owner_.addRef(); }
uint32_t AudioComponent::release() { return owner_.release(); }
tresult AudioComponent::initialize(FUnknown* context) { return owner_.initialize(context); }
tresult AudioComponent::terminate() { return owner_.terminate(); }

// --- Buses ---

// One object: the host finds the controller through queryInterface.
tresult AudioComponent::getControllerClassId(char8*) { return kNotImplemented; }

tresult AudioComponent::setIoMode(int32_t) { return kNotImplemented; }

int32_t AudioComponent::getBusCount(int32_t type, int32_t dir) {
  // Events and other media types have no buses.
  return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
}

tresult AudioComponent::getBusInfo(int32_t type, int32_t dir, int32_t index, BusInfo* bus) {
  if (bus == nullptr || !isAudioMain(type, dir, index)) return kInvalidArgument;
  // Zeroes the fields that are not set below.
  std::memset(bus, 0, sizeof *bus);
  bus->mediaType = kAudio;
  bus->direction = dir;
  // The input follows the current layout, 1 or 2 channels; the output is always stereo.
  bus->channelCount = dir == kInput ? inputChannels() : 2;
  // The 128 is the capacity of the name field in UTF-16 units.
  copyUtf16(dir == kInput ? "Input" : "Output", bus->name, 128);
  bus->busType = kMain;
  bus->flags = kDefaultActive;
  return kResultOk;
}

tresult AudioComponent::getRoutingInfo(RoutingInfo*, RoutingInfo*) { return kNotImplemented; }

// The main buses are always processed; the host's activation is noted by answering.
tresult AudioComponent::activateBus(int32_t type, int32_t dir, int32_t index, TBool) {
  return isAudioMain(type, dir, index) ? kResultOk : kInvalidArgument;
}

tresult AudioComponent::setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                                           int32_t numOuts) {
  // Rejects negative counts, and any array that is missing while its count asks for entries.
  if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr)) {
    return kInvalidArgument;
  }
  // The core switches only while inactive, so an active instance keeps its arrangement.
  if (core().active()) return kResultFalse;
  // Mono in and stereo out, or stereo in and out; anything else keeps the
  // arrangement there is, which the host reads back.
  if (numIns != 1 || numOuts != 1 || outputs[0] != kSpeakerStereo) return kResultFalse;
  if (inputs[0] == kSpeakerMono) {
    try {
      // The mono core is built once and kept from then on. If building it fails, the layout stays
      // as it was.
      if (mono_ == nullptr) mono_ = std::make_unique<common::EffectCore>(1);
    } catch (const std::bad_alloc&) {
      return kOutOfMemory;
    }
    useLayout(1);
  } else if (inputs[0] == kSpeakerStereo) {
    useLayout(2);
  } else {
    return kResultFalse;
  }
  return kResultOk;
}

tresult AudioComponent::getBusArrangement(int32_t dir, int32_t index, SpeakerArrangement* arr) {
  if (arr == nullptr || !isAudioMain(kAudio, dir, index)) return kInvalidArgument;
  *arr = dir == kInput && inputChannels() == 1 ? kSpeakerMono : kSpeakerStereo;
  return kResultOk;
}

// Moves the effect values, the sample rate and the bypass from the current core to the target one,
// resets the target, and only then publishes it. Asking for the layout already in use does
// nothing.
void AudioComponent::useLayout(int32_t channels) {
  common::EffectCore& from = core();
  common::EffectCore& to = channels == 1 ? *mono_ : *stereo_;
  if (&from == &to) return;
  for (int32_t k = 0; k < kNumEffectParams; ++k) to.processor().writeParameter(k, from.processor().readParameter(k));
  to.processor().setSampleRate(from.processor().sampleRate());
  to.setBypassedNow(from.bypassed());
  to.reset();
  // The release store pairs with the acquire load in core(): a thread that sees the new pointer
  // also sees the values copied into it.
  current_.store(&to, std::memory_order_release);
}

// --- Activation and setup ---

// The next activation starts from silence.
tresult AudioComponent::setActive(TBool state) {
  // Any non-zero TBool counts as true.
  if (state != 0) {
    core().activate();
  } else {
    core().deactivate();
  }
  return kResultOk;
}

// Only the core of the current layout is deactivated.
void AudioComponent::stop() { core().deactivate(); }

tresult AudioComponent::canProcessSampleSize(int32_t symbolicSampleSize) {
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32_t AudioComponent::getLatencySamples() { return uint32_t(common::EffectCore::kLatencyFrames); }

uint32_t AudioComponent::getTailSamples() { return uint32_t(common::EffectCore::kTailFrames); }

uint32_t AudioComponent::getProcessContextRequirements() { return kProcessContextNeeds; }

tresult AudioComponent::setupProcessing(ProcessSetup* setup) {
  if (setup == nullptr) return kInvalidArgument;
  // Only 32-bit samples are accepted, and neither core's rate changes otherwise.
  if (setup->symbolicSampleSize != kSample32) return kResultFalse;
  // Both cores get the rate, so a later layout switch starts at it too. The mono core may not
  // exist yet.
  if (mono_ != nullptr) mono_->setSampleRate(setup->sampleRate);
  stereo_->setSampleRate(setup->sampleRate);
  return kResultOk;
}

// Nothing to start or stop: blocks are processed as they come.
tresult AudioComponent::setProcessing(TBool) { return kResultOk; }

// --- State ---

tresult AudioComponent::getState(IBStream* state) {
  common::SavedState saved;
  // The saved state is the current core's values, whichever layout is in use.
  for (int32_t k = 0; k < kNumEffectParams; ++k) saved.values[k] = core().processor().readParameter(k);
  saved.bypassed = core().bypassed();
  return writeStateRecord(state, saved);
}

tresult AudioComponent::setState(IBStream* state) {
  common::SavedState saved;
  const tresult result = readStateRecord(state, saved);
  // When the stream cannot be read, the reader's code is returned and no value changes.
  if (result != kResultOk) return result;
  // Writes only to the current core; the other core picks the values up through useLayout if the
  // layout switches later.
  for (int32_t k = 0; k < kNumEffectParams; ++k) core().processor().writeParameter(k, saved.values[k]);
  core().restoreBypass(saved.bypassed);
  return kResultOk;
}

// --- Processing ---

void AudioComponent::collectChanges(IParameterChanges* queues, int32_t frames, common::ParameterChangeList& changes) {
  if (queues == nullptr) return;
  const int32_t count = queues->getParameterCount();
  // A negative count reads no queues, and 5000 is cut to 4096.
  const int32_t queueCount = count < 0 ? 0 : (count > kMaxQueues ? kMaxQueues : count);
  for (int32_t q = 0; q < queueCount; ++q) {
    IParamValueQueue* queue = queues->getParameterData(q);
    if (queue == nullptr) continue;
    const ParamID id = queue->getParameterId();
    // Unknown ids are skipped before any of their points are read.
    if (parameterSlot(id) < 0) continue;
    const int32_t points = queue->getPointCount();
    if (points <= 0) continue;
    const int32_t read = points > kMaxPointsPerQueue ? kMaxPointsPerQueue : points;
    for (int32_t p = 0; p < read; ++p) {
      // Past the bound, the last point stands for the rest.
      const int32_t index = p == read - 1 ? points - 1 : p;
      int32_t offset = 0;
      double value = 0.0;
      if (queue->getPoint(index, &offset, &value) != kResultOk) continue;
      // A point before the block counts from its start, one beyond it at its end.
      offset = offset < 0 ? 0 : (offset > frames ? frames : offset);
      addChange(id, offset, value, changes);
    }
  }
}

tresult AudioComponent::process(ProcessData* data) {
  if (data == nullptr) return kInvalidArgument;
  if (data->symbolicSampleSize != kSample32 || data->numSamples < 0) return kInvalidArgument;
  const int32_t frames = data->numSamples;

  float* outputs[2] = {};
  // Output channels the bus lacks stay null. The silence flags are cleared, so no channel is
  // reported silent.
  if (data->numOutputs > 0 && data->outputs != nullptr && data->outputs[0].channelBuffers32 != nullptr) {
    AudioBusBuffers& bus = data->outputs[0];
    for (int32_t ch = 0; ch < 2 && ch < bus.numChannels; ++ch) outputs[ch] = bus.channelBuffers32[ch];
    bus.silenceFlags = 0;
  }
  // The core is loaded once, so the input count, the processing and the callback all use the same
  // core.
  common::EffectCore& effect = core();
  float* inputs[2] = {};
  if (data->numInputs > 0 && data->inputs != nullptr && data->inputs[0].channelBuffers32 != nullptr) {
    const AudioBusBuffers& bus = data->inputs[0];
    // The mono core takes only channel 0, even from a stereo bus.
    for (int32_t ch = 0; ch < effect.channelCount() && ch < bus.numChannels; ++ch) inputs[ch] = bus.channelBuffers32[ch];
  }
  // The core hands this callback its change list, which gets the queued parameter changes and then
  // the transport position at offset 0.
  effect.process(inputs, outputs, frames, [&](common::ParameterChangeList& changes) {
    collectChanges(data->inputParameterChanges, frames, changes);
    effect.addPosition(0, positionFromContext(data->processContext, effect.processor().sampleRate()));
  });
  return kResultOk;
}

}  // namespace gyrelle::vst3
