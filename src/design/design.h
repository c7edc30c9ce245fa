// Is the decomposition good? The questions an exercise asks beside "is it
// lossless": does it preserve the dependencies, what are the keys, a minimal
// cover, the normal form of each schema, and a repair that is lossless (and
// for 3NF dependency-preserving), each checked before it is offered.
//
// Names that only FDs mention are not attributes of the relation. Every
// answer here is about what the FDs imply over the universe: closures run
// over every name, answers keep the universe's names only. Where FDs pass
// through such names (A->Z, Z->B with Z in no schema), the FDs they imply
// over the universe (A->B) are worked out first, by resolution on each such
// name in turn (Gottlob's reduction by resolution).
//
// Every part runs under a budget of work and says so when it gives up;
// none hangs. Preservation and the lossless-join verdict are polynomial;
// keys and normal forms are exponential in the worst case and stop at their
// limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chase/compiled_fds.h"
#include "chase/index.h"
#include "format/types.h"

namespace zelkor::design {

using chase::CompiledFds;
using chase::Index;
using chase::kNone;

using Columns = std::vector<Index>;  // sorted, distinct

// An FD over columns, with one right-side column. `origin`: the FD as read
// (index into the FdList) it comes from, or kNone when it was derived
// through names only FDs mention.
struct ColumnFd {
  Columns lhs;
  Index rhs = kNone;
  Index origin = kNone;
  friend bool operator==(const ColumnFd&, const ColumnFd&) = default;
};

// FDs over the universe that imply, there, exactly what the given FDs imply.
struct UniverseFds {
  std::vector<ColumnFd> fds;
  bool complete = true;      // false: resolution grew past its limit
  bool derived_any = false;  // some FD was derived through names of no schema
};

// One step of the preservation test: (Z ∩ R)+ ∩ R added `added` to Z.
struct Growth {
  Index schema;
  Columns added;
};

struct FdPreservation {
  ColumnFd fd;
  bool preserved = false;
  std::vector<Growth> growth;  // for a lost FD: how far Z grew
  Columns reached;             // Z at the end
};

struct Preservation {
  bool decided = false;
  bool preserves = false;
  std::vector<FdPreservation> lost;
  std::size_t checked = 0;  // FDs tested
};

struct Keys {
  bool complete = false;  // false: the search stopped at its limit
  std::vector<Columns> keys;
  Columns prime;  // the names in some key
};

struct Cover {
  bool decided = false;
  std::vector<ColumnFd> fds;
  bool equivalent = false;  // checked: the cover and the FDs imply each other
};

enum class NormalForm { kFirst, kSecond, kThird, kBoyceCodd };

struct Violation {
  Columns lhs;
  Columns rhs;
};

struct SchemaForm {
  Index schema = 0;
  bool decided = false;  // false: the schema is too wide to decide
  std::size_t width = 0;
  NormalForm form = NormalForm::kFirst;
  std::vector<Columns> keys;          // of the schema, under the FDs that hold on it
  std::optional<Violation> bcnf;      // why not BCNF
  std::optional<Violation> third;     // why not 3NF
  std::optional<Violation> second;    // why not 2NF
};

// A decomposition offered as a repair, checked: lossless by the chase, and
// whether it preserves the dependencies by the preservation test.
struct Proposal {
  bool made = false;
  std::string why_not;  // when not made
  std::vector<Columns> schemas;
  bool lossless = false;
  bool preserving = false;
  bool all_in_form = false;  // every schema in the form it is for (3NF or BCNF)
  std::string input;         // as a zelkor input file (LF line ends)
};

struct DesignOptions {
  // Names to give the closure of (already split into names).
  std::optional<AttributeList> closure_of;
  // The widest schema whose normal forms are decided exactly.
  std::size_t widest = 20;
  // Candidate keys listed at the most.
  std::size_t most_keys = 1000;
  // Units of work each part may take (closure steps, subsets tried).
  std::uint64_t budget = 50'000'000;
  // Make and check the repairs: when the decomposition needs one (lossy, or
  // not dependency-preserving), always, or never.
  enum class Repair { kWhenNeeded, kAlways, kNever };
  Repair repair = Repair::kWhenNeeded;
};

struct Design {
  UniverseFds universe_fds;
  Preservation preservation;
  std::optional<Columns> closure;  // of options.closure_of, over the universe
  std::vector<std::string> unknown_names;  // of options.closure_of that no schema or FD holds
  Keys keys;
  Cover cover;
  std::vector<SchemaForm> forms;
  bool forms_left_out = false;  // the normal forms took too much work
  Proposal third;
  Proposal bcnf;
};

// Analyses the decomposition; `lossless` is calculate's verdict.
// `input` is the decomposition and `fds` compiled.
Design analyse(const FdList& fds, const CompiledFds& input, bool lossless, const DesignOptions& options);

// The pieces, for tests and for other programs.
UniverseFds universe_fds(const CompiledFds& input, std::size_t most);
Preservation test_preservation(const CompiledFds& input, const std::vector<Columns>& schemas, const UniverseFds& fds,
                               std::uint64_t budget);
Columns closure_over_universe(const CompiledFds& input, const Columns& start);
Keys candidate_keys(const CompiledFds& input, const UniverseFds& fds, std::size_t most, std::uint64_t budget);
Cover minimal_cover(const CompiledFds& input, const UniverseFds& fds, std::uint64_t budget);
std::vector<SchemaForm> normal_forms(const CompiledFds& input, const std::vector<Columns>& schemas,
                                     std::size_t widest, std::uint64_t& budget);
Proposal synthesize_third(const CompiledFds& input, const FdList& fds, const Cover& cover, const Keys& keys,
                          std::uint64_t budget);
Proposal decompose_bcnf(const CompiledFds& input, const FdList& fds, std::size_t widest, std::uint64_t budget);

// The schemas of a decomposition as sorted column sets.
std::vector<Columns> schema_columns(const CompiledFds& input);

const char* form_name(NormalForm form);

}  // namespace zelkor::design
