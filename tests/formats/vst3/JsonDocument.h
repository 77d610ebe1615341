// A small reader of JSON documents, enough for the test to read the files
// the build writes for hosts (the VST 3 bundle's moduleinfo.json). Strict
// JSON: what it accepts, every JSON reader accepts.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace gyrelle::testing {

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  std::vector<JsonValue> items;                             // an array's
  std::vector<std::pair<std::string, JsonValue>> members;  // an object's, in file order

  // The member named `key`, or a null value when there is none.
  const JsonValue& operator[](const std::string& key) const;
};

// One JSON document; false, with `error` saying where, when `text` is not one.
bool parseJson(const std::string& text, JsonValue& document, std::string& error);

}  // namespace gyrelle::testing
