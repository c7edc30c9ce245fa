// The input format, read byte by byte with one byte of look-ahead. Every
// input yields data except one: an FD whose arrow lacks its ">", which raises
// FormatError. Each reader appends to its target and never clears it, tests
// only whether the stream is usable, and catches nothing.
//
// A whole file reads as: the Decomposition, skip_whitespace, the FdList.
//
//   "A,B\nB,E\n\nB->E\n" -> schemas (A,B) (B,E); FDs B -> E
//   "A,,B\n\nA->B\n"     -> schemas (A,"",B);  FDs A -> B
//   ""                   -> schemas ("");      no FD
#pragma once

#include <cstddef>
#include <stdexcept>

#include "format/text_input.h"
#include "format/types.h"

namespace zelkor {

// The one fault of the input format. what() is exactly "Format error!";
// `where` is the position of the byte that stood where ">" was due (or of the
// end of the input, when it ended there).
class FormatError : public std::logic_error {
 public:
  explicit FormatError(TextPosition where) : std::logic_error("Format error!"), where_(where) {}
  TextPosition where() const { return where_; }

 private:
  TextPosition where_;
};

// Appends one or more names: the longest run of letters, then, while the byte
// after it is a comma, the next run. The byte after the last name (its list
// terminator), if any, is consumed.
TextInput& operator>>(TextInput& in, AttributeList& list);

// Reads the left side, then requires ">" right after the left side's list
// terminator (unless the input ended), then the right side. Throws
// FormatError; on a throw `fd` may hold a partial left side.
TextInput& operator>>(TextInput& in, Fd& fd);

// Appends schemas until one's list terminator is followed by whitespace (left
// unread) or the stream is no longer usable.
TextInput& operator>>(TextInput& in, Decomposition& decomposition);

// Appends FDs until one's list terminator is followed by whitespace (left
// unread) or the input is exhausted. Throws FormatError, with every FD before
// the faulty one appended.
TextInput& operator>>(TextInput& in, FdList& fds);

// Passes over whitespace, leaving the stream in front of the first byte that
// is not whitespace.
TextInput& skip_whitespace(TextInput& in);

}  // namespace zelkor
