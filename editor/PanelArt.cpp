#include "editor/PanelArt.h"

#include <algorithm>
#include <cmath>

#include "editor/PanelLayout.h"
#include "engine/ProductName.h"
#include "toolkit/Canvas.h"
#include "toolkit/PanelScaling.h"

namespace gyrelle::pictures {

namespace {

uint32_t rgb(int r, int g, int b) {
  auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

PanelColour colourOf(uint32_t p) { return pixelColour(p); }

void setPixel(PanelSurface& s, int x, int y, uint32_t c) {
  if (x >= 0 && y >= 0 && x < s.width() && y < s.height()) s.pixels()[y * s.width() + x] = c;
}

int device(const PanelSurface& s, int units) { return scaleToDevice(units, s.scale()); }

// The device pixels of panel unit (x, y).
void put(PanelSurface& s, int x, int y, uint32_t c) {
  for (int dy = device(s, y); dy < device(s, y + 1); ++dy) {
    for (int dx = device(s, x); dx < device(s, x + 1); ++dx) setPixel(s, dx, dy, c);
  }
}

// Calls paint(X, Y, x, y) for every device pixel (X, Y) of the panel units
// left..right, top..bottom, where (x, y) is the pixel's centre in panel
// units less one half: at scale 1 exactly (X, Y).
template <typename Paint>
void forEachPixel(PanelSurface& s, int left, int top, int right, int bottom, Paint paint) {
  const float k = s.scale();
  for (int Y = device(s, top); Y < device(s, bottom + 1); ++Y) {
    const float y = (float(Y) + 0.5f) / k - 0.5f;
    for (int X = device(s, left); X < device(s, right + 1); ++X) {
      paint(X, Y, (float(X) + 0.5f) / k - 0.5f, y);
    }
  }
}

// Every pixel with left <= x <= right and top <= y <= bottom, corners cut
// round by `radius`.
void fillRounded(PanelSurface& s, int left, int top, int right, int bottom, int radius, uint32_t c) {
  const float l = float(left), t = float(top), r = float(right), b = float(bottom), rad = float(radius);
  forEachPixel(s, left, top, right, bottom, [&](int X, int Y, float x, float y) {
    const float dx = std::max({l + rad - x, x - (r - rad), 0.0f});
    const float dy = std::max({t + rad - y, y - (b - rad), 0.0f});
    if (dx * dx + dy * dy <= rad * rad) setPixel(s, X, Y, c);
  });
}

// A dot one panel unit across centred on panel position (x, y) (the centre
// of unit (x, y) is at x + 0.5): at scale 1 the pixel (x, y) of whole x, y.
void dot(PanelSurface& s, float x, float y, uint32_t c) {
  const float k = s.scale();
  const int nib = std::max(1, device(s, 1));
  const int X = int(std::floor((x + 0.5f) * k - float(nib) * 0.5f + 0.5f));
  const int Y = int(std::floor((y + 0.5f) * k - float(nib) * 0.5f + 0.5f));
  for (int dy = 0; dy < nib; ++dy) {
    for (int dx = 0; dx < nib; ++dx) setPixel(s, X + dx, Y + dy, c);
  }
}

// A recess: its outline darker above and left, lighter below and right.
void sunkenWell(PanelSurface& s, int left, int top, int right, int bottom, int radius,
                uint32_t inside) {
  fillRounded(s, left - 2, top - 2, right + 1, bottom + 1, radius + 2, rgb(92, 94, 100));
  fillRounded(s, left - 1, top - 1, right + 2, bottom + 2, radius + 2, rgb(206, 208, 212));
  fillRounded(s, left - 1, top - 1, right + 1, bottom + 1, radius + 1, rgb(60, 62, 68));
  fillRounded(s, left, top, right, bottom, radius, inside);
}

void brushedFace(PanelSurface& s) {
  for (int y = 0; y < s.height(); ++y) {
    const float t = float(y) / float(s.height() - 1);
    const int base = int(184.0f - 40.0f * t);
    // The row stripes keep their size in panel units; the grain is as fine
    // as the device's pixels.
    const int stripe = (scaleToPanel(y, s.scale()) % 2) ? 1 : 0;
    for (int x = 0; x < s.width(); ++x) {
      // A faint grain along the rows, always the same.
      const int grain = int((unsigned(x * 7919 + y * 104729) >> 3) % 5) - 2 + stripe;
      setPixel(s, x, y, rgb(base + grain, base + 1 + grain, base + 5 + grain));
    }
  }
  // The raised edge of the face.
  for (int i = 0; i < 2; ++i) {
    for (int x = i; x < kPanelWidth - i; ++x) {
      put(s, x, i, rgb(222, 224, 228));
      put(s, x, kPanelHeight - 1 - i, rgb(86, 88, 94));
    }
    for (int y = i; y < kPanelHeight - i; ++y) {
      put(s, i, y, rgb(222, 224, 228));
      put(s, kPanelWidth - 1 - i, y, rgb(86, 88, 94));
    }
  }
}

void engravedText(Canvas& c, const char* text, PanelRect r, PanelFontId font, int size,
                  uint32_t ink, int alignment) {
  c.selectFont(font, size);
  c.setTextColour(colourOf(rgb(230, 232, 236)));
  c.drawText(text, PanelRect{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, false, alignment);
  c.setTextColour(colourOf(ink));
  c.drawText(text, r, false, alignment);
}

void screw(PanelSurface& s, int cx, int cy) {
  fillRounded(s, cx - 4, cy - 4, cx + 4, cy + 4, 4, rgb(96, 98, 104));
  fillRounded(s, cx - 3, cy - 3, cx + 3, cy + 3, 3, rgb(170, 172, 178));
  fillRounded(s, cx - 2, cy - 3, cx + 3, cy + 2, 2, rgb(196, 198, 204));
  // The slot: the units on the rising diagonal through the centre.
  forEachPixel(s, cx - 2, cy - 2, cx + 2, cy + 2, [&](int X, int Y, float x, float y) {
    if (std::fabs((x - float(cx)) + (y - float(cy))) <= 0.5f) setPixel(s, X, Y, rgb(70, 72, 78));
  });
}

// The maker's mark: a ring with a swirl that turns inward.
void makerLogo(PanelSurface& s, Canvas& c, int cx, int cy) {
  fillRounded(s, cx - 15, cy - 15, cx + 15, cy + 15, 15, rgb(40, 44, 54));
  fillRounded(s, cx - 13, cy - 13, cx + 13, cy + 13, 13, rgb(22, 92, 112));
  // At scale 1 each step lights whole pixels; at larger scales the swirl is
  // traced in finer steps at its exact positions.
  const int substeps = s.scale() == 1.0f ? 1 : int(std::ceil(s.scale())) * 2;
  for (int j = 0; j < 220 * substeps; ++j) {
    const float i = float(j) / float(substeps);
    const float a = i * 0.06f;
    const float radius = 11.0f - i * 0.045f;
    float x = float(cx) + std::cos(a) * radius, y = float(cy) + std::sin(a) * radius;
    if (substeps == 1) {
      x = float(cx + int(std::lround(std::cos(a) * radius)));
      y = float(cy + int(std::lround(std::sin(a) * radius)));
    }
    dot(s, x, y, rgb(140, 240, 250));
    dot(s, x + 1.0f, y, rgb(90, 200, 220));
  }
  engravedText(c, "Quillfen", PanelRect{cx + 20, cy - 15, 410, cy + 1}, kFontArialBold12, 14,
               rgb(34, 38, 48), AlignLeft);
  engravedText(c, "EFFECTS", PanelRect{cx + 20, cy + 1, 410, cy + 15}, kFontArial11, 10,
               rgb(22, 92, 112), AlignLeft);
}

void knobWell(PanelSurface& s, const PanelRect& r) {
  const int w = r.width();
  const int k = r.height() - w;
  sunkenWell(s, r.left - 3, r.top - 3, r.right + 3, r.bottom + 3, 5, rgb(50, 52, 58));
  // Label well: the caption strip.
  fillRounded(s, r.left + 2, r.top + 2, r.right - 2, r.top + k - 2, 3, rgb(14, 14, 16));
  // Value well: the strip under the dial.
  fillRounded(s, r.left + 2, r.top + w + 1, r.right - 2, r.bottom - 1, 3, rgb(14, 14, 16));
  // The dial: a ring, and the 270-degree pie the needle sweeps.
  const int cx = r.left + w / 2;
  const int cy = r.top + k + w / 2;
  const int radius = w / 2;
  forEachPixel(s, r.left, r.top + k, r.right, r.bottom, [&](int X, int Y, float x, float y) {
    const float dx = x - float(cx) + 0.5f, dy = y - float(cy) + 0.5f;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Angle from straight up, clockwise; the open quarter is at the bottom.
    const float angle = std::atan2(dx, -dy) * 57.29578f;
    const bool inSweep = std::fabs(angle) <= 135.0f;
    if (inSweep && d <= float(radius) + 0.5f && d > float(radius) - 1.5f) {
      setPixel(s, X, Y, rgb(128, 132, 140));
    } else if (d <= float(radius) - 1.5f && inSweep) {
      setPixel(s, X, Y, rgb(74, 76, 84));
    }
  });
  // Tick marks at both ends of the sweep and at the top: whole pixels at
  // scale 1, traced in finer steps at larger scales.
  const int substeps = s.scale() == 1.0f ? 1 : int(std::ceil(s.scale())) * 2;
  for (float a : {-135.0f, -67.5f, 0.0f, 67.5f, 135.0f}) {
    const float rad = a / 57.29578f;
    for (int j = (radius - 6) * substeps; j < (radius - 2) * substeps + 1; ++j) {
      const float t = float(j) / float(substeps);
      if (substeps == 1) {
        dot(s, float(cx + int(std::sin(rad) * t)), float(cy - int(std::cos(rad) * t)), rgb(170, 174, 182));
      } else {
        dot(s, float(cx) + std::sin(rad) * t, float(cy) - std::cos(rad) * t, rgb(170, 174, 182));
      }
    }
  }
}

}  // namespace

std::unique_ptr<PanelSurface> pictureSurface(int width, int height, float scale) {
  auto surface = std::make_unique<PanelSurface>(scaleToDevice(width, scale), scaleToDevice(height, scale));
  surface->setScale(scale);
  return surface;
}

void drawPanelFace(PanelSurface& s) {
  Canvas c(nullptr, &s, nullptr);
  brushedFace(s);
  const PanelLayout l = computePanelLayout(kPanelWidth);

  // Title and subtitle at the top left.
  engravedText(c, "GYRELLE", PanelRect{12, 3, 260, 31}, kFontArialBold12, 26, rgb(36, 40, 50), AlignLeft);
  engravedText(c, "endless glissando", PanelRect{14, 29, 260, 43}, kFontArial11, 11, rgb(22, 92, 112),
               AlignLeft);
  makerLogo(s, c, 318, 23);

  // The left well: level sliders, their captions and the scale.
  sunkenWell(s, l.dryCaption.left - 3, l.dryCaption.top - 3, l.wetSlider.right + 3,
             l.drySlider.bottom + 3, 4, rgb(0, 0, 0));
  // The right well: the groove display.
  sunkenWell(s, l.grooveDisplay.left - 3, l.grooveDisplay.top - 2, l.grooveDisplay.right + 3,
             l.grooveDisplay.bottom + 3, 4, rgb(0, 0, 0));
  for (const PanelRect& r : l.knobs) knobWell(s, r);
  // The render level box around its caption and menu.
  sunkenWell(s, l.renderCaption.left - 6, l.renderCaption.top - 6, l.renderMenu.right + 6,
             l.renderMenu.bottom + 6, 5, rgb(30, 31, 36));

  // The foot of the panel, below the help overlay.
  const int foot = l.drySlider.bottom + 10;
  for (int x = 10; x < kPanelWidth - 10; ++x) {
    put(s, x, foot, rgb(110, 112, 118));
    put(s, x, foot + 1, rgb(204, 206, 210));
  }
  engravedText(c, kVendorName, PanelRect{24, foot + 6, 250, foot + 30}, kFontArial11, 11,
               rgb(52, 56, 66), AlignLeft);
  engravedText(c, "spectral groove shifter  -  v" GYRELLE_VERSION_TEXT, PanelRect{250, foot + 6, 490, foot + 30},
               kFontArial11, 11, rgb(52, 56, 66), AlignRight);
  screw(s, 10, kPanelHeight - 12);
  screw(s, kPanelWidth - 11, kPanelHeight - 12);
}

void drawSliderTrack(PanelSurface& s) {
  const uint32_t black = rgb(0, 0, 0);
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) setPixel(s, x, y, black);
  // Tick marks beside the groove, where the scale's marks are.
  const int marks[] = {19, 39, 57, 73, 88, 112, 154, 204};
  for (int m : marks) {
    for (int x : {1, 2, 3, 12, 13, 14}) put(s, x, m, rgb(72, 72, 72));
  }
  for (int y = 4; y < kTrackHeight - 4; ++y) {
    put(s, 6, y, rgb(36, 36, 36));
    put(s, 7, y, rgb(110, 110, 110));
    put(s, 8, y, rgb(128, 128, 128));
    put(s, 9, y, rgb(168, 168, 168));
  }
}

void drawSliderHandle(PanelSurface& s) {
  const uint32_t transparent = rgb(255, 255, 255);
  const int w = kHandleWidth, h = kHandleHeight;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t c = (y % 2 == 0) ? rgb(196, 198, 202) : rgb(124, 126, 132);
      if (y == 0) c = rgb(232, 234, 238);
      if (y == h - 1) c = rgb(70, 72, 78);
      if (y == h / 2 - 1 || y == h / 2) c = rgb(32, 34, 40);  // the indicator line
      if (x == 0) c = rgb(214, 216, 220);
      if (x == w - 1) c = rgb(84, 86, 92);
      put(s, x, y, c);
    }
  }
  // Rounded corners let the track show through.
  for (PanelPoint p : {PanelPoint{0, 0}, PanelPoint{1, 0}, PanelPoint{0, 1}, PanelPoint{w - 1, 0},
                       PanelPoint{w - 2, 0}, PanelPoint{w - 1, 1}, PanelPoint{0, h - 1},
                       PanelPoint{1, h - 1}, PanelPoint{0, h - 2}, PanelPoint{w - 1, h - 1},
                       PanelPoint{w - 2, h - 1}, PanelPoint{w - 1, h - 2}}) {
    put(s, p.h, p.v, transparent);
  }
}

}  // namespace gyrelle::pictures
