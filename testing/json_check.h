// A strict JSON validator, for tests: true iff `text` is one JSON value
// (RFC 8259) with nothing after it but whitespace, and its strings are valid
// UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace zelkor::testing {

class JsonCheck {
 public:
  static bool valid(std::string_view text) {
    JsonCheck check(text);
    check.space();
    if (!check.value(0)) return false;
    check.space();
    return check.at_ == text.size();
  }

 private:
  explicit JsonCheck(std::string_view text) : s_(text) {}

  bool end() const { return at_ >= s_.size(); }
  char peek() const { return end() ? '\0' : s_[at_]; }
  void space() {
    while (!end() && (peek() == ' ' || peek() == '\n' || peek() == '\r' || peek() == '\t')) ++at_;
  }
  bool literal(std::string_view word) {
    if (s_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool value(int depth) {
    if (depth > 512) return false;
    switch (peek()) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': return string();
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      default: return number();
    }
  }

  bool object(int depth) {
    ++at_;
    space();
    if (peek() == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      space();
      if (peek() != '"' || !string()) return false;
      space();
      if (peek() != ':') return false;
      ++at_;
      space();
      if (!value(depth + 1)) return false;
      space();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      if (peek() != '}') return false;
      ++at_;
      return true;
    }
  }

  bool array(int depth) {
    ++at_;
    space();
    if (peek() == ']') {
      ++at_;
      return true;
    }
    for (;;) {
      space();
      if (!value(depth + 1)) return false;
      space();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      if (peek() != ']') return false;
      ++at_;
      return true;
    }
  }

  static bool hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

  bool string() {
    ++at_;
    while (!end()) {
      const auto c = static_cast<unsigned char>(s_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        ++at_;
        const char e = peek();
        if (e == 'u') {
          for (int k = 1; k <= 4; ++k)
            if (!hex(at_ + static_cast<std::size_t>(k) < s_.size() ? s_[at_ + static_cast<std::size_t>(k)] : '\0')) return false;
          at_ += 5;
          continue;
        }
        if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos || e == '\0') return false;
        ++at_;
        continue;
      }
      std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
      if (length == 0 || at_ + length > s_.size()) return false;
      for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(s_[at_ + k]) & 0xC0) != 0x80) return false;
      at_ += length;
    }
    return false;
  }

  bool number() {
    const std::size_t start = at_;
    if (peek() == '-') ++at_;
    if (peek() == '0') {
      ++at_;
    } else if (peek() >= '1' && peek() <= '9') {
      while (peek() >= '0' && peek() <= '9') ++at_;
    } else {
      return false;
    }
    if (peek() == '.') {
      ++at_;
      if (!(peek() >= '0' && peek() <= '9')) return false;
      while (peek() >= '0' && peek() <= '9') ++at_;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      if (!(peek() >= '0' && peek() <= '9')) return false;
      while (peek() >= '0' && peek() <= '9') ++at_;
    }
    return at_ > start;
  }

  std::string_view s_;
  std::size_t at_ = 0;
};

}  // namespace zelkor::testing
