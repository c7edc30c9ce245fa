// The join tree against the GYO reduction, and the tree's own properties.
#include "chase/join_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "chase/compiled_fds.h"
#include "oracles.h"
#include "random_inputs.h"
#include "show.h"

namespace zelkor::chase {
namespace {

// The tree's edges are a join tree of the schemas: parents come first, each
// separator is what a row shares with its parent, and the rows that hold a
// name are connected.
void expect_join_tree(const CompiledFds& input, const JoinTree& tree, const std::string& what) {
  const Index rows = input.rows();
  std::vector<Index> place(rows, kNone);
  for (Index k = 0; k < rows; ++k) place[tree.order()[k]] = k;
  for (Index row = 0; row < rows; ++row) {
    const Index parent = tree.parent(row);
    if (parent == kNone) {
      EXPECT_EQ(place[row], 0u) << what;
      continue;
    }
    EXPECT_LT(place[parent], place[row]) << what;
    std::vector<Index> shared;
    std::set_intersection(tree.columns(row).begin(), tree.columns(row).end(), tree.columns(parent).begin(),
                          tree.columns(parent).end(), std::back_inserter(shared));
    EXPECT_TRUE(std::ranges::equal(tree.separator(row), shared)) << what;
  }
  for (Index column = 0; column < input.universe(); ++column) {
    // Connected: as many tree edges inside the holders as holders less one.
    std::size_t holders = 0;
    std::size_t edges = 0;
    auto holds = [&](Index row) { return std::ranges::binary_search(tree.columns(row), column); };
    for (Index row = 0; row < rows; ++row) {
      if (!holds(row)) continue;
      ++holders;
      if (tree.parent(row) != kNone && holds(tree.parent(row))) ++edges;
    }
    EXPECT_EQ(edges + 1, holders) << what << " column " << input.name(column);
  }
}

struct ShapeCase {
  const char* label;
  Decomposition schemas;
  bool acyclic;
};

TEST(JoinTree, KnownShapes) {
  const ShapeCase cases[] = {
      {"one_schema", {{"A", "B"}}, true},
      {"star", {{"K", "A"}, {"K", "B"}, {"K", "C"}}, true},
      {"path", {{"C", "D"}, {"A", "B"}, {"B", "C"}}, true},
      {"triangle", {{"A", "B"}, {"B", "C"}, {"C", "A"}}, false},
      {"triangle_with_its_cover", {{"A", "B"}, {"B", "C"}, {"C", "A"}, {"A", "B", "C"}}, true},
      {"square", {{"A", "B"}, {"B", "C"}, {"C", "D"}, {"D", "A"}}, false},
      {"disconnected", {{"A", "B"}, {"C", "D"}}, true},
      {"repeated_and_subset", {{"A", "B", "C"}, {"A", "B", "C"}, {"B"}, {"C", "D"}}, true},
      {"empty_name", {{"", "A"}, {"", "B"}}, true},
      {"cycle_through_a_big_schema", {{"A", "B", "X"}, {"B", "C", "Y"}, {"C", "A", "Z"}}, false},
  };
  for (const ShapeCase& c : cases) {
    const CompiledFds input(c.schemas, {});
    const JoinTree tree(input);
    EXPECT_EQ(tree.acyclic(), c.acyclic) << c.label;
    EXPECT_EQ(testing::gyo_acyclic(c.schemas), c.acyclic) << c.label << " (the oracle)";
    if (tree.acyclic()) expect_join_tree(input, tree, c.label);
  }
}

TEST(JoinTree, AgreesWithTheGyoReductionOnRandomSchemas) {
  testing::InputMaker maker(2026);
  std::size_t acyclic = 0;
  constexpr std::size_t kRuns = 20000;
  for (std::size_t run = 0; run < kRuns; ++run) {
    testing::RandomInput in;
    if (run % 2) {
      // Small schemas over few names: cycles are common.
      const std::size_t pool = 4 + maker.below(3);
      for (std::size_t k = 3 + maker.below(6); k > 0; --k) in.schemas.push_back(maker.names(2 + maker.below(2), pool, false));
    } else {
      in = maker.make_acyclic(8, 0);
    }
    const CompiledFds input(in.schemas, {});
    const JoinTree tree(input);
    const std::string what = testing::show(in.schemas, {});
    ASSERT_EQ(tree.acyclic(), testing::gyo_acyclic(in.schemas)) << what;
    if (!tree.acyclic()) continue;
    ++acyclic;
    expect_join_tree(input, tree, what);
    // Re-rooted anywhere, the tree keeps its edges.
    const RootedTree rooted = root_at(tree, static_cast<Index>(run % in.schemas.size()));
    EXPECT_EQ(rooted.order.size(), in.schemas.size());
    for (Index row = 0; row < input.rows(); ++row) {
      if (row == rooted.root) continue;
      const Index p = rooted.parent[row];
      EXPECT_TRUE(tree.parent(row) == p || tree.parent(p) == row) << what;
      EXPECT_TRUE(rooted.in_subtree(row, p)) << what;
      EXPECT_EQ(rooted.depth[row], rooted.depth[p] + 1) << what;
    }
  }
  // Both answers must be well represented.
  EXPECT_GT(acyclic, kRuns / 2);
  EXPECT_LT(acyclic, kRuns * 19 / 20);
}

}  // namespace
}  // namespace zelkor::chase
