#include <algorithm>

#include "design/design.h"

namespace zelkor::design {

Design analyse(const FdList& fds, const CompiledFds& input, bool lossless, const DesignOptions& options) {
  Design d;
  d.universe_fds = universe_fds(input, 10 * fds.size() + 1000);
  const std::vector<Columns> schemas = schema_columns(input);
  d.preservation = test_preservation(input, schemas, d.universe_fds, options.budget);
  if (options.closure_of) {
    Columns start;
    for (const AttributeName& name : *options.closure_of) {
      const Index c = input.column_of(name);
      if (c == kNone) {
        d.unknown_names.push_back(name);
      } else {
        start.push_back(c);
      }
    }
    std::sort(start.begin(), start.end());
    start.erase(std::unique(start.begin(), start.end()), start.end());
    d.closure = closure_over_universe(input, start);
  }
  d.keys = candidate_keys(input, d.universe_fds, options.most_keys, options.budget);
  d.cover = minimal_cover(input, d.universe_fds, options.budget);
  std::uint64_t forms_budget = options.budget;
  d.forms = normal_forms(input, schemas, options.widest, forms_budget);
  d.forms_left_out = forms_budget == 0;
  const bool needs_repair = !lossless || !d.preservation.decided || !d.preservation.preserves;
  if (options.repair == DesignOptions::Repair::kAlways ||
      (options.repair == DesignOptions::Repair::kWhenNeeded && needs_repair)) {
    d.third = synthesize_third(input, fds, d.cover, d.keys, options.budget);
    // The pieces of a BCNF decomposition are checked exactly up to a smaller
    // width than the given schemas: there are many of them.
    d.bcnf = decompose_bcnf(input, fds, std::min<std::size_t>(options.widest, 12), options.budget);
  }
  return d;
}

}  // namespace zelkor::design
