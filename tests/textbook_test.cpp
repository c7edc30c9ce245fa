// Textbook notation: what each way of writing reads as, what is refused,
// and that every conversion reads back through zelkor's own reader.
#include "notation/textbook.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "format/job.h"
#include "format/text_input.h"

namespace zelkor::notation {
namespace {

struct NotationCase {
  const char* label;
  std::string text;
  std::string zelkor;  // the conversion, or "" when refused
  std::size_t error_line = 0;
};

void PrintTo(const NotationCase& c, std::ostream* os) { *os << c.label; }

class TextbookTest : public ::testing::TestWithParam<NotationCase> {};

// The conversion, read by zelkor's reader, gives the objects it was made
// from.
void expect_reads_back(const TextbookInput& in) {
  TextInput text = TextInput::from_bytes(in.zelkor_text);
  Decomposition schemas;
  FdList fds;
  read_input(text, schemas, fds);
  EXPECT_EQ(schemas, in.schemas);
  EXPECT_EQ(fds, in.fds);
}

TEST_P(TextbookTest, ConvertsAsWritten) {
  const NotationCase& c = GetParam();
  const TextbookInput in = read_textbook(c.text);
  if (c.zelkor.empty()) {
    EXPECT_FALSE(in.ok);
    EXPECT_FALSE(in.error.empty());
    EXPECT_EQ(in.error_line, c.error_line);
    return;
  }
  ASSERT_TRUE(in.ok) << in.error_line << ": " << in.error;
  EXPECT_EQ(in.zelkor_text, c.zelkor);
  expect_reads_back(in);
}

INSTANTIATE_TEST_SUITE_P(
    Notations, TextbookTest,
    ::testing::Values(
        NotationCase{"letters_together", "ABC\nCD\nAB->C\nC->D\n", "A,B,C\nC,D\n\nA,B->C\nC->D\n"},
        NotationCase{"named_schemas", "R1(A, B, C)\nR2(C D)\n", "A,B,C\nC,D\n\n"},
        NotationCase{"braces", "{A,B}\n{B , C}\nA -> B\n", "A,B\nB,C\n\nA->B\n"},
        NotationCase{"set_of_schemas", "\xCF\x81 = {AB, BE}\nF = {A -> B}\n", "A,B\nB,E\n\nA->B\n"},
        NotationCase{"groups_on_one_line", "R1(A,B) R2(B,C); {C,D}\n", "A,B\nB,C\nC,D\n\n"},
        NotationCase{"unicode_arrow", "A,B\nA \xE2\x86\x92 B\n", "A,B\n\nA->B\n"},
        NotationCase{"double_arrow", "A,B\nA => B\n", "A,B\n\nA->B\n"},
        NotationCase{"fds_in_braces_with_commas", "ABC\nF = {AB -> C, C -> A}\n", "A,B,C\n\nA,B->C\nC->A\n"},
        NotationCase{"comma_after_an_fd_is_its_right_side", "ABC\nA -> B, C\n", "A,B,C\n\nA->B,C\n"},
        NotationCase{"comma_before_the_arrow_is_the_left_side", "ABC\nA, B -> C\n", "A,B,C\n\nA,B->C\n"},
        NotationCase{"semicolons", "ABC\nA -> B; B -> C\n", "A,B,C\n\nA->B\nB->C\n"},
        NotationCase{"comments_and_labels", "# exercise\nR1: A,B   # first\n\nF: A->B\n", "A,B\n\nA->B\n"},
        NotationCase{"fds_before_schemas", "A->B\nA,B\n", "A,B\n\nA->B\n"},
        NotationCase{"words_as_names", "Student, Course\nCourse, Room\nCourse -> Room\n",
                     "Student,Course\nCourse,Room\n\nCourse->Room\n"},
        NotationCase{"hungarian_names", "N\xC3\xA9v, Kor\nKor, V\xC3\xA1ros\nN\xC3\xA9v -> Kor\n",
                     "Nev,Kor\nKor,Varos\n\nNev->Kor\n"},
        NotationCase{"latin2_bytes", "N\xE9v, Kor\nN\xE9v -> Kor\n", "Nev,Kor\n\nNev->Kor\n"},
        NotationCase{"byte_order_mark", "\xEF\xBB\xBF" "AB\nA->B\n", "A,B\n\nA->B\n"},
        NotationCase{"crlf", "AB\r\nA->B\r\n", "A,B\n\nA->B\n"},
        // Refused.
        NotationCase{"digit_in_a_name", "A1,B\nA1->B\n", "", 1},
        NotationCase{"two_names_one_spelling", "Nev, N\xC3\xA9v\n", "", 1},
        NotationCase{"no_schema", "A -> B\n", "", 0},
        NotationCase{"two_arrows_without_a_separator", "ABC\nA -> B -> C\n", "", 2},
        NotationCase{"bracket_never_closed", "R1(A,B\n", "", 1},
        NotationCase{"empty_side", "AB\n -> B\n", "", 2},
        NotationCase{"greek_letter_in_a_name", "\xCE\xB1,B\n", "", 1}),
    [](const auto& row) { return std::string(row.param.label); });

// Whatever is written, a conversion reads back as its objects.
TEST(Textbook, RandomTextConvertsToWhatReadsBack) {
  std::mt19937_64 rng(8);
  const std::string pieces[] = {"A", "B", "AB", "Cd", "N\xC3\xA9v", ",", " ", "->", "\xE2\x86\x92", ";", "(", ")", "{",
                                "}", "R1", "=", ":", "#", "\n", "\n", "x"};
  for (int run = 0; run < 20000; ++run) {
    std::string text;
    for (std::size_t k = rng() % 20; k > 0; --k) text += pieces[rng() % std::size(pieces)];
    const TextbookInput in = read_textbook(text);
    if (in.ok) expect_reads_back(in);
  }
}

}  // namespace
}  // namespace zelkor::notation
