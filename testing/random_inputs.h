// Small random decompositions and FD lists for the property and differential
// tests, with the awkward features mixed in: names of no schema, the empty
// name, repeated names, FDs whose right-side name is on their left side.
#pragma once

#include <algorithm>
#include <random>
#include <string>

#include "format/types.h"

namespace zelkor::testing {

struct RandomInput {
  Decomposition schemas;
  FdList fds;
};

class InputMaker {
 public:
  explicit InputMaker(std::uint64_t seed) : rng_(seed) {}

  std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

  // Name k of a pool: "" for k == 0 when the pool holds the empty name.
  static AttributeName name(std::size_t k) { return k == 0 ? "" : std::string(1, static_cast<char>('A' + k - 1)); }

  AttributeList names(std::size_t count, std::size_t pool, bool may_repeat) {
    AttributeList list;
    if (!may_repeat) count = std::min(count, pool);
    while (list.size() < count) {
      AttributeName n = name(1 + below(pool));
      if (!may_repeat && std::find(list.begin(), list.end(), n) != list.end()) continue;
      list.push_back(n);
    }
    return list;
  }

  // Schemas draw from names 1..pool; FDs from a slightly larger pool, and
  // sometimes the empty name, so that some FD names are in no schema.
  RandomInput make(std::size_t max_schemas, std::size_t max_pool, std::size_t max_fds) {
    RandomInput in;
    const std::size_t pool = 2 + below(max_pool - 1);
    const std::size_t schemas = 1 + below(max_schemas);
    const bool repeats = below(8) == 0;
    for (std::size_t i = 0; i < schemas; ++i)
      in.schemas.push_back(names(1 + below(std::min<std::size_t>(pool, 4)), pool, repeats));
    const std::size_t fd_pool = pool + below(3);
    const std::size_t fds = below(max_fds + 1);
    for (std::size_t i = 0; i < fds; ++i) {
      Fd fd{names(1 + below(3), fd_pool, repeats), names(1 + below(2), fd_pool, repeats)};
      if (below(16) == 0) fd.lhs[0] = "";
      in.fds.push_back(std::move(fd));
    }
    return in;
  }

  std::mt19937_64& rng() { return rng_; }

 private:
  std::mt19937_64 rng_;
};

}  // namespace zelkor::testing
