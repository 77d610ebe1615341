// Files compiled into the program or library, found by a numeric id.
// gyrelle_embed_files() in cmake/GyrelleEmbed.cmake generates the source that
// holds them and registers each here while the library loads; the toolkit
// knows ids and bytes only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gyrelle {

struct EmbeddedFile {
  uint32_t id;
  const char* name;           // the file's name, for diagnostics
  const uint8_t* data;        // the whole file, in read-only memory
  size_t size;
  const EmbeddedFile* next;   // registry chain, filled in by registration
};

// Called by generated code while the library loads (single-threaded); the
// entry must live for the whole program.
void registerEmbeddedFile(EmbeddedFile* file);

// The file registered under exactly `id`, or null. Any thread, once loaded.
const EmbeddedFile* findEmbeddedFile(uint32_t id);

}  // namespace gyrelle
