/*
 * Renders an effect's panel off screen and saves or loads the pixels. snapshotPanel installs a
 * HeadlessPlatform, runs a tone through the effect, opens the editor on that platform, drives it
 * with idle calls and a simulated click to reach a page, then copies the window's 0x00RRGGBB
 * pixels into a PanelPicture. writePng and writePpm store such a picture as 8-bit RGB, and readPng
 * loads one back in the same packing. A picture with zero width or height is the failed render,
 * and both writers refuse it.
 */
#include "tools/panel/PanelSnapshot.h"

#include <png.h>

#include <cmath>
#include <cstdio>

#include "editor/PanelEditor.h"
#include "formats/vst2/GuiEditor.h"
#include "formats/vst2/GrooveEffect.h"
#include "toolkit/HeadlessPlatform.h"
#include "toolkit/PanelFrame.h"
#include "toolkit/PanelScaling.h"

namespace gyrelle {

namespace {

// Whole 512-sample blocks of a 220 Hz sine at 0.3 amplitude go through the effect, so the length
// rounds up: 1 s at 48000 Hz is 48000 samples, run as 94 blocks, 48128 samples.
void renderTone(GrooveEffect& effect, float seconds) {
  constexpr int32_t kBlock = 512;
  const float rate = effect.currentSampleRate();
  std::vector<float> in(kBlock), left(kBlock), right(kBlock);
  // Both inputs share one buffer, so left and right get the same signal; the output is discarded.
  float* inputs[2] = {in.data(), in.data()};
  float* outputs[2] = {left.data(), right.data()};
  const int64_t total = int64_t(seconds * rate);
  for (int64_t done = 0; done < total; done += kBlock) {
    for (int32_t i = 0; i < kBlock; ++i) {
      // The phase uses the absolute sample index done + i, so the sine carries on across blocks
      // without a jump.
      in[size_t(i)] = 0.3f * std::sin(float(done + i) * 2.0f * 3.1415927f * 220.0f / rate);
    }
    effect.processReplace(inputs, outputs, kBlock);
  }
}

}  // namespace

PanelPicture snapshotPanel(GrooveEffect& effect, PanelPage page, float seconds, float scale) {
  HeadlessPlatform platform;
  // platform lives in this frame, so it is uninstalled before returning; no path returns early.
  usePanelPlatformForTesting(&platform);
  renderTone(effect, seconds);
  auto* vstEditor = static_cast<GuiEditor*>(effect.editor());
  PanelEditor* editor = vstEditor != nullptr ? &vstEditor->panel() : nullptr;
  PanelPicture picture;
  constexpr uintptr_t kHostWindow = 0x1;
  if (editor != nullptr) editor->setScaleFactor(scale);
  // Pointer positions go to the window in device pixels.
  const float k = editor != nullptr ? editor->scaleFactor() : 1.0f;
  auto device = [k](PanelPoint p) { return PanelPoint{scaleToDevice(p.h, k), scaleToDevice(p.v, k)}; };
  // Pixels are taken only if the editor opens with result 1 and has a window; otherwise the empty
  // picture is returned.
  if (editor != nullptr && editor->openEditor(reinterpret_cast<void*>(kHostWindow)) == 1 &&
      editor->panelFrame()->window() != 0) {
    HeadlessWindow& window = *platform.window(editor->panelFrame()->window());
    window.setPointer(device(PanelPoint{0, 315}), 0);  // away from the strip: no hover outline
    editor->editorIdle();                      // the first paint, then one refresh pass
    // A press on the strip switches to Help or About, and the pointer then goes back to the
    // resting point before the final idle.
    if (page != PanelPage::Controls) {
      const PanelPoint strip{page == PanelPage::Help ? 430 : 490, 10};
      window.setPointer(device(strip), 0);  // the strip reads the live pointer column
      window.queueButtonPress(1, device(strip));
      editor->editorIdle();
      window.setPointer(device(PanelPoint{0, 315}), 0);
    }
    editor->editorIdle();
    picture.width = window.width();
    picture.height = window.height();
    picture.pixels = window.pixels();
    editor->closeEditor();
  }
  usePanelPlatformForTesting(nullptr);
  return picture;
}

bool writePng(const PanelPicture& picture, const std::string& path) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  std::vector<png_byte> row(size_t(picture.width) * 3);
  // libpng reports errors by longjmp back here with a nonzero value, which skips the body and
  // leaves ok false; the structs and file are still released below.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < picture.height; ++y) {
      for (int32_t x = 0; x < picture.width; ++x) {
        const uint32_t p = picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
        // The top byte of each 0x00RRGGBB pixel is dropped and the rest split into R, G, B.
        row[size_t(x) * 3] = png_byte(p >> 16);
        row[size_t(x) * 3 + 1] = png_byte(p >> 8);
        row[size_t(x) * 3 + 2] = png_byte(p);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  // Success needs both the writes and the close, since fclose flushes buffered data and can fail.
  return std::fclose(file) == 0 && ok;
}

bool readPng(const std::string& path, PanelPicture& picture) {
  // Cleared first, so every failure leaves an empty picture.
  picture = PanelPicture{};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  // PNG_FORMAT_RGB has libpng convert whatever the file holds to 3 bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return false;
  }
  picture.width = int32_t(image.width);
  picture.height = int32_t(image.height);
  picture.pixels.resize(size_t(image.width) * image.height);
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    // Each RGB triple is packed back into 0x00RRGGBB, top row first.
    picture.pixels[i] = (uint32_t(rgb[i * 3]) << 16) | (uint32_t(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
  }
  return true;
}

bool writePpm(const PanelPicture& picture, const std::string& path) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // P6 header: magic, width and height, maximum sample 255, then raw RGB bytes.
  std::fprintf(file, "P6\n%d %d\n255\n", int(picture.width), int(picture.height));
  bool ok = true;
  for (uint32_t p : picture.pixels) {
    const unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
    // fwrite runs for every pixel, and ok stays false once any write comes up short.
    ok = std::fwrite(rgb, 1, 3, file) == 3 && ok;
  }
  return std::fclose(file) == 0 && ok;
}

}  // namespace gyrelle
