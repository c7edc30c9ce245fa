#include "format/reader.h"

#include <iterator>
#include <utility>

#include "format/char_class.h"

namespace zelkor {

TextInput& operator>>(TextInput& in, AttributeList& list) {
  bool done = false;
  while (!done) {
    // The longest run of letters; the byte after it, the list terminator or
    // a comma that continues the list, is consumed.
    in.append_letters(list.emplace_back());
    done = in.get() != kComma;
  }
  return in;
}

TextInput& operator>>(TextInput& in, Fd& fd) {
  in >> fd.lhs;
  // When the left side ran to the end of the input there is no arrow to
  // check: the FD simply ends there.
  if (in.usable()) {
    const TextPosition where = in.position();
    if (in.get() != kArrowHead) throw FormatError(where);
  }
  in >> fd.rhs;
  return in;
}

namespace {

// A list is read into a scratch list that keeps its capacity, then moved
// into a list of exactly its size, built in place: one allocation per list,
// not one per doubling.
void move_exact(AttributeList& scratch, AttributeList& list) {
  list.assign(std::make_move_iterator(scratch.begin()), std::make_move_iterator(scratch.end()));
  scratch.clear();
}

}  // namespace

TextInput& operator>>(TextInput& in, Decomposition& decomposition) {
  AttributeList scratch;
  for (;;) {
    in >> scratch;
    move_exact(scratch, decomposition.emplace_back());
    if (!in.usable() || is_space(in.peek())) break;
  }
  return in;
}

TextInput& operator>>(TextInput& in, FdList& fds) {
  Fd scratch;
  for (;;) {
    // Probe: with the input exhausted this leaves the stream failed, so no
    // FD is appended after the last one.
    in.get();
    in.unget();
    if (in.usable()) {
      scratch.lhs.clear();
      scratch.rhs.clear();
      in >> scratch;
      Fd& fd = fds.emplace_back();
      move_exact(scratch.lhs, fd.lhs);
      move_exact(scratch.rhs, fd.rhs);
    }
    if (!in.usable() || is_space(in.peek())) break;
  }
  return in;
}

TextInput& skip_whitespace(TextInput& in) {
  while (is_space(in.get())) {
  }
  in.unget();
  return in;
}

}  // namespace zelkor
