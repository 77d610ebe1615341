// The scale a panel is asked to draw at where its host says nothing: the
// desktop's, or the one the user forces. Hosts that give a scale of their
// own (LV2 ui:scaleFactor, VST 3 content scale, CLAP set_scale) pass it
// through chosenPanelScale, so a forced scale wins over them too.
//
// Factors here are raw (1 = 96 dpi); the editor snaps them to the scales it
// draws at.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gyrelle {

// The environment variable that forces the panel's scale everywhere, e.g.
// GYRELLE_PANEL_SCALE=1.5. This file is the one place that reads it.
inline constexpr char kPanelScaleVariable[] = "GYRELLE_PANEL_SCALE";

// The factor a text asks for: a finite number above 0, or 0 for anything
// else (null, empty, words, trailing junk, NaN, infinities). Any thread.
float parseScaleText(const char* text);

// Xft.dpi from an X resource database string (the root window's
// RESOURCE_MANAGER property, `length` bytes, not necessarily terminated),
// over 96; 0 when it holds no usable Xft.dpi. Any thread.
float scaleFromXResources(const char* resources, size_t length);

// GDK_SCALE's value: a whole number from 1 up, or 0 when unset or not one.
// Any thread.
float scaleFromGdkScale(const char* value);

// GYRELLE_PANEL_SCALE's factor, 0 when unset or unusable. Any thread.
float forcedPanelScale();

// The desktop's scale for a panel inside `parent` (0: the default screen):
// the forced one, else the platform's (X11: GDK_SCALE, else Xft.dpi;
// Windows: the window's monitor DPI, else the system's). The thread that
// opens panels.
float desktopPanelScale(uintptr_t parent);

// What a host's own scale becomes: the forced one where the user forces
// one, else the host's. Any thread.
float chosenPanelScale(float hostScale);

}  // namespace gyrelle
