// Hostile atoms on the time port, each in a buffer of exactly its size (a
// read beyond it shows under AddressSanitizer): sequences and objects whose
// sizes lie, numbers of the wrong size or not finite, other objects, stamps
// beyond the run, an enormous sequence. Each has a defined answer: what it
// holds that is sound is read, the rest is not, and the output is that of
// a host that sent only the sound part (or nothing).
#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/time/time.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/OutputFixture.h"
#include "tests/support/LilvHost.h"

namespace gyrelle::testing {
namespace {

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 512;

// Atom bytes written by hand, little-endian as the host's memory holds them.
struct Bytes {
  // Grows as the atom is written; every helper returns *this so the writes chain.
  std::vector<uint8_t> b;
  template <typename T>
  Bytes& put(T value) {
    // The value's raw bytes in host order, so the type decides how many bytes a field takes: an
    // int32_t puts 4, a double 8.
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    b.insert(b.end(), p, p + sizeof value);
    return *this;
  }
  Bytes& add(const Bytes& more) {
    b.insert(b.end(), more.b.begin(), more.b.end());
    return *this;
  }
  // LV2 pads atoms and events to 8-byte boundaries, so every helper that ends an atom calls this.
  Bytes& pad() {
    while (b.size() % 8 != 0) b.push_back(0);
    return *this;
  }
  uint32_t size() const { return uint32_t(b.size()); }
};

// A property: key, context, the value's atom header, its body, padded.
template <typename T>
Bytes property(LV2_URID key, LV2_URID type, T value, uint32_t claimedSize = sizeof(T)) {
  // Key, context 0, then the value's size and type, then the value itself; claimedSize defaults to
  // the true size of T and can be made to lie, while the body is always the real value.
  return Bytes().put(key).put(uint32_t(0)).put(claimedSize).put(type).put(value).pad();
}

Bytes atomObject(LV2_URID otype, const std::vector<Bytes>& properties) {
  // Only the object's body: id 0 and the object type, then the properties; its size and type come
  // from the event around it.
  Bytes body;
  body.put(uint32_t(0)).put(otype);
  for (const Bytes& p : properties) body.add(p);
  return body;
}

Bytes event(int64_t frames, LV2_URID type, const Bytes& body, int64_t claimedSize = -1) {
  // A 64-bit frame stamp, then the body's atom header with its real size unless claimedSize is
  // given.
  return Bytes()
      .put(frames)
      .put(uint32_t(claimedSize < 0 ? body.size() : uint32_t(claimedSize)))
      .put(type)
      .add(body)
      .pad();
}

// The sequence's words; its header claims the events' size unless told otherwise.
std::vector<uint64_t> atomSequence(LV2_URID type, LV2_URID unit, const std::vector<Bytes>& events,
                                   int64_t claimedSize = -1) {
  // A sequence body starts with its time unit and a zero pad word before the events.
  Bytes body;
  body.put(unit).put(uint32_t(0));
  for (const Bytes& e : events) body.add(e);
  Bytes whole;
  whole.put(uint32_t(claimedSize < 0 ? body.size() : uint32_t(claimedSize))).put(type).add(body);
  whole.pad();
  // The whole atom is padded to 8 bytes, so it fills whole 64-bit words; the vector holds exactly
  // the padded atom, aligned, and nothing after it.
  std::vector<uint64_t> words(whole.b.size() / 8);
  std::memcpy(words.data(), whole.b.data(), whole.b.size());
  return words;
}

// The URIDs of one instance's host.
struct Ids {
  // Each URID comes from this instance's own map, so each effect gets atoms in its own numbering.
  explicit Ids(UridMap& m)
      : map(m),
        sequence(m.map(LV2_ATOM__Sequence)),
        object(m.map(LV2_ATOM__Object)),
        blank(m.map(LV2_ATOM__Blank)),
        frameTime(m.map(LV2_ATOM__frameTime)),
        beatTime(m.map(LV2_ATOM__beatTime)),
        longType(m.map(LV2_ATOM__Long)),
        floatType(m.map(LV2_ATOM__Float)),
        doubleType(m.map(LV2_ATOM__Double)),
        intType(m.map(LV2_ATOM__Int)),
        position(m.map(LV2_TIME__Position)),
        frame(m.map(LV2_TIME__frame)),
        speed(m.map(LV2_TIME__speed)),
        bpm(m.map(LV2_TIME__beatsPerMinute)) {}
  UridMap& map;
  LV2_URID sequence, object, blank, frameTime, beatTime, longType, floatType, doubleType, intType, position, frame,
      speed, bpm;
  // The transport playing at song frame `at`.
  Bytes playingAt(int64_t at) const {
    return atomObject(position, {property(frame, longType, at), property(speed, floatType, 1.0f)});
  }
  std::vector<uint64_t> oneEvent(const Bytes& e) const { return atomSequence(this->sequence, frameTime, {e}); }
};

// The sequence of run `run` (empty: the host's usual empty sequence).
using Build = std::function<std::vector<uint64_t>(const Ids&, int run)>;
using EveryRun = std::function<std::vector<uint64_t>(const Ids&)>;
// A null builder stays null, which keeps "nothing" apart from a builder that yields an empty
// sequence each run; otherwise the run number is ignored.
Build everyRun(EveryRun build) {
  if (!build) return nullptr;
  return [build](const Ids& u, int) { return build(u); };
}

struct HostileCase {
  HostileCase(const char* n, EveryRun h, EveryRun s) : name(n), hostile(everyRun(h)), sound(everyRun(s)) {}
  HostileCase(const char* n, Build h, Build s) : name(n), hostile(std::move(h)), sound(std::move(s)) {}
  const char* name;
  Build hostile;
  Build sound;  // what a sound host would have sent to the same effect; null: nothing
};

// In the first run a sound object, then at frame 300 `unsound` (or, from a
// sound host, the same time played on); a stop and a start later, each an
// object with the speed alone, which go on from what was kept.
HostileCase unsoundFields(const char* name, std::function<Bytes(const Ids&)> unsound) {
  const auto speedAlone = [](const Ids& u, float speed) {
    return u.oneEvent(event(0, u.object, atomObject(u.position, {property(u.speed, u.floatType, speed)})));
  };
  const auto session = [speedAlone](std::function<Bytes(const Ids&)> second) {
    return Build([second, speedAlone](const Ids& u, int run) {
      // Run 0: a sound position at song frame 96000, then at frame 300 the second object; the
      // sound host's second object is 96300, where playing on at speed 1 reaches after 300 frames.
      if (run == 0) {
        return atomSequence(u.sequence, u.frameTime,
                            {event(0, u.object, u.playingAt(96000)), event(300, u.object, second(u))});
      }
      // Run 4 stops the transport and run 8 starts it again with the speed alone, so both effects
      // continue from the frame they kept; every other run is empty.
      if (run == 4 || run == 8) return speedAlone(u, run == 4 ? 0.0f : 1.0f);
      return std::vector<uint64_t>();
    });
  };
  return HostileCase(name, session(unsound), session([](const Ids& u) { return u.playingAt(96000 + 300); }));
}

std::vector<HostileCase> hostileCases() {
  // 96000 frames: two seconds at kRate.
  const int64_t kAt = 96000;
  return {
      {"not a sequence",
       [&](const Ids& u) { return atomSequence(u.object, u.frameTime, {event(0, u.object, u.playingAt(kAt))}); },
       nullptr},
      {"a header shorter than a sequence's body",
       [&](const Ids& u) { return atomSequence(u.sequence, u.frameTime, {event(0, u.object, u.playingAt(kAt))}, 4); },
       nullptr},
      {"an event claiming more than the sequence holds",
       [&](const Ids& u) { return u.oneEvent(event(0, u.object, u.playingAt(kAt), u.playingAt(kAt).size() + 64)); },
       nullptr},
      {"an object shorter than its own header",
       [&](const Ids& u) { return u.oneEvent(event(0, u.object, Bytes().put(uint32_t(0)))); }, nullptr},
      {"a property claiming more than the object holds",
       [&](const Ids& u) {
         return u.oneEvent(event(0, u.object, atomObject(u.position, {property(u.frame, u.longType, kAt, 1000)})));
       },
       nullptr},
      unsoundFields("numbers of the wrong size",
                    [](const Ids& u) {
                      // The frame comes as a 4-byte int under the Long type and the speed as an
                      // 8-byte double under Float, so both sizes disagree with their types.
                      return atomObject(
                          u.position, {property(u.frame, u.longType, int32_t(5)), property(u.speed, u.floatType, 0.0)});
                    }),
      unsoundFields("numbers that are not finite",
                    [](const Ids& u) {
                      // NaN frame, infinite speed, negative NaN tempo: the sound match is the
                      // transport simply playing on, so none of the three may be taken.
                      return atomObject(u.position,
                                        {property(u.frame, u.doubleType, double(NAN)),
                                         property(u.speed, u.floatType, INFINITY), property(u.bpm, u.floatType, -NAN)});
                    }),
      {"another kind of object",
       [&](const Ids& u) {
         // A Rate object carrying the same frame and speed as a sound position; only the object
         // type differs.
         return u.oneEvent(event(0, u.object,
                                 atomObject(u.map.map(LV2_TIME__Rate), {property(u.frame, u.longType, kAt),
                                                                        property(u.speed, u.floatType, 1.0f)})));
       },
       nullptr},
      {"properties keyed 0 and unknown",
       [&](const Ids& u) {
         // Key 0 and the unmapped key 999 carry a frame and a speed that must both be ignored.
         return u.oneEvent(event(0, u.object,
                                 atomObject(u.position, {property(LV2_URID(0), u.longType, kAt),
                                                         property(LV2_URID(999), u.floatType, 1.0f)})));
       },
       nullptr},
      {"an enormous sequence, its one position beyond what a run reads",
       [&](const Ids& u) {
         // Each empty Int event takes 16 bytes, so the 70000 of them fill 1,120,000 bytes before
         // the one position, which must go unread since the sound match is nothing.
         std::vector<Bytes> events(70000, event(0, u.intType, Bytes()));
         events.push_back(event(0, u.object, u.playingAt(kAt)));
         return atomSequence(u.sequence, u.frameTime, events);
       },
       nullptr},
      {"a sound position, then an event that lies about its size",
       [&](const Ids& u) {
         // The second event claims 4000 bytes, past the end of the sequence; the first event is
         // still read, and the sound match holds only it.
         return atomSequence(u.sequence, u.frameTime,
                             {event(100, u.object, u.playingAt(kAt)), event(200, u.object, u.playingAt(5), 4000)});
       },
       [&](const Ids& u) { return u.oneEvent(event(100, u.object, u.playingAt(kAt))); }},
      {"stamps before and beyond the run",
       [&](const Ids& u) {
         // Matched by the same positions at frame 0 and at kBlock, so a stamp below 0 counts as
         // the start of the run and one beyond it as kBlock, its end.
         return atomSequence(
             u.sequence, u.frameTime,
             {event(-5, u.object, u.playingAt(kAt)), event(int64_t(1) << 40, u.object, u.playingAt(7))});
       },
       [&](const Ids& u) {
         return atomSequence(u.sequence, u.frameTime,
                             {event(0, u.object, u.playingAt(kAt)), event(kBlock, u.object, u.playingAt(7))});
       }},
      {"stamps in beats, and a blank object",
       [&](const Ids& u) {
         // The sequence is stamped in beats and the object typed Blank; the match is the same
         // position, as an Object, at frame 0.
         return atomSequence(u.sequence, u.beatTime, {event(4607182418800017408, u.blank, u.playingAt(kAt))});
       },
       [&](const Ids& u) { return u.oneEvent(event(0, u.object, u.playingAt(kAt))); }},
      {"doubles and ints for longs and floats",
       [&](const Ids& u) {
         // A Double frame and an Int speed are read as if they were the Long and the Float a sound
         // host sends.
         return u.oneEvent(event(9, u.object,
                                 atomObject(u.position, {property(u.frame, u.doubleType, double(kAt)),
                                                         property(u.speed, u.intType, int32_t(1))})));
       },
       [&](const Ids& u) { return u.oneEvent(event(9, u.object, u.playingAt(kAt))); }},
  };
}

bool allFinite(const std::vector<std::vector<float>>& out) {
  for (const auto& channel : out) {
    for (float x : channel) {
      if (!std::isfinite(x)) return false;
    }
  }
  return true;
}

class Lv2HostileTime : public ::testing::TestWithParam<const char*> {
 protected:
  LilvBundle bundle;
};

// Song mode with moving grooves: every position read shows in the sound.
TEST_P(Lv2HostileTime, EachAtomIsReadAsItsSoundPartAlone) {
  for (const HostileCase& c : hostileCases()) {
    SCOPED_TRACE(c.name);
    LilvEffect hostile(bundle, GetParam(), kRate);
    LilvEffect sound(bundle, GetParam(), kRate);
    std::vector<std::vector<float>> in;
    for (int32_t ch = 0; ch < hostile.inputs(); ++ch) in.push_back(fixtureInput(ch, kBlock));
    std::vector<std::vector<float>> outHostile(2, std::vector<float>(kBlock)), outSound = outHostile;
    // The mono build has one input, so in.back() is in[0] and both pointers share it.
    float* inputs[2] = {in[0].data(), in.back().data()};
    for (LilvEffect* effect : {&hostile, &sound}) {
      effect->setControl("motion_mode", 1.0f);
      effect->setControl("speed", 3.0f);
      effect->setControl("grooves", 3.0f);
      effect->activate();
    }
    // Each builder must number its atoms with the map of the effect it feeds.
    const Ids hostileIds(hostile.urids()), soundIds(sound.urids());
    // 24 runs take in the stop at run 4 and the start at run 8 of the unsoundFields sessions.
    for (int run = 0; run < 24; ++run) {
      const std::vector<uint64_t> hostileWords = c.hostile(hostileIds, run);
      if (!hostileWords.empty()) hostile.sendRawSequence(hostileWords);
      // With no sound builder, that effect only ever sees the host's empty sequence.
      if (c.sound && !c.sound(soundIds, run).empty()) sound.sendRawSequence(c.sound(soundIds, run));
      float* a[2] = {outHostile[0].data(), outHostile[1].data()};
      float* b[2] = {outSound[0].data(), outSound[1].data()};
      hostile.runBlock(inputs, a, kBlock);
      sound.runBlock(inputs, b, kBlock);
      ASSERT_TRUE(allFinite(outHostile)) << "run " << run;
      // Every sample of every run must match bit for bit.
      ASSERT_EQ(outHostile, outSound) << "run " << run;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, Lv2HostileTime,
                         ::testing::Values("urn:quillfen:gyrelle:mono", "urn:quillfen:gyrelle:stereo"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "Mono" : "Stereo");
                         });

}  // namespace
}  // namespace gyrelle::testing
