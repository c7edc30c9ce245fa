#include "format/reader.h"

#include <utility>

#include "format/char_class.h"

namespace zelkor {

TextInput& operator>>(TextInput& in, AttributeList& list) {
  bool done = false;
  while (!done) {
    AttributeName name;
    int c = in.get();
    while (in.usable() && is_letter(c)) {
      name.push_back(static_cast<char>(c));
      c = in.get();
    }
    in.unget();
    // The list terminator, or a comma that continues the list.
    done = in.get() != kComma;
    list.push_back(std::move(name));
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

TextInput& operator>>(TextInput& in, Decomposition& decomposition) {
  for (;;) {
    AttributeList schema;
    in >> schema;
    decomposition.push_back(std::move(schema));
    if (!in.usable() || is_space(in.peek())) break;
  }
  return in;
}

TextInput& operator>>(TextInput& in, FdList& fds) {
  for (;;) {
    // Probe: with the input exhausted this leaves the stream failed, so no
    // FD is appended after the last one.
    in.get();
    in.unget();
    if (in.usable()) {
      Fd fd;
      in >> fd;
      fds.push_back(std::move(fd));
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
