/*
 * Serves the module's single factory, a function-local static handed out with a counted reference
 * that never frees it. It describes one class, the effect, in three info structs and reports its
 * vendor, version and categories. createInstance builds a PluginInstance, lets the instance's
 * queryInterface give the host the interface it asked for, and drops the creation reference. A
 * failed request therefore leaves nothing alive.
 */
#include "formats/vst3/PluginFactory.h"

#include <atomic>
#include <cstring>
#include <new>

#include "engine/ProductName.h"
#include "formats/vst3/PluginInstance.h"
#include "formats/vst3/Utf16.h"

namespace gyrelle::vst3 {

namespace {

// The bundle's name: hosts list the class by it, and its version apart.
constexpr char kEffectName[] = GYRELLE_PRODUCT_NAME;
constexpr const char* kVendor = kVendorName;

// Bookkeeping only: no count, zero included, ever destroys the factory.
std::atomic<uint32_t> factoryReferences{0};

}  // namespace

PluginFactory* PluginFactory::acquire() {
  // The local static is built once, on first use, with the thread-safe initialization C++
  // guarantees for such statics.
  static PluginFactory factory;
  factory.addRef();
  return &factory;
}

tresult PluginFactory::queryInterface(const char8* iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  // All four ids get the same IPluginFactory3 pointer, which also serves as each base interface in
  // its chain.
  if (!sameUid(iid, FUnknown::kIid) && !sameUid(iid, IPluginFactory::kIid) && !sameUid(iid, IPluginFactory2::kIid) &&
      !sameUid(iid, IPluginFactory3::kIid)) {
    return kNoInterface;
  }
  addRef();
  *obj = static_cast<IPluginFactory3*>(this);
  return kResultOk;
}

// The factory is never freed: the count only says how many the host holds.
uint32_t PluginFactory::addRef() { return factoryReferences.fetch_add(1) + 1; }

uint32_t PluginFactory::release() {
  // The compare-exchange loop never takes the count below zero: a surplus release returns 0
  // instead of wrapping. A failed exchange reloads `held` and tries again.
  uint32_t held = factoryReferences.load();
  while (held > 0 && !factoryReferences.compare_exchange_weak(held, held - 1)) {
  }
  return held > 0 ? held - 1 : 0;
}

tresult PluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (info == nullptr) return kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  // copyText is bounded by each field's size, so longer text is cut to fit.
  copyText(kVendor, info->vendor, sizeof info->vendor);
  copyText(GYRELLE_HOMEPAGE, info->url, sizeof info->url);
  copyText(GYRELLE_CONTACT_EMAIL, info->email, sizeof info->email);
  // This flag tells the host to read the class through getClassInfoUnicode.
  info->flags = kUnicodeFactory;
  return kResultOk;
}

int32_t PluginFactory::countClasses() { return 1; }

tresult PluginFactory::getClassInfo(int32_t index, PClassInfo* info) {
  // The only class is at index 0; any other index is rejected.
  if (info == nullptr || index != 0) return kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  info->cid = kEffectUid;
  info->cardinality = kManyInstances;
  copyText(kAudioEffectClass, info->category, sizeof info->category);
  copyText(kEffectName, info->name, sizeof info->name);
  return kResultOk;
}

tresult PluginFactory::getClassInfo2(int32_t index, PClassInfo2* info) {
  if (info == nullptr || index != 0) return kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  info->cid = kEffectUid;
  info->cardinality = kManyInstances;
  copyText(kAudioEffectClass, info->category, sizeof info->category);
  copyText(kEffectName, info->name, sizeof info->name);
  info->classFlags = 0;  // one object: it cannot be split
  copyText(kEffectSubCategories, info->subCategories, sizeof info->subCategories);
  copyText(kVendor, info->vendor, sizeof info->vendor);
  copyText(GYRELLE_FULL_VERSION, info->version, sizeof info->version);
  copyText(kInterfaceVersion, info->sdkVersion, sizeof info->sdkVersion);
  return kResultOk;
}

tresult PluginFactory::getClassInfoUnicode(int32_t index, PClassInfoW* info) {
  if (info == nullptr || index != 0) return kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  info->cid = kEffectUid;
  info->cardinality = kManyInstances;
  copyText(kAudioEffectClass, info->category, sizeof info->category);
  // 64 is the field's length in char16 units, the size of each UTF-16 field here.
  copyUtf16(kEffectName, info->name, 64);
  info->classFlags = 0;
  copyText(kEffectSubCategories, info->subCategories, sizeof info->subCategories);
  copyUtf16(kVendor, info->vendor, 64);
  copyUtf16(GYRELLE_FULL_VERSION, info->version, 64);
  copyUtf16(kInterfaceVersion, info->sdkVersion, 64);
  return kResultOk;
}

tresult PluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  // `obj` was nulled first, so every failing return leaves the host a null pointer.
  if (cid == nullptr || iid == nullptr) return kInvalidArgument;
  if (!sameUid(cid, kEffectUid)) return kNoInterface;
  PluginInstance* instance = nullptr;
  // Only an allocation failure is turned into a result code; any other exception is not caught
  // here.
  try {
    instance = PluginInstance::create();
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
  // The host's reference is the one queryInterface adds; ours goes.
  const tresult result = instance->queryInterface(iid, obj);
  // If queryInterface failed, this release takes the count to zero and deletes the instance.
  instance->release();
  return result;
}

// The host's context may offer a run loop; the view finds it on its frame.
tresult PluginFactory::setHostContext(FUnknown*) { return kResultOk; }

}  // namespace gyrelle::vst3
