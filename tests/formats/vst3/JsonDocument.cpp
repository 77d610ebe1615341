/*
 * Parses one JSON text by recursive descent over a borrowed string, with a single byte cursor
 * shared by every step. document calls value, which skips spaces and dispatches on the next
 * character to object, array, string, a true/false/null literal, or number. Each of these advances
 * the cursor past what it accepted and returns false at the first mismatch. The cursor's position
 * on failure becomes the reported error byte. parseJson resets the output and runs a fresh Parser.
 */
#include "tests/formats/vst3/JsonDocument.h"

#include <cstdlib>

namespace gyrelle::testing {

namespace {

class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  bool document(JsonValue& out, std::string& error) {
    // The comma operator skips trailing space only after a value parsed, then demands the whole
    // text be used, so "{} {}" fails.
    const bool ok = value(out, 0) && (skipSpace(), at_ == text_.size());
    if (!ok) error = "not JSON at byte " + std::to_string(at_);
    return ok;
  }

 private:
  void skipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  bool take(char c) {
    skipSpace();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool word(const char* w) {
    const std::string expected(w);
    if (text_.compare(at_, expected.size(), expected) != 0) return false;
    at_ += expected.size();
    return true;
  }

  bool value(JsonValue& out, int depth) {
    skipSpace();
    // A value more than 64 containers deep is refused, which bounds the recursion.
    if (at_ >= text_.size() || depth > 64) return false;
    const char c = text_[at_];
    if (c == '{') return object(out, depth);
    if (c == '[') return array(out, depth);
    if (c == '"') {
      out.kind = JsonValue::Kind::String;
      return string(out.text);
    }
    if (c == 't' || c == 'f') {
      out.kind = JsonValue::Kind::Bool;
      out.boolean = c == 't';
      return word(out.boolean ? "true" : "false");
    }
    if (c == 'n') return word("null");
    return number(out);
  }

  bool object(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::Object;
    ++at_;
    if (take('}')) return true;
    do {
      std::string key;
      JsonValue member;
      skipSpace();
      // string() does not skip space itself, so it is skipped here, and a key must open with a
      // quote.
      if (at_ >= text_.size() || text_[at_] != '"' || !string(key)) return false;
      if (!take(':') || !value(member, depth + 1)) return false;
      out.members.emplace_back(std::move(key), std::move(member));
    } while (take(','));
    return take('}');
  }

  bool array(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::Array;
    ++at_;
    if (take(']')) return true;
    do {
      JsonValue item;
      if (!value(item, depth + 1)) return false;
      out.items.push_back(std::move(item));
    } while (take(','));
    return take(']');
  }

  // A string's text, its escapes undone (\u only within ASCII, which is all the files hold).
  bool string(std::string& out) {
    ++at_;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      // Raw control characters inside a string are refused.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c == '\\') {
        if (at_ >= text_.size()) return false;
        const char e = text_[at_++];
        // The two strings run in parallel: 'n' sits at index 5 of simple, and index 5 of meaning
        // is a newline.
        const std::string simple = "\"\\/bfnrt", meaning = "\"\\/\b\f\n\r\t";
        const size_t k = simple.find(e);
        if (k != std::string::npos) {
          c = meaning[k];
        } else if (e == 'u' && at_ + 4 <= text_.size()) {
          const long code = std::strtol(text_.substr(at_, 4).c_str(), nullptr, 16);
          if (code <= 0 || code >= 0x80) return false;
          c = static_cast<char>(code);
          at_ += 4;
        } else {
          return false;
        }
      }
      out.push_back(c);
    }
    // True only when the closing quote was reached; the cursor then moves past it, so "\"open"
    // fails.
    return at_++ < text_.size();
  }

  bool number(JsonValue& out) {
    const char* start = text_.c_str() + at_;
    char* end = nullptr;
    out.number = std::strtod(start, &end);
    // strtod accepts a leading '+' or '.', which JSON does not, so those are refused here.
    if (end == start || *start == '+' || *start == '.') return false;
    out.kind = JsonValue::Kind::Number;
    at_ += size_t(end - start);
    return true;
  }

  // Held by reference, so a Parser must not outlive the text it reads.
  const std::string& text_;
  size_t at_ = 0;
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& key) const {
  // A missing key returns a shared null value, so chained lookups like info["a"]["b"] stay valid.
  // With duplicate keys, the first one wins.
  static const JsonValue none;
  for (const auto& [name, member] : members) {
    if (name == key) return member;
  }
  return none;
}

bool parseJson(const std::string& text, JsonValue& document, std::string& error) {
  // Reset first so nothing from an earlier document survives into this one.
  document = JsonValue();
  return Parser(text).document(document, error);
}

}  // namespace gyrelle::testing
