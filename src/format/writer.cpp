#include "format/writer.h"

#include "format/char_class.h"

namespace zelkor {

TextOutput& line_end(TextOutput& out) { return out.put(kLineFeed).flush(); }

TextOutput& operator<<(TextOutput& out, const AttributeList& list) {
  bool first = true;
  for (const AttributeName& name : list) {
    if (!first) out.put(kComma);
    first = false;
    out.write(name);
  }
  return out;
}

TextOutput& operator<<(TextOutput& out, const Fd& fd) {
  out << fd.lhs;
  out.put(kArrowTail).put(kArrowHead);
  return out << fd.rhs;
}

TextOutput& operator<<(TextOutput& out, const Decomposition& decomposition) {
  for (const AttributeList& schema : decomposition) line_end(out << schema);
  return out;
}

TextOutput& operator<<(TextOutput& out, const FdList& fds) {
  for (const Fd& fd : fds) line_end(out << fd);
  return out;
}

}  // namespace zelkor
