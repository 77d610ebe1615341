// The effect itself, free of any plug-in format: the parameter values, the
// grooves' motion (free, or on the host's timeline), the spectral pitch
// shifter and block processing for one or two channels, and the live groove
// state a display reads. A format
// binding owns one and forwards its host's calls to it.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/EngineConstants.h"
#include "engine/FrameTransforms.h"
#include "engine/GrooveBinMap.h"
#include "engine/GrooveMotion.h"
#include "engine/SpectralChannel.h"
#include "engine/StreamOwnership.h"
#include "engine/TimelineClock.h"
#include "engine/TimelinePosition.h"

namespace gyrelle {

class GrooveProcessor {
 public:
  static constexpr int32_t kStagingFrames = 4192;  // longer staged blocks are processed in pieces
  static constexpr int32_t kShortBlock = 64;       // staged blocks up to this long need no copy
  static constexpr int32_t kMaxChannels = 2;

  // The thread that builds the instance: `channels` is 1 or 2; every
  // parameter starts at its default.
  explicit GrooveProcessor(int32_t channels);
  ~GrooveProcessor();

  GrooveProcessor(const GrooveProcessor&) = delete;
  GrooveProcessor& operator=(const GrooveProcessor&) = delete;

  // Any thread, the audio thread included: clamps into 0..1 and ignores NaN
  // and indices outside 0..kNumEffectParams - 1. A structural change (render level, groove
  // count) applies at once while the stream is stopped, otherwise at the
  // start of the next block.
  void writeParameter(int32_t index, float value);
  // Any thread; 0 for an index outside 0..kNumEffectParams - 1.
  float readParameter(int32_t index) const;

  // Any thread: the rate the next block runs at; rates outside 1 Hz..10 MHz
  // (NaN included) run at 44100 Hz.
  void setSampleRate(float rate) { requestedRate.store(rate, std::memory_order_relaxed); }
  float sampleRate() const;

  // Any thread but the audio thread: the stream stops and starts again from
  // silence, now or, if a block is running, at the start of the next one.
  void suspend();

  // Audio thread. Both write, never add to, the outputs (two, either may be
  // null; the mono build copies its one channel to both). Inputs may be null
  // (silence) and may share memory with the outputs. A block that meets
  // another one still running gets silence.
  // Processes the block as it stands.
  void processBlock(float** inputs, float** outputs, int32_t frames);
  // Copies the inputs first, in pieces of at most kStagingFrames.
  void processStaged(float** inputs, float** outputs, int32_t frames);

  // Audio thread: one host block run in pieces by a caller that does more
  // between them (formats/common's effect). beginBlock takes the stream and
  // answers false, taking nothing, while another block holds it; a reset a
  // suspend left waiting happens here. processHeld runs a piece (frames above
  // 0, outputs not null) as processBlock would. endBlock gives the stream back;
  // after a block of no frames on a stopped stream, structural changes written
  // meanwhile apply then, as they would have without the block.
  bool beginBlock();
  void processHeld(float** inputs, float** outputs, int32_t frames) { runBlock(inputs, outputs, frames); }
  void endBlock();
  // Audio thread, while a block holds the stream: the host's position at the
  // next sample (see TimelineClock for what Song and Tempo make of it). A
  // transport that has just started, in Song or Tempo mode, starts the
  // stream afresh here, so that a playback from one place always sounds the
  // same whatever ran before.
  void setTimeline(const TimelinePosition& position);

  // Any thread (displays): the live groove state.
  int32_t currentGrooveCount() const { return grooveCount.load(std::memory_order_relaxed); }
  int32_t currentOverlap() const { return overlap.load(std::memory_order_relaxed); }
  float currentGroovePhase() const { return motion.currentPhase(); }
  TimelineStatus timelineStatus() const { return clock.status(); }
  // Any thread.
  int32_t channelCount() const { return channels; }

 private:
  float parameter(int32_t index) const { return paramValue[index].load(std::memory_order_relaxed); }
  // The stream's owner only.
  void applySettings();
  void resetStream();
  using BlockRunner = void (GrooveProcessor::*)(float**, float**, int32_t);
  // Both block entries: an empty block or no outputs does nothing, a block
  // that meets another one still running gets silence, else `run` runs it.
  void process(float** inputs, float** outputs, int32_t frames, BlockRunner run);
  void runBlock(float** inputs, float** outputs, int32_t frames);
  // The stream's owner, at the start of a block: a reset a suspend left waiting.
  void takeWaitingReset();
  void runStaged(float** inputs, float** outputs, int32_t frames);
  void frameComplete(int32_t hop, float rate);
  // Any thread but the audio thread: a structural change applies now unless processing has begun.
  void applySettingsIfIdle();

  const int32_t channels;
  std::atomic<float> paramValue[kNumEffectParams];
  std::atomic<float> requestedRate{44100.0f};
  std::atomic<int32_t> overlap{4};
  std::atomic<int32_t> grooveCount{4};
  // True from the first block after construction or a resume until the next
  // suspend: structural changes then wait for the start of a block.
  std::atomic<bool> settingsDeferred{true};
  std::atomic<bool> resetRequested{false};  // a suspend found a block running
  StreamOwnership stream;

  GrooveMotion motion;
  TimelineClock clock;  // the stream's owner, but for its status
  // The structural values the overlap and groove count were last made from
  // (NaN: none yet). The stream's owner only.
  float appliedRenderLevel = std::numeric_limits<float>::quiet_NaN();
  float appliedGrooves = std::numeric_limits<float>::quiet_NaN();
  int32_t framePos = 0;  // 0: the stream has not started
  alignas(64) float hannWindow[kFrameSize];
  FrameTransforms transforms;
  GrooveBinMap grooveBins;  // this frame's source bins, shared by the channels
  std::unique_ptr<SpectralChannel[]> channelState;
  std::unique_ptr<float[]> stagingInput;  // kStagingFrames per channel
};

}  // namespace gyrelle
