#include "format/job.h"

namespace zelkor {

void read_input(TextInput& in, Decomposition& decomposition, FdList& fds) {
  in >> decomposition;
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

TextOutput& write_report(TextOutput& out, const Decomposition& decomposition, const FdList& fds, bool lossless) {
  return write_report(out, decomposition, fds, [lossless] { return lossless; });
}

}  // namespace zelkor
