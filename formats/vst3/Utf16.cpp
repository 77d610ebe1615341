/*
 * Converts texts into caller-sized buffers, always terminating them. copyUtf16 decodes one code
 * point at a time with nextCodePoint and writes one UTF-16 unit or a surrogate pair. readUtf16
 * joins pairs and encodes each code point into one to four UTF-8 bytes. Both stop before a
 * character that would leave no room for the terminator, so their output never ends in half a
 * character. copyText copies bytes unchanged.
 */
#include "formats/vst3/Utf16.h"

#include <cstdint>

namespace gyrelle::vst3 {

namespace {

// The next code point of a UTF-8 text and its length; malformed bytes read
// as U+FFFD one at a time.
uint32_t nextCodePoint(const unsigned char* s, size_t& length) {
  const unsigned char lead = s[0];
  // Stops at the first byte not of the form 10xxxxxx. The NUL terminator fails this test, so a
  // sequence cut short by the end of the text is never read past it.
  const auto continuation = [s](size_t i) { return (s[i] & 0xC0) == 0x80; };
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0 && continuation(1)) {
    length = 2;
    const uint32_t cp = (uint32_t(lead & 0x1F) << 6) | (s[1] & 0x3F);
    // An overlong form decodes below its length's range and becomes U+FFFD while still consuming
    // its bytes; for example, C0 80 gives cp 0 with length 2.
    return cp >= 0x80 ? cp : 0xFFFD;
  }
  if ((lead & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
    length = 3;
    const uint32_t cp = (uint32_t(lead & 0x0F) << 12) | (uint32_t(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    // Values D800..DFFF are surrogate halves, not characters, so three-byte forms of them map to
    // U+FFFD.
    return cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) ? cp : 0xFFFD;
  }
  if ((lead & 0xF8) == 0xF0 && continuation(1) && continuation(2) && continuation(3)) {
    length = 4;
    const uint32_t cp = (uint32_t(lead & 0x07) << 18) | (uint32_t(s[1] & 0x3F) << 12) |
                        (uint32_t(s[2] & 0x3F) << 6) | (s[3] & 0x3F);
    // Leads F5..F7 pass the mask but give values above 10FFFF, which fall to U+FFFD here.
    return cp >= 0x10000 && cp <= 0x10FFFF ? cp : 0xFFFD;
  }
  length = 1;
  return 0xFFFD;
}

}  // namespace

void copyUtf16(const char* text, char16* out, size_t capacity) {
  if (out == nullptr || capacity == 0) return;
  size_t used = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
  while (*s != 0) {
    size_t length = 1;
    const uint32_t cp = nextCodePoint(s, length);
    const size_t units = cp >= 0x10000 ? 2 : 1;
    // Keeps one unit free for the terminator. With capacity 3, two BMP characters fit and the
    // third breaks; a pair needs used + 2 < capacity.
    if (used + units >= capacity) break;
    if (units == 2) {
      // For U+1F600, cp - 0x10000 = 0xF600, so the high unit is D800 + 0x3D = D83D and the low
      // unit is DC00 + 0x200 = DE00.
      out[used++] = char16(0xD800 + ((cp - 0x10000) >> 10));
      out[used++] = char16(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out[used++] = char16(cp);
    }
    s += length;
  }
  out[used] = 0;
}

void readUtf16(const char16* text, size_t capacity, char* out, size_t outBytes) {
  if (out == nullptr || outBytes == 0) return;
  size_t used = 0;
  for (size_t i = 0; text != nullptr && i < capacity && text[i] != 0; ++i) {
    uint32_t cp = text[i];
    // A pair is joined only when its low half lies within `capacity`; a high half in the last unit
    // becomes U+FFFD.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < capacity && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate
    }
    char bytes[4];
    size_t n;
    if (cp < 0x80) {
      bytes[0] = char(cp);
      n = 1;
    } else if (cp < 0x800) {
      bytes[0] = char(0xC0 | (cp >> 6));
      bytes[1] = char(0x80 | (cp & 0x3F));
      n = 2;
    } else if (cp < 0x10000) {
      bytes[0] = char(0xE0 | (cp >> 12));
      bytes[1] = char(0x80 | ((cp >> 6) & 0x3F));
      bytes[2] = char(0x80 | (cp & 0x3F));
      n = 3;
    } else {
      bytes[0] = char(0xF0 | (cp >> 18));
      bytes[1] = char(0x80 | ((cp >> 12) & 0x3F));
      bytes[2] = char(0x80 | ((cp >> 6) & 0x3F));
      bytes[3] = char(0x80 | (cp & 0x3F));
      n = 4;
    }
    // As in copyUtf16, one byte stays free for the terminator, and a character that does not fit
    // ends the text whole.
    if (used + n >= outBytes) break;
    for (size_t k = 0; k < n; ++k) out[used++] = bytes[k];
  }
  out[used] = 0;
}

void copyText(const char* text, char8* out, size_t capacity) {
  if (out == nullptr || capacity == 0) return;
  size_t i = 0;
  // Bytes are copied as they are, so a UTF-8 character may be cut at capacity - 1 bytes.
  for (; text != nullptr && text[i] != 0 && i + 1 < capacity; ++i) out[i] = text[i];
  out[i] = 0;
}

}  // namespace gyrelle::vst3
