#include "format/reader.h"

#include <iterator>
#include <utility>

#include "format/char_class.h"

namespace zelkor {

namespace {

// The readers are written once, for two kinds of hooks: none (zelkor's own
// runs, where every hook compiles to nothing) and a ReadObserver.
struct NoHooks {
  static constexpr bool kActive = false;
  void name(TextPosition, TextPosition) {}
  void after_name(TextPosition, int) {}
  void arrow_head(TextPosition, int) {}
  void schema_done() {}
  void fd_done() {}
  void schemas_end(TextPosition) {}
  void fds_end(TextPosition) {}
};

struct ObserverHooks {
  static constexpr bool kActive = true;
  ReadObserver& observer;
  void name(TextPosition begin, TextPosition end) { observer.name(begin, end); }
  void after_name(TextPosition at, int byte) { observer.after_name(at, byte); }
  void arrow_head(TextPosition at, int byte) { observer.arrow_head(at, byte); }
  void schema_done() { observer.schema_done(); }
  void fd_done() { observer.fd_done(); }
  void schemas_end(TextPosition at) { observer.schemas_end(at); }
  void fds_end(TextPosition at) { observer.fds_end(at); }
};

template <class Hooks>
void read_list(TextInput& in, AttributeList& list, Hooks& hooks) {
  bool done = false;
  while (!done) {
    // The longest run of letters; the byte after it, the list terminator or
    // a comma that continues the list, is consumed.
    AttributeName& name = list.emplace_back();
    TextPosition begin;
    if constexpr (Hooks::kActive) begin = in.position();
    in.append_letters(name);
    TextPosition end;
    if constexpr (Hooks::kActive) {
      end = in.position();
      hooks.name(begin, end);
    }
    const int after = in.get();
    if constexpr (Hooks::kActive) hooks.after_name(end, after);
    done = after != kComma;
  }
}

template <class Hooks>
void read_fd(TextInput& in, Fd& fd, Hooks& hooks) {
  read_list(in, fd.lhs, hooks);
  // When the left side ran to the end of the input there is no arrow to
  // check: the FD simply ends there.
  if (in.usable()) {
    const TextPosition where = in.position();
    const int head = in.get();
    if constexpr (Hooks::kActive) hooks.arrow_head(where, head);
    if (head != kArrowHead) throw FormatError(where);
  }
  read_list(in, fd.rhs, hooks);
}

// A list is read into a scratch list that keeps its capacity, then moved
// into a list of exactly its size, built in place: one allocation per list,
// not one per doubling.
void move_exact(AttributeList& scratch, AttributeList& list) {
  list.assign(std::make_move_iterator(scratch.begin()), std::make_move_iterator(scratch.end()));
  scratch.clear();
}

template <class Hooks>
void read_schemas(TextInput& in, Decomposition& decomposition, Hooks& hooks) {
  AttributeList scratch;
  for (;;) {
    read_list(in, scratch, hooks);
    move_exact(scratch, decomposition.emplace_back());
    hooks.schema_done();
    if (!in.usable() || is_space(in.peek())) break;
  }
  hooks.schemas_end(in.position());
}

template <class Hooks>
void read_fds(TextInput& in, FdList& fds, Hooks& hooks) {
  Fd scratch;
  for (;;) {
    // Probe: with the input exhausted this leaves the stream failed, so no
    // FD is appended after the last one.
    in.get();
    in.unget();
    if (in.usable()) {
      scratch.lhs.clear();
      scratch.rhs.clear();
      read_fd(in, scratch, hooks);
      Fd& fd = fds.emplace_back();
      move_exact(scratch.lhs, fd.lhs);
      move_exact(scratch.rhs, fd.rhs);
      hooks.fd_done();
    }
    if (!in.usable() || is_space(in.peek())) break;
  }
  hooks.fds_end(in.position());
}

}  // namespace

TextInput& operator>>(TextInput& in, AttributeList& list) {
  NoHooks hooks;
  read_list(in, list, hooks);
  return in;
}

TextInput& operator>>(TextInput& in, Fd& fd) {
  NoHooks hooks;
  read_fd(in, fd, hooks);
  return in;
}

TextInput& operator>>(TextInput& in, Decomposition& decomposition) {
  NoHooks hooks;
  read_schemas(in, decomposition, hooks);
  return in;
}

TextInput& operator>>(TextInput& in, FdList& fds) {
  NoHooks hooks;
  read_fds(in, fds, hooks);
  return in;
}

TextInput& read(TextInput& in, Decomposition& decomposition, ReadObserver& observer) {
  ObserverHooks hooks{observer};
  read_schemas(in, decomposition, hooks);
  return in;
}

TextInput& read(TextInput& in, FdList& fds, ReadObserver& observer) {
  ObserverHooks hooks{observer};
  read_fds(in, fds, hooks);
  return in;
}

TextInput& skip_whitespace(TextInput& in) {
  while (is_space(in.get())) {
  }
  in.unget();
  return in;
}

}  // namespace zelkor
