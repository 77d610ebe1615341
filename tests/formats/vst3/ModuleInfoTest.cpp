// The bundle's Contents/Resources/moduleinfo.json, which hosts read to list
// the effect without loading the module: every fact in it is what the
// module's factory answers, read through GetPluginFactory as a host does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/formats/vst3/JsonDocument.h"
#include "tests/support/Vst3TestHost.h"

namespace gyrelle::testing {
namespace {

// The bundle folder: the binary lies in Contents/<architecture>/.
std::string bundlePath() {
  std::string path = vst3BinaryPath();
  // Drops three trailing parts: binary, architecture folder, Contents. For example,
  // X.vst3/Contents/arch/X.so becomes X.vst3. If there is no separator, npos keeps the whole path.
  for (int up = 0; up < 3; ++up) path = path.substr(0, path.find_last_of("/\\"));
  return path;
}

std::string fileText(const std::string& path) {
  // A file that cannot be opened yields empty text, which parseJson then refuses at byte 0.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// "4779726C..." as the platform's class id bytes.
Uid uidFromText(const std::string& hex) {
  uint32_t words[4] = {};
  // Each group of 8 hex digits becomes one 32-bit word, in order. Text of any other length leaves
  // every word zero, which is why the test checks for 32 characters first.
  for (int w = 0; w < 4 && hex.size() == 32; ++w) words[w] = uint32_t(std::strtoul(hex.substr(8 * w, 8).c_str(), nullptr, 16));
  return makeUid(words[0], words[1], words[2], words[3]);
}

std::string joined(const JsonValue& list) {
  std::string out;
  // Joins the items with '|' to match the factory's subCategories text; for example, ["Fx", "Pitch
  // Shift"] becomes "Fx|Pitch Shift".
  for (const JsonValue& item : list.items) out += (out.empty() ? "" : "|") + item.text;
  return out;
}

TEST(Vst3ModuleInfo, ListsWhatTheFactoryAnswers) {
  const std::string bundle = bundlePath();
  JsonValue info;
  std::string error;
  ASSERT_TRUE(parseJson(fileText(bundle + "/Contents/Resources/moduleinfo.json"), info, error)) << bundle << ": " << error;
  Vst3Module module;
  ASSERT_TRUE(module.valid()) << module.error;
  auto* factory3 = query<IPluginFactory3>(module.factory);
  ASSERT_NE(factory3, nullptr);

  PFactoryInfo factoryInfo{};
  ASSERT_EQ(module.factory->getFactoryInfo(&factoryInfo), kResultOk);
  const JsonValue& maker = info["Factory Info"];
  EXPECT_EQ(maker["Vendor"].text, factoryInfo.vendor);
  EXPECT_EQ(maker["URL"].text, factoryInfo.url);
  EXPECT_EQ(maker["E-Mail"].text, factoryInfo.email);
  // The factory claims the Unicode flag alone, and the JSON flags must agree with it.
  EXPECT_EQ(factoryInfo.flags, kUnicodeFactory);
  EXPECT_TRUE(maker["Flags"]["Unicode"].boolean);
  // A missing key would also read false, so the kind check proves the flag is written.
  EXPECT_EQ(maker["Flags"]["Classes Discardable"].kind, JsonValue::Kind::Bool);
  EXPECT_FALSE(maker["Flags"]["Classes Discardable"].boolean);
  EXPECT_FALSE(maker["Flags"]["Component Non Discardable"].boolean);

  const JsonValue& classes = info["Classes"];
  // The counts must match before classes.items is indexed by the factory's index.
  ASSERT_EQ(int32_t(classes.items.size()), module.factory->countClasses());
  for (int32_t index = 0; index < module.factory->countClasses(); ++index) {
    const JsonValue& listed = classes.items[size_t(index)];
    PClassInfo2 facts{};
    PClassInfoW wide{};
    ASSERT_EQ(factory3->getClassInfo2(index, &facts), kResultOk);
    ASSERT_EQ(factory3->getClassInfoUnicode(index, &wide), kResultOk);
    SCOPED_TRACE(facts.name);
    // Asserted first so uidFromText is only given 32 hex digits.
    ASSERT_EQ(listed["CID"].text.size(), 32u);
    EXPECT_EQ(std::memcmp(uidFromText(listed["CID"].text).bytes, facts.cid.bytes, 16), 0) << listed["CID"].text;
    EXPECT_EQ(listed["Category"].text, facts.category);
    EXPECT_EQ(listed["Name"].text, facts.name);
    // The listed name must agree with the wide record too, not just the narrow one.
    EXPECT_EQ(listed["Name"].text, narrow(wide.name, 64));
    EXPECT_EQ(listed["Vendor"].text, facts.vendor);
    EXPECT_EQ(listed["Version"].text, facts.version);
    EXPECT_EQ(listed["SDKVersion"].text, facts.sdkVersion);
    EXPECT_EQ(joined(listed["Sub Categories"]), facts.subCategories);
    // JSON numbers are doubles, so the factory's integers are converted before comparing.
    EXPECT_EQ(listed["Class Flags"].number, double(facts.classFlags));
    EXPECT_EQ(listed["Cardinality"].number, double(facts.cardinality));
    EXPECT_EQ(listed["Snapshots"].kind, JsonValue::Kind::Array);
  }
  // The module's own name and version: the bundle's stem and the class's version.
  EXPECT_EQ(bundle.substr(bundle.find_last_of("/\\") + 1), info["Name"].text + ".vst3");
  EXPECT_EQ(info["Version"].text, classes.items.empty() ? "" : classes.items[0]["Version"].text);
  // Returns the reference that query took on the factory.
  factory3->release();
}

TEST(Vst3ModuleInfo, TheReaderRefusesWhatIsNotJson) {
  JsonValue value;
  std::string error;
  ASSERT_TRUE(parseJson(" {\"a\": [1, -2.5e1, true, null, \"x\\\"\\u0041\"], \"b\": {}} ", value, error)) << error;
  EXPECT_EQ(value["a"].items[1].number, -25.0);
  EXPECT_EQ(value["a"].items[4].text, "x\"A");
  // These are, in order: empty text, an unclosed object, a trailing comma, a missing comma, a
  // missing colon, a truncated literal, two documents, and an unclosed string.
  for (const char* bad : {"", "{", "{\"a\": 1,}", "[1 2]", "{\"a\" 1}", "tru", "{} {}", "\"open"}) {
    EXPECT_FALSE(parseJson(bad, value, error)) << bad;
  }
}

}  // namespace
}  // namespace gyrelle::testing
