// The time port: the host's transport as LV2 sends it, time:Position
// objects in an atom sequence, each turned into one TimelinePosition at its
// own frame of the run. Hosts send a position only when it changes, and an
// object may carry only some of the fields: the host's time as last told is
// kept field by field, moved on to each new object's sample at the speed
// last told (positions and beats), and every object gives the effect the
// whole of it. Between objects the effect extrapolates.
//
// What is read: time:frame (the song position in samples), time:speed
// (the transport plays when it is not 0), time:bar, time:barBeat,
// time:beatsPerBar, time:beatUnit (4 until told) and time:beatsPerMinute,
// each an atom:Float, Double, Int or Long; non-finite numbers and bodies of
// the wrong size are left out, and so is everything but time:Position
// objects. Without the host's urid:map nothing is read (the effect then
// hears no position: Free in every mode).
//
// Bounds: the walk stays within the size the sequence's header gives (the
// host's buffer holds that much, by LV2's contract); every event, object
// and property is checked to lie within its container before it is read,
// and at most kMaxEvents events a run are looked at.
//
// Threads: the constructor on the host thread that instantiates; read and
// passed on the audio thread, which owns what is kept. Nothing here
// allocates, locks or makes a system call.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>

#include "engine/TimelinePosition.h"
#include "formats/common/EffectCore.h"

namespace gyrelle::lv2 {

class TimePort {
 public:
  // Events looked at in one run; later ones are skipped.
  static constexpr uint32_t kMaxEvents = 4096;

  // `map` may be null (or lack its function): then nothing is ever read.
  explicit TimePort(const LV2_URID_Map* map);

  // Audio thread, from within core.process's collect: the positions of
  // `sequence` (null: the port is not connected) in a run of `frames`
  // frames, added to `core` at their frames (brought into 0..frames).
  // `sampleRate` turns frames into seconds.
  void read(const LV2_Atom_Sequence* sequence, uint32_t frames, double sampleRate, common::EffectCore& core);
  // Audio thread, after each run: `frames` more samples were taken.
  void passed(uint32_t frames) { runStart_ += frames; }

  // Whether the host's URID map gave every URI the reading needs.
  bool mapped() const { return urids_.position != 0; }

 private:
  struct Urids {
    LV2_URID sequence = 0, object = 0, blank = 0, frameTime = 0;
    LV2_URID floatType = 0, doubleType = 0, intType = 0, longType = 0;
    LV2_URID position = 0;  // time:Position; 0 unless every URID here is mapped
    LV2_URID frame = 0, speed = 0, bar = 0, barBeat = 0, beatsPerBar = 0, beatUnit = 0, beatsPerMinute = 0;
  };
  // The host's time as last told, at sample keptAt_ of the stream.
  enum Field : int { kFrame, kSpeed, kBar, kBarBeat, kBeatsPerBar, kBeatUnit, kBeatsPerMinute, kFieldCount };

  // One object's body (after its atom header) of `size` bytes, at sample `at`.
  void readObject(const uint8_t* body, uint32_t size, int64_t at, double sampleRate);
  // A number atom's value into `value`; false for anything else.
  bool number(const LV2_Atom& atom, const uint8_t* body, double& value) const;
  void moveTo(int64_t at, double sampleRate);
  TimelinePosition position(double sampleRate) const;

  Urids urids_;
  double value_[kFieldCount] = {};
  bool known_[kFieldCount] = {};
  int64_t keptAt_ = 0;
  int64_t runStart_ = 0;  // the stream's sample at the start of the run
};

}  // namespace gyrelle::lv2
