// Generated inputs for the benchmark and the tests: families of
// decompositions with their FDs, as input-file text, from fixed seeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "format/types.h"

namespace zelkor {

enum class Family {
  kReversedChain,  // {Ai,Ai+1} with Ai->Ai+1 listed last to first: lossless
  kRandom,         // n schemas of 8 names out of n, 2n FDs, 1-3 left names
  kLosslessSplits, // repeated binary splits on FDs: n schemas over 4n names
  kWide,           // n schemas of 20 names out of n, n FDs
  kDense,          // n schemas of 8 names out of n/10, 4n FDs, 1-2 left names
  kMerges,         // lossless, every FD through a name of no schema: 'b' merges
};

inline constexpr Family kFamilies[] = {Family::kReversedChain, Family::kRandom, Family::kLosslessSplits,
                                       Family::kWide,          Family::kDense,  Family::kMerges};

std::string_view family_name(Family family);

// False when `name` names no family.
bool parse_family(std::string_view name, Family& family);

// An input file in canonical layout (LF line ends) of the family at size n.
std::string generate(Family family, std::size_t n, std::uint64_t seed = 1);

// The objects of a generated input, read the way the tool reads its file.
struct Workload {
  Decomposition schemas;
  FdList fds;
};
Workload read_workload(const std::string& text);

// A letters-only attribute name for index i: "N" followed by i in base 26.
std::string attribute_name(std::size_t i);

}  // namespace zelkor
