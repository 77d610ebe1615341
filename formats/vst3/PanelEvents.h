// TEMPORARY: the X connection's descriptor of an open panel, until the
// editor offers it itself; -1 means the timer alone drives the panel.
#pragma once

#include "editor/PanelEditor.h"

namespace gyrelle::vst3 {

inline int panelEventDescriptor(PanelEditor&) { return -1; }

}  // namespace gyrelle::vst3
