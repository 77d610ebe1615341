/*
 * Draws in panel units onto a PanelSurface by keeping colours, line style and font on the Canvas
 * and copying them into the surface's shared SurfaceState. Each drawing call uses the scaled::
 * routines when the surface scale is not 1 and the raster:: routines otherwise. A Canvas built on
 * a surface saves the pen, brush and font it finds, then restores them and presents changes when
 * it is destroyed. Mouse queries go to the given window or the frame's platform window, and the
 * frame converts device points to panel points. OffscreenCanvas owns a memory surface sized in
 * device pixels for a scale, paints its initial picture into it and copies blocks from it to
 * another canvas.
 */
#include "toolkit/Canvas.h"

#include <algorithm>

#include "toolkit/PanelBitmap.h"
#include "toolkit/PanelFonts.h"
#include "toolkit/PanelFrame.h"
#include "toolkit/PanelPlatform.h"
#include "toolkit/PanelScaling.h"
#include "toolkit/Rasterizer.h"
#include "toolkit/ScaledShapes.h"

namespace gyrelle {

Canvas::Canvas(PanelFrame* frame, PanelSurface* surface, PanelWindow* window)
    : frame_(frame), surface_(surface), window_(window) {
  // Without a surface there is nothing to save, and the destructor also returns early.
  if (surface_ == nullptr) return;
  SurfaceState& state = surface_->state();
  remembered_ = true;
  initialPen_ = state.pen;
  initialBrush_ = state.brush;
  initialFont_ = state.font;
  state.opaqueBackground = false;
  // Pushes this Canvas's starting colours and style into the state, so drawing does not inherit
  // them from an earlier user of the surface.
  setPenColour(penColour_);
  setLineStyle(lineStyle_);
  setFillColour(fillColour_);
  setTextColour(textColour_);
}

Canvas::Canvas(PanelFrame* frame) : frame_(frame), surface_(nullptr), window_(nullptr) {}

Canvas::~Canvas() {
  if (surface_ == nullptr) return;
  // Only the pen, brush and font are put back; the colours, pen position and opaque flag set
  // through this Canvas remain.
  if (remembered_) {
    SurfaceState& state = surface_->state();
    state.pen = initialPen_;
    state.brush = initialBrush_;
    state.font = initialFont_;
  }
  surface_->presentChanges();
}

PanelWindow* Canvas::window() const {
  if (window_ != nullptr) return window_;
  return frame_ != nullptr ? frame_->platformWindow() : nullptr;
}

bool Canvas::scaled() const { return surface_ != nullptr && surface_->scale() != 1.0f; }

void Canvas::applyPen() {
  if (surface_ == nullptr) return;
  SurfacePen& pen = surface_->state().pen;
  pen.colour = penColour_;
  // Every style other than dotted is drawn solid.
  pen.style = lineStyle_ == LineDotted ? LineDotted : LineSolid;
  pen.width = lineWidth_;
  pen.null = false;
}

void Canvas::setPenColour(PanelColour colour) {
  penColour_ = colour;
  applyPen();
}

void Canvas::setLineStyle(int32_t style) {
  lineStyle_ = style;
  applyPen();
}

void Canvas::setFillColour(PanelColour colour) {
  fillColour_ = colour;
  if (surface_ == nullptr) return;
  // The fill colour is also the background that opaque text paints behind itself.
  surface_->state().backColour = colour;
  surface_->state().brush = colour;
}

void Canvas::setTextColour(PanelColour colour) {
  textColour_ = colour;
  if (surface_ != nullptr) surface_->state().textColour = colour;
}

void Canvas::selectFont(PanelFontId id, int32_t size) {
  // Out-of-range ids fall back to font 0, and a size of 0 takes the font's default size.
  if (id < 0 || id >= kNumPanelFonts) id = 0;
  fontId_ = id;
  fontSize_ = size != 0 ? size : panelFontInfo(id).defaultSize;
  if (surface_ != nullptr) surface_->state().font = SurfaceFont{fontId_, fontSize_};
}

void Canvas::movePenTo(PanelPoint p) {
  if (surface_ == nullptr) return;
  surface_->state().penPosition = p;
  // Resets the dotted pattern's phase, so a path started here begins the pattern afresh.
  surface_->state().dotPhase = 0;
}

void Canvas::drawLineTo(PanelPoint p) {
  if (surface_ == nullptr) return;
  SurfaceState& state = surface_->state();
  if (scaled()) {
    scaled::line(*surface_, state.penPosition, p, state.pen, state.dotPhase);
  } else {
    raster::line(*surface_, state.penPosition, p, state.pen, state.dotPhase);
  }
  // The end point becomes the next start, so successive calls join into one path.
  state.penPosition = p;
}

void Canvas::drawPolyline(const PanelPoint* points, int32_t count) {
  if (surface_ == nullptr || points == nullptr || count < 2) return;
  // Polyline neither uses nor moves the current pen position.
  SurfaceState& state = surface_->state();
  // A phase local to this call is threaded through every segment of the polyline.
  int32_t phase = 0;
  for (int32_t i = 1; i < count; ++i) {
    if (scaled()) {
      scaled::line(*surface_, points[i - 1], points[i], state.pen, phase);
    } else {
      raster::line(*surface_, points[i - 1], points[i], state.pen, phase);
    }
  }
}

void Canvas::fillPolygon(const PanelPoint* points, int32_t count) {
  if (surface_ == nullptr) return;
  const uint32_t pixel = colourPixel(surface_->state().brush);
  if (scaled()) {
    scaled::fillPolygon(*surface_, points, count, pixel);
  } else {
    raster::fillPolygon(*surface_, points, count, pixel);
  }
}

void Canvas::outlineRect(const PanelRect& r) {
  if (surface_ == nullptr) return;
  // Four segments through the corners leave the pen position back at the top-left corner.
  movePenTo(PanelPoint{r.left, r.top});
  drawLineTo(PanelPoint{r.right, r.top});
  drawLineTo(PanelPoint{r.right, r.bottom});
  drawLineTo(PanelPoint{r.left, r.bottom});
  drawLineTo(PanelPoint{r.left, r.top});
}

// Filling starts one unit in from the left and top, leaving those edges to an outline drawn on r.
void Canvas::fillInnerRect(const PanelRect& r) {
  if (surface_ == nullptr) return;
  const uint32_t pixel = colourPixel(surface_->state().brush);
  if (scaled()) {
    scaled::fillBox(*surface_, r.left + 1, r.top + 1, r.right, r.bottom, pixel);
  } else {
    raster::fillBox(*surface_, r.left + 1, r.top + 1, r.right, r.bottom, pixel);
  }
}

void Canvas::fillInnerEllipse(const PanelRect& r) {
  if (surface_ == nullptr) return;
  const uint32_t pixel = colourPixel(surface_->state().brush);
  if (scaled()) {
    scaled::fillEllipse(*surface_, r.left + 1, r.top + 1, r.right, r.bottom, pixel);
  } else {
    raster::fillEllipse(*surface_, r.left + 1, r.top + 1, r.right, r.bottom, pixel);
  }
}

void Canvas::fillInnerPie(const PanelRect& r, PanelPoint from, PanelPoint to) {
  if (surface_ == nullptr) return;
  const uint32_t pixel = colourPixel(surface_->state().brush);
  if (scaled()) {
    scaled::fillPie(*surface_, r.left + 1, r.top + 1, r.right, r.bottom, from, to, pixel);
  } else {
    raster::fillPie(*surface_, r.left + 1, r.top + 1, r.right, r.bottom, from, to, pixel);
  }
}

void Canvas::drawText(const char* text, const PanelRect& r, bool opaque, int32_t alignment) {
  if (surface_ == nullptr) return;
  SurfaceState& state = surface_->state();
  state.opaqueBackground = opaque;
  if (text == nullptr) text = "";
  PanelFontId id = state.font.id;
  // A size of 0 in the state means the font's default size.
  int32_t size = state.font.size != 0 ? state.font.size : panelFontInfo(id).defaultSize;
  // Far-off rectangles are pulled in to where no arithmetic can overflow; no
  // visible pixel changes, since surfaces are far smaller than the bound.
  auto near = [](int32_t v) { return std::clamp<int32_t>(v, -(1 << 20), 1 << 20); };
  PanelRect box{near(r.left), near(r.top), near(r.right), near(r.bottom)};
  // Left-aligned text is inset one unit from the box's left edge.
  if (alignment != AlignCentre && alignment != AlignRight) box.left += 1;
  if (scaled()) {
    // The same text at the scale: the box in device pixels, the face at
    // the scaled size, and the layout below worked out in device pixels.
    box = PanelRect{surface_->deviceX(box.left), surface_->deviceY(box.top), surface_->deviceX(box.right),
                    surface_->deviceY(box.bottom)};
    // From here the box, the font size and all layout values are in device pixels.
    size = scaledFontSize(size, surface_->scale());
  }
  const TextExtent extent = measurePanelText(id, size, text);
  const int32_t cellHeight = extent.ascent + extent.descent;
  // Half of the spare room, rounded toward zero, as a text line is centred.
  const int32_t top = box.top + (box.height() - cellHeight) / 2;
  int32_t x = box.left;
  if (alignment == AlignCentre) {
    // For example, a box 100 wide with text 41 wide gives x = box.left + 29.
    x = box.left + (box.width() - extent.width) / 2;
  } else if (alignment == AlignRight) {
    x = box.right - extent.width;
  }
  if (opaque && extent.width > 0) {
    // The background covers only the text's cell, clipped to the box.
    raster::fillBox(*surface_, std::max(x, box.left), std::max(top, box.top),
                    std::min(x + extent.width, box.right), std::min(top + cellHeight, box.bottom),
                    colourPixel(state.backColour));
  }
  drawPanelText(*surface_, id, size, text, int32_t(x), top + extent.ascent, box,
                colourPixel(state.textColour));
  // The flag is cleared again, so opaque affects only this call.
  state.opaqueBackground = false;
}

int32_t Canvas::readMouseButtons() {
  PanelWindow* w = window();
  return w != nullptr ? w->readMouseButtons() : 0;
}

void Canvas::readMousePosition(PanelPoint& where) {
  PanelWindow* w = window();
  where = w != nullptr ? w->readMousePosition() : PanelPoint{0, 0};
  // Points are converted only when a window supplied them; otherwise the result stays (0, 0).
  if (w != nullptr && frame_ != nullptr) where = frame_->panelPointFromDevice(where);
}

bool Canvas::pointerFromEvents(PanelPoint& where) {
  PanelWindow* w = window();
  if (w == nullptr || !w->pointerFromEvents(where)) return false;
  if (frame_ != nullptr) where = frame_->panelPointFromDevice(where);
  return true;
}

namespace {

// The device size of a block of `units` starting at panel unit `origin`.
int32_t deviceSpan(int32_t origin, int32_t units, float scale) {
  // Taking the difference of the two scaled ends means blocks laid side by side share their device
  // edges.
  return scaleToDevice(origin + units, scale) - scaleToDevice(origin, scale);
}

float scaleOf(Canvas& source) {
  // The source's surface scale comes first, then its frame's scale, and otherwise 1.
  if (source.surface() != nullptr) return source.surface()->scale();
  return source.frame() != nullptr ? source.frame()->scale() : 1.0f;
}

}  // namespace

// Without a bitmap the memory covers 20 x 20 panel units.
OffscreenCanvas::OffscreenCanvas(Canvas& source, PanelBitmap* bitmap, PanelPoint origin)
    : Canvas(source.frame()),
      memory_(deviceSpan(origin.h, bitmap != nullptr ? bitmap->width() : 20, scaleOf(source)),
              deviceSpan(origin.v, bitmap != nullptr ? bitmap->height() : 20, scaleOf(source))) {
  memory_.setScale(scaleOf(source));
  memory_.setPanelOrigin(origin);
  // The surface is attached before painting, so the bitmap and the black fill land in memory_.
  attachSurface(&memory_);
  if (bitmap != nullptr) {
    bitmap->paint(*this, PanelRect{0, 0, bitmap->width(), bitmap->height()}, PanelPoint{0, 0});
  } else {
    setFillColour(ColourBlack);
    fillInnerRect(PanelRect{0, 0, width(), height()});
  }
}

OffscreenCanvas::OffscreenCanvas(PanelFrame* frame, int32_t width, int32_t height,
                                 PanelColour background, PanelPoint origin)
    : Canvas(frame),
      memory_(deviceSpan(origin.h, width, frame != nullptr ? frame->scale() : 1.0f),
              deviceSpan(origin.v, height, frame != nullptr ? frame->scale() : 1.0f)) {
  memory_.setScale(frame != nullptr ? frame->scale() : 1.0f);
  memory_.setPanelOrigin(origin);
  attachSurface(&memory_);
  setFillColour(background);
  setPenColour(background);
  // The whole memory, whatever its scale: the fill leaves out the top row
  // and left column, which the outline draws.
  raster::fillBox(memory_, 0, 0, memory_.width(), memory_.height(), colourPixel(background));
}

// Detaches memory_ before the member itself is destroyed.
OffscreenCanvas::~OffscreenCanvas() { attachSurface(nullptr); }

OffscreenCanvas* OffscreenCanvas::atScaleOf(OffscreenCanvas* current, Canvas& source, PanelBitmap* bitmap,
                                            PanelPoint origin) {
  // current is reused when its scale matches the source's. Otherwise it is deleted (deleting null
  // does nothing) and a new canvas is built, so the caller must keep the returned pointer in place
  // of current.
  if (current != nullptr && current->scale() == scaleOf(source)) return current;
  delete current;
  return new OffscreenCanvas(source, bitmap, origin);
}

void OffscreenCanvas::blitTo(Canvas& dest, const PanelRect& r, PanelPoint offset) {
  PanelSurface* target = dest.surface();
  if (target == nullptr) return;
  // When neither side is scaled, panel units are device pixels and the block is copied directly.
  if (target->scale() == 1.0f && memory_.scale() == 1.0f) {
    raster::copyBlock(*target, r.left, r.top, memory_, offset.h, offset.v, r.width(), r.height());
    return;
  }
  // Both corners are converted separately, and the copy size is their difference, matching
  // deviceSpan.
  const int32_t x = target->deviceX(r.left), y = target->deviceY(r.top);
  raster::copyBlock(*target, x, y, memory_, memory_.deviceX(offset.h), memory_.deviceY(offset.v),
                    target->deviceX(r.right) - x, target->deviceY(r.bottom) - y);
}

}  // namespace gyrelle
