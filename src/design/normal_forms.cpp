// Normal forms of each schema, from the FDs that hold on it: the closure of
// every subset of the schema, cut down to the schema (exponential in its
// width, so only up to a width).
#include <algorithm>
#include <bit>

#include "chase/closure.h"
#include "design/design.h"

namespace zelkor::design {

namespace {

using Mask = std::uint32_t;

Columns columns_of(Mask mask, const Columns& schema) {
  Columns out;
  for (std::size_t k = 0; k < schema.size(); ++k)
    if (mask & (Mask{1} << k)) out.push_back(schema[k]);
  return out;
}

}  // namespace

std::vector<SchemaForm> normal_forms(const CompiledFds& input, const std::vector<Columns>& schemas,
                                     std::size_t widest, std::uint64_t& budget) {
  std::vector<SchemaForm> forms;
  chase::Closure closure(input);
  widest = std::min<std::size_t>(widest, 24);
  for (Index s = 0; s < schemas.size(); ++s) {
    const Columns& schema = schemas[s];
    SchemaForm form;
    form.schema = s;
    form.width = schema.size();
    if (schema.size() > widest) {
      forms.push_back(std::move(form));
      continue;
    }
    const std::size_t w = schema.size();
    const Mask full = w == 32 ? ~Mask{0} : (Mask{1} << w) - 1;
    const std::size_t subsets = std::size_t{1} << w;
    if (subsets * (1 + input.fds_read()) > budget) {
      forms.push_back(std::move(form));
      continue;
    }
    // The closure of each subset, within the schema: grown only until it
    // holds the whole schema, when it does.
    std::vector<Mask> closed(subsets);
    Columns start;
    start.reserve(w);
    for (std::size_t x = 0; x < subsets; ++x) {
      start.clear();
      for (std::size_t k = 0; k < w; ++k)
        if (x & (std::size_t{1} << k)) start.push_back(schema[k]);
      const std::uint64_t before = closure.work();
      closure.start(start);
      closure.grow_until(schema);
      budget -= std::min<std::uint64_t>(budget, closure.work() - before + w);
      Mask c = 0;
      for (std::size_t k = 0; k < w; ++k)
        if (closure.contains(schema[k])) c |= Mask{1} << k;
      closed[x] = c;
    }
    // Keys of the schema: the minimal subsets whose closure is all of it.
    Mask prime = 0;
    std::vector<Mask> keys;
    for (std::size_t x = 0; x < subsets; ++x) {
      if (closed[x] != full) continue;
      bool minimal = true;
      for (std::size_t k = 0; k < w && minimal; ++k)
        if ((x & (std::size_t{1} << k)) && closed[x & ~(std::size_t{1} << k)] == full) minimal = false;
      if (!minimal) continue;
      keys.push_back(static_cast<Mask>(x));
      prime |= static_cast<Mask>(x);
    }
    std::sort(keys.begin(), keys.end(), [](Mask a, Mask b) {
      return std::popcount(a) < std::popcount(b) || (std::popcount(a) == std::popcount(b) && a < b);
    });
    for (Mask k : keys) form.keys.push_back(columns_of(k, schema));
    // Violations with the smallest left sides (then the first in order).
    Mask bcnf = 0, third = 0, second = 0;
    bool any_bcnf = false, any_third = false, any_second = false;
    auto better = [](bool any, Mask best, Mask x) {
      return !any || std::popcount(x) < std::popcount(best);
    };
    for (std::size_t m = 0; m < subsets; ++m) {
      const auto x = static_cast<Mask>(m);
      const Mask gained = closed[x] & ~x;
      if (gained == 0 || closed[x] == full) continue;
      // X is no superkey and determines more than itself.
      if (better(any_bcnf, bcnf, x)) {
        bcnf = x;
        any_bcnf = true;
      }
      if ((gained & ~prime) == 0) continue;
      if (better(any_third, third, x)) {
        third = x;
        any_third = true;
      }
      const bool part_of_a_key = std::any_of(keys.begin(), keys.end(), [&](Mask k) { return (x & k) == x && x != k; });
      if (part_of_a_key && better(any_second, second, x)) {
        second = x;
        any_second = true;
      }
    }
    if (any_bcnf) form.bcnf = Violation{columns_of(bcnf, schema), columns_of(closed[bcnf] & ~bcnf, schema)};
    if (any_third) form.third = Violation{columns_of(third, schema), columns_of(closed[third] & ~third & ~prime, schema)};
    if (any_second)
      form.second = Violation{columns_of(second, schema), columns_of(closed[second] & ~second & ~prime, schema)};
    form.form = form.second ? NormalForm::kFirst
                : form.third ? NormalForm::kSecond
                : form.bcnf  ? NormalForm::kThird
                             : NormalForm::kBoyceCodd;
    form.decided = true;
    forms.push_back(std::move(form));
  }
  return forms;
}

}  // namespace zelkor::design
