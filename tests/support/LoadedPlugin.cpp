/*
 * Loads a built plug-in library and makes instances through its entry point, each paired with a
 * TestHost that records and answers the callbacks that instance makes. The callback gets no user
 * pointer, so a table keyed by instance record leads each record to its host, and while the entry
 * point runs, before its record exists, a thread-local pointer stands in. An Instance registers
 * its record after the entry call and removes it in close, after effClose, so callbacks made while
 * closing are still recorded.
 */
#include "tests/support/LoadedPlugin.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

#include "tests/support/BlockRunner.h"
#include "tests/support/LibraryLoader.h"
#include "tests/support/QuietHost.h"

namespace gyrelle::testing {

std::string pluginPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;  // a library elsewhere, by its path
  // A bare name such as "gyrelle-mono" becomes the build's plug-in folder, the name and
  // kLibrarySuffix.
  return std::string(GYRELLE_PLUGIN_DIR) + "/" + name + kLibrarySuffix;
}

namespace {
// The callback has no user pointer: each record finds its host here.
std::mutex hostsLock;
std::map<AEffect*, TestHost*>& hosts() {
  static std::map<AEffect*, TestHost*> table;
  return table;
}
thread_local TestHost* constructingHost = nullptr;
}  // namespace

intptr_t TestHost::callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void*, float opt) {
  // Calls made from inside the entry point arrive before the record is in the table, so the host
  // being constructed on this thread answers them; a record found in the table takes precedence.
  TestHost* host = constructingHost;
  if (effect != nullptr) {
    std::lock_guard<std::mutex> guard(hostsLock);
    auto found = hosts().find(effect);
    if (found != hosts().end()) host = found->second;
  }
  // A callback from a record that no Instance owns goes to quietHost and is not recorded.
  if (host == nullptr) return quietHost(effect, opcode, index, value, nullptr, opt);
  {
    std::lock_guard<std::mutex> guard(host->lock);
    host->recorded.push_back({opcode, index, value, opt});
  }
  switch (opcode) {
    case audioMasterVersion:
      return host->versionAnswer;
    case audioMasterAutomate:
      ++host->automateCount;
      return 0;
    case audioMasterIdle:
      ++host->idleCount;
      return 0;
    default:
      return 0;
  }
}

std::vector<HostCall> TestHost::calls() const {
  std::lock_guard<std::mutex> guard(lock);
  return recorded;
}

void TestHost::clearCalls() {
  std::lock_guard<std::mutex> guard(lock);
  recorded.clear();
}

LoadedPlugin::LoadedPlugin(const std::string& name) : Vst2Library(pluginPath(name)) {
  if (!ok()) throw std::runtime_error(error());
}

Instance::Instance(const std::string& name) : plugin(name), testHost(new TestHost) {
  constructingHost = testHost;
  record = plugin.entry()(&TestHost::callback);
  constructingHost = nullptr;
  if (record != nullptr) {
    std::lock_guard<std::mutex> guard(hostsLock);
    hosts()[record] = testHost;
  }
}

Instance::~Instance() {
  close();
  delete testHost;
}

intptr_t Instance::close() {
  if (record == nullptr) return 0;
  intptr_t answer = record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
  std::lock_guard<std::mutex> guard(hostsLock);
  hosts().erase(record);
  record = nullptr;
  return answer;
}

intptr_t Instance::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  return record->dispatcher(record, opcode, index, value, ptr, opt);
}

std::string Instance::text(int32_t opcode, int32_t index) {
  char buffer[256];
  // The buffer is filled with a non-zero byte and ends in a terminator, so the answer is what the
  // plug-in wrote up to its own terminator, or 255 filler bytes if it wrote none.
  std::memset(buffer, 0x7f, sizeof buffer);
  buffer[255] = '\0';
  dispatch(opcode, index, 0, buffer, 0.0f);
  return buffer;
}

void Instance::start(float sampleRate, int32_t blockSize) { startAsHost(record, sampleRate, blockSize); }

std::vector<std::vector<float>> Instance::run(const std::vector<std::vector<float>>& input, int32_t blockSize,
                                              bool replacing) {
  return runInBlocks(input, blockSize, [&](float** ins, float** outs, int32_t frames) {
    (replacing ? record->processReplacing : record->process)(record, ins, outs, frames);
  });
}

}  // namespace gyrelle::testing
