#include "chase/join_tree.h"

#include <algorithm>

namespace zelkor::chase {

JoinTree::JoinTree(const CompiledFds& input) {
  const Index rows = input.rows();
  const Index universe = input.universe();
  // Each schema as a sorted set of columns.
  std::vector<Index> scratch;
  for (Index row = 0; row < rows; ++row) {
    scratch.assign(input.schema(row).begin(), input.schema(row).end());
    std::sort(scratch.begin(), scratch.end());
    scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
    for (Index c : scratch) columns_.add(c);
    columns_.close_list();
  }
  // The rows that hold each column, in increasing order.
  const FlatLists rows_of = FlatLists::by_counting(universe, [&](auto&& emit) {
    for (Index row = 0; row < rows; ++row)
      for (Index c : columns_[row]) emit(c, row);
  });

  // Buckets of unselected rows by how many of their columns are selected;
  // an entry is stale once its row is selected or its count has grown.
  std::size_t widest = 0;
  for (Index row = 0; row < rows; ++row) widest = std::max(widest, columns_[row].size());
  std::vector<std::vector<Index>> buckets(widest + 1);
  std::vector<Index> count(rows, 0);
  std::vector<std::uint8_t> selected(rows, 0);
  for (Index row = rows; row-- > 0;) buckets[0].push_back(row);
  std::size_t top = 0;
  std::vector<Index> selected_by(universe, kNone);  // per column: the place of the row that selected it
  order_.reserve(rows);
  position_.assign(rows, kNone);
  parent_.assign(rows, kNone);
  std::vector<Index> shared;
  for (Index place = 0; place < rows; ++place) {
    Index row = kNone;
    while (row == kNone) {
      while (buckets[top].empty()) --top;
      const Index candidate = buckets[top].back();
      buckets[top].pop_back();
      if (!selected[candidate] && count[candidate] == top) row = candidate;
    }
    selected[row] = 1;
    order_.push_back(row);
    position_[row] = place;
    // The columns this row shares with the rows taken before must all lie in
    // the latest row that selected one of them.
    shared.clear();
    Index latest = kNone;
    for (Index c : columns_[row]) {
      if (selected_by[c] == kNone) continue;
      shared.push_back(c);
      if (latest == kNone || selected_by[c] > latest) latest = selected_by[c];
    }
    if (latest != kNone) {
      const Index candidate_parent = order_[latest];
      for (Index c : shared) {
        const std::span<const Index> holders = rows_of[c];
        if (!std::binary_search(holders.begin(), holders.end(), candidate_parent)) return;  // cyclic
      }
      parent_[row] = candidate_parent;
    } else if (place > 0) {
      parent_[row] = order_[0];
    }
    for (Index c : shared) separator_.add(c);
    separator_.close_list();
    for (Index c : columns_[row]) {
      if (selected_by[c] != kNone) continue;
      selected_by[c] = place;
      for (Index other : rows_of[c]) {
        if (selected[other]) continue;
        ++count[other];
        buckets[count[other]].push_back(other);
        top = std::max<std::size_t>(top, count[other]);
      }
    }
  }
  acyclic_ = true;
}

RootedTree root_at(const JoinTree& tree, Index root) {
  const auto rows = static_cast<Index>(tree.order().size());
  // The tree's edges, both ways.
  const FlatLists neighbours = FlatLists::by_counting(rows, [&](auto&& emit) {
    for (Index row = 0; row < rows; ++row) {
      const Index p = tree.parent(row);
      if (p == kNone) continue;
      emit(row, p);
      emit(p, row);
    }
  });
  RootedTree rooted;
  rooted.root = root;
  rooted.parent.assign(rows, kNone);
  rooted.depth.assign(rows, 0);
  rooted.order.reserve(rows);
  rooted.order.push_back(root);
  std::vector<std::uint8_t> seen(rows, 0);
  seen[root] = 1;
  for (std::size_t i = 0; i < rooted.order.size(); ++i) {
    const Index x = rooted.order[i];
    for (Index y : neighbours[x]) {
      if (seen[y]) continue;
      seen[y] = 1;
      rooted.parent[y] = x;
      rooted.depth[y] = rooted.depth[x] + 1;
      rooted.order.push_back(y);
    }
  }
  for (Index row = 0; row < rows; ++row) {
    // The edge's separator is kept by whichever end was the child.
    const Index p = rooted.parent[row];
    if (p != kNone)
      for (Index c : tree.parent(row) == p ? tree.separator(row) : tree.separator(p)) rooted.separators.add(c);
    rooted.separators.close_list();
  }
  // Preorder numbers, by an explicit stack.
  rooted.enter.assign(rows, 0);
  rooted.leave.assign(rows, 0);
  std::vector<std::pair<Index, std::size_t>> stack{{root, 0}};
  Index clock = 0;
  rooted.enter[root] = clock++;
  while (!stack.empty()) {
    auto& [x, next] = stack.back();
    const std::span<const Index> around = neighbours[x];
    if (next < around.size()) {
      const Index y = around[next++];
      if (rooted.parent[y] != x) continue;
      rooted.enter[y] = clock++;
      stack.emplace_back(y, 0);
    } else {
      rooted.leave[x] = clock;
      stack.pop_back();
    }
  }
  return rooted;
}

}  // namespace zelkor::chase
