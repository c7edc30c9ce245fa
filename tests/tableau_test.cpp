// The tableau store on its own, through a sink that records what it is told.
#include "chase/tableau.h"

#include <gtest/gtest.h>

#include <vector>

#include "chase/cell_index.h"
#include "chase/compiled_fds.h"

namespace zelkor::chase {
namespace {

struct RecordingSink {
  std::vector<Index> stored_rows;
  std::vector<Index> changed;
  std::vector<Equating> equatings;
  bool record_rows = true;

  void stored(Index row, Index, Index, Index) { stored_rows.push_back(row); }
  bool records_rows(Index) const { return record_rows; }
  void changed_row(Index row) { changed.push_back(row); }
  void equated(const Equating& equating) { equatings.push_back(equating); }
};

class TableauTest : public ::testing::Test {
 protected:
  // Rows {P,Q}, {Q,R}, {S}; the FD Q->Z brings the column Z, of no schema.
  TableauTest() : input_(schemas_, fds_), tableau_(input_, sink_) { tableau_.set_up(); }

  Index column(const char* name) const { return input_.column_of(name); }

  const Decomposition schemas_{{"P", "Q"}, {"Q", "R"}, {"S"}};
  const FdList fds_{Fd{{"Q"}, {"Z"}}};
  CompiledFds input_;
  RecordingSink sink_;
  Tableau<RecordingSink> tableau_;
};

TEST_F(TableauTest, SetUpStoresOneAClassPerColumn) {
  EXPECT_EQ(sink_.stored_rows, (std::vector<Index>{0, 0, 1, 1, 2}));
  EXPECT_TRUE(sink_.equatings.empty());
  const Index q = tableau_.class_of(0, column("Q"));
  EXPECT_EQ(tableau_.class_of(1, column("Q")), q);
  EXPECT_TRUE(tableau_.holds_a(q));
  EXPECT_EQ(tableau_.size(q), 2u);
  EXPECT_EQ(tableau_.class_of(0, column("R")), kNone) << "a 'b' never touched is not stored";
  EXPECT_EQ(tableau_.a_count(0), 2u);
  EXPECT_FALSE(tableau_.complete());
}

TEST_F(TableauTest, AnUntouchedBJoinsTheAClassAndCompletesItsRow) {
  tableau_.equate(0, 1, column("R"));
  ASSERT_EQ(sink_.equatings.size(), 1u);
  const Equating& e = sink_.equatings[0];
  EXPECT_EQ(e.column, column("R"));
  EXPECT_EQ(e.row_u, 0u) << "row 0's 'b' is the symbol replaced";
  EXPECT_EQ(e.row_v, 1u);
  EXPECT_EQ(sink_.changed, (std::vector<Index>{0}));
  EXPECT_TRUE(tableau_.holds_a(tableau_.class_of(0, column("R"))));
  EXPECT_EQ(tableau_.a_count(0), 3u);
  EXPECT_FALSE(tableau_.complete()) << "S is still 'b' in row 0";
  tableau_.equate(2, 0, column("S"));
  EXPECT_EQ(tableau_.complete_row(), 0u);
}

TEST_F(TableauTest, TwoUntouchedBsBecomeOneClassAndThenJoinTheA) {
  tableau_.equate(0, 2, column("Z"));
  const Index z = tableau_.class_of(0, column("Z"));
  ASSERT_NE(z, kNone);
  EXPECT_EQ(tableau_.class_of(2, column("Z")), z);
  EXPECT_FALSE(tableau_.holds_a(z));
  EXPECT_EQ(tableau_.size(z), 2u);
  tableau_.equate(0, 2, column("Z"));
  EXPECT_EQ(sink_.equatings.size(), 1u) << "equal symbols are not equated again";

  // Row 1's untouched 'b' joins the two-row class.
  sink_.changed.clear();
  tableau_.equate(1, 0, column("Z"));
  EXPECT_EQ(tableau_.class_of(1, column("Z")), z);
  EXPECT_EQ(sink_.changed, (std::vector<Index>{1}));

  // A 'b' class of P (rows 1, 2) meets the 'a' of P (row 0 alone): the
  // smaller class is relabelled, and every member of the 'b' class gains 'a'.
  tableau_.equate(1, 2, column("P"));
  sink_.changed.clear();
  tableau_.equate(0, 1, column("P"));
  EXPECT_EQ(sink_.changed, (std::vector<Index>{0}));
  EXPECT_EQ(sink_.equatings.back().row_u, 0u);
  EXPECT_TRUE(tableau_.holds_a(tableau_.class_of(2, column("P"))));
  EXPECT_EQ(tableau_.a_count(1), 3u);
  EXPECT_EQ(tableau_.a_count(2), 2u);
}

TEST_F(TableauTest, RowsAreRecordedOnlyWhereTheSinkWantsThem) {
  sink_.record_rows = false;
  tableau_.equate(0, 1, column("R"));
  EXPECT_TRUE(sink_.changed.empty());
  EXPECT_EQ(sink_.equatings.size(), 1u);
}

#if defined(ZELKOR_CHECKS)
// A bad index in the store is caught where it happens, not in a wrong verdict.
TEST(CellIndexDeathTest, PointingAnAbsentCellAtAClassIsCaught) {
  CellIndex cells;
  cells.resize(2, 3);
  cells.insert(0, 1, 7);
  EXPECT_DEATH(cells.set(1, 1, 7), "check failed");
  EXPECT_DEATH(cells.insert(0, 1, 8), "check failed");
  EXPECT_DEATH(static_cast<void>(cells.find(2, 0)), "check failed");
}
#endif

}  // namespace
}  // namespace zelkor::chase
