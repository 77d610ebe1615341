/*
 * Parses an uncompressed BMP held in memory, either a whole file or a packed bitmap that starts at
 * the information header, into 0x00RRGGBB pixels, top row first. It reads the little-endian header
 * fields and checks plane count, size, depth and compression. For depths up to 8 it loads a
 * palette, then finds the pixel rows and checks them against the buffer before converting each
 * row.
 */
#include "toolkit/BmpDecoder.h"

namespace gyrelle {

namespace {

// Upper bound on each side; it keeps width * height at most 8192 * 8192 = 67,108,864 and keeps
// every 64-bit offset sum below far from overflow.
constexpr int64_t kMaxSide = 8192;

// Little-endian readers; the caller must already have checked that 2 or 4 bytes are in range.
uint32_t read16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t read32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

bool decodeBmp(const uint8_t* data, size_t size, DecodedBmp& out) {
  // Resetting first means every false return below leaves out empty.
  out = DecodedBmp{};
  if (data == nullptr || size < 40) return false;
  // A file starts with its own 14-byte header, which says where the pixels
  // are; a packed bitmap (as Windows keeps bitmap resources) starts with the
  // information header, and its pixels follow the header and the palette.
  const bool file = data[0] == 'B' && data[1] == 'M';
  const uint64_t infoStart = file ? 14 : 0;
  if (size < infoStart + 40) return false;
  const uint8_t* info = data + infoStart;
  const uint32_t headerSize = read32(info);
  // Headers longer than 40 bytes are accepted; only their first 40 bytes are read, and the palette
  // still starts after the full header.
  if (headerSize < 40 || infoStart + uint64_t(headerSize) > size) return false;
  // The signed 32-bit fields are widened to 64 bits, so negating a height of INT32_MIN cannot
  // overflow.
  const int64_t width = int32_t(read32(info + 4));
  const int64_t rawHeight = int32_t(read32(info + 8));
  const uint32_t planes = read16(info + 12);
  const uint32_t bits = read16(info + 14);
  const uint32_t compression = read32(info + 16);
  uint32_t paletteCount = read32(info + 32);
  // A negative height marks rows stored top first, so -100 gives height 100 with topDown true.
  const bool topDown = rawHeight < 0;
  const int64_t height = topDown ? -rawHeight : rawHeight;
  if (planes != 1 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  // Uncompressed only (BI_RGB; BI_BITFIELDS with the standard masks for 32 bits).
  if (compression != 0 && !(compression == 3 && bits == 32)) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;

  uint32_t palette[256] = {};
  const uint64_t paletteStart = infoStart + uint64_t(headerSize);
  if (bits <= 8) {
    const uint32_t maxColours = 1u << bits;
    // A count of zero means the full table, and an oversized count is capped (8 bits with 300
    // gives 256). Every index from pixel data therefore lands inside palette, and entries past the
    // count stay zero, which is black.
    if (paletteCount == 0 || paletteCount > maxColours) paletteCount = maxColours;
    if (paletteStart + uint64_t(paletteCount) * 4 > size) return false;
    for (uint32_t i = 0; i < paletteCount; ++i) {
      const uint8_t* entry = data + paletteStart + i * 4;
      // Each palette entry is stored as blue, green, red and a reserved byte.
      palette[i] = (uint32_t(entry[2]) << 16) | (uint32_t(entry[1]) << 8) | entry[0];
    }
  } else {
    paletteCount = 0;
  }
  // Three colour masks follow a 40-byte header with bit fields.
  const uint64_t masks = (compression == 3 && headerSize == 40) ? 12 : 0;
  // A file gives the offset at byte 10 of its header, while a packed bitmap's pixels directly
  // follow the header, any masks and the palette.
  const uint64_t pixelOffset = file ? read32(data + 10) : paletteStart + masks + uint64_t(paletteCount) * 4;

  // Rows are padded to a multiple of 4 bytes; width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
  // bytes.
  const uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
  if (pixelOffset + stride * uint64_t(height) > size) return false;

  out.width = int32_t(width);
  out.height = int32_t(height);
  out.pixels.assign(size_t(width * height), 0);
  for (int64_t y = 0; y < height; ++y) {
    // Bottom-up files store the last output row first.
    const int64_t sourceRow = topDown ? y : height - 1 - y;
    const uint8_t* row = data + pixelOffset + uint64_t(sourceRow) * stride;
    uint32_t* into = out.pixels.data() + size_t(y * width);
    for (int64_t x = 0; x < width; ++x) {
      uint32_t pixel = 0;
      switch (bits) {
        // The most significant bit is the leftmost pixel, so x = 9 reads bit 6 of byte 1.
        case 1: pixel = palette[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
        // The high nibble holds the even pixel.
        case 4: pixel = palette[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)]; break;
        case 8: pixel = palette[row[x]]; break;
        case 24:
          pixel = (uint32_t(row[x * 3 + 2]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3];
          break;
        default:
          // At 32 bits the fourth byte of each pixel is ignored.
          pixel = (uint32_t(row[x * 4 + 2]) << 16) | (uint32_t(row[x * 4 + 1]) << 8) | row[x * 4];
          break;
      }
      into[x] = pixel;
    }
  }
  return true;
}

}  // namespace gyrelle
