// The verdict checked against facts of dependency theory that need no chase,
// on thousands of generated inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "chase/calculate.h"
#include "random_inputs.h"

namespace zelkor {
namespace {

using Names = std::set<AttributeName>;
using testing::InputMaker;
using testing::RandomInput;

Names as_set(const AttributeList& list) { return Names(list.begin(), list.end()); }

bool contains(const Names& outer, const Names& inner) {
  return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

// The attribute closure of `start` under the FDs.
Names closure(Names start, const FdList& fds) {
  bool grew = true;
  while (grew) {
    grew = false;
    for (const Fd& fd : fds) {
      if (!contains(start, as_set(fd.lhs))) continue;
      for (const AttributeName& a : fd.rhs) grew = start.insert(a).second || grew;
    }
  }
  return start;
}

Names universe(const Decomposition& schemas) {
  Names all;
  for (const AttributeList& s : schemas) all.insert(s.begin(), s.end());
  return all;
}

AttributeList as_list(const Names& names) { return AttributeList(names.begin(), names.end()); }

class ChaseProperties : public ::testing::Test {
 protected:
  InputMaker maker_{42};
};

TEST_F(ChaseProperties, TwoSchemasAreLosslessIffTheirIntersectionDeterminesOne) {
  for (int run = 0; run < 5000; ++run) {
    RandomInput in = maker_.make(2, 7, 6);
    if (in.schemas.size() < 2) in.schemas.push_back(maker_.names(2, 5, false));
    const Names r1 = as_set(in.schemas[0]);
    const Names r2 = as_set(in.schemas[1]);
    Names common;
    std::set_intersection(r1.begin(), r1.end(), r2.begin(), r2.end(), std::inserter(common, common.end()));
    const Names c = closure(common, in.fds);
    EXPECT_EQ(calculate(in.schemas, in.fds), contains(c, r1) || contains(c, r2)) << run;
  }
}

TEST_F(ChaseProperties, LosslessImpliesSomeSchemaIsASuperkey) {
  for (int run = 0; run < 5000; ++run) {
    const RandomInput in = maker_.make(5, 7, 8);
    if (!calculate(in.schemas, in.fds)) continue;
    const Names all = universe(in.schemas);
    const bool superkey = std::any_of(in.schemas.begin(), in.schemas.end(), [&](const AttributeList& s) {
      return contains(closure(as_set(s), in.fds), all);
    });
    EXPECT_TRUE(superkey) << run;
  }
}

// Split a schema on an FD that violates BCNF inside it, until none does.
Decomposition bcnf(const Names& all, const FdList& fds) {
  std::vector<Names> work{all};
  Decomposition done;
  while (!work.empty()) {
    const Names s = work.back();
    work.pop_back();
    const AttributeList members = as_list(s);
    bool split = false;
    for (std::size_t mask = 1; mask + 1 < (std::size_t{1} << members.size()) && !split; ++mask) {
      Names x;
      for (std::size_t k = 0; k < members.size(); ++k)
        if (mask & (std::size_t{1} << k)) x.insert(members[k]);
      Names determined;
      const Names cx = closure(x, fds);
      std::set_intersection(cx.begin(), cx.end(), s.begin(), s.end(), std::inserter(determined, determined.end()));
      if (determined.size() == x.size() || determined == s) continue;
      Names rest = x;
      for (const AttributeName& a : s)
        if (!determined.count(a)) rest.insert(a);
      work.push_back(determined);
      work.push_back(rest);
      split = true;
    }
    if (!split) done.push_back(members);
  }
  return done;
}

TEST_F(ChaseProperties, BcnfDecompositionsAreLossless) {
  for (int run = 0; run < 1500; ++run) {
    const RandomInput in = maker_.make(1, 7, 6);
    Names all = universe(in.schemas);
    for (const Fd& fd : in.fds) {
      all.insert(fd.lhs.begin(), fd.lhs.end());
      all.insert(fd.rhs.begin(), fd.rhs.end());
    }
    if (all.size() > 8) continue;
    const Decomposition schemas = bcnf(all, in.fds);
    EXPECT_TRUE(calculate(schemas, in.fds)) << run << ": " << schemas.size() << " schemas";
  }
}

TEST_F(ChaseProperties, SynthesisPlusAKeySchemaIsLossless) {
  for (int run = 0; run < 3000; ++run) {
    const RandomInput in = maker_.make(1, 7, 6);
    Names all;
    Decomposition schemas;
    for (const Fd& fd : in.fds) {
      Names s = as_set(fd.lhs);
      s.insert(fd.rhs.begin(), fd.rhs.end());
      all.insert(s.begin(), s.end());
      schemas.push_back(as_list(s));
    }
    if (all.empty()) continue;
    // Shrink the whole set of names to a key.
    Names key = all;
    for (const AttributeName& a : all) {
      Names smaller = key;
      smaller.erase(a);
      if (contains(closure(smaller, in.fds), all)) key = smaller;
    }
    schemas.push_back(as_list(key));
    std::shuffle(schemas.begin(), schemas.end(), maker_.rng());
    EXPECT_TRUE(calculate(schemas, in.fds)) << run;
  }
}

TEST_F(ChaseProperties, VerdictIsStableUnderChangesThatCannotMatter) {
  for (int run = 0; run < 4000; ++run) {
    RandomInput in = maker_.make(5, 7, 8);
    const bool verdict = calculate(in.schemas, in.fds);

    Decomposition reordered = in.schemas;
    std::shuffle(reordered.begin(), reordered.end(), maker_.rng());
    FdList fds = in.fds;
    std::shuffle(fds.begin(), fds.end(), maker_.rng());
    EXPECT_EQ(calculate(reordered, fds), verdict) << run << ": reordered";

    // A subset of an existing schema adds no information.
    Decomposition with_subset = in.schemas;
    AttributeList subset = in.schemas[maker_.below(in.schemas.size())];
    subset.resize(1 + maker_.below(subset.size()));
    with_subset.insert(with_subset.begin() + static_cast<std::ptrdiff_t>(maker_.below(with_subset.size() + 1)),
                       subset);
    EXPECT_EQ(calculate(with_subset, in.fds), verdict) << run << ": with a subset schema";

    // More FDs never lose losslessness.
    FdList more = in.fds;
    more.push_back(Fd{maker_.names(1, 6, false), maker_.names(1, 6, false)});
    if (verdict) {
      EXPECT_TRUE(calculate(in.schemas, more)) << run << ": with one more FD";
    }

    // A schema of the whole universe makes any decomposition lossless.
    Decomposition with_all = in.schemas;
    with_all.push_back(as_list(universe(in.schemas)));
    EXPECT_TRUE(calculate(with_all, in.fds)) << run << ": with the whole universe";
  }
}

}  // namespace
}  // namespace zelkor
