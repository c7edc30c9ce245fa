// Byte classes and the few fixed bytes that the reader and the writer share.
// The classes are those of the "C" locale, fixed here so that no locale
// setting can change how a file reads: letters are exactly A-Z and a-z,
// whitespace exactly tab, LF, VT, FF, CR and space, and no byte of 0x80 or
// above is either.
#pragma once

namespace zelkor {

inline constexpr char kComma = ',';
inline constexpr char kArrowTail = '-';
inline constexpr char kArrowHead = '>';
inline constexpr char kLineFeed = '\n';
inline constexpr char kCarriageReturn = '\r';
// The first 0x1A byte of a text file ends its text.
inline constexpr unsigned char kEndOfText = 0x1A;

// `c` is a byte value 0..255 or the input stream's end marker (negative).
constexpr bool is_letter(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool is_space(int c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace zelkor
