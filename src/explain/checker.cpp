#include "explain/checker.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace zelkor::explain {

namespace {

std::string row_name(std::size_t row) { return "R" + std::to_string(row + 1); }

std::string symbol_name(const Symbol& s) { return s.a ? "a" : "b" + std::to_string(s.row + 1); }

// The tableau of one decomposition as a map from (row, name) to a class;
// classes are kept by a union-find of their own with their textbook symbol.
class Tableau {
 public:
  explicit Tableau(const Decomposition& decomposition) : decomposition_(decomposition) {
    for (const AttributeList& schema : decomposition) holds_.emplace_back(schema.begin(), schema.end());
  }

  // The class of a cell: one 'a' class per name for the rows whose schema
  // holds it, and for the others a class of their own until equated.
  std::size_t cell(std::size_t row, const std::string& name) {
    if (holds_[row].count(name)) {
      auto [it, fresh] = a_class_.try_emplace(name, classes_.size());
      if (fresh) classes_.push_back(Class{kRoot, true, 0});
      return find(it->second);
    }
    auto [it, fresh] = b_class_[name].try_emplace(row, classes_.size());
    if (fresh) classes_.push_back(Class{kRoot, false, row});
    return find(it->second);
  }

  Symbol symbol(std::size_t cls) const {
    return classes_[cls].a ? Symbol{true, 0} : Symbol{false, static_cast<chase::Index>(classes_[cls].row)};
  }

  void merge(std::size_t loser, std::size_t winner) { classes_[loser].parent = winner; }

 private:
  static constexpr std::size_t kRoot = SIZE_MAX;

  struct Class {
    std::size_t parent;
    bool a;
    std::size_t row;
  };

  std::size_t find(std::size_t cls) const {
    while (classes_[cls].parent != kRoot) cls = classes_[cls].parent;
    return cls;
  }

  const Decomposition& decomposition_;
  std::vector<std::set<std::string>> holds_;
  std::vector<Class> classes_;
  std::map<std::string, std::size_t> a_class_;
  std::map<std::string, std::unordered_map<std::size_t, std::size_t>> b_class_;
};

CheckResult fail(std::string reason) { return CheckResult{false, std::move(reason)}; }

CheckResult check_derivation(const Decomposition& decomposition, const FdList& fds, const Certificate& c) {
  if (c.row >= decomposition.size()) return fail("the derivation's row is not a row of the tableau");
  Tableau tableau(decomposition);
  for (std::size_t k = 0; k < c.steps.size(); ++k) {
    const DerivationStep& step = c.steps[k];
    const std::string where = "step " + std::to_string(k + 1) + ": ";
    if (step.fd >= fds.size()) return fail(where + "no such FD");
    const Fd& fd = fds[step.fd];
    if (std::find(fd.rhs.begin(), fd.rhs.end(), step.column) == fd.rhs.end())
      return fail(where + step.column + " is not on the FD's right side");
    if (step.row_u >= step.row_v || step.row_v >= decomposition.size()) return fail(where + "bad rows");
    for (const AttributeName& name : fd.lhs)
      if (tableau.cell(step.row_u, name) != tableau.cell(step.row_v, name))
        return fail(where + row_name(step.row_u) + " and " + row_name(step.row_v) + " differ on " + name);
    const std::size_t u = tableau.cell(step.row_u, step.column);
    const std::size_t v = tableau.cell(step.row_v, step.column);
    if (u == v) return fail(where + "the two rows agree on " + step.column + " already");
    const Symbol su = tableau.symbol(u);
    const Symbol sv = tableau.symbol(v);
    const bool u_wins = su.a || (!sv.a && su.row < sv.row);
    const Symbol from = u_wins ? sv : su;
    const Symbol to = u_wins ? su : sv;
    if (!(from == step.from) || !(to == step.to))
      return fail(where + "the symbols are " + symbol_name(from) + " and " + symbol_name(to) + ", not " +
                  symbol_name(step.from) + " and " + symbol_name(step.to));
    tableau.merge(u_wins ? v : u, u_wins ? u : v);
  }
  for (const AttributeList& schema : decomposition)
    for (const AttributeName& name : schema)
      if (!tableau.symbol(tableau.cell(c.row, name)).a)
        return fail(row_name(c.row) + " does not end with 'a' on " + name);
  return CheckResult{true, {}};
}

CheckResult check_counterexample(const Decomposition& decomposition, const FdList& fds, const Certificate& c) {
  // The columns: the universe in order of first sight, then the other names
  // of the FDs in order of first sight.
  std::vector<std::string> expected;
  std::set<std::string> seen;
  for (const AttributeList& schema : decomposition)
    for (const AttributeName& name : schema)
      if (seen.insert(name).second) expected.push_back(name);
  const std::size_t universe = expected.size();
  for (const Fd& fd : fds) {
    for (const AttributeName& name : fd.lhs)
      if (seen.insert(name).second) expected.push_back(name);
    for (const AttributeName& name : fd.rhs)
      if (seen.insert(name).second) expected.push_back(name);
  }
  if (c.columns != expected || c.universe != universe) return fail("the columns are not the chase's columns");
  std::map<std::string, std::size_t> column;
  for (std::size_t k = 0; k < expected.size(); ++k) column[expected[k]] = k;
  for (const auto& tuple : c.tuples)
    if (tuple.size() != expected.size()) return fail("a tuple has the wrong number of values");
  if (c.missing.size() != universe) return fail("the missing tuple is not over the universe");
  // Every FD holds: tuples that agree on the left side agree on the right.
  for (std::size_t f = 0; f < fds.size(); ++f) {
    std::map<std::vector<std::pair<bool, std::size_t>>, std::size_t> first_with;
    for (std::size_t t = 0; t < c.tuples.size(); ++t) {
      std::vector<std::pair<bool, std::size_t>> key;
      for (const AttributeName& name : fds[f].lhs) {
        const Symbol& s = c.tuples[t][column[name]];
        key.emplace_back(s.a, s.row);
      }
      auto [it, fresh] = first_with.try_emplace(key, t);
      if (fresh) continue;
      for (const AttributeName& name : fds[f].rhs)
        if (!(c.tuples[it->second][column[name]] == c.tuples[t][column[name]]))
          return fail("FD " + std::to_string(f + 1) + " fails on tuples " + std::to_string(it->second + 1) + " and " +
                      std::to_string(t + 1));
    }
  }
  // The missing tuple is in the join of the projections.
  for (std::size_t s = 0; s < decomposition.size(); ++s) {
    auto projects = [&](const std::vector<Symbol>& tuple) {
      return std::all_of(decomposition[s].begin(), decomposition[s].end(),
                         [&](const AttributeName& name) { return tuple[column[name]] == c.missing[column[name]]; });
    };
    // A final tableau's row s is the likeliest to project as it should.
    if (s < c.tuples.size() && projects(c.tuples[s])) continue;
    if (!std::any_of(c.tuples.begin(), c.tuples.end(), projects))
      return fail("no tuple projects onto " + row_name(s) + " as the missing tuple does");
  }
  // ... and not in the relation.
  for (std::size_t t = 0; t < c.tuples.size(); ++t) {
    bool equal = true;
    for (std::size_t k = 0; k < universe && equal; ++k) equal = c.tuples[t][k] == c.missing[k];
    if (equal) return fail("tuple " + std::to_string(t + 1) + " is the missing tuple");
  }
  return CheckResult{true, {}};
}

}  // namespace

CheckResult check_certificate(const Decomposition& decomposition, const FdList& fds, const Certificate& certificate) {
  if (certificate.kind == Certificate::Kind::kDerivation) return check_derivation(decomposition, fds, certificate);
  return check_counterexample(decomposition, fds, certificate);
}

}  // namespace zelkor::explain
