// The ordinary slips of a person typing an input, applied at random to a
// well-formed input text: what the reading warnings exist for, and what the
// page and the command line must read the same way.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace zelkor::testing {

enum class Slip {
  kByteOrderMark,     // a UTF-8 byte-order mark in front
  kCrLf,              // CR LF line ends
  kBlanksAroundArrow, // "A -> B"
  kBlankAfterComma,   // "A, B"
  kJoinedNames,       // a comma left out: "AB"
  kNoLastLineEnd,     // the last line end left out
  kLatin1Letter,      // an 'é' as the byte 0xE9 inside a name
  kUtf8Letter,        // an 'é' as UTF-8 inside a name
  kEndOfText,         // a 0x1A byte and bytes after it
  kLeadingEmptyLine,  // an empty line in front
  kDoubleComma,       // ",,"
  kNoSectionBreak,    // the empty line between schemas and FDs left out
  kTrailingBlank,     // a blank at the end of a line
};

inline constexpr Slip kSlips[] = {Slip::kByteOrderMark,  Slip::kCrLf,          Slip::kBlanksAroundArrow,
                                  Slip::kBlankAfterComma, Slip::kJoinedNames,   Slip::kNoLastLineEnd,
                                  Slip::kLatin1Letter,    Slip::kUtf8Letter,    Slip::kEndOfText,
                                  Slip::kLeadingEmptyLine, Slip::kDoubleComma,  Slip::kNoSectionBreak,
                                  Slip::kTrailingBlank};

// `text` with the slip made once, at a place drawn from `rng` (unchanged
// where the text has no such place).
inline std::string slipped(std::string text, Slip slip, std::mt19937_64& rng) {
  auto some = [&](char c) -> std::size_t {
    std::size_t count = 0;
    for (char x : text) count += x == c;
    if (count == 0) return std::string::npos;
    std::size_t pick = std::uniform_int_distribution<std::size_t>(0, count - 1)(rng);
    for (std::size_t k = 0; k < text.size(); ++k)
      if (text[k] == c && pick-- == 0) return k;
    return std::string::npos;
  };
  auto letter = [&]() -> std::size_t {
    for (int tries = 0; tries < 16 && !text.empty(); ++tries) {
      const std::size_t k = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng);
      if ((text[k] >= 'A' && text[k] <= 'Z') || (text[k] >= 'a' && text[k] <= 'z')) return k;
    }
    return std::string::npos;
  };
  std::size_t at = std::string::npos;
  switch (slip) {
    case Slip::kByteOrderMark: return "\xEF\xBB\xBF" + text;
    case Slip::kCrLf: {
      std::string out;
      for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
      }
      return out;
    }
    case Slip::kBlanksAroundArrow:
      if ((at = text.find("->")) != std::string::npos) text.replace(at, 2, " -> ");
      return text;
    case Slip::kBlankAfterComma:
      if ((at = some(',')) != std::string::npos) text.insert(at + 1, " ");
      return text;
    case Slip::kJoinedNames:
      if ((at = some(',')) != std::string::npos) text.erase(at, 1);
      return text;
    case Slip::kNoLastLineEnd:
      if (!text.empty() && text.back() == '\n') text.pop_back();
      return text;
    case Slip::kLatin1Letter:
      if ((at = letter()) != std::string::npos) text.insert(at + 1, "\xE9");
      return text;
    case Slip::kUtf8Letter:
      if ((at = letter()) != std::string::npos) text.insert(at + 1, "\xC3\xA9");
      return text;
    case Slip::kEndOfText: return text + "\x1A" + "X->Y\n";
    case Slip::kLeadingEmptyLine: return "\n" + text;
    case Slip::kDoubleComma:
      if ((at = some(',')) != std::string::npos) text.insert(at, ",");
      return text;
    case Slip::kNoSectionBreak:
      if ((at = text.find("\n\n")) != std::string::npos) text.erase(at, 1);
      return text;
    case Slip::kTrailingBlank:
      if ((at = some('\n')) != std::string::npos) text.insert(at, " ");
      return text;
  }
  return text;
}

}  // namespace zelkor::testing
