// The Windows platform of the panel: a child window of the host's window
// with a window class registered per module, painted from the panel's pixel
// surface, native popup menus, and the live mouse and modifier state.
#pragma once

#include "toolkit/PanelPlatform.h"

namespace gyrelle {

// The process-wide Windows platform. Any thread.
PanelPlatform& win32PanelPlatform();

}  // namespace gyrelle
