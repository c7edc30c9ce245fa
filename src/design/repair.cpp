// Repairs: a 3NF synthesis (lossless and dependency-preserving) and a BCNF
// decomposition (lossless), each checked by the chase and the preservation
// test before it is offered, and written as a zelkor input.
#include <algorithm>
#include <map>
#include <optional>

#include "chase/calculate.h"
#include "chase/closure.h"
#include "design/design.h"
#include "format/job.h"

namespace zelkor::design {

namespace {

// Drops every schema contained in another (and repeats).
void drop_contained(std::vector<Columns>& schemas) {
  std::sort(schemas.begin(), schemas.end(), [](const Columns& a, const Columns& b) {
    return a.size() > b.size() || (a.size() == b.size() && a < b);
  });
  std::vector<Columns> kept;
  for (Columns& s : schemas) {
    const bool inside = std::any_of(kept.begin(), kept.end(), [&](const Columns& k) {
      return std::includes(k.begin(), k.end(), s.begin(), s.end());
    });
    if (!inside) kept.push_back(std::move(s));
  }
  schemas = std::move(kept);
}

// Checks a proposal: the chase on its schemas with the FDs as given, the
// preservation test, and (unless `in_form` says already) the normal form of
// each schema; and writes it as an input file.
void check(Proposal& p, const CompiledFds& input, const FdList& fds, std::size_t widest, std::uint64_t budget,
           NormalForm wanted, std::optional<bool> in_form = std::nullopt) {
  Decomposition schemas;
  for (const Columns& s : p.schemas) {
    AttributeList names;
    for (Index c : s) names.emplace_back(input.name(c));
    schemas.push_back(std::move(names));
  }
  CompiledFds proposed(schemas, fds);
  p.lossless = calculate(proposed);
  const UniverseFds proposed_fds = universe_fds(proposed, 10 * fds.size() + 1000);
  const Preservation preservation = test_preservation(proposed, schema_columns(proposed), proposed_fds, budget);
  p.preserving = preservation.decided && preservation.preserves;
  if (in_form) {
    p.all_in_form = *in_form;
  } else {
    std::uint64_t forms_budget = budget;
    const std::vector<SchemaForm> forms = normal_forms(proposed, schema_columns(proposed), widest, forms_budget);
    p.all_in_form = std::all_of(forms.begin(), forms.end(),
                                [&](const SchemaForm& f) { return f.decided && f.form >= wanted; });
  }
  p.input = input_text(schemas, fds);
  p.made = true;
}

}  // namespace

Proposal synthesize_third(const CompiledFds& input, const FdList& fds, const Cover& cover, const Keys& keys,
                          std::uint64_t budget) {
  Proposal p;
  if (!cover.decided) {
    p.why_not = "cover";
    return p;
  }
  if (keys.keys.empty()) {
    p.why_not = "keys";
    return p;
  }
  // One schema per left side of the cover, with all its right sides.
  std::map<Columns, Columns> by_lhs;
  for (const ColumnFd& fd : cover.fds) by_lhs[fd.lhs].push_back(fd.rhs);
  std::vector<Columns> schemas;
  for (auto& [lhs, rhs] : by_lhs) {
    Columns s = lhs;
    s.insert(s.end(), rhs.begin(), rhs.end());
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
    schemas.push_back(std::move(s));
  }
  // And a key of the universe, unless some schema holds one already.
  const Columns& key = keys.keys.front();
  const bool has_key = std::any_of(schemas.begin(), schemas.end(), [&](const Columns& s) {
    return std::includes(s.begin(), s.end(), key.begin(), key.end());
  });
  if (!has_key) schemas.push_back(key);
  drop_contained(schemas);
  p.schemas = std::move(schemas);
  // Its schemas are in 3NF by construction; the check is bounded like the
  // BCNF pieces'.
  check(p, input, fds, 12, budget, NormalForm::kThird);
  return p;
}

Proposal decompose_bcnf(const CompiledFds& input, const FdList& fds, std::size_t widest, std::uint64_t budget) {
  Proposal p;
  // Split first on the FDs over the universe, which is cheap: an FD X->A
  // inside a schema whose X is no superkey of it breaks BCNF there. Only the
  // pieces are then checked exactly (their width is small), and split again
  // where a violation shows that no FD given names.
  const UniverseFds over_universe = universe_fds(input, 10 * fds.size() + 1000);
  chase::Closure closure(input);
  auto closure_within = [&](const Columns& x, const Columns& r) {
    closure.start(x);
    closure.grow_all();
    Columns inside;
    for (Index c : r)
      if (closure.contains(c)) inside.push_back(c);
    return inside;
  };
  Columns all(input.universe());
  for (Index c = 0; c < input.universe(); ++c) all[c] = c;
  std::vector<Columns> work{all};
  std::vector<Columns> done;
  std::uint64_t spent = 0;
  bool all_checked = true;  // every piece shown in BCNF exactly
  while (!work.empty()) {
    Columns r = std::move(work.back());
    work.pop_back();
    std::optional<Violation> violation;
    for (const ColumnFd& fd : over_universe.fds) {
      if (!std::binary_search(r.begin(), r.end(), fd.rhs) ||
          !std::includes(r.begin(), r.end(), fd.lhs.begin(), fd.lhs.end()))
        continue;
      spent += r.size();
      const Columns inside = closure_within(fd.lhs, r);
      if (inside.size() == r.size()) continue;  // a superkey of r
      Columns gained;
      std::set_difference(inside.begin(), inside.end(), fd.lhs.begin(), fd.lhs.end(), std::back_inserter(gained));
      violation = Violation{fd.lhs, gained};
      break;
    }
    if (!violation) {
      std::uint64_t forms_budget = budget > spent ? budget - spent : 0;
      const std::vector<SchemaForm> form = normal_forms(input, {r}, widest, forms_budget);
      if (form[0].decided) {
        if (form[0].bcnf) violation = *form[0].bcnf;
      } else {
        // No FD given breaks BCNF in it, but it is too wide to be sure of.
        all_checked = false;
      }
    }
    if (!violation) {
      done.push_back(std::move(r));
      continue;
    }
    // R on X -> Y: XY, and R without Y.
    Columns first;
    std::set_union(violation->lhs.begin(), violation->lhs.end(), violation->rhs.begin(), violation->rhs.end(),
                   std::back_inserter(first));
    Columns second;
    std::set_difference(r.begin(), r.end(), violation->rhs.begin(), violation->rhs.end(), std::back_inserter(second));
    work.push_back(std::move(first));
    work.push_back(std::move(second));
  }
  drop_contained(done);
  p.schemas = std::move(done);
  check(p, input, fds, widest, budget, NormalForm::kBoyceCodd, all_checked);
  return p;
}

}  // namespace zelkor::design
