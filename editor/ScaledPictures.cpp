/*
 * Draws the panel's pictures at a scale other than 1 on first request and keeps each in a
 * process-wide map keyed by id and exact scale, so later panels get the same shared surface. One
 * mutex covers lookup, drawing and insertion, so two threads asking for the same new picture draw
 * it only once.
 */
#include "editor/ScaledPictures.h"

#include <map>
#include <mutex>
#include <utility>

#include "editor/PanelArt.h"
#include "editor/PanelIds.h"

namespace gyrelle {

std::shared_ptr<const PanelSurface> panelPictureAt(uint32_t resourceId, float scale) {
  // The negated comparison also turns NaN away, since NaN > 0 is false.
  if (!(scale > 0.0f) || scale == 1.0f) return nullptr;
  static std::mutex lock;
  static std::map<std::pair<uint32_t, float>, std::shared_ptr<const PanelSurface>> drawn;
  std::lock_guard<std::mutex> guard(lock);
  const auto key = std::make_pair(resourceId, scale);
  auto known = drawn.find(key);
  if (known != drawn.end()) return known->second;
  std::shared_ptr<PanelSurface> picture;
  if (resourceId == kPanelPictureId) {
    picture = pictures::pictureSurface(pictures::kPanelWidth, pictures::kPanelHeight, scale);
    pictures::drawPanelFace(*picture);
  } else if (resourceId == kSliderTrackPictureId) {
    picture = pictures::pictureSurface(pictures::kTrackWidth, pictures::kTrackHeight, scale);
    pictures::drawSliderTrack(*picture);
  } else if (resourceId == kSliderHandlePictureId) {
    picture = pictures::pictureSurface(pictures::kHandleWidth, pictures::kHandleHeight, scale);
    pictures::drawSliderHandle(*picture);
  } else {
    // Unknown ids are not cached, so each such call returns null again.
    return nullptr;
  }
  drawn.emplace(key, picture);
  return picture;
}

}  // namespace gyrelle
