// The compiled-in font data against the font files it was taken from: the
// labels and byte counts of the generated assembler must frame each file
// exactly, no byte more or less.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "toolkit/EmbeddedFonts.h"

namespace gyrelle::testing {
namespace {

TEST(EmbeddedFonts, AreTheFontFilesByteForByte) {
  struct Case { EmbeddedFontId id; const char* path; };
  const Case cases[] = {
      {kLiberationSansRegular, GYRELLE_FONT_LIBERATION_SANS_REGULAR},
      {kLiberationSansBold, GYRELLE_FONT_LIBERATION_SANS_BOLD},
      {kDejaVuSans, GYRELLE_FONT_DEJAVU_SANS},
  };
  for (const Case& c : cases) {
    std::ifstream in(c.path, std::ios::binary);
    ASSERT_TRUE(in) << c.path;
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), {}};
    const EmbeddedFont font = embeddedFont(c.id);
    EXPECT_EQ(std::string(c.path).substr(std::string(c.path).rfind('/') + 1), font.file);
    ASSERT_EQ(font.size, file.size()) << c.path;
    EXPECT_TRUE(std::equal(file.begin(), file.end(), font.data)) << c.path;
  }
}

}  // namespace
}  // namespace gyrelle::testing
