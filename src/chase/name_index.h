// Name interning: each distinct name becomes a column number, in order of
// first sight.
//
// Open addressing over views of the caller's names, which must outlive the
// index. A slot holds the name's hash and, for a name of up to seven bytes,
// the whole name with its length, so that looking up a short name touches no
// memory but the table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "chase/index.h"
#include "format/prefetch.h"

namespace zelkor::chase {

class NameIndex {
 public:
  std::size_t size() const { return names_.size(); }

  // The name of a column.
  std::string_view name(Index column) const {
    ZELKOR_CHECK(column < names_.size());
    return names_[column];
  }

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
    if (!slots_.empty()) ZELKOR_PREFETCH(&slots_[probe.hash & mask_]);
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

  // The column of a name already interned, or kNone.
  Index find(std::string_view name) const {
    if (slots_.empty()) return kNone;
    const Probe probe = probe_of(name);
    const auto tag = static_cast<std::uint32_t>(probe.hash >> 32);
    for (std::size_t i = probe.hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.column == kNone) return kNone;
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
    return byte_at(bytes, 0) | (byte_at(bytes + n / 2, 0) << (8 * (n / 2))) |
           (byte_at(bytes + n - 1, 0) << (8 * (n - 1)));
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

}  // namespace zelkor::chase
