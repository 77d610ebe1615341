/*
 * Looks up embedded pictures, comparing only the low 16 bits of the id.
 */
#include "toolkit/PanelResources.h"

namespace gyrelle {

const PanelResource* findPanelResource(uint32_t id) { return findEmbeddedFile(id & 0xFFFFu); }

}  // namespace gyrelle
