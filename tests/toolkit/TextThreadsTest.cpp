// Text drawn on two threads at once shares the font faces and their glyph
// caches. Each thread must get the pictures that the same drawing gives on
// one thread alone; ThreadSanitizer (label tsan) watches the sharing itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "toolkit/Canvas.h"
#include "toolkit/PanelFonts.h"
#include "toolkit/PanelSurface.h"

namespace gyrelle::testing {
namespace {

using Pictures = std::vector<std::vector<uint32_t>>;

Pictures drawEverySize(PanelFontId id) {
  Pictures pictures;
  for (int size = 8; size < 40; ++size) {
    PanelSurface s(80, 60);
    Canvas canvas(nullptr, &s, nullptr);
    canvas.selectFont(id, size);
    canvas.drawText("Render Level 1 (fastest)", PanelRect{0, 0, 80, 60}, true, AlignLeft);
    pictures.push_back(s.pixelVector());
  }
  return pictures;
}

bool anyInk(const Pictures& pictures) {
  for (const auto& picture : pictures) {
    for (uint32_t pixel : picture)
      if (pixel != picture.front()) return true;
  }
  return false;
}

TEST(CanvasText, DrawingFromSeveralThreadsAtOnceIsSafe) {
  // At once first, while every face and cache is still cold.
  Pictures a, b;
  std::thread first([&a] { a = drawEverySize(kFontArial12); });
  std::thread second([&b] { b = drawEverySize(kFontSmall9); });
  first.join();
  second.join();
  const Pictures aloneA = drawEverySize(kFontArial12), aloneB = drawEverySize(kFontSmall9);
  ASSERT_TRUE(anyInk(aloneA) && anyInk(aloneB));
  EXPECT_TRUE(a == aloneA);
  EXPECT_TRUE(b == aloneB);
}

}  // namespace
}  // namespace gyrelle::testing
