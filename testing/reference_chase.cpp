#include "reference_chase.h"

#include <cstddef>
#include <map>
#include <vector>

#include "chase/decompose.h"

namespace zelkor {

bool reference_calculate(const Decomposition& decomposition, const FdList& fds,
                         ReferenceStats* stats) {
  ReferenceStats counts;
  const FdList split = decompose(fds);

  std::map<AttributeName, std::size_t> column;
  for (const AttributeList& schema : decomposition)
    for (const AttributeName& name : schema) column.try_emplace(name, column.size());
  const std::size_t universe = column.size();
  for (const Fd& fd : split) {
    for (const AttributeName& name : fd.lhs) column.try_emplace(name, column.size());
    for (const AttributeName& name : fd.rhs) column.try_emplace(name, column.size());
  }

  // Symbol 0 is 'a'; every other cell starts with a 'b' of its own.
  const std::size_t rows = decomposition.size();
  const std::size_t columns = column.size();
  std::vector<std::vector<std::size_t>> tableau(rows, std::vector<std::size_t>(columns));
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) tableau[r][c] = 1 + r * columns + c;
    for (const AttributeName& name : decomposition[r]) tableau[r][column[name]] = 0;
  }

  struct Rule {
    std::vector<std::size_t> lhs;
    std::size_t rhs;
  };
  std::vector<Rule> rules;
  for (const Fd& fd : split) {
    if (fd.rhs.empty()) continue;
    Rule rule{{}, column[fd.rhs.front()]};
    for (const AttributeName& name : fd.lhs) rule.lhs.push_back(column[name]);
    rules.push_back(rule);
  }

  bool changed = true;
  while (changed) {
    changed = false;
    ++counts.passes;
    for (const Rule& rule : rules) {
      for (std::size_t i = 0; i + 1 < rows; ++i) {
        for (std::size_t j = i + 1; j < rows; ++j) {
          bool agree = true;
          for (std::size_t c : rule.lhs) agree = agree && tableau[i][c] == tableau[j][c];
          if (!agree) continue;
          const std::size_t s = tableau[i][rule.rhs];
          const std::size_t t = tableau[j][rule.rhs];
          if (s == t) continue;
          const std::size_t from = s == 0 ? t : s;
          const std::size_t to = s == 0 ? 0 : t;
          for (std::size_t r = 0; r < rows; ++r)
            if (tableau[r][rule.rhs] == from) tableau[r][rule.rhs] = to;
          ++counts.equatings;
          changed = true;
        }
      }
    }
  }

  bool lossless = false;
  for (std::size_t r = 0; r < rows && !lossless; ++r) {
    lossless = true;
    for (std::size_t c = 0; c < universe; ++c) lossless = lossless && tableau[r][c] == 0;
  }
  if (stats != nullptr) *stats = counts;
  return lossless;
}

}  // namespace zelkor
