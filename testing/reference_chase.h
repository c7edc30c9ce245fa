// The textbook chase, kept plain on purpose: a dense tableau of symbols and
// passes over every split FD and every pair of rows, each equating rewriting
// the whole column. It is the reference that the fast chase is measured and
// checked against, and must give the same verdict on every input.
#pragma once

#include <cstdint>

#include "format/types.h"

namespace zelkor {

struct ReferenceStats {
  std::uint64_t passes = 0;
  std::uint64_t equatings = 0;
};

bool reference_calculate(const Decomposition& decomposition, const FdList& fds,
                         ReferenceStats* stats = nullptr);

}  // namespace zelkor
