#include "chase/decompose.h"

namespace zelkor {

FdList decompose(const FdList& fds) {
  FdList split;
  for (const Fd& fd : fds) {
    if (fd.rhs.size() <= 1) {
      split.push_back(fd);
      continue;
    }
    for (const AttributeName& name : fd.rhs) split.push_back(Fd{fd.lhs, AttributeList{name}});
  }
  return split;
}

}  // namespace zelkor
