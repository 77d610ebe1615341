#include "editor/KnobText.h"

#include <cstring>

#include "engine/ParameterTable.h"

namespace gyrelle {

void knobValueText(int32_t index, float v, char* text) {
  char digits[kParameterTextBytes];
  panelValueText(index, v, digits);
  // Knob texts are far shorter than kParameterTextBytes for every finite value,
  // but whatever the number, the text ends within the knob's buffer.
  const size_t n = strnlen(digits, kParameterTextBytes - 1);
  std::memcpy(text, digits, n);
  text[n] = '\0';
}

}  // namespace gyrelle
