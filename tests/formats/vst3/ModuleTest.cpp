// The module as a host first meets it: its exports, the factory's texts and
// class records, instance creation, and every interface the instance offers
// or refuses.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/LibraryLoader.h"
#include "tests/support/Vst3TestHost.h"

namespace gyrelle::testing {
namespace {

const Uid kClass = makeUid(0x4779726C, 0x6C653331, 0x9A3F5C2E, 0x71D4B058);

TEST(Vst3Module, ExportsTheFactoryAndTheEntryPairs) {
  std::string error;
  void* library = openLibrary(vst3BinaryPath(), error);
  ASSERT_NE(library, nullptr) << error;
  EXPECT_NE(librarySymbol(library, "GetPluginFactory"), nullptr);
#ifndef _WIN32
  using Entry = bool (*)(void*);
  using Exit = bool (*)();
  auto entry = reinterpret_cast<Entry>(librarySymbol(library, "ModuleEntry"));
  auto exit = reinterpret_cast<Exit>(librarySymbol(library, "ModuleExit"));
  ASSERT_TRUE(entry != nullptr && exit != nullptr);
  // Hosts may enter more than once; each entry has its exit.
  EXPECT_TRUE(entry(library));
  EXPECT_TRUE(entry(library));
  EXPECT_TRUE(exit());
  EXPECT_TRUE(exit());
#endif
  closeLibrary(library);
}

TEST(Vst3Module, FactoryDescribesOneEffectClass) {
  Vst3Module module;
  ASSERT_TRUE(module.valid()) << module.error;
  IPluginFactory* factory = module.factory;
  auto* factory3 = query<IPluginFactory3>(factory);
  ASSERT_NE(factory3, nullptr);
  EXPECT_NE(query<IPluginFactory2>(factory), nullptr);

  PFactoryInfo info{};
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "QuillfenSoundSoftware");
  EXPECT_EQ(info.flags, 16);
  EXPECT_EQ(factory->countClasses(), 1);

  PClassInfo one{};
  ASSERT_EQ(factory->getClassInfo(0, &one), kResultOk);
  EXPECT_EQ(std::memcmp(one.cid.bytes, kClass.bytes, 16), 0);
  EXPECT_EQ(one.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(one.category, "Audio Module Class");
  EXPECT_STREQ(one.name, "Gyrelle");

  PClassInfo2 two{};
  ASSERT_EQ(factory3->getClassInfo2(0, &two), kResultOk);
  EXPECT_STREQ(two.subCategories, "Fx|Pitch Shift");
  EXPECT_STREQ(two.vendor, "QuillfenSoundSoftware");
  EXPECT_STREQ(two.version, GYRELLE_VERSION);
  EXPECT_EQ(two.classFlags, 0u);

  PClassInfoW wide{};
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
  EXPECT_EQ(narrow(wide.name, 64), "Gyrelle");
  EXPECT_EQ(narrow(wide.vendor, 64), "QuillfenSoundSoftware");
  EXPECT_EQ(narrow(wide.version, 64), GYRELLE_VERSION);
  EXPECT_STREQ(wide.subCategories, "Fx|Pitch Shift");

  // Only index 0 exists, and null records are refused.
  EXPECT_NE(factory->getClassInfo(1, &one), kResultOk);
  EXPECT_NE(factory->getClassInfo(-1, &one), kResultOk);
  EXPECT_NE(factory3->getClassInfo2(1, &two), kResultOk);
  EXPECT_NE(factory3->getClassInfoUnicode(7, &wide), kResultOk);
  EXPECT_NE(factory->getClassInfo(0, nullptr), kResultOk);
  EXPECT_NE(factory->getFactoryInfo(nullptr), kResultOk);
  EXPECT_EQ(factory3->setHostContext(nullptr), kResultOk);
  factory3->release();
}

TEST(Vst3Module, CreatesInstancesOnlyOfItsClass) {
  Vst3Module module;
  ASSERT_TRUE(module.valid()) << module.error;
  void* object = reinterpret_cast<void*>(1);
  const Uid other = makeUid(1, 2, 3, 4);
  EXPECT_NE(module.factory->createInstance(other.bytes, IComponent::kIid.bytes, &object), kResultOk);
  EXPECT_EQ(object, nullptr);
  EXPECT_NE(module.factory->createInstance(kClass.bytes, IComponent::kIid.bytes, nullptr), kResultOk);
  EXPECT_NE(module.factory->createInstance(nullptr, IComponent::kIid.bytes, &object), kResultOk);
  EXPECT_NE(module.factory->createInstance(kClass.bytes, other.bytes, &object), kResultOk);
  EXPECT_EQ(object, nullptr);

  // Any of its interfaces may be asked for first.
  for (const Uid& iid : {IComponent::kIid, IAudioProcessor::kIid, FUnknown::kIid, IEditController::kIid}) {
    ASSERT_EQ(module.factory->createInstance(kClass.bytes, iid.bytes, &object), kResultOk);
    auto* unknown = static_cast<FUnknown*>(object);
    EXPECT_EQ(unknown->release(), 0u);
  }
}

TEST(Vst3Module, OneObjectAnswersEveryInterfaceItOffers) {
  Vst3Module module;
  Vst3Effect effect(module);
  ASSERT_TRUE(effect.valid());
  IComponent* component = effect.component;
  auto* unitInfo = query<IUnitInfo>(component);
  auto* viaController = query<IComponent>(effect.controller);
  EXPECT_NE(unitInfo, nullptr);
  EXPECT_EQ(viaController, component);  // one identity from any face
  auto* base = query<IPluginBase>(component);
  EXPECT_NE(base, nullptr);
  auto* unknown = query<FUnknown>(effect.processor);
  EXPECT_EQ(unknown, static_cast<FUnknown*>(component));
  // Hosts since 3.7 ask the processor which context fields it reads: the
  // transport state (bit 10), the position in quarter notes (bit 2), the
  // tempo (bit 6) and the time signature (bit 7); nothing else.
  auto* requirements = query<IProcessContextRequirements>(effect.processor);
  ASSERT_NE(requirements, nullptr);
  EXPECT_EQ(requirements->getProcessContextRequirements(), (1u << 10) | (1u << 2) | (1u << 6) | (1u << 7));
  auto* again = query<IProcessContextRequirements>(effect.controller);
  EXPECT_EQ(again, requirements);
  if (again != nullptr) again->release();
  for (auto* face : std::initializer_list<FUnknown*>{unitInfo, viaController, unknown, base, requirements}) {
    if (face != nullptr) face->release();
  }
  // Interfaces of a separate controller, of hosts and of extensions: refused, *obj cleared.
  const Uid refused[] = {
      makeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1),  // IConnectionPoint
      makeUid(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038),  // IEditController2
      makeUid(0xC1271208, 0x70594098, 0xB9DD34B3, 0x6BB0195E),  // IEditControllerHostEditing
      makeUid(0x0F194781, 0x8D984ADA, 0xBBA0C1EF, 0xC011D8D0),  // IInfoListener
      IPluginFactory::kIid, IPlugView::kIid, IBStream::kIid};
  for (const Uid& iid : refused) {
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(component->queryInterface(iid.bytes, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
  }
  EXPECT_NE(component->queryInterface(nullptr, nullptr), kResultOk);
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_NE(component->queryInterface(nullptr, &obj), kResultOk);
  EXPECT_EQ(obj, nullptr);

  // Single object: no separate controller class; initialize and terminate any number of times.
  char8 cid[16];
  EXPECT_NE(component->getControllerClassId(cid), kResultOk);
  EXPECT_EQ(component->initialize(nullptr), kResultOk);
  EXPECT_EQ(effect.controller->initialize(nullptr), kResultOk);
  EXPECT_EQ(component->terminate(), kResultOk);
  EXPECT_EQ(component->terminate(), kResultOk);
  EXPECT_EQ(component->initialize(nullptr), kResultOk);
}

}  // namespace
}  // namespace gyrelle::testing
