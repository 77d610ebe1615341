// One plug-in instance: the CLAP plug-in object the host holds, the effect
// core, the host's services, and the panel. The host's calls arrive here
// through the function tables of ClapCalls.cpp, each on the thread the
// format names for it:
//   main thread: init, destroy, activate, deactivate, the queries of every
//     extension, state, the panel, timers and file descriptors;
//   audio thread: start/stop processing, reset, process, and flush while
//     active (flush while inactive comes on the main thread).
// Shared between them: the processor's parameter values (atomics in the
// engine), the core's activation (written by activate and deactivate on the
// main thread, read by the audio thread's calls), and the panel's edits
// (EditQueue: the main thread writes, process or flush reads).
#pragma once

#include <cstdint>
#include <memory>

#include "formats/clap/ClapAbi.h"
#include "formats/clap/ClapParameters.h"
#include "formats/clap/EditQueue.h"
#include "formats/clap/HostServices.h"
#include "formats/common/EffectCore.h"

namespace gyrelle::clap {

class ClapGui;

class ClapInstance {
 public:
  // Any thread (the factory's create_plugin): builds the effect for
  // `channels` (1 or 2); calls nothing of the host's.
  ClapInstance(const ClapPluginDescriptor* descriptor, const ClapHost* host, int32_t channels);
  // Main thread (destroy): the panel first, then the effect.
  ~ClapInstance();
  ClapInstance(const ClapInstance&) = delete;
  ClapInstance& operator=(const ClapInstance&) = delete;

  // The object the host holds; plugin_data leads back here.
  const ClapPlugin* plugin() const { return &plugin_; }
  // Any thread: the instance behind a plug-in object, or null for null.
  static ClapInstance* from(const ClapPlugin* plugin);

  // Main thread.
  bool init();
  bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);
  void deactivate();
  // Audio thread.
  void reset();
  int32_t process(const ClapProcess* process);
  // Audio thread while active, main thread while not.
  void flush(const ClapInputEvents* in, const ClapOutputEvents* out);

  // Main thread: the value the host reads and sets as a CLAP value.
  bool parameterValue(ClapId id, double& value) const;
  // Main thread: the state record, through the host's streams.
  bool saveState(const ClapOutputStream* stream) const;
  bool loadState(const ClapInputStream* stream);

  // Main thread: the panel's side.
  ClapGui& gui() { return *gui_; }
  // Main thread: an edit made on the panel, on its way to the host.
  void queueEdit(const PanelEdit& edit);

  common::EffectCore& core() { return core_; }
  const common::EffectCore& core() const { return core_; }
  const HostServices& host() const { return host_; }
  int32_t channels() const { return channels_; }
  bool active() const { return core_.active(); }

 private:
  // The reporting call (process or flush): host events into the change
  // list (and transport events into the core's positions), the panel's
  // edits out to the host.
  void readEvents(const ClapInputEvents* in, uint32_t frames, common::ParameterChangeList& changes);
  void reportEdits(const ClapOutputEvents* out);

  ClapPlugin plugin_;
  HostServices host_;
  const int32_t channels_;
  common::EffectCore core_;
  EditQueue edits_;
  bool gestureOpen_[kParamCount] = {};  // the reporting call's: begins told to the host
  std::unique_ptr<ClapGui> gui_;
};

}  // namespace gyrelle::clap
