// The text a formatting function writes into a buffer of its own size.
#pragma once

#include <cstddef>
#include <string>

namespace gyrelle::testing {

template <size_t Bytes, typename Format, typename Value>
std::string textOf(Format format, Value value) {
  char text[Bytes];
  format(value, text);
  return text;
}

}  // namespace gyrelle::testing
