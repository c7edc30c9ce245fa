// Brute-force answers to the design questions, over sets of names, for
// small inputs: every subset is tried. For testing only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "format/types.h"

namespace zelkor::testing {

using NameSet = std::set<AttributeName>;

inline NameSet as_set(const AttributeList& list) { return NameSet(list.begin(), list.end()); }

inline bool subset(const NameSet& inner, const NameSet& outer) {
  return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

inline NameSet intersection(const NameSet& a, const NameSet& b) {
  NameSet out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
  return out;
}

// The closure of `start` under the FDs, over all names.
inline NameSet brute_closure(NameSet start, const FdList& fds) {
  bool grew = true;
  while (grew) {
    grew = false;
    for (const Fd& fd : fds) {
      if (!subset(as_set(fd.lhs), start)) continue;
      for (const AttributeName& a : fd.rhs) grew = start.insert(a).second || grew;
    }
  }
  return start;
}

inline NameSet brute_universe(const Decomposition& schemas) {
  NameSet all;
  for (const AttributeList& s : schemas) all.insert(s.begin(), s.end());
  return all;
}

// Every subset of `names`.
inline std::vector<NameSet> subsets(const NameSet& names) {
  const std::vector<AttributeName> list(names.begin(), names.end());
  std::vector<NameSet> out;
  for (std::size_t mask = 0; mask < (std::size_t{1} << list.size()); ++mask) {
    NameSet s;
    for (std::size_t k = 0; k < list.size(); ++k)
      if (mask & (std::size_t{1} << k)) s.insert(list[k]);
    out.push_back(std::move(s));
  }
  return out;
}

// The candidate keys of `relation`: its minimal subsets whose closure holds
// it.
inline std::set<NameSet> brute_keys(const NameSet& relation, const FdList& fds) {
  std::vector<NameSet> super;
  for (const NameSet& x : subsets(relation))
    if (subset(relation, brute_closure(x, fds))) super.push_back(x);
  std::set<NameSet> keys;
  for (const NameSet& x : super) {
    const bool minimal = std::none_of(super.begin(), super.end(), [&](const NameSet& y) { return y != x && subset(y, x); });
    if (minimal) keys.insert(x);
  }
  return keys;
}

// The FDs that hold on `relation`: X -> X+ ∩ relation for every subset X.
inline FdList brute_projection(const NameSet& relation, const FdList& fds) {
  FdList out;
  for (const NameSet& x : subsets(relation)) {
    const NameSet c = intersection(brute_closure(x, fds), relation);
    out.push_back(Fd{AttributeList(x.begin(), x.end()), AttributeList(c.begin(), c.end())});
  }
  return out;
}

// Whether the decomposition preserves what the FDs imply over its universe:
// for every subset X of the universe, X+ under the projections onto the
// schemas reaches all that X+ under the FDs does.
inline bool brute_preserves(const Decomposition& schemas, const FdList& fds) {
  const NameSet universe = brute_universe(schemas);
  FdList projected;
  for (const AttributeList& s : schemas)
    for (const Fd& fd : brute_projection(as_set(s), fds)) projected.push_back(fd);
  for (const NameSet& x : subsets(universe))
    if (!subset(intersection(brute_closure(x, fds), universe), brute_closure(x, projected))) return false;
  return true;
}

// Two FD lists imply the same over `names`.
inline bool brute_equivalent_over(const NameSet& names, const FdList& a, const FdList& b) {
  for (const NameSet& x : subsets(names))
    if (intersection(brute_closure(x, a), names) != intersection(brute_closure(x, b), names)) return false;
  return true;
}

enum class BruteForm { kFirst, kSecond, kThird, kBoyceCodd };

// The highest normal form of `relation` under the FDs that hold on it.
inline BruteForm brute_form(const NameSet& relation, const FdList& fds) {
  const std::set<NameSet> keys = brute_keys(relation, fds);
  NameSet prime;
  for (const NameSet& k : keys) prime.insert(k.begin(), k.end());
  bool bcnf = true;
  bool third = true;
  bool second = true;
  for (const NameSet& x : subsets(relation)) {
    const NameSet c = intersection(brute_closure(x, fds), relation);
    const bool superkey = c == relation;
    for (const AttributeName& a : c) {
      if (x.count(a) || superkey) continue;
      bcnf = false;
      if (prime.count(a)) continue;
      third = false;
      const bool part_of_a_key =
          std::any_of(keys.begin(), keys.end(), [&](const NameSet& k) { return subset(x, k) && x != k; });
      if (part_of_a_key) second = false;
    }
  }
  if (!second) return BruteForm::kFirst;
  if (!third) return BruteForm::kSecond;
  if (!bcnf) return BruteForm::kThird;
  return BruteForm::kBoyceCodd;
}

}  // namespace zelkor::testing
