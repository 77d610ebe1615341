// The panel's three pictures drawn for a scale other than 1, from their art
// (PanelArt) rather than stretched from the shipped bitmaps. Each is drawn
// once per process and scale, when a panel first needs it, and shared.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/PanelSurface.h"

namespace gyrelle {

// The picture `resourceId` (kPanelPictureId, kSliderTrackPictureId or
// kSliderHandlePictureId) at `scale`; null at scale 1 (the embedded
// bitmap is that picture) and for other ids. Any thread; the first call
// for a scale draws, later ones only look up.
std::shared_ptr<const PanelSurface> panelPictureAt(uint32_t resourceId, float scale);

}  // namespace gyrelle
