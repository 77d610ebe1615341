#include "toolkit/EmbeddedFiles.h"

namespace gyrelle {

namespace {
// Constant-initialised, so registration from any load-time constructor finds it ready.
const EmbeddedFile* registryHead = nullptr;
}  // namespace

void registerEmbeddedFile(EmbeddedFile* file) {
  if (file == nullptr) return;
  file->next = registryHead;
  registryHead = file;
}

const EmbeddedFile* findEmbeddedFile(uint32_t id) {
  for (const EmbeddedFile* f = registryHead; f != nullptr; f = f->next) {
    if (f->id == id) return f;
  }
  return nullptr;
}

}  // namespace gyrelle
