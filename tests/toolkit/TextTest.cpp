// Text placement, clipping and the opaque cell, read back from surfaces.
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/HeadlessFixture.h"
#include "toolkit/Canvas.h"
#include "toolkit/PanelFonts.h"

namespace gyrelle::testing {
namespace {

bool sameSurface(const PanelSurface& a, const PanelSurface& b) {
  return a.pixelVector() == b.pixelVector();
}

TEST(Fonts, ArialIsLiberationSansAndEveryFaceResolves) {
  EXPECT_NE(std::string(panelFontFile(kFontArial12)).find("LiberationSans-Regular"),
            std::string::npos)
      << panelFontFile(kFontArial12);
  EXPECT_NE(std::string(panelFontFile(kFontArialBold12)).find("LiberationSans-Bold"),
            std::string::npos)
      << panelFontFile(kFontArialBold12);
  for (PanelFontId id = 0; id < kNumPanelFonts; ++id) EXPECT_STRNE(panelFontFile(id), "") << id;
}

// Every table id at its own size, against what the faces fontconfig chose on
// Debian measured before they were compiled in (ids 0 to 5; the symbol slot,
// 6, is DejaVu Sans now): each slot has its face, and the right one, with no
// font configuration on the machine at all.
TEST(Fonts, EveryTableIdMeasuresAsItsFaceDid) {
  struct Case { PanelFontId id; int32_t width, ascent, descent; };
  const Case cases[] = {
      {kFontArialBold12, 135, 11, 3}, {kFontArial18, 192, 17, 4}, {kFontArial14, 153, 13, 3},
      {kFontArial12, 131, 11, 3},     {kFontArial11, 118, 10, 3}, {kFontSmall9, 115, 9, 3},
      {kFontSymbol13, 152, 13, 4},
  };
  for (const Case& c : cases) {
    const TextExtent e =
        measurePanelText(c.id, panelFontInfo(c.id).defaultSize, "Render Level 1 (fastest)");
    EXPECT_EQ(e.width, c.width) << c.id;
    EXPECT_EQ(e.ascent, c.ascent) << c.id;
    EXPECT_EQ(e.descent, c.descent) << c.id;
  }
}

TEST(Fonts, SizeIsTheHeightOfTheCharacters) {
  // A capital letter without descent is about as tall as the size says
  // (the cell, ascent plus descent, is taller).
  for (int32_t size : {11, 12, 18, 20}) {
    PanelSurface s(100, 60);
    drawPanelText(s, kFontArial12, size, "H", 10, 40, PanelRect{0, 0, 100, 60}, kWhite);
    const PanelRect box = inkBox(s, kBlack);
    const int capHeight = box.bottom - box.top;
    EXPECT_GE(capHeight, size * 6 / 10) << size;
    EXPECT_LE(capHeight, size) << size;
    const TextExtent e = measurePanelText(kFontArial12, size, "H");
    EXPECT_GT(e.ascent + e.descent, size - 1) << size;
    EXPECT_EQ(box.bottom, 40) << size;  // sits on the baseline
  }
  EXPECT_EQ(measurePanelText(kFontArial12, 12, nullptr).width, 0);
  EXPECT_EQ(measurePanelText(kFontArial12, 12, "").width, 0);
  // Absurd sizes are limited, not fatal.
  EXPECT_GT(measurePanelText(kFontArial12, -2000000000, "x").width, 0);
}

TEST(Fonts, TextIsMonochrome) {
  PanelSurface s(100, 30);
  drawPanelText(s, kFontArial12, 14, "Gyrelle 0.50", 2, 20, PanelRect{0, 0, 100, 30}, kWhite);
  EXPECT_GT(countPixels(s, kWhite), 20);
  EXPECT_EQ(countPixels(s, kWhite) + countPixels(s, kBlack), 100 * 30);
}

// Texts are UTF-8: the cycle lengths' arrow is the faces' own glyph, a
// down arrow (taller than wide, its tip at the baseline), and a byte
// that begins no sequence still reads as the Latin-1 character it always
// was, as its UTF-8 spelling does.
TEST(Fonts, TextsAreUtf8WithLatin1ForStrayBytes) {
  for (PanelFontId id : {kFontArial11, kFontSmall9, kFontArialBold12}) {
    const TextExtent arrow = measurePanelText(id, 20, "\u2193");
    EXPECT_GT(arrow.width, 0) << id;
    EXPECT_EQ(measurePanelText(id, 20, "2 bars \u2193").width, measurePanelText(id, 20, "2 bars ").width + arrow.width);
    PanelSurface s(60, 40);
    drawPanelText(s, id, 20, "\u2193", 10, 30, PanelRect{0, 0, 60, 40}, kWhite);
    const PanelRect ink = inkBox(s, kBlack);
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left) << id;
    EXPECT_NEAR(ink.bottom, 30, 1) << id;  // the tip on the baseline, or just past it
    // The bytes read one by one would be three characters, two of them controls.
    EXPECT_NE(arrow.width, measurePanelText(id, 20, "\xE2").width) << id;
  }
  // "\xE9" alone (a lead byte without its continuation) and "\xC3\xA9" both draw e-acute.
  PanelSurface stray(40, 30), utf8(40, 30), plain(40, 30);
  drawPanelText(stray, kFontArial12, 16, "\xE9", 5, 20, PanelRect{0, 0, 40, 30}, kWhite);
  drawPanelText(utf8, kFontArial12, 16, "\xC3\xA9", 5, 20, PanelRect{0, 0, 40, 30}, kWhite);
  drawPanelText(plain, kFontArial12, 16, "e", 5, 20, PanelRect{0, 0, 40, 30}, kWhite);
  EXPECT_TRUE(sameSurface(stray, utf8));
  EXPECT_FALSE(sameSurface(stray, plain));
  // Cut-off, overlong and surrogate sequences end within the text and read byte by byte.
  for (const char* broken : {"\xE2\x86", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    size_t bytes = 0;
    int32_t byteByByte = 0;
    for (const char* c = broken; *c != 0; ++c, ++bytes) {
      const char one[2] = {*c, 0};
      byteByByte += measurePanelText(kFontArial12, 16, one).width;
    }
    EXPECT_EQ(measurePanelText(kFontArial12, 16, broken).width, byteByByte) << bytes;
  }
  // Beyond the Basic Multilingual Plane: a question mark.
  EXPECT_EQ(measurePanelText(kFontArial12, 16, "\xF0\x9F\x8E\xB5").width, measurePanelText(kFontArial12, 16, "?").width);
}

// drawText against the same glyphs drawn at the position worked out by hand:
// half the spare room (rounded toward zero) on each side, also when the text
// is larger than the rect and the spare room is negative.
TEST(CanvasText, AlignmentAndVerticalCentring) {
  const char* text = "Speed";
  const TextExtent e = measurePanelText(kFontArial12, 12, text);
  for (const PanelRect& r : {PanelRect{10, 5, 90, 25}, PanelRect{30, 8, 45, 13}}) {
    const int32_t top = r.top + (r.height() - (e.ascent + e.descent)) / 2;
    const PanelRect moved{r.left + 1, r.top, r.right, r.bottom};
    struct Case { int32_t alignment; int32_t x; PanelRect clip; };
    const Case cases[] = {
        {AlignLeft, r.left + 1, moved},
        {AlignCentre, r.left + (r.width() - e.width) / 2, r},
        {AlignRight, r.right - e.width, r},
        {7, r.left + 1, moved},  // unknown values align left
    };
    for (const Case& c : cases) {
      PanelSurface viaCanvas(100, 30), byHand(100, 30);
      {
        Canvas canvas(nullptr, &viaCanvas, nullptr);
        canvas.selectFont(kFontArial12, 0);
        canvas.drawText(text, r, false, c.alignment);
      }
      drawPanelText(byHand, kFontArial12, 12, text, c.x, top + e.ascent, c.clip, kWhite);
      EXPECT_TRUE(sameSurface(viaCanvas, byHand)) << c.alignment << " in " << r.left;
      EXPECT_GT(countPixels(viaCanvas, kWhite), 3) << c.alignment << " in " << r.left;
    }
  }
}

TEST(CanvasText, LeftAlignedTextStartsOnePixelRightOfTheEdge) {
  // A vertical bar has its ink at its pen position or just after it.
  PanelSurface left(60, 20);
  {
    Canvas canvas(nullptr, &left, nullptr);
    canvas.drawText("l", PanelRect{20, 0, 60, 20}, false, AlignLeft);
  }
  PanelSurface reference(60, 20);
  const TextExtent e = measurePanelText(kFontArial12, 12, "l");
  drawPanelText(reference, kFontArial12, 12, "l", 20, (20 - e.ascent - e.descent) / 2 + e.ascent,
                PanelRect{0, 0, 60, 20}, kWhite);
  EXPECT_EQ(inkBox(left, kBlack).left, inkBox(reference, kBlack).left + 1);
}

TEST(CanvasText, ClippedToTheRect) {
  PanelSurface s(120, 40);
  {
    Canvas canvas(nullptr, &s, nullptr);
    canvas.selectFont(kFontArial18, 0);
    canvas.drawText("WWWWWWWWWW", PanelRect{10, 10, 40, 20}, false, AlignLeft);
  }
  const PanelRect ink = inkBox(s, kBlack);
  EXPECT_GE(ink.left, 11);
  EXPECT_LE(ink.right, 40);  // right edge exclusive
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 20);
  EXPECT_GT(countPixels(s, kWhite), 0);
}

TEST(CanvasText, OpaqueTextPaintsItsCellInTheFillColour) {
  PanelSurface s(120, 40);
  const PanelRect r{0, 0, 120, 40};
  const TextExtent e = measurePanelText(kFontArial12, 12, "0.50");
  {
    Canvas canvas(nullptr, &s, nullptr);
    canvas.setFillColour(ColourBlue);
    canvas.setTextColour(ColourWhite);
    canvas.drawText("0.50", r, true, AlignCentre);
    EXPECT_EQ(countPixels(s, kBlue) + countPixels(s, kWhite), e.width * (e.ascent + e.descent));
    EXPECT_GT(countPixels(s, kBlue), 0);
    // The next transparent text paints no background.
    canvas.setFillColour(ColourRed);
    canvas.drawText("0.50", PanelRect{0, 20, 120, 40}, false, AlignCentre);
  }
  EXPECT_EQ(countPixels(s, kRed), 0);
  EXPECT_FALSE(s.state().opaqueBackground);
}

}  // namespace
}  // namespace gyrelle::testing
