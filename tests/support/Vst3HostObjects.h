// The host's side of the VST 3 interface for the tests, the fuzz target and
// the benchmark: a byte stream, the parameter change queues of a block, a
// component handler that records the controller's calls, and (Linux) a
// frame with a run loop the test turns by hand. Plain reference-counted
// objects living on the caller's stack or heap; the stream and the queues
// can also act as careless hosts' do.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "formats/vst3/abi/Vst3Abi.h"

namespace gyrelle::testing {

using namespace gyrelle::vst3;

// Reference counting for host objects the test owns: counted, never freed by release.
template <typename Interface>
class HostObject : public Interface {
 public:
  uint32_t GYRELLE_VST3_CALL addRef() override { return ++references; }
  uint32_t GYRELLE_VST3_CALL release() override { return --references; }
  std::atomic<int32_t> references{1};
};

// A memory stream. `chunk` limits how many bytes one read or write moves
// (hosts may deliver fewer than asked); `failAfter` makes every call past
// that many bytes fail; `seekable` false makes seek answer kNotImplemented.
class MemoryStream : public HostObject<IBStream> {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> data) : bytes(std::move(data)) {}

  tresult GYRELLE_VST3_CALL queryInterface(const char8* iid, void** obj) override;
  tresult GYRELLE_VST3_CALL read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override;
  tresult GYRELLE_VST3_CALL write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) override;
  tresult GYRELLE_VST3_CALL seek(int64_t pos, int32_t mode, int64_t* result) override;
  tresult GYRELLE_VST3_CALL tell(int64_t* pos) override;

  std::vector<uint8_t> bytes;
  size_t position = 0;
  int32_t chunk = 1 << 30;
  size_t failAfter = SIZE_MAX;
  bool reportEndAsError = false;  // a read at the end answers kResultFalse
  bool seekable = true;
};

// One parameter's points in a block. `extraClaimed` makes the count claim
// that many points more than the queue holds, as a broken host's may.
class ValueQueue final : public HostObject<IParamValueQueue> {
 public:
  explicit ValueQueue(ParamID parameter) : id(parameter) {}
  tresult GYRELLE_VST3_CALL queryInterface(const char8* iid, void** obj) override;
  ParamID GYRELLE_VST3_CALL getParameterId() override { return id; }
  int32_t GYRELLE_VST3_CALL getPointCount() override { return int32_t(points.size()) + extraClaimed; }
  tresult GYRELLE_VST3_CALL getPoint(int32_t index, int32_t* sampleOffset, ParamValue* value) override;
  tresult GYRELLE_VST3_CALL addPoint(int32_t sampleOffset, ParamValue value, int32_t* index) override;

  ParamID id;
  std::vector<std::pair<int32_t, double>> points;
  int32_t extraClaimed = 0;
};

// The changes of one block, one queue per parameter; `extraClaimed` as a
// queue's.
class ParameterChanges : public HostObject<IParameterChanges> {
 public:
  ParameterChanges() = default;
  ParameterChanges(const ParameterChanges&) = delete;
  ParameterChanges& operator=(const ParameterChanges&) = delete;
  ~ParameterChanges();

  tresult GYRELLE_VST3_CALL queryInterface(const char8* iid, void** obj) override;
  int32_t GYRELLE_VST3_CALL getParameterCount() override { return int32_t(queues.size()) + extraClaimed; }
  IParamValueQueue* GYRELLE_VST3_CALL getParameterData(int32_t index) override;
  IParamValueQueue* GYRELLE_VST3_CALL addParameterData(const ParamID* id, int32_t* index) override;

  // A point for `id` at `offset`; the queue is made when needed.
  void add(ParamID id, int32_t offset, double value);
  void clear();

  std::vector<ValueQueue*> queues;
  int32_t extraClaimed = 0;
};

// What the controller told the host, in order.
struct HandlerCall {
  std::string what;  // "begin", "perform", "end", "restart"
  ParamID id;
  double value;
};

class ComponentHandler : public HostObject<IComponentHandler> {
 public:
  tresult GYRELLE_VST3_CALL queryInterface(const char8* iid, void** obj) override;
  tresult GYRELLE_VST3_CALL beginEdit(ParamID id) override;
  tresult GYRELLE_VST3_CALL performEdit(ParamID id, ParamValue valueNormalized) override;
  tresult GYRELLE_VST3_CALL endEdit(ParamID id) override;
  tresult GYRELLE_VST3_CALL restartComponent(int32_t flags) override;

  std::vector<HandlerCall> calls() const;
  void clear();

 private:
  mutable std::mutex lock_;
  std::vector<HandlerCall> calls_;
};

// A frame whose run loop (Linux) the test turns: registered handlers are
// kept, and runOnce calls the timers and the handlers whose descriptors are
// readable.
class HostFrame : public HostObject<IPlugFrame> {
 public:
  HostFrame();
  ~HostFrame();
  tresult GYRELLE_VST3_CALL queryInterface(const char8* iid, void** obj) override;
  tresult GYRELLE_VST3_CALL resizeView(IPlugView* view, ViewRect* newSize) override;

  // Waits up to `waitMs` for a readable descriptor, then runs what is due.
  void runOnce(int waitMs = 0);
  int32_t timerCount() const;
  int32_t eventHandlerCount() const;
  bool offersRunLoop = true;
  int32_t resizeRequests = 0;
  ViewRect lastResize{0, 0, 0, 0};  // the size the last resizeView asked for

 private:
  class Loop;
  Loop* loop_;
};

}  // namespace gyrelle::testing
