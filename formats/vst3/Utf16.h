// The format's texts are UTF-16 (String128 and the like); ours are ASCII or
// UTF-8. Conversions both ways into fixed buffers, always terminated.
#pragma once

#include <cstddef>

#include "formats/vst3/abi/Vst3Types.h"

namespace gyrelle::vst3 {

// Writes `text` (UTF-8) into `out` of `capacity` units (at least 1), cut at
// a whole character and terminated. A null `text` writes an empty text.
void copyUtf16(const char* text, char16* out, size_t capacity);
// Reads a terminated UTF-16 text of at most `capacity` units into `out` (UTF-8)
// of `outBytes` bytes, cut at a whole character and terminated. A text with
// no terminator within `capacity` units is read up to there.
void readUtf16(const char16* text, size_t capacity, char* out, size_t outBytes);
// An 8-bit text copied into a fixed field, cut and terminated.
void copyText(const char* text, char8* out, size_t capacity);

}  // namespace gyrelle::vst3
