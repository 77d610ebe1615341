// The VST 3 binary interface, part 2: the reference-counted base of every
// interface, the factory with its class records, the host's byte stream and
// its application object. Interfaces are classes of pure virtual methods in
// the format's slot order, with no virtual destructor (that would add slots)
// and no overloaded names.
#pragma once

#include <cstddef>

#include "formats/vst3/abi/Vst3Types.h"

namespace gyrelle::vst3 {

// Its three methods are the first slots of every interface's table, in this order. An object with
// several interfaces hands out the matching base pointer from queryInterface.
class FUnknown {
 public:
  // Ids are compared as raw bytes with sameUid. makeUid lays the four numbers out in the
  // platform's byte order, so one constant matches the host's bytes on each target.
  static constexpr Uid kIid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
  // kResultOk and an added reference, or kNoInterface and *obj = null.
  virtual tresult GYRELLE_VST3_CALL queryInterface(const char8* iid, void** obj) = 0;
  virtual uint32_t GYRELLE_VST3_CALL addRef() = 0;
  virtual uint32_t GYRELLE_VST3_CALL release() = 0;
};

// The host calls initialize with its context before other use, and terminate to undo it.
class IPluginBase : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
  virtual tresult GYRELLE_VST3_CALL initialize(FUnknown* context) = 0;
  virtual tresult GYRELLE_VST3_CALL terminate() = 0;
};

// The char8 fields hold terminated texts of fixed size; copyText fits a text to such a field.
struct PFactoryInfo {
  char8 vendor[64];
  char8 url[256];
  char8 email[128];
  int32_t flags;
};
// The 64 + 256 + 128 text bytes put flags at 448, and 448 + 4 = 452 needs no tail padding at
// 4-byte alignment.
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
static_assert(offsetof(PFactoryInfo, url) == 64 && offsetof(PFactoryInfo, email) == 320);
static_assert(offsetof(PFactoryInfo, flags) == 448);

struct PClassInfo {
  Uid cid;
  int32_t cardinality;
  char8 category[32];
  char8 name[64];
};
// Uid's 16 bytes have alignment 1, so cardinality lands at 16 without padding; category spans
// 20..52 and name 52..116.
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
static_assert(offsetof(PClassInfo, cardinality) == 16 && offsetof(PClassInfo, category) == 20);
static_assert(offsetof(PClassInfo, name) == 52);

// Begins with PClassInfo's four fields at the same offsets, so its first 116 bytes match that
// record.
struct PClassInfo2 {
  Uid cid;
  int32_t cardinality;
  char8 category[32];
  char8 name[64];
  uint32_t classFlags;
  char8 subCategories[128];
  char8 vendor[64];
  char8 version[64];
  char8 sdkVersion[64];
};
// From 116, classFlags takes 4 bytes to 120 and subCategories 128 to 248; the three 64-byte texts
// then end at 312, 376 and 440.
static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4);
static_assert(offsetof(PClassInfo2, classFlags) == 116 && offsetof(PClassInfo2, subCategories) == 120);
static_assert(offsetof(PClassInfo2, vendor) == 248 && offsetof(PClassInfo2, version) == 312);
static_assert(offsetof(PClassInfo2, sdkVersion) == 376);

// Laid out like PClassInfo2, except that name and the last three texts are UTF-16 units of two
// bytes each.
struct PClassInfoW {
  Uid cid;
  int32_t cardinality;
  char8 category[32];
  char16 name[64];
  uint32_t classFlags;
  char8 subCategories[128];
  char16 vendor[64];
  char16 version[64];
  char16 sdkVersion[64];
};
// The name's 64 units are 128 bytes, so classFlags sits at 52 + 128 = 180. subCategories stays
// 8-bit (184 + 128 = 312), and each char16[64] after it adds 128.
static_assert(sizeof(PClassInfoW) == 696 && alignof(PClassInfoW) == 4);
static_assert(offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180);
static_assert(offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312);
static_assert(offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568);

// countClasses gives how many indexes, counted from 0, getClassInfo accepts.
class IPluginFactory : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
  virtual tresult GYRELLE_VST3_CALL getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32_t GYRELLE_VST3_CALL countClasses() = 0;
  virtual tresult GYRELLE_VST3_CALL getClassInfo(int32_t index, PClassInfo* info) = 0;
  // `cid` and `iid` point to 16 binary bytes each.
  virtual tresult GYRELLE_VST3_CALL createInstance(FIDString cid, FIDString iid, void** obj) = 0;
};

// Versions 2 and 3 only add slots after their base's, so a host holding an older interface calls
// the same table.
class IPluginFactory2 : public IPluginFactory {
 public:
  static constexpr Uid kIid = makeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
  virtual tresult GYRELLE_VST3_CALL getClassInfo2(int32_t index, PClassInfo2* info) = 0;
};

class IPluginFactory3 : public IPluginFactory2 {
 public:
  static constexpr Uid kIid = makeUid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
  virtual tresult GYRELLE_VST3_CALL getClassInfoUnicode(int32_t index, PClassInfoW* info) = 0;
  virtual tresult GYRELLE_VST3_CALL setHostContext(FUnknown* context) = 0;
};

// The host's byte stream for state: a read may deliver fewer bytes than asked.
class IBStream : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
  // numBytesRead receives the count actually delivered, which may be less than numBytes.
  virtual tresult GYRELLE_VST3_CALL read(void* buffer, int32_t numBytes, int32_t* numBytesRead) = 0;
  virtual tresult GYRELLE_VST3_CALL write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) = 0;
  // mode takes kSeekSet, kSeekCur or kSeekEnd; result receives the new position.
  virtual tresult GYRELLE_VST3_CALL seek(int64_t pos, int32_t mode, int64_t* result) = 0;
  virtual tresult GYRELLE_VST3_CALL tell(int64_t* pos) = 0;
};

class IHostApplication : public FUnknown {
 public:
  static constexpr Uid kIid = makeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
  // Writes the host's name as UTF-16 into the caller's buffer; readUtf16 turns such a text into
  // UTF-8.
  virtual tresult GYRELLE_VST3_CALL getName(char16* name) = 0;
  virtual tresult GYRELLE_VST3_CALL createInstance(char8* cid, char8* iid, void** obj) = 0;
};

}  // namespace gyrelle::vst3
