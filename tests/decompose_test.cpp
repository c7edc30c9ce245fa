#include "chase/decompose.h"

#include <gtest/gtest.h>

#include <ostream>

#include "show.h"

namespace zelkor {
namespace {

struct SplitCase {
  const char* label;
  FdList input;
  FdList split;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.label << ":";
  for (const Fd& fd : c.input) *os << " " << testing::show(fd);
}

class DecomposeTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(DecomposeTest, SplitsRightSidesInPlace) {
  const SplitCase& c = GetParam();
  const FdList before = c.input;
  EXPECT_EQ(decompose(c.input), c.split);
  EXPECT_EQ(c.input, before);  // the argument is left as it was
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecomposeTest,
    ::testing::Values(
        SplitCase{"empty", {}, {}},
        SplitCase{"single", {Fd{{"P"}, {"Q"}}}, {Fd{{"P"}, {"Q"}}}},
        SplitCase{"three_names", {Fd{{"P", "Q"}, {"R", "S", "T"}}},
                  {Fd{{"P", "Q"}, {"R"}}, Fd{{"P", "Q"}, {"S"}}, Fd{{"P", "Q"}, {"T"}}}},
        SplitCase{"pieces_stay_between_neighbours",
                  {Fd{{"P"}, {"Q"}}, Fd{{"R"}, {"S", "T"}}, Fd{{"U"}, {"V"}}},
                  {Fd{{"P"}, {"Q"}}, Fd{{"R"}, {"S"}}, Fd{{"R"}, {"T"}}, Fd{{"U"}, {"V"}}}},
        SplitCase{"repeated_right_name", {Fd{{"P"}, {"Q", "Q"}}}, {Fd{{"P"}, {"Q"}}, Fd{{"P"}, {"Q"}}}},
        SplitCase{"right_name_on_left", {Fd{{"P"}, {"P", "Q"}}}, {Fd{{"P"}, {"P"}}, Fd{{"P"}, {"Q"}}}},
        SplitCase{"repeated_left_name", {Fd{{"P", "P"}, {"Q", "R"}}},
                  {Fd{{"P", "P"}, {"Q"}}, Fd{{"P", "P"}, {"R"}}}},
        SplitCase{"empty_name_on_right", {Fd{{"Q"}, {"P", ""}}}, {Fd{{"Q"}, {"P"}}, Fd{{"Q"}, {""}}}},
        SplitCase{"empty_name_alone", {Fd{{"Q"}, {""}}}, {Fd{{"Q"}, {""}}}},
        SplitCase{"empty_right_side", {Fd{{"P"}, {}}}, {Fd{{"P"}, {}}}},
        SplitCase{"empty_left_side", {Fd{{}, {"Q", "R"}}}, {Fd{{}, {"Q"}}, Fd{{}, {"R"}}}}),
    [](const auto& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace zelkor
