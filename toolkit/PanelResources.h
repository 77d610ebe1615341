// The panel's pictures, found by numeric resource id (its low 16 bits, as
// Windows compares them). On Windows they are bitmap resources of the
// module; elsewhere, files embedded under their id. Both come from
// gyrelle_embed_pictures() in cmake/GyrelleEmbed.cmake.
#pragma once

#include <cstdint>

#include "toolkit/EmbeddedFiles.h"

namespace gyrelle {

using PanelResource = EmbeddedFile;

// The picture's bytes under `id`, or null. Any thread.
const PanelResource* findPanelResource(uint32_t id);

}  // namespace gyrelle
