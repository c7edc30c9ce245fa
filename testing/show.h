// Inputs as text, for test messages: the objects written back in the input
// format, with LF line ends.
#pragma once

#include <string>

#include "format/types.h"

namespace zelkor::testing {

inline std::string show(const AttributeList& names) {
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k) text += (k ? "," : "") + names[k];
  return text;
}

inline std::string show(const Fd& fd) { return show(fd.lhs) + "->" + show(fd.rhs); }

inline std::string show(const Decomposition& schemas, const FdList& fds) {
  std::string text;
  for (const AttributeList& s : schemas) text += show(s) + "\n";
  text += "\n";
  for (const Fd& fd : fds) text += show(fd) + "\n";
  return text;
}

}  // namespace zelkor::testing
