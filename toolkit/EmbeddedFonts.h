// The typefaces compiled into the toolkit: font files taken unchanged from
// Debian's font packages at build time (toolkit/CMakeLists.txt finds them and
// embeds them), so the panel's text is the same on every machine and needs no
// font configuration at run time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gyrelle {

enum EmbeddedFontId {
  kLiberationSansRegular,  // LiberationSans-Regular.ttf, fonts-liberation2
  kLiberationSansBold,     // LiberationSans-Bold.ttf, fonts-liberation2
  kDejaVuSans,             // DejaVuSans.ttf, fonts-dejavu-core
  kNumEmbeddedFonts
};

// Each font is the embedded file kEmbeddedFontFileIds + its id
// (toolkit/CMakeLists.txt), above every picture's 16-bit resource id.
constexpr uint32_t kEmbeddedFontFileIds = 0x10000;

struct EmbeddedFont {
  const char* file;           // the font file's name, for diagnostics
  const unsigned char* data;  // the whole file, in read-only memory
  size_t size;
};

// Any thread, once the library is loaded: constant data only.
EmbeddedFont embeddedFont(EmbeddedFontId id);

}  // namespace gyrelle
