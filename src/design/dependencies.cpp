// The FDs over the universe, closures, preservation, keys and the minimal
// cover.
#include <algorithm>
#include <set>

#include "chase/closure.h"
#include "design/design.h"

namespace zelkor::design {

namespace {

bool contains(const Columns& set, Index c) { return std::binary_search(set.begin(), set.end(), c); }

// FDs with one right-side column, in flat lists, for a Closure over them.
struct FlatFds {
  chase::FlatLists lhs;
  chase::FlatLists rhs;

  explicit FlatFds(const std::vector<ColumnFd>& fds) {
    for (const ColumnFd& fd : fds) {
      for (Index c : fd.lhs) lhs.add(c);
      lhs.close_list();
      rhs.add(fd.rhs);
      rhs.close_list();
    }
  }
};

// FDs in order of right side, left side and origin; of equal FDs the first
// (the one read earliest) is kept.
bool fd_before(const ColumnFd& a, const ColumnFd& b) {
  if (a.rhs != b.rhs) return a.rhs < b.rhs;
  if (a.lhs != b.lhs) return a.lhs < b.lhs;
  return a.origin < b.origin;
}

bool same_fd(const ColumnFd& a, const ColumnFd& b) { return a.rhs == b.rhs && a.lhs == b.lhs; }

void sort_unique(std::vector<ColumnFd>& fds) {
  std::sort(fds.begin(), fds.end(), fd_before);
  fds.erase(std::unique(fds.begin(), fds.end(), same_fd), fds.end());
}

// `sorted` (in that order, with no two equal) with `added` merged in, as
// sort_unique would leave them both.
void merge_unique(std::vector<ColumnFd>& sorted, std::vector<ColumnFd>& added) {
  if (added.empty()) return;
  sort_unique(added);
  std::vector<ColumnFd> merged;
  merged.reserve(sorted.size() + added.size());
  std::merge(std::make_move_iterator(sorted.begin()), std::make_move_iterator(sorted.end()),
             std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()), std::back_inserter(merged),
             fd_before);
  merged.erase(std::unique(merged.begin(), merged.end(), same_fd), merged.end());
  sorted = std::move(merged);
}

}  // namespace

std::vector<Columns> schema_columns(const CompiledFds& input) {
  std::vector<Columns> schemas;
  for (Index row = 0; row < input.rows(); ++row) {
    Columns s(input.schema(row).begin(), input.schema(row).end());
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
    schemas.push_back(std::move(s));
  }
  return schemas;
}

UniverseFds universe_fds(const CompiledFds& input, std::size_t most) {
  UniverseFds result;
  std::vector<ColumnFd> fds;
  for (Index f = 0; f < input.fds_read(); ++f) {
    const Columns lhs(input.lhs_read(f).begin(), input.lhs_read(f).end());
    for (Index a : input.rhs_read(f))
      if (!contains(lhs, a)) fds.push_back(ColumnFd{lhs, a, f});
  }
  sort_unique(fds);
  // Resolution on each name of no schema: X->z and zW->A give XW->A; then
  // every FD that holds z goes.
  for (Index z = input.universe(); z < input.columns(); ++z) {
    std::vector<ColumnFd> in;
    std::vector<ColumnFd> out;
    std::vector<ColumnFd> rest;
    for (ColumnFd& fd : fds) {
      if (fd.rhs == z) {
        in.push_back(std::move(fd));
      } else if (contains(fd.lhs, z)) {
        out.push_back(std::move(fd));
      } else {
        rest.push_back(std::move(fd));
      }
    }
    // What is left keeps its order; only the FDs derived are sorted in.
    std::vector<ColumnFd> derived;
    for (const ColumnFd& o : out) {
      for (const ColumnFd& i : in) {
        Columns lhs;
        std::set_union(o.lhs.begin(), o.lhs.end(), i.lhs.begin(), i.lhs.end(), std::back_inserter(lhs));
        lhs.erase(std::remove(lhs.begin(), lhs.end(), z), lhs.end());
        if (contains(lhs, o.rhs)) continue;
        derived.push_back(ColumnFd{std::move(lhs), o.rhs, kNone});
        result.derived_any = true;
      }
    }
    merge_unique(rest, derived);
    fds = std::move(rest);
    if (fds.size() > most) {
      result.complete = false;
      break;
    }
  }
  // What is left over names of no schema (when resolution stopped) goes.
  std::erase_if(fds, [&](const ColumnFd& fd) {
    return fd.rhs >= input.universe() ||
           std::any_of(fd.lhs.begin(), fd.lhs.end(), [&](Index c) { return c >= input.universe(); });
  });
  result.fds = std::move(fds);
  return result;
}

Columns closure_over_universe(const CompiledFds& input, const Columns& start) {
  chase::Closure closure(input);
  closure.start(start);
  closure.grow_all();
  Columns result;
  for (Index c : closure.members())
    if (c < input.universe()) result.push_back(c);
  std::sort(result.begin(), result.end());
  return result;
}

Preservation test_preservation(const CompiledFds& input, const std::vector<Columns>& schemas, const UniverseFds& fds,
                               std::uint64_t budget) {
  Preservation result;
  chase::Closure closure(input);
  // The schemas that hold each column: only a schema that meets Z can add to
  // it, and only once what it meets of Z has grown.
  const chase::FlatLists holders = chase::FlatLists::by_counting(input.columns(), [&](auto&& emit) {
    for (Index s = 0; s < schemas.size(); ++s)
      for (Index c : schemas[s]) emit(c, s);
  });
  bool empty_lhs = false;
  for (Index f = 0; f < input.fds_read(); ++f) empty_lhs = empty_lhs || input.lhs_read(f).empty();
  std::vector<std::uint64_t> in_z(input.columns(), 0);
  std::vector<std::uint64_t> queued(schemas.size(), 0);
  std::uint64_t epoch = 0;
  std::uint64_t work = 0;
  // FDs with one left side are tested together: Z grows once for them all.
  std::vector<std::size_t> order(fds.fds.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return fds.fds[a].lhs < fds.fds[b].lhs; });
  // Schemas that hold a right-side column still missing go first: they are
  // the ones that can end the test early.
  std::vector<Index> hot;
  std::vector<Index> queue;
  std::vector<std::uint64_t> target(input.columns(), 0);
  for (std::size_t i = 0; i < order.size();) {
    const Columns& lhs = fds.fds[order[i]].lhs;
    std::size_t j = i;
    while (j < order.size() && fds.fds[order[j]].lhs == lhs) ++j;
    ++epoch;
    Columns z;
    queue.clear();
    hot.clear();
    for (std::size_t k = i; k < j; ++k) target[fds.fds[order[k]].rhs] = epoch;
    auto holds_target = [&](Index s) {
      return std::any_of(schemas[s].begin(), schemas[s].end(), [&](Index c) { return target[c] == epoch && in_z[c] != epoch; });
    };
    auto enter = [&](Index c) {
      in_z[c] = epoch;
      z.push_back(c);
      for (Index s : holders[c]) {
        if (queued[s] == epoch) continue;
        queued[s] = epoch;
        (holds_target(s) ? hot : queue).push_back(s);
      }
    };
    for (Index c : lhs) enter(c);
    // With an FD of an empty left side, every schema can add from the start.
    if (empty_lhs)
      for (Index s = 0; s < schemas.size(); ++s)
        if (queued[s] != epoch) {
          queued[s] = epoch;
          queue.push_back(s);
        }
    std::vector<Growth> growth;
    std::size_t missing = 0;
    for (std::size_t k = i; k < j; ++k) missing += in_z[fds.fds[order[k]].rhs] != epoch;
    // A schema is taken again when Z has grown where it meets it; the queue
    // holds each at most once at a time.
    std::size_t next = 0;
    while (missing > 0 && (!hot.empty() || next < queue.size())) {
      Index s;
      if (!hot.empty()) {
        s = hot.back();
        hot.pop_back();
      } else {
        s = queue[next++];
      }
      queued[s] = 0;
      const Columns& schema = schemas[s];
      Columns start;
      for (Index c : schema)
        if (in_z[c] == epoch) start.push_back(c);
      work += schema.size();
      const std::uint64_t before = closure.work();
      closure.start(start);
      closure.grow_until(schema);
      work += closure.work() - before;
      if (work > budget) return result;
      Columns added;
      for (Index c : schema)
        if (in_z[c] != epoch && closure.contains(c)) added.push_back(c);
      if (added.empty()) continue;
      for (Index c : added) enter(c);
      missing = 0;
      for (std::size_t k = i; k < j; ++k) missing += in_z[fds.fds[order[k]].rhs] != epoch;
      growth.push_back(Growth{s, std::move(added)});
    }
    std::sort(z.begin(), z.end());
    for (std::size_t k = i; k < j; ++k) {
      ++result.checked;
      const ColumnFd& fd = fds.fds[order[k]];
      if (in_z[fd.rhs] == epoch) continue;
      result.lost.push_back(FdPreservation{fd, false, growth, z});
    }
    i = j;
  }
  std::sort(result.lost.begin(), result.lost.end(), [](const FdPreservation& a, const FdPreservation& b) {
    return a.fd.origin < b.fd.origin || (a.fd.origin == b.fd.origin && a.fd.rhs < b.fd.rhs);
  });
  result.decided = true;
  result.preserves = result.lost.empty();
  return result;
}

Keys candidate_keys(const CompiledFds& input, const UniverseFds& fds, std::size_t most, std::uint64_t budget) {
  Keys result;
  chase::Closure closure(input);
  const Index universe = input.universe();
  std::uint64_t work = 0;
  bool over = false;
  Columns all(universe);
  for (Index c = 0; c < universe; ++c) all[c] = c;
  auto superkey = [&](const Columns& set) {
    const std::uint64_t before = closure.work();
    closure.start(set);
    const bool covers = closure.grow_until(all);
    work += closure.work() - before + universe;
    over = over || work > budget;
    return covers;
  };
  // Every key holds the names no FD gives; when they make a superkey, they
  // are the one key.
  std::vector<std::uint8_t> given(universe, 0);
  for (const ColumnFd& fd : fds.fds) given[fd.rhs] = 1;
  Columns needed;
  for (Index c = 0; c < universe; ++c)
    if (!given[c]) needed.push_back(c);
  // A superkey made minimal, one name at a time. A name no FD gives cannot
  // go (nothing would give it back), so it is never tried.
  Columns smaller;
  auto minimize = [&](Columns set) {
    for (std::size_t k = 0; k < set.size() && !over;) {
      if (!given[set[k]]) {
        ++k;
        continue;
      }
      smaller.assign(set.begin(), set.begin() + static_cast<std::ptrdiff_t>(k));
      smaller.insert(smaller.end(), set.begin() + static_cast<std::ptrdiff_t>(k) + 1, set.end());
      if (superkey(smaller)) {
        set.swap(smaller);
      } else {
        ++k;
      }
    }
    return set;
  };
  if (fds.complete && superkey(needed)) {
    result.keys.push_back(needed);
    result.prime = needed;
    result.complete = !over;
    return result;
  }
  // Keys also as bit sets, for the many containment tests, and listed by
  // their first name: a key within s starts with a name of s, so only those
  // lists are scanned.
  const std::size_t words = (universe + 63) / 64;
  std::vector<std::uint64_t> key_bits;
  std::vector<std::vector<std::size_t>> by_first(universe);
  bool empty_key = false;
  auto add_key = [&](Columns key) {
    key_bits.resize(key_bits.size() + words, 0);
    std::uint64_t* bits = key_bits.data() + key_bits.size() - words;
    for (Index c : key) bits[c / 64] |= std::uint64_t{1} << (c % 64);
    if (key.empty()) {
      empty_key = true;
    } else {
      by_first[*std::min_element(key.begin(), key.end())].push_back(result.keys.size());
    }
    result.keys.push_back(std::move(key));
  };
  std::vector<std::uint64_t> s_bits(words);
  auto some_key_within = [&](const Columns& s) {
    if (empty_key) return true;
    std::fill(s_bits.begin(), s_bits.end(), 0);
    for (Index c : s) s_bits[c / 64] |= std::uint64_t{1} << (c % 64);
    for (Index first : s) {
      work += by_first[first].size() * words;
      for (std::size_t k : by_first[first]) {
        const std::uint64_t* bits = key_bits.data() + k * words;
        bool within = true;
        for (std::size_t w = 0; w < words && within; ++w) within = (bits[w] & ~s_bits[w]) == 0;
        if (within) return true;
      }
    }
    return false;
  };
  add_key(minimize(all));
  Columns s;
  // Lucchesi and Osborn: every key is found from another one and an FD
  // X->A as a key within X ∪ (K - A).
  for (std::size_t k = 0; k < result.keys.size() && !over; ++k) {
    for (const ColumnFd& fd : fds.fds) {
      if (!contains(result.keys[k], fd.rhs)) continue;
      s.clear();
      std::set_union(fd.lhs.begin(), fd.lhs.end(), result.keys[k].begin(), result.keys[k].end(), std::back_inserter(s));
      s.erase(std::remove(s.begin(), s.end(), fd.rhs), s.end());
      work += s.size();
      if (some_key_within(s)) continue;
      Columns key = minimize(s);
      if (over) break;
      add_key(std::move(key));
      if (result.keys.size() >= most) {
        over = true;
        break;
      }
    }
  }
  result.complete = !over && fds.complete;
  if (over) result.keys.resize(std::min(result.keys.size(), most));
  std::sort(result.keys.begin(), result.keys.end(),
            [](const Columns& a, const Columns& b) { return a.size() < b.size() || (a.size() == b.size() && a < b); });
  std::set<Index> prime;
  for (const Columns& key : result.keys) prime.insert(key.begin(), key.end());
  result.prime.assign(prime.begin(), prime.end());
  return result;
}

Cover minimal_cover(const CompiledFds& input, const UniverseFds& fds, std::uint64_t budget) {
  Cover result;
  std::vector<ColumnFd> cover = fds.fds;
  chase::Closure under_fds(input);
  std::uint64_t work = 0;
  // No left-side name that the rest of the left side makes needless.
  for (ColumnFd& fd : cover) {
    for (std::size_t k = 0; k < fd.lhs.size();) {
      Columns smaller = fd.lhs;
      smaller.erase(smaller.begin() + static_cast<std::ptrdiff_t>(k));
      const std::uint64_t before = under_fds.work();
      under_fds.start(smaller);
      const Index target = fd.rhs;
      const bool follows = under_fds.grow_until(std::span<const Index>(&target, 1));
      work += under_fds.work() - before;
      if (work > budget) return result;
      if (follows) {
        fd.lhs = std::move(smaller);
      } else {
        ++k;
      }
    }
  }
  sort_unique(cover);
  // No FD that the others imply.
  {
    const FlatFds flat(cover);
    chase::Closure under_cover(input.columns(), flat.lhs, flat.rhs);
    // An FD alone in giving its right side cannot be implied by the others.
    std::vector<Index> giving(input.columns(), 0);
    for (const ColumnFd& fd : cover) ++giving[fd.rhs];
    std::vector<ColumnFd> kept;
    for (Index f = 0; f < cover.size(); ++f) {
      if (giving[cover[f].rhs] == 1) {
        kept.push_back(cover[f]);
        continue;
      }
      const std::uint64_t before = under_cover.work();
      under_cover.start(cover[f].lhs, f);
      const Index target = cover[f].rhs;
      const bool redundant = under_cover.grow_until(std::span<const Index>(&target, 1));
      work += under_cover.work() - before;
      if (work > budget) return result;
      if (redundant) {
        under_cover.disable(f);
        --giving[cover[f].rhs];
      } else {
        kept.push_back(cover[f]);
      }
    }
    cover = std::move(kept);
  }
  // The check: the cover implies every FD over the universe, and each of its
  // FDs follows from the FDs given.
  const FlatFds flat(cover);
  chase::Closure under_cover(input.columns(), flat.lhs, flat.rhs);
  bool equivalent = true;
  for (const ColumnFd& fd : fds.fds) {
    under_cover.start(fd.lhs);
    const Index target = fd.rhs;
    equivalent = equivalent && under_cover.grow_until(std::span<const Index>(&target, 1));
  }
  for (const ColumnFd& fd : cover) {
    under_fds.start(fd.lhs);
    const Index target = fd.rhs;
    equivalent = equivalent && under_fds.grow_until(std::span<const Index>(&target, 1));
  }
  std::sort(cover.begin(), cover.end(), [](const ColumnFd& a, const ColumnFd& b) {
    return a.lhs < b.lhs || (a.lhs == b.lhs && a.rhs < b.rhs);
  });
  result.fds = std::move(cover);
  result.equivalent = equivalent;
  result.decided = true;
  return result;
}

const char* form_name(NormalForm form) {
  switch (form) {
    case NormalForm::kFirst: return "1NF";
    case NormalForm::kSecond: return "2NF";
    case NormalForm::kThird: return "3NF";
    case NormalForm::kBoyceCodd: return "BCNF";
  }
  return "?";
}

}  // namespace zelkor::design
