#include "format/writer.h"

#include <cstddef>

#include "format/char_class.h"
#include "format/prefetch.h"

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
  for (std::size_t k = 0; k < decomposition.size(); ++k) {
    // Each line end hands the line to the file system, and by the time it
    // returns the next line's names have long left the caches.
    if (k + 1 < decomposition.size()) prefetch_names(decomposition[k + 1]);
    line_end(out << decomposition[k]);
  }
  return out;
}

TextOutput& operator<<(TextOutput& out, const FdList& fds) {
  for (std::size_t k = 0; k < fds.size(); ++k) {
    if (k + 1 < fds.size()) {
      prefetch_names(fds[k + 1].lhs);
      prefetch_names(fds[k + 1].rhs);
    }
    line_end(out << fds[k]);
  }
  return out;
}

}  // namespace zelkor
