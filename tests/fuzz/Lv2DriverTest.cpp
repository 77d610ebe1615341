// The LV2 driver's own checks against a small LV2 plug-in with a known
// fault: each check must stop on the fault it is there for, and let the
// sound plug-in through a session that uses every kind of request. With a
// transport, what the plug-in finds on its time port, read with lv2's own
// atom functions: the script's state at its changes, whatever the cut, and
// the careless host's mistakes as they are meant.
#include <gtest/gtest.h>
#include <lv2/atom/util.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/Lv2Driver.h"
#include "tests/fuzz/SessionPlayer.h"
#include "tests/support/Lv2TimeAtoms.h"

namespace gyrelle::fuzz {
namespace {

enum class Fault {
  kNone,
  kWrongLatency,
  kPhaseTooHigh,
  kWritesUnknownPort,
  kWritesOnEmptyRun,
  kOffersExtension,
  kOddStatus,
  kWritesTimePort
};

Fault fault = Fault::kNone;

// A time:Position object the plug-in found: at which sample of its stream,
// the time:frame and time:speed it tells (-1: none).
struct Seen {
  int64_t sample;
  int64_t frame;
  float speed;
};
std::vector<Seen> seen[2];  // by the instance's number, in the order made
int made = 0;

// Mono: both outputs are half the input; ports as the real plug-in's (16 is
// the time port, an atom input, 17 the timeline status).
struct FakePlugin {
  float* port[18] = {};
  float* unknown = nullptr;
  LV2_URID_Map* map = nullptr;  // when the host offers one
  int number = made++;
  int64_t played = 0;
};

LV2_Handle instantiate(const LV2_Descriptor*, double, const char*, const LV2_Feature* const* features) {
  auto* plugin = new FakePlugin;
  for (; features != nullptr && *features != nullptr; ++features) {
    if (std::strcmp((*features)->URI, LV2_URID__map) == 0) plugin->map = static_cast<LV2_URID_Map*>((*features)->data);
  }
  return plugin;
}

// The time port's Position objects, as a plug-in reads them with lv2's atom functions.
void readTime(FakePlugin& plugin) {
  const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(plugin.port[16]);
  if (plugin.map == nullptr || sequence == nullptr || plugin.number > 1) return;
  const auto id = [&plugin](const char* uri) { return plugin.map->map(plugin.map->handle, uri); };
  if (sequence->atom.type != id(LV2_ATOM__Sequence)) return;
  LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
    if (object->atom.type != id(LV2_ATOM__Object) || object->body.otype != id(LV2_TIME__Position)) continue;
    const LV2_Atom* frame = nullptr;
    const LV2_Atom* speed = nullptr;
    lv2_atom_object_get(object, id(LV2_TIME__frame), &frame, id(LV2_TIME__speed), &speed, 0);
    seen[plugin.number].push_back({plugin.played + event->time.frames,
                                   frame != nullptr ? reinterpret_cast<const LV2_Atom_Long*>(frame)->body : -1,
                                   speed != nullptr ? reinterpret_cast<const LV2_Atom_Float*>(speed)->body : -1.0f});
  }
}

void connectPort(LV2_Handle handle, uint32_t index, void* location) {
  auto* plugin = static_cast<FakePlugin*>(handle);
  if (index < 18) {
    plugin->port[index] = static_cast<float*>(location);
  } else if (fault == Fault::kWritesUnknownPort) {
    plugin->unknown = static_cast<float*>(location);
  }
}

void run(LV2_Handle handle, uint32_t frames) {
  auto* plugin = static_cast<FakePlugin*>(handle);
  readTime(*plugin);
  plugin->played += frames;
  float* const* p = plugin->port;
  for (uint32_t i = 0; i < frames; ++i) {
    const float in = p[11] != nullptr && std::isfinite(p[11][i]) ? p[11][i] : 0.0f;
    p[12][i] = p[13][i] = std::fmax(-1.0f, std::fmin(1.0f, in)) * 0.5f;
  }
  if (frames == 0 && fault == Fault::kWritesOnEmptyRun) p[12][0] = 0.0f;
  if (plugin->unknown != nullptr) plugin->unknown[0] = 1.0f;
  if (p[9] != nullptr) *p[9] = fault == Fault::kWrongLatency ? 512.0f : 1024.0f;
  if (p[10] != nullptr) *p[10] = fault == Fault::kPhaseTooHigh ? 4.0f : 3.5f;  // four grooves: 0 up to 4
  if (p[17] != nullptr) *p[17] = fault == Fault::kOddStatus ? 1.5f : 3.0f;
  if (p[16] != nullptr && fault == Fault::kWritesTimePort) p[16][1] = 1.0f;
}

void nothing(LV2_Handle) {}
void cleanup(LV2_Handle handle) { delete static_cast<FakePlugin*>(handle); }
const void* extensionData(const char*) { return fault == Fault::kOffersExtension ? &fault : nullptr; }

const LV2_Descriptor kFake = {"urn:test:fake", instantiate, connectPort, nothing, run, nothing, cleanup, extensionData};

// Blocks around one request of each kind.
SessionPlan fullPlan() {
  SessionPlan plan;
  plan.inputs = 1;
  plan.frames = 1200;
  plan.signal.assign(1, std::vector<float>(1200));
  for (int32_t i = 0; i < 1200; ++i) plan.signal[0][static_cast<size_t>(i)] = std::sin(0.05f * static_cast<float>(i));
  for (int32_t start : {0, 300, 700}) {
    BlockCall call;
    call.start = start;
    call.frames = (start == 700 ? 1200 : start == 300 ? 700 : 300) - start;
    call.replacing = start != 300;
    call.inPlace = start == 700;
    plan.blocks.push_back(call);
  }
  const SessionEvent::Kind kinds[] = {SessionEvent::kParameter, SessionEvent::kProgram,   SessionEvent::kSuspend,
                                      SessionEvent::kSampleRate, SessionEvent::kBlockSize, SessionEvent::kDispatch,
                                      SessionEvent::kTextQuery,  SessionEvent::kRename,    SessionEvent::kEmptyBlock};
  for (SessionEvent::Kind kind : kinds) {
    SessionEvent e;
    e.kind = kind;
    e.position = 300;
    e.index = kind == SessionEvent::kParameter ? 3 : 0;
    e.value = 0.75f;
    e.number = kind == SessionEvent::kProgram ? 12345 : kind == SessionEvent::kSuspend ? 0b100110 : 5;
    plan.events.push_back(e);
  }
  SessionEvent unknownPort;
  unknownPort.position = 700;
  unknownPort.index = 4000;
  plan.events.push_back(unknownPort);
  return plan;
}

// The same session with a transport: playing from 2 s, a jump within the
// second block, a stop within the third.
SessionPlan transportPlan() {
  SessionPlan plan = fullPlan();
  plan.hasTransport = true;
  plan.transport.play(0, 96000);
  plan.transport.jump(500, 10000);
  plan.transport.stop(900);
  return plan;
}

void play(Fault f, const SessionPlan& plan = fullPlan(), Lv2Start start = {}) {
  fault = f;
  made = 0;
  seen[0].clear();
  seen[1].clear();
  start.uridMap = plan.hasTransport;
  Lv2Driver first(kFake, 1, "/nowhere/", start);
  Lv2Driver second(kFake, 1, "/nowhere/", start);
  playAndCompare(plan, first, second);
}

TEST(Lv2DriverChecks, ASoundPluginPasses) {
  play(Fault::kNone);
  play(Fault::kNone, transportPlan());
}

TEST(Lv2DriverChecks, EachStopsOnItsFault) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  const std::pair<Fault, const char*> cases[] = {
      {Fault::kWrongLatency, "the latency output is not 1024"},
      {Fault::kPhaseTooHigh, "the groove phase output is outside"},
      {Fault::kWritesUnknownPort, "wrote through a port it does not have"},
      {Fault::kWritesOnEmptyRun, "a run of no frames wrote"},
      {Fault::kOffersExtension, "extension_data offers an interface"},
      {Fault::kOddStatus, "the timeline status output is not one of the statuses"},
      {Fault::kWritesTimePort, "wrote into its time port"},
  };
  for (const auto& [f, message] : cases) EXPECT_DEATH(play(f), message);
  EXPECT_DEATH(play(Fault::kWritesTimePort, transportPlan()), "wrote into its time port");
}

// Each object tells the transport at its own sample, and the changes arrive
// at theirs in both cuts; a host that tells it every run also does so at
// each run's start.
TEST(Lv2DriverTransport, ThePluginHearsTheScriptAtItsChanges) {
  const SessionPlan plan = transportPlan();
  for (bool everyRun : {false, true}) {
    SCOPED_TRACE(everyRun ? "every run" : "changes");
    Lv2Start start;
    start.timeEveryRun = everyRun;
    play(Fault::kNone, plan, start);
    for (const std::vector<Seen>& instance : seen) {
      std::vector<int64_t> samples;
      for (const Seen& s : instance) {
        const testing::TransportState state = plan.transport.at(s.sample);
        EXPECT_EQ(s.frame, state.samples) << s.sample;
        EXPECT_EQ(s.speed, state.playing ? 1.0f : 0.0f) << s.sample;
        samples.push_back(s.sample);
      }
      if (!everyRun) {
        EXPECT_EQ(samples, (std::vector<int64_t>{0, 500, 900}));
      }
      for (int64_t change : {0, 500, 900}) EXPECT_NE(std::count(samples.begin(), samples.end(), change), 0);
    }
    // The first instance's runs start at 0, 300 (one of no frames, then the block) and 700.
    if (everyRun) {
      EXPECT_EQ(seen[0].size(), 6u);
    }
  }
}

// The careless host's mistakes (a transport state's extra flag bits) as
// lv2's atom functions find them in the object.
TEST(Lv2DriverTransport, ExtraFlagBitsGetTheAtomsWrongAsMeant) {
  struct Case {
    uint32_t flags;
    const char* frameType;  // the time:frame property's
    uint32_t frameSize;
    const char* objectType;
    int32_t sizeLie;
  };
  const Case cases[] = {
      {0, LV2_ATOM__Long, 8, LV2_ATOM__Object, 0},       {1, LV2_ATOM__Int, 4, LV2_ATOM__Object, 0},
      {2, LV2_ATOM__Double, 8, LV2_ATOM__Object, 0},     {3, LV2_ATOM__Long, 4, LV2_ATOM__Object, 0},
      {1u << 14, LV2_ATOM__Long, 8, LV2_ATOM__Blank, 0}, {0xfcu << 16, LV2_ATOM__Long, 8, LV2_ATOM__Object, -8},
      {0x10u << 16, LV2_ATOM__Long, 8, LV2_ATOM__Object, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    testing::UridMap urids;
    testing::TransportState state;
    state.tempo = NAN;  // known, so written as it is
    state.extraFlags = c.flags;
    std::vector<uint64_t> words(256);
    testing::PositionSequenceWriter writer(urids, words.data(), 8 * 256);
    writer.add(0, testing::hostTimeOf(state));
    const uint32_t bytes = writer.finish();
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(words.data());
    auto* event = lv2_atom_sequence_begin(&sequence->body);
    auto* object = reinterpret_cast<LV2_Atom_Object*>(&event->body);
    const uint32_t holds = bytes - uint32_t(sizeof(LV2_Atom) + sizeof(LV2_Atom_Sequence_Body) + sizeof(LV2_Atom_Event));
    EXPECT_EQ(object->atom.type, urids.map(c.objectType));
    EXPECT_EQ(int64_t(object->atom.size), int64_t(holds) + c.sizeLie);
    const LV2_Atom* frame = nullptr;
    const LV2_Atom* tempo = nullptr;
    object->atom.size = holds;  // its properties read back whatever it claims
    lv2_atom_object_get(object, urids.map(LV2_TIME__frame), &frame, urids.map(LV2_TIME__beatsPerMinute), &tempo, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->type, urids.map(c.frameType));
    EXPECT_EQ(frame->size, c.frameSize);
    ASSERT_NE(tempo, nullptr);
    EXPECT_TRUE(std::isnan(reinterpret_cast<const LV2_Atom_Float*>(tempo)->body));
  }
}

}  // namespace
}  // namespace gyrelle::fuzz
