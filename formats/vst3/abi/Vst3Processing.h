// The VST 3 binary interface, part 3: the audio side of an effect (the
// component with its buses, the audio processor, the block's buffers) and
// the host's parameter change queues that come with each block.
#pragma once

#include <cstddef>

#include "formats/vst3/abi/Vst3Base.h"

namespace gyrelle::vst3 {

struct BusInfo {
  int32_t mediaType;
  int32_t direction;
  int32_t channelCount;
  String128 name;
  int32_t busType;
  uint32_t flags;
};
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(offsetof(BusInfo, channelCount) == 8 && offsetof(BusInfo, name) == 12);
static_assert(offsetof(BusInfo, busType) == 268 && offsetof(BusInfo, flags) == 272);

struct RoutingInfo {
  int32_t mediaType;
  int32_t busIndex;
  int32_t channel;
};
static_assert(sizeof(RoutingInfo) == 12);

class IComponent : public IPluginBase {
 public:
  static constexpr Uid kIid = makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
  virtual tresult GYRELLE_VST3_CALL getControllerClassId(char8* classId) = 0;
  virtual tresult GYRELLE_VST3_CALL setIoMode(int32_t mode) = 0;
  virtual int32_t GYRELLE_VST3_CALL getBusCount(int32_t type, int32_t dir) = 0;
  virtual tresult GYRELLE_VST3_CALL getBusInfo(int32_t type, int32_t dir, int32_t index, BusInfo* bus) = 0;
  virtual tresult GYRELLE_VST3_CALL getRoutingInfo(RoutingInfo* inInfo, RoutingInfo* outInfo) = 0;
  virtual tresult GYRELLE_VST3_CALL activateBus(int32_t type, int32_t dir, int32_t index, TBool state) = 0;
  virtual tresult GYRELLE_VST3_CALL setActive(TBool state) = 0;
  virtual tresult GYRELLE_VST3_CALL setState(IBStream* state) = 0;
  virtual tresult GYRELLE_VST3_CALL getState(IBStream* state) = 0;
};

struct ProcessSetup {
  int32_t processMode;
  int32_t symbolicSampleSize;
  int32_t maxSamplesPerBlock;
  double sampleRate;
};
static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8);
static_assert(offsetof(ProcessSetup, maxSamplesPerBlock) == 8 && offsetof(ProcessSetup, sampleRate) == 16);

struct AudioBusBuffers {
  int32_t numChannels;
  uint64_t silenceFlags;  // bit n: channel n is all zeros
  union {
    float** channelBuffers32;
    double** channelBuffers64;
  };
};
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 && offsetof(AudioBusBuffers, channelBuffers32) == 16);
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8);  // tail padding on 32-bit

// Host objects: the changes of one block, one queue per changed parameter,
// each queue's points sorted by sample offset.
class IParamValueQueue : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
  virtual ParamID GYRELLE_VST3_CALL getParameterId() = 0;
  virtual int32_t GYRELLE_VST3_CALL getPointCount() = 0;
  virtual tresult GYRELLE_VST3_CALL getPoint(int32_t index, int32_t* sampleOffset, ParamValue* value) = 0;
  virtual tresult GYRELLE_VST3_CALL addPoint(int32_t sampleOffset, ParamValue value, int32_t* index) = 0;
};

class IParameterChanges : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
  virtual int32_t GYRELLE_VST3_CALL getParameterCount() = 0;
  virtual IParamValueQueue* GYRELLE_VST3_CALL getParameterData(int32_t index) = 0;
  virtual IParamValueQueue* GYRELLE_VST3_CALL addParameterData(const ParamID* id, int32_t* index) = 0;
};

// Event lists and the transport context come with a block; this effect has
// no event buses, so its lists stay opaque (the context is in
// Vst3ProcessContext.h).
class IEventList;
struct ProcessContext;

struct ProcessData {
  int32_t processMode;
  int32_t symbolicSampleSize;
  int32_t numSamples;
  int32_t numInputs;
  int32_t numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};
#if INTPTR_MAX == INT64_MAX
// Linux x86-64 and Windows x64.
static_assert(sizeof(ProcessData) == 80 && alignof(ProcessData) == 8);
static_assert(offsetof(ProcessData, inputs) == 24 && offsetof(ProcessData, outputs) == 32);
static_assert(offsetof(ProcessData, inputParameterChanges) == 40);
static_assert(offsetof(ProcessData, outputParameterChanges) == 48);
static_assert(offsetof(ProcessData, inputEvents) == 56 && offsetof(ProcessData, outputEvents) == 64);
static_assert(offsetof(ProcessData, processContext) == 72);
#else
// Windows x86.
static_assert(sizeof(ProcessData) == 48 && alignof(ProcessData) == 4);
static_assert(offsetof(ProcessData, inputs) == 20 && offsetof(ProcessData, outputs) == 24);
static_assert(offsetof(ProcessData, inputParameterChanges) == 28);
static_assert(offsetof(ProcessData, outputParameterChanges) == 32);
static_assert(offsetof(ProcessData, inputEvents) == 36 && offsetof(ProcessData, outputEvents) == 40);
static_assert(offsetof(ProcessData, processContext) == 44);
#endif
static_assert(offsetof(ProcessData, numSamples) == 8 && offsetof(ProcessData, numOutputs) == 16);

class IAudioProcessor : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
  virtual tresult GYRELLE_VST3_CALL setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                                                       SpeakerArrangement* outputs, int32_t numOuts) = 0;
  virtual tresult GYRELLE_VST3_CALL getBusArrangement(int32_t dir, int32_t index, SpeakerArrangement* arr) = 0;
  virtual tresult GYRELLE_VST3_CALL canProcessSampleSize(int32_t symbolicSampleSize) = 0;
  virtual uint32_t GYRELLE_VST3_CALL getLatencySamples() = 0;
  virtual tresult GYRELLE_VST3_CALL setupProcessing(ProcessSetup* setup) = 0;
  virtual tresult GYRELLE_VST3_CALL setProcessing(TBool state) = 0;
  virtual tresult GYRELLE_VST3_CALL process(ProcessData* data) = 0;
  virtual uint32_t GYRELLE_VST3_CALL getTailSamples() = 0;
};

// Asked of the processor by hosts since 3.7: the bits of the ProcessContext
// fields it reads. A host guarantees only those (and may send no context).
class IProcessContextRequirements : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
  virtual uint32_t GYRELLE_VST3_CALL getProcessContextRequirements() = 0;
};

}  // namespace gyrelle::vst3
