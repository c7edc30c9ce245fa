#include "chase/calculate.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// The chase is sparse. A cell is stored only when it holds 'a' or when its
// 'b' has been equated with another symbol; a 'b' never touched agrees with
// no other cell, so it needs no storage. Each stored cell holds its symbol,
// the class of equated cells of its column, in its row's table; a class keeps
// a circular list of its members, and when two classes merge the smaller
// one's members are relabelled, so that reading a symbol is one lookup.
// After one run of every FD over all rows, only changes are passed on: each
// equating becomes an event for the FDs whose left side holds its column.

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

// Name -> column number, open addressing over views of the caller's names,
// which outlive the chase. A slot holds the name's hash and, for a name of up
// to seven bytes, the whole name with its length, so that looking up a short
// name touches no memory but the table.
class NameIndex {
 public:
  std::size_t size() const { return names_.size(); }

  // A name's key and hash, worked out once for both prefetch and intern.
  struct Probe {
    std::uint64_t key;
    std::uint64_t hash;
  };

  static Probe probe_of(std::string_view name) {
    const std::uint64_t key = key_of(name);
    return Probe{key, name.size() < 8 ? mix(key) : hash_of_long(name)};
  }

  // A hint that `name` will be interned soon: the table is larger than the
  // caches, and a schema's names can be fetched together.
  Probe prefetch(std::string_view name) const {
    const Probe probe = probe_of(name);
    if (!slots_.empty()) __builtin_prefetch(&slots_[probe.hash & mask_]);
    return probe;
  }

  // The name's column, numbered in order of first sight.
  Index intern(std::string_view name) { return intern(name, probe_of(name)); }

  // The same, with the name's probe already at hand.
  Index intern(std::string_view name, const Probe& probe) {
    if ((names_.size() + 1) * 2 > slots_.size()) grow();
    const auto tag = static_cast<std::uint32_t>(probe.hash >> 32);
    for (std::size_t i = probe.hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.column == kNone) {
        slot = Slot{probe.key, tag, static_cast<Index>(names_.size())};
        names_.push_back(name);
        return slot.column;
      }
      if (slot.key == probe.key && slot.tag == tag && (name.size() < 8 || names_[slot.column] == name))
        return slot.column;
    }
  }

 private:
  struct Slot {
    std::uint64_t key;
    std::uint32_t tag;
    Index column;
  };

  static std::uint64_t byte_at(const char* bytes, std::size_t k) {
    return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[k])) << (8 * k);
  }

  // Up to seven bytes as a little-endian word, in few loads: names are
  // short, and a loop over their bytes or a call of memcpy with a variable
  // length costs more. The two halves of a longer run overlap, and the bytes
  // they share land on the same places, so the word is exact.
  static std::uint64_t load_short(const char* bytes, std::size_t n) {
    if (n >= 4) {
      const std::uint64_t low = byte_at(bytes, 0) | byte_at(bytes, 1) | byte_at(bytes, 2) | byte_at(bytes, 3);
      const char* tail = bytes + n - 4;
      const std::uint64_t high = byte_at(tail, 0) | byte_at(tail, 1) | byte_at(tail, 2) | byte_at(tail, 3);
      return low | (high << (8 * (n - 4)));
    }
    if (n == 0) return 0;
    return byte_at(bytes, 0) | (byte_at(bytes + n / 2, 0) << (8 * (n / 2))) | (byte_at(bytes + n - 1, 0) << (8 * (n - 1)));
  }

  // The first seven bytes and the length (capped at 255): the whole name
  // when it is shorter than eight bytes.
  static std::uint64_t key_of(std::string_view name) {
    const std::uint64_t key = load_short(name.data(), std::min<std::size_t>(name.size(), 7));
    return key | (static_cast<std::uint64_t>(std::min<std::size_t>(name.size(), 255)) << 56);
  }

  static std::uint64_t hash_of_long(std::string_view name) {
    std::uint64_t hash = 0xcbf29ce484222325ULL ^ name.size();
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, name.data() + i, 8);
      hash = mix(hash ^ word);
    }
    return mix(hash ^ load_short(name.data() + i, name.size() - i));
  }

  void grow() {
    slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, Slot{0, 0, kNone});
    mask_ = slots_.size() - 1;
    for (Index column = 0; column < names_.size(); ++column) {
      const Probe probe = probe_of(names_[column]);
      std::size_t i = probe.hash & mask_;
      while (slots_[i].column != kNone) i = (i + 1) & mask_;
      slots_[i] = Slot{probe.key, static_cast<std::uint32_t>(probe.hash >> 32), column};
    }
  }

  std::vector<Slot> slots_;
  std::vector<std::string_view> names_;
  std::size_t mask_ = 0;
};

// (row, column) -> the cell's class: per row, an open-addressing table of
// its stored cells, or an array over all columns once the row is dense. A
// row's cells sit together, so that the many lookups an FD makes in one row
// (one per right-side name) stay within a few cache lines.
class CellIndex {
 public:
  void resize(std::size_t rows, std::size_t columns) {
    rows_.resize(rows);
    columns_ = columns;
  }

  Index find(Index row, Index column) const {
    const RowTable& table = rows_[row];
    if (table.dense) return table.dense[column];
    if (table.slots.empty()) return kNone;
    for (std::size_t i = slot_of(table, column);; i = (i + 1) & table.mask) {
      const std::uint64_t slot = table.slots[i];
      if (slot == kEmpty) return kNone;
      if (static_cast<Index>(slot >> 32) == column) return static_cast<Index>(slot);
    }
  }

  // A hint that the cell will be looked up soon.
  void prefetch(Index row, Index column) const {
    const RowTable& table = rows_[row];
    if (table.dense) {
      __builtin_prefetch(table.dense.get() + column);
    } else if (!table.slots.empty()) {
      __builtin_prefetch(table.slots.data() + slot_of(table, column));
    }
  }

  // Points a stored cell at another class.
  void set(Index row, Index column, Index node) {
    RowTable& table = rows_[row];
    if (table.dense) {
      table.dense[column] = node;
      return;
    }
    for (std::size_t i = slot_of(table, column);; i = (i + 1) & table.mask) {
      if (static_cast<Index>(table.slots[i] >> 32) == column) {
        table.slots[i] = (static_cast<std::uint64_t>(column) << 32) | node;
        return;
      }
    }
  }

  // The cell must not be present yet.
  void insert(Index row, Index column, Index node) {
    RowTable& table = rows_[row];
    if (table.dense) {
      table.dense[column] = node;
      return;
    }
    if ((table.count + 1) * 2 > table.slots.size()) {
      // A row that holds a quarter of all columns is kept as a plain array
      // indexed by column, no larger than the table it would grow into: a
      // lookup is then one load, and rows that dense are looked up most.
      if ((table.count + 1) * 4 >= columns_) {
        make_dense(table);
        table.dense[column] = node;
        return;
      }
      grow(table);
    }
    place(table, column, node);
    ++table.count;
  }

 private:
  static constexpr std::uint64_t kEmpty = UINT64_MAX;

  struct RowTable {
    std::vector<std::uint64_t> slots;  // column << 32 | node
    std::unique_ptr<Index[]> dense;     // or node by column, once dense
    std::size_t mask = 0;
    std::size_t count = 0;
    int shift = 64;
  };

  // Fibonacci hashing: the top bits of the column times 2^64 / phi. The
  // columns of a row are mostly runs of numbers close together (names are
  // numbered in order of first sight), and this spreads such runs evenly,
  // with almost no collisions.
  static std::size_t slot_of(const RowTable& table, Index column) {
    return static_cast<std::size_t>((column * 0x9E3779B97F4A7C15ULL) >> table.shift);
  }

  static void place(RowTable& table, Index column, Index node) {
    std::size_t i = slot_of(table, column);
    while (table.slots[i] != kEmpty) i = (i + 1) & table.mask;
    table.slots[i] = (static_cast<std::uint64_t>(column) << 32) | node;
  }

  void make_dense(RowTable& table) const {
    table.dense = std::make_unique<Index[]>(columns_);
    std::fill_n(table.dense.get(), columns_, kNone);
    for (std::uint64_t slot : table.slots)
      if (slot != kEmpty) table.dense[static_cast<Index>(slot >> 32)] = static_cast<Index>(slot);
    std::vector<std::uint64_t>().swap(table.slots);
  }

  static void grow(RowTable& table) {
    std::vector<std::uint64_t> old(table.slots.empty() ? 8 : table.slots.size() * 2, kEmpty);
    old.swap(table.slots);
    table.mask = table.slots.size() - 1;
    table.shift = 64 - std::countr_zero(table.slots.size());
    for (std::uint64_t slot : old)
      if (slot != kEmpty) place(table, static_cast<Index>(slot >> 32), static_cast<Index>(slot));
  }

  std::vector<RowTable> rows_;
  std::size_t columns_ = 0;
};

// All FDs with one left side: its columns, distinct and sorted, and the
// right-side columns that are not on it, split into single names. Rows are
// grouped once per left side, however many right-side names it has.
struct CompiledFd {
  Index lhs_begin;
  Index lhs_end;
  Index rhs_begin;
  Index rhs_end;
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
  };

  void reset(std::size_t rows, std::size_t width) {
    std::size_t size = 16;
    while (size < rows * 2) size *= 2;
    entries_.assign(size, Entry{0, kNone, kNone});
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
        entry = Entry{hash, static_cast<Index>(signatures_.size()), row};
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

// Two rows' cells in `column` have just come to hold the same symbol: row_u's
// class (the smaller, for a union) has joined row_v's. `rows` lists the rows
// whose symbol in `column` changed: the members of the smaller class.
struct Event {
  Index column;
  Index row_u;
  Index row_v;
  Index rows_begin;
  Index rows_end;
};

class Chase {
 public:
  Chase(const Decomposition& decomposition, const FdList& fds, const std::atomic<bool>* stop) : stop_(stop) {
    intern_schemas(decomposition);
    intern_fds(fds);
  }

  bool run() {
    if (rows_ == 0 || !some_row_can_finish()) return false;
    compile();
    set_up();
    if (found_) return true;
    // Every FD runs once over all rows; after that only changes reach it.
    for (Index f = 0; f < fds_.size(); ++f) {
      queue_.push_back(f);
      queued_[f] = 1;
      full_[f] = 1;
    }
    while (!found_ && !stopped()) {
      if (!events_.empty()) {
        const Event event = events_.front();
        events_.pop_front();
        dispatch(event);
        continue;
      }
      event_rows_.clear();
      if (queue_.empty()) break;
      const Index f = queue_.front();
      queue_.pop_front();
      queued_[f] = 0;
      ++stats_.fd_applications;
      if (full_[f]) {
        full_[f] = 0;
        apply_full(f);
      } else {
        apply_pending(f);
      }
    }
    return found_;
  }

  ChaseStats stats() const {
    ChaseStats stats = stats_;
    stats.cells_stored = row_of_.size();
    return stats;
  }

 private:
  Index column_of(std::string_view name) { return columns_.intern(name); }

  bool stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

  void intern_schemas(const Decomposition& decomposition) {
    std::size_t names = 0;
    for (const AttributeList& schema : decomposition) names += schema.size();
    schema_columns_.reserve(names);
    schema_begin_.reserve(decomposition.size() + 1);
    schema_begin_.push_back(0);
    std::vector<NameIndex::Probe> probes;
    for (std::size_t row = 0; row < decomposition.size(); ++row) {
      const AttributeList& schema = decomposition[row];
      if (row + 1 < decomposition.size()) prefetch_names(decomposition[row + 1]);
      probes.clear();
      for (const AttributeName& name : schema) probes.push_back(columns_.prefetch(name));
      for (std::size_t k = 0; k < schema.size(); ++k) schema_columns_.push_back(columns_.intern(schema[k], probes[k]));
      schema_begin_.push_back(static_cast<Index>(schema_columns_.size()));
    }
    // Columns numbered below this are the universe.
    universe_ = static_cast<Index>(columns_.size());
    rows_ = static_cast<Index>(decomposition.size());
  }

  // A cell gains 'a' only through an FD whose right side holds its column, so
  // a row can end all-'a' only if it holds every universe name that is on no
  // right side. Most lossy inputs fail this at once, with no tableau built.
  bool some_row_can_finish() const {
    std::vector<std::uint8_t> determined(universe_, 0);
    for (std::size_t f = 0; f + 1 < lhs_at_.size(); ++f) {
      const auto lhs = lhs_of(static_cast<Index>(f));
      for (Index k = rhs_at_[f]; k < rhs_at_[f + 1]; ++k) {
        const Index a = rhs_all_[k];
        if (a < universe_ && !std::binary_search(lhs.begin(), lhs.end(), a)) determined[a] = 1;
      }
    }
    std::size_t needed = 0;
    for (std::uint8_t d : determined) needed += d == 0;
    if (needed == 0) return true;
    std::vector<Index> seen_in(universe_, kNone);
    for (Index row = 0; row < rows_; ++row) {
      std::size_t held = 0;
      for (Index k = schema_begin_[row]; k < schema_begin_[row + 1]; ++k) {
        const Index column = schema_columns_[k];
        if (determined[column] || seen_in[column] == row) continue;
        seen_in[column] = row;
        ++held;
      }
      if (held == needed) return true;
    }
    return false;
  }

  // Per column, the FDs whose left side holds it, as offsets into `uses`.
  static void index_uses(std::size_t columns, const std::vector<Index>& fd_ids,
                         const std::vector<CompiledFd>& fds, const std::vector<Index>& lhs_pool,
                         std::vector<Index>& begin, std::vector<Index>& uses) {
    begin.assign(columns + 1, 0);
    for (Index f : fd_ids)
      for (Index k = fds[f].lhs_begin; k < fds[f].lhs_end; ++k) ++begin[lhs_pool[k] + 1];
    for (std::size_t c = 0; c < columns; ++c) begin[c + 1] += begin[c];
    uses.resize(begin[columns]);
    std::vector<Index> fill(begin.begin(), begin.end() - 1);
    for (Index f : fd_ids)
      for (Index k = fds[f].lhs_begin; k < fds[f].lhs_end; ++k) uses[fill[lhs_pool[k]]++] = f;
  }

  // Each FD's left side (distinct, sorted) and right side, in flat pools.
  void intern_fds(const FdList& fds) {
    lhs_at_.reserve(fds.size() + 1);
    rhs_at_.reserve(fds.size() + 1);
    lhs_at_.push_back(0);
    rhs_at_.push_back(0);
    for (std::size_t f = 0; f < fds.size(); ++f) {
      const Fd& fd = fds[f];
      if (f + 1 < fds.size()) {
        prefetch_names(fds[f + 1].lhs);
        prefetch_names(fds[f + 1].rhs);
      }
      for (const AttributeName& name : fd.lhs) columns_.prefetch(name);
      for (const AttributeName& name : fd.rhs) columns_.prefetch(name);
      const auto begin = static_cast<std::ptrdiff_t>(lhs_all_.size());
      for (const AttributeName& name : fd.lhs) lhs_all_.push_back(column_of(name));
      std::sort(lhs_all_.begin() + begin, lhs_all_.end());
      lhs_all_.erase(std::unique(lhs_all_.begin() + begin, lhs_all_.end()), lhs_all_.end());
      lhs_at_.push_back(static_cast<Index>(lhs_all_.size()));
      for (const AttributeName& name : fd.rhs) rhs_all_.push_back(column_of(name));
      rhs_at_.push_back(static_cast<Index>(rhs_all_.size()));
    }
  }

  std::span<const Index> lhs_of(Index f) const {
    return std::span<const Index>(lhs_all_.data() + lhs_at_[f], lhs_at_[f + 1] - lhs_at_[f]);
  }

  // Joins the FDs with equal left sides into one, so that rows are grouped
  // once per left side, and indexes them by column.
  void compile() {
    const auto count = static_cast<Index>(lhs_at_.size() - 1);
    std::vector<std::pair<std::uint64_t, Index>> keyed(count);
    for (Index f = 0; f < count; ++f) {
      std::uint64_t hash = 0x9e3779b97f4a7c15ULL;
      for (Index c : lhs_of(f)) hash = mix(hash ^ c);
      keyed[f] = {hash, f};
    }
    std::sort(keyed.begin(), keyed.end());
    // Within a run of equal hashes (almost always equal left sides), order
    // the left sides themselves.
    for (std::size_t i = 0; i < keyed.size();) {
      std::size_t j = i;
      while (j < keyed.size() && keyed[j].first == keyed[i].first) ++j;
      std::sort(keyed.begin() + static_cast<std::ptrdiff_t>(i), keyed.begin() + static_cast<std::ptrdiff_t>(j),
                [this](const auto& x, const auto& y) {
                  return std::ranges::lexicographical_compare(lhs_of(x.second), lhs_of(y.second));
                });
      i = j;
    }
    std::vector<Index> order(count);
    for (Index f = 0; f < count; ++f) order[f] = keyed[f].second;
    std::vector<Index> rhs;
    for (std::size_t i = 0; i < order.size();) {
      const auto lhs = lhs_of(order[i]);
      rhs.clear();
      std::size_t j = i;
      for (; j < order.size() && std::ranges::equal(lhs_of(order[j]), lhs); ++j)
        for (Index k = rhs_at_[order[j]]; k < rhs_at_[order[j] + 1]; ++k)
          // X->A with A in X can never change a cell.
          if (!std::binary_search(lhs.begin(), lhs.end(), rhs_all_[k])) rhs.push_back(rhs_all_[k]);
      i = j;
      std::sort(rhs.begin(), rhs.end());
      rhs.erase(std::unique(rhs.begin(), rhs.end()), rhs.end());
      if (rhs.empty()) continue;
      const auto lhs_begin = static_cast<Index>(lhs_pool_.size());
      lhs_pool_.insert(lhs_pool_.end(), lhs.begin(), lhs.end());
      const auto rhs_begin = static_cast<Index>(rhs_pool_.size());
      rhs_pool_.insert(rhs_pool_.end(), rhs.begin(), rhs.end());
      fds_.push_back(CompiledFd{lhs_begin, static_cast<Index>(lhs_pool_.size()), rhs_begin,
                                static_cast<Index>(rhs_pool_.size())});
    }
    const std::size_t columns = columns_.size();
    std::vector<Index> single;
    std::vector<Index> multi;
    for (Index f = 0; f < fds_.size(); ++f) {
      const Index width = fds_[f].lhs_end - fds_[f].lhs_begin;
      if (width == 1) single.push_back(f);
      if (width >= 2) multi.push_back(f);
    }
    index_uses(columns, single, fds_, lhs_pool_, single_begin_, single_uses_);
    index_uses(columns, multi, fds_, lhs_pool_, multi_begin_, multi_uses_);
    queued_.assign(fds_.size(), 0);
    full_.assign(fds_.size(), 0);
    pending_.resize(fds_.size());
    distinct_pending_.assign(fds_.size(), 0);
    column_nodes_.resize(columns);
  }

  void set_up() {
    a_count_.assign(rows_, 0);
    changed_in_.assign(rows_, 0);
    std::vector<Index> a_class(universe_, kNone);
    cells_.resize(rows_, columns_.size());
    reserve_nodes(schema_columns_.size());
    for (Index row = 0; row < rows_; ++row) {
      for (Index k = schema_begin_[row]; k < schema_begin_[row + 1]; ++k) {
        const Index column = schema_columns_[k];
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
    next_.reserve(nodes);
    row_of_.reserve(nodes);
    size_.reserve(nodes);
    is_a_.reserve(nodes);
  }

  // Stores the cell (row, column), alone in a class of its own when `cls` is
  // kNone, else joined to class `cls`. Returns the cell's class.
  Index add_node(Index row, Index column, Index cls) {
    const auto node = static_cast<Index>(row_of_.size());
    row_of_.push_back(row);
    size_.push_back(1);
    is_a_.push_back(0);
    if (cls == kNone) {
      cls = node;
      next_.push_back(node);
    } else {
      next_.push_back(next_[cls]);
      next_[cls] = node;
      ++size_[cls];
    }
    cells_.insert(row, column, cls);
    column_nodes_[column].push_back(node);
    return cls;
  }

  // The row has gained 'a' on a universe column.
  void count_a(Index row) {
    if (++a_count_[row] == universe_) found_ = true;
  }

  bool has_multi_uses(Index column) const { return multi_begin_[column] != multi_begin_[column + 1]; }

  // Joins the untouched cell (row, column) to class `cls`.
  void join(Index row, Index column, Index cls) {
    add_node(row, column, cls);
    if (is_a_[cls] && column < universe_) count_a(row);
    ++stats_.merges;
    const auto begin = static_cast<Index>(event_rows_.size());
    if (has_multi_uses(column)) event_rows_.push_back(row);
    events_.push_back(Event{column, row, row_of_[cls], begin, static_cast<Index>(event_rows_.size())});
  }

  // Merges two classes of `column`: the smaller one's cells are relabelled,
  // so that a cell's class is always read straight from its row.
  void unite(Index big, Index small, Index column) {
    if (big == small) return;
    if (size_[big] < size_[small]) std::swap(big, small);
    if (is_a_[big] != is_a_[small] && column < universe_) {
      // Every member of the 'b' class now holds 'a'.
      const Index b = is_a_[big] ? small : big;
      Index m = b;
      do {
        count_a(row_of_[m]);
        m = next_[m];
      } while (m != b);
    }
    const auto begin = static_cast<Index>(event_rows_.size());
    const bool record = has_multi_uses(column);
    Index m = small;
    do {
      cells_.set(row_of_[m], column, big);
      if (record) event_rows_.push_back(row_of_[m]);
      m = next_[m];
    } while (m != small);
    events_.push_back(Event{column, row_of_[small], row_of_[big], begin, static_cast<Index>(event_rows_.size())});
    is_a_[big] = is_a_[big] | is_a_[small];
    size_[big] += size_[small];
    std::swap(next_[big], next_[small]);
    ++stats_.merges;
  }

  // Equates the cells of two rows in `column`, storing them as needed.
  void equate(Index row_u, Index row_v, Index column) {
    const Index u = cells_.find(row_u, column);
    const Index v = cells_.find(row_v, column);
    if (u != kNone && v != kNone) {
      unite(u, v, column);
    } else if (u != kNone) {
      join(row_v, column, u);
    } else if (v != kNone) {
      join(row_u, column, v);
    } else {
      join(row_v, column, add_node(row_u, column, kNone));
    }
  }

  // Equates the two rows' cells on every right-side column of the FD.
  void equate_rhs(const CompiledFd& fd, Index row_u, Index row_v) {
    // The lookups of a long right side miss the cache; ask for the cells of
    // a few names ahead while working on this one.
    constexpr Index kAhead = 4;
    for (Index k = fd.rhs_begin; k < fd.rhs_end && k < fd.rhs_begin + kAhead; ++k) {
      cells_.prefetch(row_u, rhs_pool_[k]);
      cells_.prefetch(row_v, rhs_pool_[k]);
    }
    for (Index k = fd.rhs_begin; k < fd.rhs_end && !found_; ++k) {
      if (k + kAhead < fd.rhs_end) {
        cells_.prefetch(row_u, rhs_pool_[k + kAhead]);
        cells_.prefetch(row_v, rhs_pool_[k + kAhead]);
      }
      equate(row_u, row_v, rhs_pool_[k]);
    }
  }

  // The pivot of an FD: its left-side column with the fewest stored cells.
  Index pivot_of(const CompiledFd& fd) const {
    Index pivot = lhs_pool_[fd.lhs_begin];
    for (Index k = fd.lhs_begin + 1; k < fd.lhs_end; ++k)
      if (column_nodes_[lhs_pool_[k]].size() < column_nodes_[pivot].size()) pivot = lhs_pool_[k];
    return pivot;
  }

  void drop_pending(Index f) {
    distinct_pending_[f] = 0;
    total_pending_ -= pending_[f].size();
    std::vector<Index>().swap(pending_[f]);
  }

  void make_full(Index f) {
    full_[f] = 1;
    drop_pending(f);
  }

  // Passes a change in one column on to the FDs whose left side holds it. An
  // FD with one left-side name keeps, for every class of that column, equal
  // symbols on its right side, so one equating per change keeps it so. The
  // others collect the changed rows for their next run.
  void dispatch(const Event& event) {
    const Index column = event.column;
    for (Index k = single_begin_[column]; k < single_begin_[column + 1] && !found_; ++k)
      equate_rhs(fds_[single_uses_[k]], event.row_u, event.row_v);
    const std::size_t changed = event.rows_end - event.rows_begin;
    for (Index k = multi_begin_[column]; k < multi_begin_[column + 1]; ++k) {
      const Index f = multi_uses_[k];
      if (!full_[f]) {
        std::vector<Index>& pending = pending_[f];
        pending.insert(pending.end(), event_rows_.begin() + event.rows_begin, event_rows_.begin() + event.rows_end);
        total_pending_ += changed;
        // A row changes many times between runs: past the size of the
        // pivot column, and then each time the list has doubled, each row is
        // kept once.
        if (pending.size() > std::max(2 * distinct_pending_[f], 64 + column_nodes_[pivot_of(fds_[f])].size())) {
          std::sort(pending.begin(), pending.end());
          const auto end = std::unique(pending.begin(), pending.end());
          total_pending_ -= static_cast<std::size_t>(pending.end() - end);
          pending.erase(end, pending.end());
          distinct_pending_[f] = pending.size();
        }
      }
      if (!queued_[f]) {
        queued_[f] = 1;
        queue_.push_back(f);
      }
    }
    // Keep the rows waiting for their FDs bounded by the tableau's own size.
    if (total_pending_ > std::max<std::size_t>(std::size_t{1} << 20, row_of_.size()))
      for (Index f : queue_) make_full(f);
  }

  // Whether the row is among the pending rows of the FD being run.
  bool changed(Index row) const { return changed_in_[row] == run_; }

  // Groups all rows by their symbols on the left side and equates the right
  // side within each group. With `only_changed`, only the rows pending for
  // the FD have changed since its last run: they are equated with an
  // unchanged row of their group where there is one, which still shares its
  // right side with all the others.
  void apply_full(Index f, bool only_changed = false) {
    const CompiledFd& fd = fds_[f];
    drop_pending(f);
    full_[f] = 0;
    const std::size_t width = fd.lhs_end - fd.lhs_begin;
    if (width == 0) {
      // Every two rows agree on an empty left side.
      for (Index row = 1; row < rows_ && !found_; ++row) equate_rhs(fd, 0, row);
      return;
    }
    // Only rows with a stored cell in every left-side column can agree with
    // another row; walk the smallest of those columns.
    const Index pivot = pivot_of(fd);
    const std::vector<Index>& candidates = column_nodes_[pivot];
    if (candidates.size() < 2) return;
    groups_.reset(candidates.size(), width);
    signature_.resize(width);
    if (!only_changed) {
      for (std::size_t i = 0; i < candidates.size() && !found_; ++i) {
        const Index row = row_of_[candidates[i]];
        if (!signature(fd, row)) continue;
        bool inserted = false;
        GroupTable::Entry& group = groups_.find_or_insert(signature_.data(), row, inserted);
        if (!inserted) equate_rhs(fd, group.row, row);
      }
      return;
    }
    group_of_.assign(candidates.size(), nullptr);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const Index row = row_of_[candidates[i]];
      if (!signature(fd, row)) continue;
      bool inserted = false;
      GroupTable::Entry& group = groups_.find_or_insert(signature_.data(), row, inserted);
      if (!inserted && changed(group.row) && !changed(row)) group.row = row;
      group_of_[i] = &group;
    }
    // No right-side column is on the left side, so the groups hold.
    for (std::size_t i = 0; i < candidates.size() && !found_; ++i) {
      const GroupTable::Entry* group = group_of_[i];
      const Index row = row_of_[candidates[i]];
      if (group != nullptr && group->row != row && (changed(row) || changed(group->row)))
        equate_rhs(fd, group->row, row);
    }
  }

  // Fills signature_ with the row's classes on the FD's left side; false
  // when the row has an untouched cell there.
  bool signature(const CompiledFd& fd, Index row) {
    for (Index k = fd.lhs_begin; k < fd.lhs_end; ++k) {
      const Index cls = cells_.find(row, lhs_pool_[k]);
      if (cls == kNone) return false;
      signature_[k - fd.lhs_begin] = cls;
    }
    return true;
  }

  // Equates, for each signature among the changed rows, the right side of
  // the first such row with every other such row and with one unchanged row
  // of the same signature, found among the members of its smallest left-side
  // class: the unchanged rows of a group still share their right side since
  // the FD's last run. Falls back to a full run when that would cost more.
  void apply_pending(Index f) {
    const CompiledFd& fd = fds_[f];
    std::vector<Index> rows;
    rows.swap(pending_[f]);
    total_pending_ -= rows.size();
    distinct_pending_[f] = 0;
    ++run_;
    for (Index row : rows) changed_in_[row] = run_;
    const std::size_t pivot_size = column_nodes_[pivot_of(fd)].size();
    // Past this many rows a run over the whole pivot column is cheaper.
    if (rows.size() > 64 + pivot_size) {
      apply_full(f, true);
      return;
    }
    const std::size_t width = fd.lhs_end - fd.lhs_begin;
    const std::size_t budget = 64 + 2 * pivot_size;
    std::size_t work = rows.size();
    signature_.resize(width);
    seen_.reset(rows.size(), width);
    for (Index row : rows) {
      if (!signature(fd, row)) continue;
      bool inserted = false;
      const GroupTable::Entry& group = seen_.find_or_insert(signature_.data(), row, inserted);
      if (!inserted) {
        // Another changed row of a group already met.
        if (group.row != row) equate_rhs(fd, group.row, row);
        if (found_) return;
        continue;
      }
      // The first changed row of its group meets an unchanged one among the
      // members of its smallest left-side class.
      std::size_t smallest = 0;
      for (std::size_t k = 1; k < width; ++k)
        if (size_[signature_[k]] < size_[signature_[smallest]]) smallest = k;
      const Index start = signature_[smallest];
      Index m = start;
      do {
        if (++work > budget) {
          apply_full(f, true);
          return;
        }
        const Index other = row_of_[m];
        m = next_[m];
        if (other == row || changed(other)) continue;
        bool agree = true;
        for (std::size_t k = 0; k < width && agree; ++k) {
          if (k == smallest) continue;
          agree = cells_.find(other, lhs_pool_[fd.lhs_begin + k]) == signature_[k];
        }
        if (agree) {
          equate_rhs(fd, row, other);
          break;
        }
      } while (m != start);
      if (found_) return;
    }
  }

  const std::atomic<bool>* stop_;
  NameIndex columns_;
  std::vector<Index> schema_columns_;  // each schema's columns, in order
  std::vector<Index> schema_begin_;
  Index universe_ = 0;
  Index rows_ = 0;

  // The FDs as read, in flat pools.
  std::vector<Index> lhs_all_;
  std::vector<Index> lhs_at_;
  std::vector<Index> rhs_all_;
  std::vector<Index> rhs_at_;

  std::vector<Index> lhs_pool_;
  std::vector<Index> rhs_pool_;
  std::vector<CompiledFd> fds_;
  std::vector<Index> single_begin_;
  std::vector<Index> single_uses_;
  std::vector<Index> multi_begin_;
  std::vector<Index> multi_uses_;

  // Nodes: one per stored cell. A class is named by one of its nodes.
  std::vector<Index> next_;  // circular list of the class's members
  std::vector<Index> row_of_;
  std::vector<Index> size_;         // valid at roots
  std::vector<std::uint8_t> is_a_;  // valid at roots
  CellIndex cells_;
  std::vector<std::vector<Index>> column_nodes_;

  std::vector<Index> a_count_;  // universe columns on which each row holds 'a'
  bool found_ = false;

  std::deque<Event> events_;
  std::vector<Index> event_rows_;
  std::deque<Index> queue_;
  std::vector<std::uint8_t> queued_;
  std::vector<std::uint8_t> full_;
  std::vector<std::vector<Index>> pending_;
  std::vector<std::size_t> distinct_pending_;  // per FD: its list's size when last made distinct
  std::uint64_t run_ = 0;                  // counts the runs over pending rows
  std::vector<std::uint64_t> changed_in_;  // per row: the last such run it was in
  std::vector<GroupTable::Entry*> group_of_;
  std::size_t total_pending_ = 0;

  GroupTable groups_;
  GroupTable seen_;
  std::vector<Index> signature_;
  ChaseStats stats_;
};

}  // namespace

bool calculate(const Decomposition& decomposition, const FdList& fds, ChaseStats* stats,
               const std::atomic<bool>* stop) {
  Chase chase(decomposition, fds, stop);
  const bool lossless = chase.run();
  if (stats != nullptr) *stats = chase.stats();
  return lossless;
}

}  // namespace zelkor
