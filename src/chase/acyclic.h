// The lossless-join test for alpha-acyclic decompositions, by their join
// tree and attribute closures, without a tableau.
//
// For a join tree, the decomposition is lossless iff every tree edge, with
// separator S and sides U1 and U2 (the names of the schemas on each side),
// has S+ covering U1 - S or U2 - S: the join dependency of an acyclic
// decomposition is the set of its edges' multivalued dependencies, and under
// FDs alone S ->> U1 holds iff S+ covers one side. (Closures run over every
// column, names that only FDs mention included.)
//
// It follows that some row r is all-'a' at the chase's end exactly when, on
// every edge, S+ covers the schema on the far side from r (not only its
// side): take r, give it 'a' on every schema outward from it, edge by edge,
// with the two-row closure of each separator between r and the schema
// beyond. That local test needs few closures, and each stops as soon as the
// schema beyond is covered. So decide() picks a candidate r (a row that
// holds every name no FD gives), checks every edge outward from it, and if
// some fail, either moves r across them or proves that no r can do.
//
// When an edge's closure covers neither side, two rows make a counterexample:
// 'a' on one side's names and on S+, and the same for the other side.
#pragma once

#include <cstdint>
#include <vector>

#include "chase/compiled_fds.h"
#include "chase/join_tree.h"

namespace zelkor::chase {

struct AcyclicVerdict {
  enum class Kind {
    kNotDecided,  // cyclic, no candidate row, or over the work budget
    kLossless,
    kLossy,
  };
  Kind kind = Kind::kNotDecided;
  // kLossless: a row that the chase makes all-'a'; every edge outward from it
  // has the far schema covered by the separator's closure.
  Index root = kNone;
  // kLossy: an edge whose separator's closure covers neither side, given as
  // the tree rooted at some row and the row below the edge: one side is that
  // row's subtree, the other the rest.
  RootedTree tree;
  Index edge_child = kNone;
  // The closure work done (see Closure::work).
  std::uint64_t work = 0;
};

// Decides an acyclic decomposition, doing at most about `budget` units of
// closure work (FD counters touched, columns entered); gives up otherwise.
// Requires the decomposition to have at least one row.
AcyclicVerdict decide_acyclic(const CompiledFds& input, const JoinTree& tree, std::uint64_t budget);

// The columns no FD gives (on no right side but its own left side's): a row
// that can end all-'a' holds every universe column among them.
std::vector<std::uint8_t> given_by_some_fd(const CompiledFds& input);

}  // namespace zelkor::chase
