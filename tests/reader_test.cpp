#include "format/reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "format/job.h"
#include "reader_cases.h"

namespace zelkor {
namespace {

using testing::printable;
using testing::ReaderCase;

struct ReadResult {
  Decomposition schemas;
  FdList fds;
  std::optional<TextPosition> error;
};

// A whole file, read the way the tool reads it.
ReadResult read_all(TextInput& in) {
  ReadResult result;
  try {
    read_input(in, result.schemas, result.fds);
  } catch (const FormatError& error) {
    EXPECT_STREQ(error.what(), "Format error!");
    result.error = error.where();
  }
  return result;
}

class ReaderTableTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTableTest, ReadsAsTheTableSaysAtEveryBlockSize) {
  const ReaderCase& c = GetParam();
  for (std::size_t block : {1u, 2u, 3u, 5u, 65536u}) {
    TextInput in = TextInput::from_bytes(c.input, block);
    const ReadResult got = read_all(in);
    EXPECT_EQ(got.schemas, testing::parse_schemas(c.schemas)) << "block size " << block;
    EXPECT_EQ(got.fds, testing::parse_fds(c.fds)) << "block size " << block;
    EXPECT_EQ(got.error.has_value(), testing::is_format_error(c)) << "block size " << block;
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ReaderTableTest, ::testing::ValuesIn(testing::reader_cases()),
                         [](const auto& row) { return row.param.label; });

TEST(Reader, InputThatCannotBeOpenedReadsAsAnEmptyFile) {
  TextInput in = TextInput::open("/nonexistent-dir/zelkor-input");
  const ReadResult got = read_all(in);
  EXPECT_EQ(got.schemas, Decomposition{AttributeList{""}});
  EXPECT_TRUE(got.fds.empty());
  EXPECT_FALSE(got.error);
}

TEST(Reader, FormatErrorTellsWhereTheArrowHeadWasDue) {
  struct Case {
    std::string input;
    std::size_t line;
    std::size_t column;
  };
  const Case cases[] = {
      {"A\n\nA>B\n", 3, 3},           // the B after the terminator ">"
      {"A\n\nA\n", 4, 1},             // the input ends where ">" is due
      {"A\n\nA->B\nE,F;G\n", 4, 5},   // second FD: G follows the ";"
      {"A,B  E,D\n\nA->B\n", 2, 1},   // E,D read as an FD; the empty line follows
      {"A\r\n\r\nA-\r\nB\r\n", 3, 3},  // CR LF counts as one byte, one line end
  };
  for (const Case& c : cases) {
    TextInput in = TextInput::from_bytes(c.input, 2);
    const ReadResult got = read_all(in);
    ASSERT_TRUE(got.error) << printable(c.input);
    EXPECT_EQ(got.error->line, c.line) << printable(c.input);
    EXPECT_EQ(got.error->column, c.column) << printable(c.input);
  }
}

TEST(Reader, ReadersAppendAndNeverClear) {
  TextInput in = TextInput::from_bytes("C\n\nC->D\n");
  Decomposition schemas{{"A", "B"}};
  FdList fds{Fd{{"A"}, {"B"}}};
  read_input(in, schemas, fds);
  EXPECT_EQ(schemas, (Decomposition{{"A", "B"}, {"C"}}));
  EXPECT_EQ(fds, (FdList{Fd{{"A"}, {"B"}}, Fd{{"C"}, {"D"}}}));
}

TEST(Reader, ReadsNothingAfterTheFdSection) {
  // The last FD's terminator is consumed; the whitespace after it, and all
  // that follows, is left unread.
  TextInput in = TextInput::from_bytes("A\n\nA->B\n\nrest");
  read_all(in);
  EXPECT_EQ(in.get(), '\n');
  EXPECT_EQ(in.get(), 'r');
}

TEST(Reader, AHugeNameReadsWhole) {
  const std::string name(5'000'000, 'N');
  TextInput in = TextInput::from_bytes(name + ",B\n\n" + name + "->B\n");
  const ReadResult got = read_all(in);
  ASSERT_EQ(got.schemas.size(), 1u);
  EXPECT_EQ(got.schemas[0], (AttributeList{name, "B"}));
  ASSERT_EQ(got.fds.size(), 1u);
  EXPECT_EQ(got.fds[0].lhs, AttributeList{name});
}

}  // namespace
}  // namespace zelkor
