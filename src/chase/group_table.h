// Rows grouped by their symbols on an FD's left side: a hash table from a
// signature (the row's classes on the left-side columns, in order) to the
// group's entry.
//
// Rebuilt for each run of an FD, so its memory is bounded by the rows of one
// run, not by the number of FDs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chase/index.h"

namespace zelkor::chase {

class GroupTable {
 public:
  struct Entry {
    std::uint64_t hash;
    Index signature;  // offset of the signature in signatures_
    Index row;        // the row that stands for the group
  };

  // Empties the table for up to `rows` groups with signatures of `width`
  // (at least 1) classes.
  void reset(std::size_t rows, std::size_t width) {
    std::size_t size = 16;
    while (size < rows * 2) size *= 2;
    entries_.assign(size, Entry{0, kNone, kNone});
    mask_ = size - 1;
    signatures_.clear();
    width_ = width;
  }

  // The entry of the group whose signature is `signature` (`width` classes),
  // created for `row` when absent; `inserted` says which. The reference stays
  // valid until the next reset.
  Entry& find_or_insert(const Index* signature, Index row, bool& inserted) {
    std::uint64_t hash = 0x9e3779b97f4a7c15ULL;
    for (std::size_t k = 0; k < width_; ++k) hash = mix(hash ^ signature[k]);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Entry& entry = entries_[i];
      if (entry.signature == kNone) {
        // Open addressing needs free slots: at most half are used.
        ZELKOR_CHECK(width_ > 0 && 2 * (signatures_.size() / width_ + 1) <= entries_.size());
        entry = Entry{hash, static_cast<Index>(signatures_.size()), row};
        signatures_.insert(signatures_.end(), signature, signature + width_);
        inserted = true;
        return entry;
      }
      if (entry.hash == hash &&
          std::equal(signature, signature + width_, signatures_.begin() + static_cast<std::ptrdiff_t>(entry.signature))) {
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

}  // namespace zelkor::chase
