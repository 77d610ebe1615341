// Draws the panel's three pictures: the face with its wells under the
// widgets, the slider track and the slider handle. The art is drawn at the
// scale of the surface it is given (PanelSurface::scale), which must be
// the picture's size in panel units times that scale (pictureSurface makes
// one): at scale 1 it gives the pictures shipped in resources/, pixel for
// pixel; at other scales the same shapes, drawn at device resolution.
#pragma once

#include <memory>

#include "toolkit/PanelSurface.h"

namespace gyrelle::pictures {

constexpr int kPanelWidth = 512, kPanelHeight = 316;
constexpr int kTrackWidth = 16, kTrackHeight = 212;
constexpr int kHandleWidth = 16, kHandleHeight = 12;

// A surface for a picture of width x height panel units at `scale`.
std::unique_ptr<PanelSurface> pictureSurface(int width, int height, float scale);

void drawPanelFace(PanelSurface& face);
void drawSliderTrack(PanelSurface& track);
// Pure white pixels are the transparent ones.
void drawSliderHandle(PanelSurface& handle);

}  // namespace gyrelle::pictures
