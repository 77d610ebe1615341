/*
 * Numbers URIs for the host and writes the transport as time:Position objects into an atom
 * sequence, carrying the faults a HostTime holds. hostTimeOf turns a scripted transport state into
 * a HostTime, marking the fields it knows and unpacking the extra flags into faults.
 * PositionSequenceWriter opens the sequence when constructed, forges one object per add and closes
 * the sequence in finish. Each field's number goes through number(), which picks the body and the
 * type label from that field's two fault bits.
 */
#include "tests/support/Lv2TimeAtoms.h"

#include <lv2/time/time.h>

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace gyrelle::testing {

namespace {

constexpr int kFields = 7;  // HostTime's, in order

// Bit `field` of a HostTime mask.
constexpr uint8_t fieldBit(int field) { return uint8_t(1u << field); }

}  // namespace

UridMap::UridMap() {
  map_.handle = this;
  // A lambda with no captures converts to the plain function pointer the feature needs; the handle
  // is this object's address, so the object must not move.
  map_.map = [](LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*>(handle)->map(uri); };
}

LV2_URID UridMap::map(const char* uri) {
  // IDs start at 1 because LV2 reserves 0 for an unmapped URI; a repeated URI answers its first ID
  // (a, b, a gives 1, 2, 1), found by a linear search.
  if (uri == nullptr) return 0;
  for (size_t i = 0; i < uris_.size(); ++i) {
    if (uris_[i] == uri) return LV2_URID(i + 1);
  }
  uris_.emplace_back(uri);
  return LV2_URID(uris_.size());
}

HostTime hostTimeOf(const TransportState& state) {
  HostTime t;
  uint8_t known = fieldBit(1);
  t.speed = state.playing ? 1.0 : 0.0;
  if (state.hasSeconds) {
    t.frame = double(state.samples);
    known |= fieldBit(0);
  }
  const double unit = state.hasSignature ? double(state.denominator) : 4.0;
  const double perBar = state.hasSignature ? double(state.numerator) : 4.0;
  if (state.hasSignature) {
    t.beatsPerBar = perBar;
    t.beatUnit = unit;
    known |= fieldBit(4) | fieldBit(5);
  }
  if (state.hasQuarters) {
    // In 6/8 at quarter 7.0, a bar is 4*6/8 = 3 quarters, so bar = floor(7/3) = 2 and barBeat = (7
    // - 6) * 8/4 = 2 eighth notes.
    const double barQuarters = unit != 0.0 ? 4.0 * perBar / unit : 0.0;
    t.bar = barQuarters > 0.0 ? std::floor(state.quarters / barQuarters) : 0.0;
    t.barBeat = (state.quarters - t.bar * barQuarters) * unit / 4.0;
    known |= fieldBit(2) | fieldBit(3);
  }
  if (state.hasTempo) {
    // Tempo comes in quarters a minute and is restated in the signature's note value: 120 in 6/8
    // gives 240.
    t.beatsPerMinute = state.tempo * unit / 4.0;
    known |= fieldBit(6);
  }
  t.faults.numbers = uint16_t(state.extraFlags & 0x3fffu);
  // Every known field is marked, so a NaN in it is still written rather than left out.
  t.faults.nanWritten = known;
  t.faults.blank = (state.extraFlags & (1u << 14)) != 0;
  // Bits 16 to 23 are read as a signed byte and doubled: 0xFF gives -1 and a lie of -2 bytes.
  t.faults.sizeLie = 2 * int32_t(int8_t(uint8_t(state.extraFlags >> 16)));
  return t;
}

PositionSequenceWriter::PositionSequenceWriter(UridMap& urids, void* buffer, uint32_t bytes) : urids_(urids) {
  lv2_atom_forge_init(&forge_, const_cast<LV2_URID_Map*>(urids.feature()));
  lv2_atom_forge_set_buffer(&forge_, static_cast<uint8_t*>(buffer), bytes);
  sequenceRef_ = lv2_atom_forge_sequence_head(&forge_, &sequence_, urids.map(LV2_ATOM__frameTime));
}

void PositionSequenceWriter::add(int64_t frame, const HostTime& t) {
  struct Field {
    const char* key;
    double value;
    Number type;
  };
  const Field fields[kFields] = {
      {LV2_TIME__frame, t.frame, Number::kLong},          {LV2_TIME__speed, t.speed, Number::kFloat},
      {LV2_TIME__bar, t.bar, Number::kLong},              {LV2_TIME__barBeat, t.barBeat, Number::kFloat},
      {LV2_TIME__beatsPerBar, t.beatsPerBar, Number::kFloat}, {LV2_TIME__beatUnit, t.beatUnit, Number::kInt},
      {LV2_TIME__beatsPerMinute, t.beatsPerMinute, Number::kFloat},
  };
  lv2_atom_forge_frame_time(&forge_, frame);
  LV2_Atom_Forge_Frame object;
  const LV2_Atom_Forge_Ref ref = lv2_atom_forge_object(&forge_, &object, 0, urids_.map(LV2_TIME__Position));
  for (int f = 0; f < kFields; ++f) {
    // A field's place in this table is its bit in nanWritten and its two bits in numbers, so the
    // order must stay HostTime's.
    if (std::isnan(fields[f].value) && (t.faults.nanWritten & fieldBit(f)) == 0) continue;
    lv2_atom_forge_key(&forge_, urids_.map(fields[f].key));
    number(fields[f].value, fields[f].type, (t.faults.numbers >> (2 * f)) & 3u);
  }
  lv2_atom_forge_pop(&forge_, &object);
  // A ref of 0 means the object did not fit, so no fault is applied. Otherwise the header is
  // rewritten after the pop, which leaves the sequence's own size counting the bytes actually
  // written.
  if (ref == 0) return;
  LV2_Atom* atom = lv2_atom_forge_deref(&forge_, ref);
  if (t.faults.blank) atom->type = urids_.map(LV2_ATOM__Blank);
  atom->size = uint32_t(std::max<int64_t>(int64_t(atom->size) + t.faults.sizeLie, 0));
}

uint32_t PositionSequenceWriter::finish() {
  lv2_atom_forge_pop(&forge_, &sequence_);
  if (sequenceRef_ == 0) return 0;
  return uint32_t(sizeof(LV2_Atom)) + lv2_atom_forge_deref(&forge_, sequenceRef_)->size;
}

LV2_URID PositionSequenceWriter::typeOf(Number number) {
  switch (number) {
    case Number::kInt: return urids_.map(LV2_ATOM__Int);
    case Number::kLong: return urids_.map(LV2_ATOM__Long);
    case Number::kFloat: return urids_.map(LV2_ATOM__Float);
    case Number::kDouble: break;
  }
  return urids_.map(LV2_ATOM__Double);
}

// One number atom: `value` as `type` says, or as `fault` (TimeAtomFaults::numbers) gets it wrong.
void PositionSequenceWriter::number(double value, Number type, uint32_t fault) {
  const auto wide = [](Number n) { return n == Number::kLong || n == Number::kDouble; };
  const auto otherWidth = [](Number n) {
    switch (n) {
      case Number::kInt: return Number::kLong;
      case Number::kLong: return Number::kInt;
      case Number::kFloat: return Number::kDouble;
      case Number::kDouble: break;
    }
    return Number::kFloat;
  };
  const auto otherKind = [](Number n) {
    switch (n) {
      case Number::kInt: return Number::kFloat;
      case Number::kLong: return Number::kDouble;
      case Number::kFloat: return Number::kInt;
      case Number::kDouble: break;
    }
    return Number::kLong;
  };
  // Whether a body of `n` holds the value (integers: truncated toward 0).
  const auto holds = [value](Number n) {
    switch (n) {
      // A NaN fails both integer ranges because its comparisons are false, while the float test
      // lets NaN and infinities through.
      case Number::kInt: return value >= -2147483648.0 && value < 2147483648.0;
      case Number::kLong: return value >= -9223372036854775808.0 && value < 9223372036854775808.0;
      case Number::kFloat: return std::isinf(value) || !(std::fabs(value) > double(FLT_MAX));
      case Number::kDouble: break;
    }
    return true;
  };
  // Faults 1 and 3 write the body in the other width; a body that cannot hold the value falls back
  // to a Double, so a frame of 5e9 under fault 1 becomes a Double rather than an Int. Fault 2
  // keeps the body but labels it the other kind, and fault 3 labels it the field's own type.
  Number body = fault == 1 || fault == 3 ? otherWidth(type) : type;
  if (!holds(body)) body = Number::kDouble;
  const Number label = fault == 2 ? otherKind(body) : fault == 3 ? type : body;
  uint8_t bytes[8] = {};
  switch (body) {
    case Number::kInt: {
      const int32_t v = int32_t(value);
      std::memcpy(bytes, &v, sizeof v);
      break;
    }
    case Number::kLong: {
      const int64_t v = int64_t(value);
      std::memcpy(bytes, &v, sizeof v);
      break;
    }
    case Number::kFloat: {
      const float v = float(value);
      std::memcpy(bytes, &v, sizeof v);
      break;
    }
    case Number::kDouble:
      std::memcpy(bytes, &value, sizeof value);
      break;
  }
  const uint32_t size = wide(body) ? 8 : 4;
  lv2_atom_forge_atom(&forge_, size, typeOf(label));
  lv2_atom_forge_write(&forge_, bytes, size);
}

}  // namespace gyrelle::testing
