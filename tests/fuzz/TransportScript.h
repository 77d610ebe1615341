// The host's transport as a fuzzer input draws it: changes of a scripted
// transport (tests/support/ScriptedTimeline.h) that a format's driver hands
// the plug-in block by block in its own records. Most changes are what
// hosts do (play from a place at a tempo, stop, start, change the tempo,
// jump or loop); the rest set every field at once to anything, NaN and
// infinities, huge and negative positions, tempos of 0, time signatures of
// 0/0 and flags words full of garbage included.
#pragma once

#include <cstdint>

#include "tests/fuzz/ByteReader.h"
#include "tests/support/ScriptedTimeline.h"

namespace gyrelle::fuzz {

// The rate the scripted transport counts its seconds at, whatever rate the
// plug-in runs at (a host may well disagree with itself).
constexpr double kTransportRate = 48000.0;

// Adds to `timeline` the change the next bytes of `in` draw, at render
// sample `at`.
void drawTransportChange(ByteReader& in, int64_t at, testing::ScriptedTimeline& timeline);

}  // namespace gyrelle::fuzz
