/*
 * Sequences the section readers for one input and echoes schemas and FDs ahead of the verdict in a
 * report. The text builder produces the same layout in memory, without a verdict.
 */
#include "format/job.h"

#include "format/char_class.h"

namespace zelkor {

void read_input(TextInput& in, Decomposition& decomposition, FdList& fds) {
  in >> decomposition;
  // The schema reader stops before the blank line; unskipped, its line feed would end an empty
  // left side and the next byte would fail the arrow check.
  skip_whitespace(in);
  in >> fds;
}

void read_input(TextInput& in, Decomposition& decomposition, FdList& fds, InputObserver& observer) {
  read(in, decomposition, observer);
  skip_whitespace(in);
  observer.fds_begin(in.position());
  read(in, fds, observer);
}

TextOutput& write_report(TextOutput& out, const Decomposition& decomposition, const FdList& fds,
                         const std::function<bool()>& verdict) {
  line_end(out << decomposition);
  line_end(out << fds);
  if (out.clean()) line_end(out.write(verdict() ? kLossless : kNotLossless));
  return out;
}

std::string input_text(const Decomposition& decomposition, const FdList& fds) {
  auto joined = [](std::string& out, const AttributeList& names) {
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (k != 0) out += kComma;
      out += names[k];
    }
  };
  std::string text;
  for (const AttributeList& schema : decomposition) {
    joined(text, schema);
    text += kLineFeed;
  }
  // Directly after a schema's own line feed, this one is the whitespace that ends the schema loop
  // on reading back.
  text += kLineFeed;
  for (const Fd& fd : fds) {
    joined(text, fd.lhs);
    text += kArrowTail;
    text += kArrowHead;
    joined(text, fd.rhs);
    text += kLineFeed;
  }
  return text;
}

TextOutput& write_report(TextOutput& out, const Decomposition& decomposition, const FdList& fds, bool lossless) {
  return write_report(out, decomposition, fds, [lossless] { return lossless; });
}

}  // namespace zelkor
