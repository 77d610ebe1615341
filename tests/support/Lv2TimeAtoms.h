// The host's transport as an LV2 host writes it on a plug-in's time port:
// time:Position objects in an atom sequence stamped in frames, sound or
// with the mistakes a careless host makes (a number of another type or
// size, a NaN written out, an object whose size lies). The lilv host
// (LilvHost.h) and the LV2 fuzz target write theirs here, and a scripted
// transport's state (ScriptedTimeline.h) becomes one object's fields here,
// as Vst3Timeline.h and ClapTimeline.h make it those formats' records.
//
// Threads: plain data, and a writer used by one thread at a time.
#pragma once

#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ScriptedTimeline.h"

namespace gyrelle::testing {

// The host's URID map: URIs numbered from 1 in the order first asked for.
class UridMap {
 public:
  UridMap();
  UridMap(const UridMap&) = delete;  // its address is the feature's handle
  UridMap& operator=(const UridMap&) = delete;
  LV2_URID map(const char* uri);
  const LV2_URID_Map* feature() const { return &map_; }

 private:
  std::vector<std::string> uris_;
  LV2_URID_Map map_;
};

// What a careless host gets wrong in one object; all zero: nothing.
struct TimeAtomFaults {
  // Two bits a field, in HostTime's order (time:frame in bits 0 and 1):
  // 0 the number as the field's type says; 1 the other width of its kind,
  // holding the same value (an Int for a Long, a Double for a Float); 2 the
  // right bytes under the type of the other kind of their width (a Long's
  // bytes called a Double); 3 the field's type over the other width's
  // bytes (a Long of four bytes).
  uint16_t numbers = 0;
  uint8_t nanWritten = 0;  // a bit a field: a NaN is written as a number rather than left out
  bool blank = false;      // an atom:Blank, as hosts before LV2 1.8 wrote objects
  int32_t sizeLie = 0;     // bytes the object's size claims beyond what it holds (negative: fewer; 0 at the least)
};

// The host's transport at one moment, as the fields of a time:Position
// object; NaN fields are left out of the object (unless faults.nanWritten
// says otherwise). A number the field's type cannot hold (a NaN, an
// infinite or huge frame) is written as an atom:Double.
struct HostTime {
  double frame = NAN;  // time:frame, sent as an atom:Long
  double speed = NAN;  // time:speed (0 stopped, 1 playing)
  double bar = NAN;    // time:bar, an atom:Long
  double barBeat = NAN;
  double beatsPerBar = NAN;
  double beatUnit = NAN;  // an atom:Int
  double beatsPerMinute = NAN;
  TimeAtomFaults faults;
};

// The object a host writes for a transport in `state`: the fields it says
// it knows, beats counted in the time signature's note value (a quarter
// without one), every known field written even when it is not a number;
// the bits a careless host sets besides (state.extraFlags) become the
// faults of its atoms: their low 14 the numbers', bit 14 a blank object,
// bits 16 to 23 twice the size's lie (a signed byte).
HostTime hostTimeOf(const TransportState& state);

// An atom sequence stamped in frames, written into `buffer` (8-byte
// aligned, `bytes` long), one time:Position object an add(). What does not
// fit is left out.
class PositionSequenceWriter {
 public:
  PositionSequenceWriter(UridMap& urids, void* buffer, uint32_t bytes);
  void add(int64_t frame, const HostTime& time);
  // Ends the sequence; answers its bytes, its atom header included (a
  // multiple of 8).
  uint32_t finish();

 private:
  enum class Number : uint8_t { kInt, kLong, kFloat, kDouble };
  void number(double value, Number type, uint32_t fault);
  LV2_URID typeOf(Number number);

  UridMap& urids_;
  LV2_Atom_Forge forge_;
  LV2_Atom_Forge_Frame sequence_;
  LV2_Atom_Forge_Ref sequenceRef_;
};

}  // namespace gyrelle::testing
