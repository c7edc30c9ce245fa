// A certificate for the verdict, at any size, in names: a derivation of an
// all-'a' row for a lossless decomposition, a counterexample relation for a
// lossy one. checker.h checks it with code of its own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "chase/compiled_fds.h"
#include "chase/trace.h"
#include "explain/proof.h"
#include "format/types.h"

namespace zelkor::explain {

// One equating of a derivation: rows row_u < row_v (from 0) agree on the
// left side of FD `fd` (index into the FdList); in column `column`, one of
// its right-side names, every `from` becomes `to` ('a' wins; between two b's
// the smaller row's).
struct DerivationStep {
  std::size_t fd = 0;
  std::string column;
  std::size_t row_u = 0;
  std::size_t row_v = 0;
  Symbol from;
  Symbol to;
};

struct Certificate {
  enum class Kind { kDerivation, kCounterexample };
  Kind kind = Kind::kDerivation;
  // How it was found: "trace" (the chase shown), "schema" (a schema holds the
  // universe), "join_tree", "chase", or "no_row_can_finish".
  std::string route;

  // kDerivation: the steps, replayed in order on the initial tableau, leave
  // row `row` (from 0) all-'a' on the universe.
  std::size_t row = 0;
  std::vector<DerivationStep> steps;

  // kCounterexample: a relation over `columns` (the universe first, then the
  // names only FDs mention) that satisfies every FD; values are symbols
  // (b rows from 0 name values of their own). Its projections onto the
  // schemas join to `missing` (over the universe, the first `universe`
  // columns), which the relation lacks.
  std::vector<std::string> columns;
  std::size_t universe = 0;
  std::vector<std::vector<Symbol>> tuples;
  std::vector<Symbol> missing;
};

// A certificate for `lossless`, which must be calculate's verdict. `trace`,
// when given, recorded a textbook trace that ran (to its end, or to a
// complete row when lossless); its certificate then follows the chase shown.
// `chase`, when given, recorded the chase that calculate ran for the
// verdict, which then need not run again.
Certificate certify(const Decomposition& decomposition, const FdList& fds, bool lossless,
                    const ProofRecorder* trace);
// The same with the objects already compiled.
Certificate certify(const chase::CompiledFds& input, const Decomposition& decomposition, const FdList& fds,
                    bool lossless, const ProofRecorder* trace, const ProofRecorder* chase = nullptr);

}  // namespace zelkor::explain
