#include "chase/calculate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "reference_chase.h"

namespace zelkor {
namespace {

struct ChaseCase {
  const char* label;
  Decomposition schemas;
  FdList fds;
  bool lossless;
};

// Each case runs through the fast chase and the textbook reference.
class CalculateTest : public ::testing::TestWithParam<ChaseCase> {};

TEST_P(CalculateTest, GivesTheVerdict) {
  const ChaseCase& c = GetParam();
  EXPECT_EQ(calculate(c.schemas, c.fds), c.lossless);
  EXPECT_EQ(reference_calculate(c.schemas, c.fds), c.lossless);
}

const Fd kEmptyLeft{{}, {"R"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, CalculateTest,
    ::testing::Values(
        // Base cases.
        ChaseCase{"carried_a", {{"P", "Q"}, {"Q", "R"}}, {Fd{{"Q"}, {"R"}}}, true},
        ChaseCase{"no_fd", {{"P", "Q"}, {"R", "S"}}, {}, false},
        ChaseCase{"two_steps", {{"P", "Q"}, {"Q", "R"}, {"R", "S"}}, {Fd{{"Q"}, {"R"}}, Fd{{"R"}, {"S"}}}, true},
        ChaseCase{"textbook_lossy", {{"A", "B"}, {"B", "C"}}, {Fd{{"A"}, {"C"}}}, false},
        ChaseCase{"split_right_side", {{"Student", "Course"}, {"Course", "Teacher", "Room"}},
                  {Fd{{"Course"}, {"Teacher", "Room"}}}, true},
        ChaseCase{"enrolment", {{"Student", "Course"}, {"Course", "Teacher", "Room"}},
                  {Fd{{"Course"}, {"Teacher"}}, Fd{{"Teacher", "Student"}, {"Room"}}}, false},
        // Equal 'b' symbols count as agreement: an 'a'-only chase says false.
        ChaseCase{"b_equality", {{"P", "R"}, {"Q", "R", "S"}, {"P", "S"}},
                  {Fd{{"P"}, {"Q"}}, Fd{{"Q"}, {"R"}}, Fd{{"R", "S"}, {"Q"}}}, true},
        ChaseCase{"b_equality_wide", {{"A", "B", "C", "F"}, {"B", "E"}, {"A", "D", "E", "F"}},
                  {Fd{{"B"}, {"D"}}, Fd{{"D"}, {"E"}}, Fd{{"A", "E", "F"}, {"D"}}}, true},
        // A single schema is lossless whatever the FDs.
        ChaseCase{"single_schema", {{"P", "Q"}}, {Fd{{"Z"}, {"W"}}, Fd{{"P"}, {"Z"}}}, true},
        // Names of no schema: columns of the chase, never of the verdict.
        ChaseCase{"left_name_outside", {{"P", "Q"}, {"Q", "R"}}, {Fd{{"Q"}, {"R"}}, Fd{{"Z"}, {"P"}}}, true},
        ChaseCase{"left_name_outside_fds_swapped", {{"P", "Q"}, {"Q", "R"}},
                  {Fd{{"Z"}, {"P"}}, Fd{{"Q"}, {"R"}}}, true},
        ChaseCase{"left_name_outside_schemas_swapped", {{"Q", "R"}, {"P", "Q"}},
                  {Fd{{"Q"}, {"R"}}, Fd{{"Z"}, {"P"}}}, true},
        ChaseCase{"right_name_outside", {{"P", "Q"}, {"Q", "R"}}, {Fd{{"Q"}, {"R", "Z"}}}, true},
        ChaseCase{"right_name_outside_swapped", {{"Q", "R"}, {"P", "Q"}}, {Fd{{"Q"}, {"R", "Z"}}}, true},
        ChaseCase{"through_outside_name", {{"P", "Q"}, {"Q", "R"}}, {Fd{{"Q"}, {"Z"}}, Fd{{"Z"}, {"P"}}}, true},
        ChaseCase{"outside_name_alone_decides_nothing", {{"P", "Q"}, {"Q", "R"}}, {Fd{{"Z"}, {"P"}}}, false},
        // The empty name is a name like any other.
        ChaseCase{"empty_name_left", {{"P", "Q"}, {"Q", "R"}}, {Fd{{""}, {"R"}}, Fd{{"Q"}, {"R"}}}, true},
        ChaseCase{"empty_name_left_alone", {{"P", "Q"}, {"Q", "R"}}, {Fd{{""}, {"R"}}}, false},
        ChaseCase{"empty_name_third_schema", {{"P", "Q"}, {"Q", "R"}, {"P", "Q", "R"}}, {Fd{{""}, {"R"}}}, true},
        ChaseCase{"empty_name_in_schema", {{"P", "Q", ""}, {"Q", "R"}}, {Fd{{"Q"}, {"R"}}}, true},
        ChaseCase{"empty_name_in_schema_lossy", {{"P", ""}, {"Q", "R"}}, {Fd{{"Q"}, {"R"}}}, false},
        // Repeated names change nothing.
        ChaseCase{"repeated_names", {{"P", "P", "Q"}, {"Q", "R", "R"}}, {Fd{{"Q", "Q"}, {"R", "R"}}}, true},
        ChaseCase{"repeated_names_lossy", {{"P", "P"}, {"Q", "Q"}}, {Fd{{"P", "P"}, {"P", "P"}}}, false},
        // Trivial FDs never change a cell.
        ChaseCase{"trivial_fds", {{"P", "Q"}, {"Q", "R"}}, {Fd{{"Q"}, {"Q"}}, Fd{{"P", "Q"}, {"P"}}}, false},
        // Empty sides, which the reader never produces.
        ChaseCase{"empty_left_side", {{"P", "Q"}, {"R", "S"}}, {kEmptyLeft, Fd{{}, {"S"}}}, true},
        ChaseCase{"empty_left_side_not_enough", {{"P", "Q"}, {"R", "S"}}, {kEmptyLeft}, false},
        ChaseCase{"empty_right_side", {{"P", "Q"}, {"Q", "R"}}, {Fd{{"Q"}, {}}}, false},
        ChaseCase{"no_schema", {}, {Fd{{"P"}, {"Q"}}}, false}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(CalculateStats, EarlyStopAndCountsOfTheWorkDone) {
  ChaseStats stats;
  EXPECT_TRUE(calculate({{"P", "Q"}, {"Q", "R"}}, {Fd{{"Q"}, {"R"}}}, &stats));
  EXPECT_EQ(stats.fd_applications, 1u);
  EXPECT_EQ(stats.merges, 1u);
  EXPECT_EQ(stats.cells_stored, 5u);  // four 'a' cells and row 0's R

  // A single schema is decided at set-up, before any FD runs.
  EXPECT_TRUE(calculate({{"P"}}, {Fd{{"P"}, {"Q"}}}, &stats));
  EXPECT_EQ(stats.fd_applications, 0u);
}

// Names that differ in a single byte are different columns, at every length
// and every position: {P,X} and {Y,Q} with X->Q is lossless only when X and
// Y are the same name.
TEST(CalculateNames, NamesOneByteApartAreDistinctColumns) {
  for (std::size_t length = 1; length <= 17; ++length) {
    const std::string x(length, 'k');
    EXPECT_TRUE(calculate({{"P", x}, {x, "Q"}}, {Fd{{x}, {"Q"}}})) << length;
    for (std::size_t at = 0; at < length; ++at) {
      std::string y = x;
      y[at] = 'K';
      EXPECT_FALSE(calculate({{"P", x}, {y, "Q"}}, {Fd{{x}, {"Q"}}})) << length << " " << at;
      EXPECT_FALSE(calculate({{"P", x}, {y, "Q"}}, {Fd{{y}, {"P"}}, Fd{{x}, {"Q"}}})) << length << " " << at;
    }
    // A name one byte longer or shorter is another name too.
    EXPECT_FALSE(calculate({{"P", x}, {x + "k", "Q"}}, {Fd{{x}, {"Q"}}})) << length;
    EXPECT_FALSE(calculate({{"P", x + "k"}, {x, "Q"}}, {Fd{{x + "k"}, {"Q"}}})) << length;
  }
}

TEST(CalculateStop, AStopAlreadyAskedForRunsNoFd) {
  const Decomposition schemas{{"P", "Q"}, {"Q", "R"}, {"R", "S"}};
  const FdList fds{Fd{{"Q"}, {"R"}}, Fd{{"R"}, {"S"}}};
  std::atomic<bool> stop{false};
  ChaseStats stats;
  EXPECT_TRUE(calculate(schemas, fds, &stats, &stop));
  EXPECT_GT(stats.fd_applications, 0u);

  stop = true;
  calculate(schemas, fds, &stats, &stop);
  EXPECT_EQ(stats.fd_applications, 0u);
  EXPECT_EQ(stats.merges, 0u);
}

}  // namespace
}  // namespace zelkor
