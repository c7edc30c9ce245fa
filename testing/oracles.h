// Plain, slow and obviously right answers that the fast code is checked
// against. For testing only.
#pragma once

#include "format/types.h"

namespace zelkor::testing {

// Whether the schemas, as sets of names, form an alpha-acyclic hypergraph,
// by the GYO reduction: repeatedly drop a name that only one schema holds and
// a schema contained in another (or empty), until nothing changes; acyclic
// iff at most one schema is left.
bool gyo_acyclic(const Decomposition& schemas);

}  // namespace zelkor::testing
