#include "oracles.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace zelkor::testing {

bool gyo_acyclic(const Decomposition& schemas) {
  std::vector<std::set<AttributeName>> edges;
  for (const AttributeList& s : schemas) edges.emplace_back(s.begin(), s.end());
  bool changed = true;
  while (changed) {
    changed = false;
    std::map<AttributeName, int> holders;
    for (const auto& e : edges)
      for (const AttributeName& name : e) ++holders[name];
    for (auto& e : edges) {
      for (auto it = e.begin(); it != e.end();) {
        if (holders[*it] == 1) {
          it = e.erase(it);
          changed = true;
        } else {
          ++it;
        }
      }
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
      bool drop = edges[i].empty() && edges.size() > 1;
      for (std::size_t j = 0; j < edges.size() && !drop; ++j) {
        if (i == j) continue;
        // Of two equal schemas the later one goes.
        const bool within = std::includes(edges[j].begin(), edges[j].end(), edges[i].begin(), edges[i].end());
        drop = within && (edges[i] != edges[j] || j < i);
      }
      if (drop) {
        edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        break;
      }
    }
  }
  return edges.size() <= 1;
}

}  // namespace zelkor::testing
