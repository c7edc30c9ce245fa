#include "chase/acyclic.h"

#include <algorithm>
#include <span>

#include "chase/closure.h"

namespace zelkor::chase {

std::vector<std::uint8_t> given_by_some_fd(const CompiledFds& input) {
  std::vector<std::uint8_t> given(input.columns(), 0);
  for (Index f = 0; f < input.fds_read(); ++f) {
    const std::span<const Index> lhs = input.lhs_read(f);
    for (Index a : input.rhs_read(f))
      if (!std::binary_search(lhs.begin(), lhs.end(), a)) given[a] = 1;
  }
  return given;
}

namespace {

// Closures of separators, the last one kept: the edges of a star share one
// separator, and their checks then share one closure.
class SeparatorClosures {
 public:
  SeparatorClosures(const CompiledFds& input, std::uint64_t budget) : closure_(input), budget_(budget) {}

  // Whether the closure of `separator` covers every column of `targets`.
  bool covers(std::span<const Index> separator, std::span<const Index> targets) {
    use(separator);
    return closure_.grow_until(targets);
  }

  // The closure of `separator`, to its end.
  const Closure& whole(std::span<const Index> separator) {
    use(separator);
    closure_.grow_all();
    return closure_;
  }

  bool over_budget() const { return closure_.work() > budget_; }
  std::uint64_t work() const { return closure_.work(); }

 private:
  void use(std::span<const Index> separator) {
    if (started_ && std::equal(separator.begin(), separator.end(), current_.begin(), current_.end())) return;
    current_.assign(separator.begin(), separator.end());
    started_ = true;
    closure_.start(separator);
  }

  Closure closure_;
  std::uint64_t budget_;
  std::vector<Index> current_;
  bool started_ = false;
};

// Whether the closure of the edge's separator covers every name on one side:
// the subtree of `child` (side_below) or the rest.
bool covers_side(const CompiledFds& input, const JoinTree& tree, const RootedTree& rooted, Index child,
                 bool side_below, SeparatorClosures& closures) {
  const Closure& closure = closures.whole(rooted.separators[child]);
  for (Index row = 0; row < input.rows(); ++row) {
    if (rooted.in_subtree(row, child) != side_below) continue;
    for (Index c : tree.columns(row))
      if (!closure.contains(c)) return false;
  }
  return true;
}

}  // namespace

namespace {

AcyclicVerdict decide(const CompiledFds& input, const JoinTree& tree, SeparatorClosures& closures);

}  // namespace

AcyclicVerdict decide_acyclic(const CompiledFds& input, const JoinTree& tree, std::uint64_t budget) {
  SeparatorClosures closures(input, budget);
  AcyclicVerdict verdict = decide(input, tree, closures);
  verdict.work = closures.work();
  return verdict;
}

namespace {

AcyclicVerdict decide(const CompiledFds& input, const JoinTree& tree, SeparatorClosures& closures) {
  AcyclicVerdict verdict;
  if (!tree.acyclic() || input.rows() == 0) return verdict;
  const std::vector<std::uint8_t> given = given_by_some_fd(input);
  std::size_t needed = 0;
  for (Index c = 0; c < input.universe(); ++c) needed += !given[c];
  Index start = kNone;
  for (Index row = 0; row < input.rows() && start == kNone; ++row) {
    std::size_t held = 0;
    for (Index c : tree.columns(row)) held += !given[c];
    if (held == needed) start = row;
  }
  if (start == kNone) return verdict;

  RootedTree rooted = root_at(tree, start);
  // Every edge outward from the start row; the failing ones each say that
  // the row to find lies below them.
  auto lossy = [&](Index child) {
    verdict.kind = AcyclicVerdict::Kind::kLossy;
    verdict.tree = std::move(rooted);
    verdict.edge_child = child;
    return verdict;
  };
  std::vector<Index> failing;
  for (Index child : rooted.order) {
    if (child == start) continue;
    const std::span<const Index> separator = rooted.separators[child];
    if (!closures.covers(separator, tree.columns(child))) {
      // An edge that covers neither schema covers neither side: no row can
      // do, and the edge is the counterexample.
      if (!closures.covers(separator, tree.columns(rooted.parent[child]))) return lossy(child);
      failing.push_back(child);
    }
    if (closures.over_budget()) return verdict;
  }
  if (failing.empty()) {
    verdict.kind = AcyclicVerdict::Kind::kLossless;
    verdict.root = start;
    return verdict;
  }
  // The row to find lies below every failing edge: they must lie on one path
  // down from the start row. (Failing edges come in breadth-first order, so
  // depths never fall.) Where two do not, the edges cannot both cover the
  // side towards the start row and be right: one of them covers no side.
  const Index deepest = failing.back();
  for (Index child : failing) {
    if (rooted.in_subtree(deepest, child)) continue;
    const bool first_covers_its_upper_side = covers_side(input, tree, rooted, child, false, closures);
    return lossy(first_covers_its_upper_side ? deepest : child);
  }
  // The only row left to try is the deepest failing edge's child: every edge
  // on the way up from it must cover the schema above it.
  for (Index child = deepest; child != start; child = rooted.parent[child]) {
    if (closures.covers(rooted.separators[child], tree.columns(rooted.parent[child]))) continue;
    if (closures.over_budget()) {
      verdict = AcyclicVerdict{};
      return verdict;
    }
    // This edge covers not the schema above it, so not the side above it.
    // Unless it also fails the side below, the deepest failing edge fails
    // the side above it (it cannot cover both that and this edge's side
    // below while this edge fails above).
    const bool failed_below = std::find(failing.begin(), failing.end(), child) != failing.end() ||
                              !covers_side(input, tree, rooted, child, true, closures);
    return lossy(failed_below ? child : deepest);
  }
  if (closures.over_budget()) return AcyclicVerdict{};
  verdict.kind = AcyclicVerdict::Kind::kLossless;
  verdict.root = deepest;
  return verdict;
}

}  // namespace

}  // namespace zelkor::chase
