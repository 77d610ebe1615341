// The VST 3 binary interface, part 1: calling convention, scalar types,
// result codes and class/interface ids, for Linux x86-64 and Windows x64 and
// x86. Written from the published binary facts of the format; only what this
// plug-in uses is declared.
#pragma once

#include <cstdint>
#include <cstring>

// Every interface method and the factory entry use this convention. On 32-bit
// Windows it is __stdcall with `this` on the stack (not mingw's default
// __thiscall); on x64 the compiler accepts it and uses the one convention.
#ifdef _WIN32
#define GYRELLE_VST3_CALL __stdcall
#else
#define GYRELLE_VST3_CALL
#endif

namespace gyrelle::vst3 {

using tresult = int32_t;
using TBool = uint8_t;
using char8 = char;
using char16 = char16_t;  // one UTF-16 code unit, on every platform
using ParamID = uint32_t;
using ParamValue = double;
using SpeakerArrangement = uint64_t;
using String128 = char16[128];
using FIDString = const char8*;
using TSamples = int64_t;

// Result codes: COM's values on Windows, small numbers elsewhere. Success is
// exactly kResultOk.
#ifdef _WIN32
constexpr tresult kResultOk = 0;
constexpr tresult kResultFalse = 1;
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
constexpr tresult kResultOk = 0;
constexpr tresult kResultFalse = 1;
constexpr tresult kNoInterface = -1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;
#endif
constexpr tresult kResultTrue = kResultOk;

// A class or interface id: 16 bytes, written as four 32-bit numbers whose
// bytes lie in memory in the platform's order (COM's GUID order on Windows,
// plain big-endian elsewhere). The hex text of the four numbers names the
// class the same way on every platform.
struct Uid {
  char8 bytes[16];
};
static_assert(sizeof(Uid) == 16);

constexpr Uid makeUid(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4) {
  Uid uid{};
  const auto bigEndian = [&uid](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) uid.bytes[at + i] = static_cast<char8>((v >> (24 - 8 * i)) & 0xFF);
  };
#ifdef _WIN32
  // Data1 little-endian, then the two halves of l2 each little-endian.
  for (int i = 0; i < 4; ++i) uid.bytes[i] = static_cast<char8>((l1 >> (8 * i)) & 0xFF);
  uid.bytes[4] = static_cast<char8>((l2 >> 16) & 0xFF);
  uid.bytes[5] = static_cast<char8>((l2 >> 24) & 0xFF);
  uid.bytes[6] = static_cast<char8>(l2 & 0xFF);
  uid.bytes[7] = static_cast<char8>((l2 >> 8) & 0xFF);
#else
  bigEndian(0, l1);
  bigEndian(4, l2);
#endif
  bigEndian(8, l3);
  bigEndian(12, l4);
  return uid;
}

// All 16 bytes compared; ids are binary, never text. A null `a` matches nothing.
inline bool sameUid(const void* a, const Uid& b) { return a != nullptr && std::memcmp(a, b.bytes, 16) == 0; }

// Bus and media enumerations.
constexpr int32_t kAudio = 0;
constexpr int32_t kEvent = 1;
constexpr int32_t kInput = 0;
constexpr int32_t kOutput = 1;
constexpr int32_t kMain = 0;
constexpr int32_t kAux = 1;
constexpr uint32_t kDefaultActive = 1;

// Speaker arrangements: the mono speaker is bit 19, not the centre speaker.
constexpr SpeakerArrangement kSpeakerEmpty = 0;
constexpr SpeakerArrangement kSpeakerMono = 1ull << 19;
constexpr SpeakerArrangement kSpeakerStereo = 0x3;

// Processing.
constexpr int32_t kRealtime = 0;
constexpr int32_t kPrefetch = 1;
constexpr int32_t kOffline = 2;
constexpr int32_t kSample32 = 0;
constexpr int32_t kSample64 = 1;
constexpr uint32_t kNoTail = 0;

// Parameter flags and the controller's restart requests.
constexpr int32_t kCanAutomate = 1;
constexpr int32_t kIsReadOnly = 2;
constexpr int32_t kIsList = 8;
constexpr int32_t kIsHidden = 16;
constexpr int32_t kIsProgramChange = 0x8000;
constexpr int32_t kIsBypass = 0x10000;
constexpr int32_t kRootUnitId = 0;
constexpr int32_t kNoParentUnitId = -1;
constexpr int32_t kNoProgramListId = -1;
constexpr int32_t kParamValuesChanged = 4;
constexpr int32_t kLatencyChanged = 8;

// Factory and class texts.
constexpr int32_t kManyInstances = 0x7FFFFFFF;
constexpr int32_t kUnicodeFactory = 16;
constexpr char kAudioEffectClass[] = "Audio Module Class";

// Stream seek modes.
constexpr int32_t kSeekSet = 0;
constexpr int32_t kSeekCur = 1;
constexpr int32_t kSeekEnd = 2;

}  // namespace gyrelle::vst3
