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
    // The closure of each subset, within the schema.
    std::vector<Mask> closed(subsets);
    Columns start;
    for (std::size_t x = 0; x < subsets; ++x) {
      start = columns_of(static_cast<Mask>(x), schema);
      const std::uint64_t before = closure.work();
      closure.start(start);
      closure.grow_all();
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
    // Violations, smallest left sides first.
    std::vector<Mask> by_size(subsets);
    for (std::size_t x = 0; x < subsets; ++x) by_size[x] = static_cast<Mask>(x);
    std::stable_sort(by_size.begin(), by_size.end(), [](Mask a, Mask b) { return std::popcount(a) < std::popcount(b); });
    for (Mask x : by_size) {
      const Mask gained = closed[x] & ~x;
      if (gained == 0 || closed[x] == full) continue;
      // X is no superkey and determines more than itself.
      if (!form.bcnf) form.bcnf = Violation{columns_of(x, schema), columns_of(gained, schema)};
      const Mask non_prime = gained & ~prime;
      if (non_prime != 0 && !form.third) form.third = Violation{columns_of(x, schema), columns_of(non_prime, schema)};
      if (non_prime != 0 && !form.second) {
        const bool part_of_a_key = std::any_of(keys.begin(), keys.end(), [&](Mask k) { return (x & k) == x && x != k; });
        if (part_of_a_key) form.second = Violation{columns_of(x, schema), columns_of(non_prime, schema)};
      }
    }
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
