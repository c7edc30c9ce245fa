// zelkor_gen FAMILY N [SEED]: writes an input file of the family to standard
// output, for trying the tool at any size.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "workloads.h"

int main(int argc, char** argv) {
  zelkor::Family family{};
  if (argc < 3 || !zelkor::parse_family(argv[1], family)) {
    std::fputs("usage: zelkor_gen FAMILY N [SEED]\nfamilies:", stderr);
    for (zelkor::Family f : zelkor::kFamilies) std::fprintf(stderr, " %s", std::string(zelkor::family_name(f)).c_str());
    std::fputs("\n", stderr);
    return 2;
  }
  const auto n = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  const std::string text = zelkor::generate(family, n, seed);
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
