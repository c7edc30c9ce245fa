// The chase's numbers and its one shape of flat array.
//
// Rows, columns, cells and classes are 32-bit indices: the tableau of the
// largest input that fits in memory has far fewer than 2^32 stored cells.
// A family of lists (the columns of each schema, the FDs that use a column)
// is kept end to end in one FlatLists, never as a vector of vectors: one
// allocation for all, and neighbouring lists in neighbouring memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "chase/check.h"

namespace zelkor::chase {

using Index = std::uint32_t;
inline constexpr Index kNone = UINT32_MAX;

// Lists of indices stored end to end: list i is items()[begin(i), begin(i + 1)).
class FlatLists {
 public:
  FlatLists() : begin_{0} {}

  std::size_t size() const { return begin_.size() - 1; }

  std::span<const Index> operator[](std::size_t list) const {
    ZELKOR_CHECK(list + 1 < begin_.size());
    return {items_.data() + begin_[list], items_.data() + begin_[list + 1]};
  }

  // Builds list by list: add the items of the last list, then close it.
  void add(Index item) { items_.push_back(item); }
  void close_list() { begin_.push_back(static_cast<Index>(items_.size())); }

  // The items of the list being built (after the last close_list).
  std::span<Index> open_list() { return {items_.data() + begin_.back(), items_.data() + items_.size()}; }
  // Drops items from the end of the list being built.
  void truncate_open_list(std::size_t size) { items_.resize(begin_.back() + size); }

  void reserve(std::size_t lists, std::size_t items) {
    begin_.reserve(lists + 1);
    items_.reserve(items);
  }

  // `lists` lists whose items are given by `each(emit)`: each calls
  // emit(list, item) once per item, the same way when called twice (a count
  // pass, then a fill pass), so that the lists are laid out in one go.
  template <class Each>
  static FlatLists by_counting(std::size_t lists, Each&& each) {
    FlatLists result;
    result.begin_.assign(lists + 1, 0);
    each([&](Index list, Index) { ++result.begin_[list + 1]; });
    for (std::size_t k = 0; k < lists; ++k) result.begin_[k + 1] += result.begin_[k];
    result.items_.resize(result.begin_[lists]);
    std::vector<Index> fill(result.begin_.begin(), result.begin_.end() - 1);
    each([&](Index list, Index item) { result.items_[fill[list]++] = item; });
    return result;
  }

 private:
  std::vector<Index> begin_;
  std::vector<Index> items_;
};

// A 64-bit finaliser (MurmurHash3's): every input bit reaches every output bit.
inline std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

}  // namespace zelkor::chase
