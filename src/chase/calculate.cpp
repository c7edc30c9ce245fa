#include "chase/calculate.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

// The chase is sparse. A cell is stored only when it holds 'a' or when its
// 'b' has been equated with another symbol; a 'b' never touched agrees with
// no other cell, so it needs no storage. Stored cells are the nodes of a
// union-find whose classes are the symbols of their column; each class also
// keeps a circular list of its members, so that when a 'b' class becomes 'a'
// the rows it reaches can be counted. An FD runs again only when a column of
// its left side has gained an equating since its last run.

namespace zelkor {

namespace {

using Index = std::uint32_t;
constexpr Index kNone = UINT32_MAX;

std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

// (row, column) -> node, open addressing with linear probing.
class CellIndex {
 public:
  Index find(Index row, Index column) const {
    if (keys_.empty()) return kNone;
    const std::uint64_t key = pack(row, column);
    for (std::size_t i = mix(key) & mask_;; i = (i + 1) & mask_) {
      if (keys_[i] == key) return values_[i];
      if (keys_[i] == kEmpty) return kNone;
    }
  }

  // The cell must not be present yet.
  void insert(Index row, Index column, Index node) {
    if ((size_ + 1) * 2 > keys_.size()) grow();
    place(pack(row, column), node);
    ++size_;
  }

  void reserve(std::size_t cells) {
    while (cells * 2 > keys_.size()) grow();
  }

 private:
  static constexpr std::uint64_t kEmpty = UINT64_MAX;

  static std::uint64_t pack(Index row, Index column) {
    return (static_cast<std::uint64_t>(row) << 32) | column;
  }

  void place(std::uint64_t key, Index node) {
    std::size_t i = mix(key) & mask_;
    while (keys_[i] != kEmpty) i = (i + 1) & mask_;
    keys_[i] = key;
    values_[i] = node;
  }

  void grow() {
    std::vector<std::uint64_t> keys(keys_.empty() ? 64 : keys_.size() * 2, kEmpty);
    std::vector<Index> values(keys.size());
    keys.swap(keys_);
    values.swap(values_);
    mask_ = keys_.size() - 1;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] != kEmpty) place(keys[i], values[i]);
  }

  std::vector<std::uint64_t> keys_;
  std::vector<Index> values_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

// A split FD: the left side's columns (distinct) and one right-side column.
struct CompiledFd {
  Index lhs_begin;
  Index lhs_end;
  Index rhs;
};

// Rows of one FD run grouped by their symbols on the left side. Rebuilt for
// each run, so memory is bounded by the largest pivot column, not by the
// number of FDs.
class GroupTable {
 public:
  struct Entry {
    std::uint64_t hash;
    Index signature;  // offset in signatures_
    Index row;        // the group's first row
    Index rhs_node;   // that row's cell on the right side, once needed
  };

  void reset(std::size_t rows, std::size_t width) {
    std::size_t size = 16;
    while (size < rows * 2) size *= 2;
    entries_.assign(size, Entry{0, kNone, kNone, kNone});
    mask_ = size - 1;
    signatures_.clear();
    width_ = width;
  }

  // The entry of the group whose signature is `signature`, created for `row`
  // when absent; `inserted` says which.
  Entry& find_or_insert(const Index* signature, Index row, bool& inserted) {
    std::uint64_t hash = 0x9e3779b97f4a7c15ULL;
    for (std::size_t k = 0; k < width_; ++k) hash = mix(hash ^ signature[k]);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Entry& entry = entries_[i];
      if (entry.signature == kNone) {
        entry = Entry{hash, static_cast<Index>(signatures_.size()), row, kNone};
        signatures_.insert(signatures_.end(), signature, signature + width_);
        inserted = true;
        return entry;
      }
      if (entry.hash == hash &&
          std::equal(signature, signature + width_, signatures_.begin() + entry.signature)) {
        inserted = false;
        return entry;
      }
    }
  }

 private:
  std::vector<Entry> entries_;
  std::vector<Index> signatures_;
  std::size_t mask_ = 0;
  std::size_t width_ = 0;
};

class Chase {
 public:
  Chase(const Decomposition& decomposition, const FdList& fds) {
    intern_schemas(decomposition);
    compile(fds);
    set_up(decomposition);
  }

  bool run() {
    if (rows_ == 0) return false;
    if (found_) return true;
    for (Index f = 0; f < fds_.size(); ++f) {
      queue_.push_back(f);
      queued_[f] = 1;
    }
    while (!queue_.empty() && !found_) {
      const Index f = queue_.front();
      queue_.pop_front();
      queued_[f] = 0;
      apply(fds_[f]);
      ++stats_.fd_applications;
      requeue_dirty();
    }
    return found_;
  }

  ChaseStats stats() const {
    ChaseStats stats = stats_;
    stats.cells_stored = parent_.size();
    return stats;
  }

 private:
  Index column_of(std::string_view name) {
    auto [it, inserted] = columns_.try_emplace(name, static_cast<Index>(columns_.size()));
    return it->second;
  }

  void intern_schemas(const Decomposition& decomposition) {
    std::size_t names = 0;
    for (const AttributeList& schema : decomposition) names += schema.size();
    columns_.reserve(names);
    for (const AttributeList& schema : decomposition)
      for (const AttributeName& name : schema) column_of(name);
    // Columns numbered below this are the universe.
    universe_ = static_cast<Index>(columns_.size());
    rows_ = static_cast<Index>(decomposition.size());
  }

  void compile(const FdList& fds) {
    std::vector<Index> rhs;
    for (const Fd& fd : fds) {
      const auto lhs_begin = static_cast<Index>(lhs_pool_.size());
      for (const AttributeName& name : fd.lhs) lhs_pool_.push_back(column_of(name));
      std::sort(lhs_pool_.begin() + lhs_begin, lhs_pool_.end());
      lhs_pool_.erase(std::unique(lhs_pool_.begin() + lhs_begin, lhs_pool_.end()), lhs_pool_.end());
      const auto lhs_end = static_cast<Index>(lhs_pool_.size());
      rhs.clear();
      for (const AttributeName& name : fd.rhs) rhs.push_back(column_of(name));
      std::sort(rhs.begin(), rhs.end());
      rhs.erase(std::unique(rhs.begin(), rhs.end()), rhs.end());
      for (Index a : rhs) {
        // X->A with A in X can never change a cell.
        if (std::binary_search(lhs_pool_.begin() + lhs_begin, lhs_pool_.end(), a)) continue;
        fds_.push_back(CompiledFd{lhs_begin, lhs_end, a});
      }
    }
    queued_.assign(fds_.size(), 0);

    // For each column, the FDs whose left side holds it.
    const std::size_t columns = columns_.size();
    use_begin_.assign(columns + 1, 0);
    for (const CompiledFd& fd : fds_)
      for (Index k = fd.lhs_begin; k < fd.lhs_end; ++k) ++use_begin_[lhs_pool_[k] + 1];
    for (std::size_t c = 0; c < columns; ++c) use_begin_[c + 1] += use_begin_[c];
    uses_.resize(use_begin_[columns]);
    std::vector<Index> fill(use_begin_.begin(), use_begin_.end() - 1);
    for (Index f = 0; f < fds_.size(); ++f)
      for (Index k = fds_[f].lhs_begin; k < fds_[f].lhs_end; ++k) uses_[fill[lhs_pool_[k]]++] = f;

    column_nodes_.resize(columns);
    dirty_.assign(columns, 0);
  }

  void set_up(const Decomposition& decomposition) {
    a_count_.assign(rows_, 0);
    std::vector<Index> a_class(universe_, kNone);
    std::size_t names = 0;
    for (const AttributeList& schema : decomposition) names += schema.size();
    cells_.reserve(names);
    reserve_nodes(names);
    for (Index row = 0; row < rows_; ++row) {
      for (const AttributeName& name : decomposition[row]) {
        const Index column = columns_.find(name)->second;
        if (cells_.find(row, column) != kNone) continue;  // a name listed twice
        if (a_class[column] == kNone) {
          a_class[column] = add_node(row, column, kNone);
          is_a_[a_class[column]] = 1;
        } else {
          add_node(row, column, a_class[column]);
        }
        ++a_count_[row];
      }
      if (a_count_[row] == universe_) found_ = true;
    }
  }

  void reserve_nodes(std::size_t nodes) {
    parent_.reserve(nodes);
    next_.reserve(nodes);
    row_of_.reserve(nodes);
    size_.reserve(nodes);
    is_a_.reserve(nodes);
  }

  Index find(Index node) {
    while (parent_[node] != node) {
      parent_[node] = parent_[parent_[node]];
      node = parent_[node];
    }
    return node;
  }

  // Stores the cell (row, column), alone in a class of its own when `root` is
  // kNone, else joined to the class whose root is `root`.
  Index add_node(Index row, Index column, Index root) {
    const auto node = static_cast<Index>(parent_.size());
    row_of_.push_back(row);
    size_.push_back(1);
    is_a_.push_back(0);
    if (root == kNone) {
      parent_.push_back(node);
      next_.push_back(node);
    } else {
      parent_.push_back(root);
      next_.push_back(next_[root]);
      next_[root] = node;
      ++size_[root];
    }
    cells_.insert(row, column, node);
    column_nodes_[column].push_back(node);
    return node;
  }

  // The row has gained 'a' on a universe column.
  void count_a(Index row) {
    if (++a_count_[row] == universe_) found_ = true;
  }

  void mark_dirty(Index column) {
    if (dirty_[column]) return;
    dirty_[column] = 1;
    dirty_list_.push_back(column);
  }

  // Joins the untouched cell (row, column) to the class of `node`.
  Index join(Index row, Index column, Index node) {
    const Index root = find(node);
    const Index added = add_node(row, column, root);
    if (is_a_[root] && column < universe_) count_a(row);
    ++stats_.merges;
    mark_dirty(column);
    return added;
  }

  void unite(Index x, Index y, Index column) {
    Index rx = find(x);
    Index ry = find(y);
    if (rx == ry) return;
    if (size_[rx] < size_[ry]) std::swap(rx, ry);
    if (is_a_[rx] != is_a_[ry] && column < universe_) {
      // Every member of the 'b' class now holds 'a'.
      const Index b = is_a_[rx] ? ry : rx;
      Index m = b;
      do {
        count_a(row_of_[m]);
        m = next_[m];
      } while (m != b);
    }
    is_a_[rx] = is_a_[rx] | is_a_[ry];
    parent_[ry] = rx;
    size_[rx] += size_[ry];
    std::swap(next_[rx], next_[ry]);
    ++stats_.merges;
    mark_dirty(column);
  }

  // Equates the right-side cell of `row` with that of the group's first row.
  void equate(GroupTable::Entry& group, Index row, Index column) {
    if (group.rhs_node == kNone) {
      group.rhs_node = cells_.find(group.row, column);
      const Index other = cells_.find(row, column);
      if (group.rhs_node == kNone && other == kNone) group.rhs_node = add_node(group.row, column, kNone);
      if (group.rhs_node == kNone) {
        group.rhs_node = join(group.row, column, other);
        return;
      }
      if (other != kNone) {
        unite(group.rhs_node, other, column);
        return;
      }
      join(row, column, group.rhs_node);
      return;
    }
    const Index other = cells_.find(row, column);
    if (other == kNone)
      join(row, column, group.rhs_node);
    else
      unite(group.rhs_node, other, column);
  }

  void apply(const CompiledFd& fd) {
    const Index* lhs = lhs_pool_.data() + fd.lhs_begin;
    const std::size_t width = fd.lhs_end - fd.lhs_begin;
    if (width == 0) {
      // Every two rows agree on an empty left side.
      GroupTable::Entry all{0, 0, 0, kNone};
      for (Index row = 1; row < rows_ && !found_; ++row) equate(all, row, fd.rhs);
      return;
    }
    // Only rows with a stored cell in every left-side column can agree with
    // another row; walk the smallest of those columns.
    Index pivot = lhs[0];
    for (std::size_t k = 1; k < width; ++k)
      if (column_nodes_[lhs[k]].size() < column_nodes_[pivot].size()) pivot = lhs[k];
    const std::vector<Index>& candidates = column_nodes_[pivot];
    if (candidates.size() < 2) return;
    groups_.reset(candidates.size(), width);
    signature_.resize(width);
    for (std::size_t i = 0; i < candidates.size() && !found_; ++i) {
      const Index node = candidates[i];
      const Index row = row_of_[node];
      bool complete = true;
      for (std::size_t k = 0; k < width; ++k) {
        const Index cell = lhs[k] == pivot ? node : cells_.find(row, lhs[k]);
        if (cell == kNone) {
          complete = false;
          break;
        }
        signature_[k] = find(cell);
      }
      if (!complete) continue;
      bool inserted = false;
      GroupTable::Entry& group = groups_.find_or_insert(signature_.data(), row, inserted);
      if (!inserted) equate(group, row, fd.rhs);
    }
  }

  void requeue_dirty() {
    for (Index column : dirty_list_) {
      dirty_[column] = 0;
      for (Index k = use_begin_[column]; k < use_begin_[column + 1]; ++k) {
        const Index f = uses_[k];
        if (!queued_[f]) {
          queued_[f] = 1;
          queue_.push_back(f);
        }
      }
    }
    dirty_list_.clear();
  }

  std::unordered_map<std::string_view, Index> columns_;
  Index universe_ = 0;
  Index rows_ = 0;

  std::vector<Index> lhs_pool_;
  std::vector<CompiledFd> fds_;
  std::vector<Index> use_begin_;
  std::vector<Index> uses_;

  // Nodes: one per stored cell.
  std::vector<Index> parent_;
  std::vector<Index> next_;  // circular list of the class's members
  std::vector<Index> row_of_;
  std::vector<Index> size_;           // valid at roots
  std::vector<std::uint8_t> is_a_;    // valid at roots
  CellIndex cells_;
  std::vector<std::vector<Index>> column_nodes_;

  std::vector<Index> a_count_;  // universe columns on which each row holds 'a'
  bool found_ = false;

  std::deque<Index> queue_;
  std::vector<std::uint8_t> queued_;
  std::vector<std::uint8_t> dirty_;
  std::vector<Index> dirty_list_;

  GroupTable groups_;
  std::vector<Index> signature_;
  ChaseStats stats_;
};

}  // namespace

bool calculate(const Decomposition& decomposition, const FdList& fds, ChaseStats* stats) {
  Chase chase(decomposition, fds);
  const bool lossless = chase.run();
  if (stats != nullptr) *stats = chase.stats();
  return lossless;
}

}  // namespace zelkor
