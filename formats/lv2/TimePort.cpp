#include "formats/lv2/TimePort.h"

#include <lv2/time/time.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace gyrelle::lv2 {

namespace {

// Atoms' bodies are padded to 8 bytes.
uint64_t padded(uint32_t size) { return (uint64_t(size) + 7u) & ~uint64_t(7u); }

// A struct read from `bytes`, which need not be aligned.
template <typename T>
T readAt(const uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

TimePort::TimePort(const LV2_URID_Map* map) {
  value_[kBeatUnit] = 4.0;  // a quarter note counts as the beat until the host says otherwise
  known_[kBeatUnit] = true;
  if (map == nullptr || map->map == nullptr) return;
  const auto id = [map](const char* uri) { return map->map(map->handle, uri); };
  Urids u;
  u.sequence = id(LV2_ATOM__Sequence);
  u.object = id(LV2_ATOM__Object);
  u.blank = id(LV2_ATOM__Blank);  // objects as hosts before LV2 1.8 sent them
  u.frameTime = id(LV2_ATOM__frameTime);
  u.floatType = id(LV2_ATOM__Float);
  u.doubleType = id(LV2_ATOM__Double);
  u.intType = id(LV2_ATOM__Int);
  u.longType = id(LV2_ATOM__Long);
  u.frame = id(LV2_TIME__frame);
  u.speed = id(LV2_TIME__speed);
  u.bar = id(LV2_TIME__bar);
  u.barBeat = id(LV2_TIME__barBeat);
  u.beatsPerBar = id(LV2_TIME__beatsPerBar);
  u.beatUnit = id(LV2_TIME__beatUnit);
  u.beatsPerMinute = id(LV2_TIME__beatsPerMinute);
  u.position = id(LV2_TIME__Position);
  // A URI the map could not take is 0, which a hostile atom could carry: read nothing then.
  for (LV2_URID urid : {u.sequence, u.object, u.blank, u.frameTime, u.floatType, u.doubleType, u.intType, u.longType,
                        u.frame, u.speed, u.bar, u.barBeat, u.beatsPerBar, u.beatUnit, u.beatsPerMinute}) {
    if (urid == 0) u.position = 0;
  }
  urids_ = u;
}

void TimePort::read(const LV2_Atom_Sequence* sequence, uint32_t frames, double sampleRate, common::EffectCore& core) {
  if (sequence == nullptr || !mapped()) return;
  const LV2_Atom header = readAt<LV2_Atom>(reinterpret_cast<const uint8_t*>(sequence));
  if (header.type != urids_.sequence || header.size < sizeof(LV2_Atom_Sequence_Body)) return;
  const auto* body = reinterpret_cast<const uint8_t*>(sequence) + sizeof(LV2_Atom);
  const LV2_Atom_Sequence_Body sequenceBody = readAt<LV2_Atom_Sequence_Body>(body);
  // Stamps in frames (unit 0 or atom:frameTime) place each position; others (beats) place it at the run's start.
  const bool inFrames = sequenceBody.unit == 0 || sequenceBody.unit == urids_.frameTime;
  uint64_t offset = sizeof(LV2_Atom_Sequence_Body);
  for (uint32_t events = 0; events < kMaxEvents && offset + sizeof(LV2_Atom_Event) <= header.size; ++events) {
    const LV2_Atom_Event event = readAt<LV2_Atom_Event>(body + offset);
    const uint64_t eventBody = offset + sizeof(LV2_Atom_Event);
    if (event.body.size > header.size - eventBody) return;  // truncated: the rest cannot be trusted
    const bool object = event.body.type == urids_.object || event.body.type == urids_.blank;
    if (object && event.body.size >= sizeof(LV2_Atom_Object_Body) &&
        readAt<LV2_Atom_Object_Body>(body + eventBody).otype == urids_.position) {
      const int64_t stamp = inFrames ? event.time.frames : 0;
      const int64_t frame = stamp < 0 ? 0 : stamp > int64_t(frames) ? int64_t(frames) : stamp;
      readObject(body + eventBody, event.body.size, runStart_ + frame, sampleRate);
      core.addPosition(int32_t(frame), position(sampleRate));
    }
    offset = eventBody + padded(event.body.size);
  }
}

void TimePort::readObject(const uint8_t* body, uint32_t size, int64_t at, double sampleRate) {
  moveTo(at, sampleRate);
  const LV2_URID keys[kFieldCount] = {urids_.frame,       urids_.speed,    urids_.bar,           urids_.barBeat,
                                      urids_.beatsPerBar, urids_.beatUnit, urids_.beatsPerMinute};  // by Field
  uint64_t offset = sizeof(LV2_Atom_Object_Body);
  while (offset + sizeof(LV2_Atom_Property_Body) <= size) {
    const LV2_Atom_Property_Body property = readAt<LV2_Atom_Property_Body>(body + offset);
    const uint64_t valueAt = offset + sizeof(LV2_Atom_Property_Body);
    if (property.value.size > size - valueAt) return;  // truncated
    double value;
    if (number(property.value, body + valueAt, value)) {
      for (int field = 0; field < kFieldCount; ++field) {
        if (property.key != keys[field]) continue;
        value_[field] = value;
        known_[field] = true;
      }
    }
    offset = valueAt + padded(property.value.size);
  }
}

bool TimePort::number(const LV2_Atom& atom, const uint8_t* body, double& value) const {
  if (atom.type == urids_.floatType && atom.size == sizeof(float)) {
    value = double(readAt<float>(body));
  } else if (atom.type == urids_.doubleType && atom.size == sizeof(double)) {
    value = readAt<double>(body);
  } else if (atom.type == urids_.intType && atom.size == sizeof(int32_t)) {
    value = double(readAt<int32_t>(body));
  } else if (atom.type == urids_.longType && atom.size == sizeof(int64_t)) {
    value = double(readAt<int64_t>(body));
  } else {
    return false;
  }
  return std::isfinite(value);
}

// What was told at keptAt_ moved on to sample `at`: while the transport
// plays, frames at its speed and beats at its tempo.
void TimePort::moveTo(int64_t at, double sampleRate) {
  const double elapsed = double(at - keptAt_);
  keptAt_ = at;
  if (!known_[kSpeed] || value_[kSpeed] == 0.0 || elapsed == 0.0) return;
  const double played = elapsed * value_[kSpeed];
  if (known_[kFrame]) value_[kFrame] += played;
  if (known_[kBarBeat] && known_[kBeatsPerMinute]) {
    value_[kBarBeat] += played / sampleRate * value_[kBeatsPerMinute] / 60.0;
  }
}

TimelinePosition TimePort::position(double sampleRate) const {
  TimelinePosition p;
  if (known_[kSpeed]) {
    p.flags |= TimelinePosition::kHasTransport;
    if (value_[kSpeed] != 0.0) p.flags |= TimelinePosition::kPlaying;
  }
  if (known_[kFrame]) {
    p.flags |= TimelinePosition::kHasSeconds;
    p.seconds = value_[kFrame] / sampleRate;
  }
  // Quarter notes per beat: time:beatUnit is the note value of one beat (4: a quarter).
  const double quartersPerBeat = 4.0 / value_[kBeatUnit];
  if (known_[kBar] && known_[kBarBeat] && known_[kBeatsPerBar]) {
    p.flags |= TimelinePosition::kHasQuarters;
    p.quarters = (value_[kBar] * value_[kBeatsPerBar] + value_[kBarBeat]) * quartersPerBeat;
  }
  if (known_[kBeatsPerMinute]) {
    p.flags |= TimelinePosition::kHasTempo;
    p.tempo = value_[kBeatsPerMinute] * quartersPerBeat;
  }
  if (known_[kBeatsPerBar]) {
    p.flags |= TimelinePosition::kHasBar;
    p.barQuarters = value_[kBeatsPerBar] * quartersPerBeat;
  }
  // The effect drops whatever is out of any musical range (saneTimelinePosition).
  return p;
}

}  // namespace gyrelle::lv2
