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

// What the readers tell an observer as they read, for a program that
// explains how an input was read. A position is that of a piece's first
// byte; an end is the position after its last.
class ReadObserver {
 public:
  virtual ~ReadObserver() = default;
  // A name's letters lie in [begin, end); begin == end for the empty name.
  virtual void name(TextPosition begin, TextPosition end) = 0;
  // The byte taken after a name, at `at`: a comma (the list goes on), the
  // list's terminator, or TextInput::kEnd where the input ended.
  virtual void after_name(TextPosition at, int byte) = 0;
  // The byte taken where an FD's ">" was due, at `at` (before a throw).
  virtual void arrow_head(TextPosition at, int byte) = 0;
  // A schema, or an FD, has just been appended.
  virtual void schema_done() = 0;
  virtual void fd_done() = 0;
  // A section ended in front of `at`.
  virtual void schemas_end(TextPosition at) = 0;
  virtual void fds_end(TextPosition at) = 0;
};

// The section readers above, telling `observer` what they read. The same
// code reads; only the observer is added.
TextInput& read(TextInput& in, Decomposition& decomposition, ReadObserver& observer);
TextInput& read(TextInput& in, FdList& fds, ReadObserver& observer);

}  // namespace zelkor
