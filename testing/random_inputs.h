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

  // An alpha-acyclic decomposition by construction: each schema after the
  // first shares some names of one earlier schema and adds names no schema
  // holds yet (sometimes none, so that some schemas are subsets of others).
  // Schemas come shuffled; FDs as in make, over the names and a few more.
  RandomInput make_acyclic(std::size_t max_schemas, std::size_t max_fds) {
    RandomInput in;
    std::size_t next_name = 1;
    auto fresh = [&](std::size_t count) {
      AttributeList names;
      for (std::size_t k = 0; k < count; ++k) names.push_back(name(next_name++));
      return names;
    };
    // Now and then the empty name is one of the names.
    in.schemas.push_back(fresh(1 + below(3)));
    if (below(10) == 0) in.schemas[0].push_back("");
    const std::size_t schemas = 1 + below(max_schemas);
    while (in.schemas.size() < schemas) {
      const AttributeList& parent = in.schemas[below(in.schemas.size())];
      AttributeList schema;
      for (const AttributeName& n : parent)
        if (below(2) == 0) schema.push_back(n);
      const AttributeList added = fresh(below(3));
      schema.insert(schema.end(), added.begin(), added.end());
      if (schema.empty()) schema.push_back(parent[0]);
      std::shuffle(schema.begin(), schema.end(), rng_);
      in.schemas.push_back(schema);
    }
    std::shuffle(in.schemas.begin(), in.schemas.end(), rng_);
    const std::size_t pool = next_name - 1 + below(3);
    const std::size_t fds = below(max_fds + 1);
    for (std::size_t i = 0; i < fds; ++i)
      in.fds.push_back(Fd{names(1 + below(2), pool, false), names(1 + below(3), pool, false)});
    return in;
  }

  std::mt19937_64& rng() { return rng_; }

 private:
  std::mt19937_64 rng_;
};

}  // namespace zelkor::testing
