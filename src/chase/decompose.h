// Right-side splitting of functional dependencies.
#pragma once

#include "format/types.h"

namespace zelkor {

// Returns a new list in which every FD with two or more right-side names is
// replaced, in its place, by one FD per right-side name (in order), each with
// a copy of the whole left side. An FD with at most one right-side name is
// copied unchanged. Nothing is de-duplicated, merged, dropped or sorted.
//
//   P->Q; R->S,T; U->V  ->  P->Q; R->S; R->T; U->V
FdList decompose(const FdList& fds);

}  // namespace zelkor
