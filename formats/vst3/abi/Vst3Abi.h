// The VST 3 binary interface as this plug-in uses it, in one place: each
// part's structures carry static_asserts of their size and offsets for the
// target being built (Linux x86-64, Windows x64 or Windows x86).
#pragma once

#include "formats/vst3/abi/Vst3Base.h"
#include "formats/vst3/abi/Vst3Controller.h"
#include "formats/vst3/abi/Vst3Processing.h"
#include "formats/vst3/abi/Vst3Types.h"
#include "formats/vst3/abi/Vst3View.h"
