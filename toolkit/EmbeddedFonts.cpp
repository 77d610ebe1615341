/*
 * Looks up font `id` as embedded file kEmbeddedFontFileIds + id; an out-of-range id or missing
 * file gives an empty name, null data and size 0.
 */
#include "toolkit/EmbeddedFonts.h"

#include "toolkit/EmbeddedFiles.h"

namespace gyrelle {

EmbeddedFont embeddedFont(EmbeddedFontId id) {
  const int index = id;
  const EmbeddedFile* file =
      index >= 0 && index < kNumEmbeddedFonts ? findEmbeddedFile(kEmbeddedFontFileIds + index) : nullptr;
  if (file == nullptr) return {"", nullptr, 0};
  return {file->name, file->data, file->size};
}

}  // namespace gyrelle
