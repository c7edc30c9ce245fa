#include "format/text_input.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "reader_cases.h"

namespace zelkor {
namespace {

// Everything the stream hands out, read with get until the end marker.
std::string drain(TextInput& in) {
  std::string bytes;
  for (int c = in.get(); c != TextInput::kEnd; c = in.get()) bytes.push_back(static_cast<char>(c));
  return bytes;
}

struct TranslationCase {
  const char* label;
  std::string file;
  std::string text;
};

void PrintTo(const TranslationCase& c, std::ostream* os) { *os << c.label << ": " << testing::printable(c.file); }

// Every case runs at every block size from 1 to 9, so that each CR LF pair
// and each 0x1A byte falls on a block edge at least once.
class TranslationTest : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(TranslationTest, HoldsAtEveryBlockSize) {
  const TranslationCase& c = GetParam();
  for (std::size_t block = 1; block <= 9; ++block) {
    TextInput in = TextInput::from_bytes(c.file, block);
    EXPECT_EQ(drain(in), c.text) << "block size " << block;
    EXPECT_TRUE(in.end_of_input());
    EXPECT_TRUE(in.failed());
    EXPECT_FALSE(in.broken());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, TranslationTest,
    ::testing::Values(
        TranslationCase{"empty", "", ""},
        TranslationCase{"plain", "A,B\nB,E\n", "A,B\nB,E\n"},
        TranslationCase{"crlf", "A,B\r\nB,E\r\n\r\nB->E\r\n", "A,B\nB,E\n\nB->E\n"},
        TranslationCase{"lone_cr", "A\rB\r", "A\rB\r"},
        TranslationCase{"cr_cr_lf", "\r\r\n\r", "\r\n\r"},
        TranslationCase{"lf_cr", "\n\r", "\n\r"},
        TranslationCase{"eot_ends", "A\n\x1A" "B\n", "A\n"},
        TranslationCase{"eot_first", "\x1A" "A", ""},
        TranslationCase{"eot_after_cr", "A\r\x1A\n", "A\r"},
        TranslationCase{"all_bytes_pass", std::string("\x00\x80\xE9\xFF", 4), std::string("\x00\x80\xE9\xFF", 4)}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(TextInputFlags, PeekAtTheEndSetsEndOfInputOnly) {
  TextInput in = TextInput::from_bytes("A");
  EXPECT_EQ(in.peek(), 'A');
  EXPECT_EQ(in.get(), 'A');
  EXPECT_TRUE(in.clean());
  EXPECT_EQ(in.peek(), TextInput::kEnd);
  EXPECT_TRUE(in.end_of_input());
  EXPECT_FALSE(in.failed());
  EXPECT_TRUE(in.usable());
  // Once not clean, every operation fails.
  EXPECT_EQ(in.get(), TextInput::kEnd);
  EXPECT_TRUE(in.failed());
  EXPECT_FALSE(in.usable());
}

TEST(TextInputFlags, GetAtTheEndSetsEndOfInputAndFailedAndUngetChangesNothingElse) {
  TextInput in = TextInput::from_bytes("");
  EXPECT_EQ(in.get(), TextInput::kEnd);
  EXPECT_TRUE(in.end_of_input());
  EXPECT_TRUE(in.failed());
  in.unget();
  EXPECT_FALSE(in.broken());
  EXPECT_EQ(in.peek(), TextInput::kEnd);
}

TEST(TextInputFlags, UngetWithNoByteBeforeSetsBroken) {
  TextInput in = TextInput::from_bytes("AB");
  in.unget();
  EXPECT_TRUE(in.broken());
  EXPECT_EQ(in.get(), TextInput::kEnd);
}

TEST(TextInputFlags, UngetStepsBackAcrossEveryBlockEdge) {
  const std::string file = "AB\r\nCD\x1A" "E";
  for (std::size_t block = 1; block <= 8; ++block) {
    TextInput in = TextInput::from_bytes(file, block);
    std::string seen;
    for (int c = in.get(); c != TextInput::kEnd; c = in.get()) {
      in.unget();
      ASSERT_TRUE(in.clean());
      ASSERT_EQ(in.get(), c);
      seen.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(seen, "AB\nCD") << "block size " << block;
  }
}

TEST(TextInputPosition, CountsLinesAfterTranslationAndStepsBackWithUnget) {
  TextInput in = TextInput::from_bytes("AB\r\nC\rD", 2);
  EXPECT_EQ(in.get(), 'A');
  EXPECT_EQ(in.get(), 'B');
  EXPECT_EQ(in.position().line, 1u);
  EXPECT_EQ(in.position().column, 3u);
  EXPECT_EQ(in.get(), '\n');
  EXPECT_EQ(in.position().line, 2u);
  EXPECT_EQ(in.position().column, 1u);
  in.unget();
  EXPECT_EQ(in.position().line, 1u);
  EXPECT_EQ(in.position().column, 3u);
  EXPECT_EQ(in.get(), '\n');
  EXPECT_EQ(in.get(), 'C');
  EXPECT_EQ(in.get(), '\r');  // a lone CR is not a line end
  EXPECT_EQ(in.position().line, 2u);
  EXPECT_EQ(in.position().column, 3u);
}

// A source that counts its calls and can fail at a chosen one.
struct FakeSource {
  std::string data;
  std::size_t fail_at = 0;  // 1-based call number that fails; 0: never
  std::size_t calls = 0;
  std::size_t offset = 0;

  TextInput::Source source() {
    return [this](unsigned char* buffer, std::size_t capacity) -> std::ptrdiff_t {
      ++calls;
      if (calls == fail_at) {
        errno = EIO;
        return -1;
      }
      const std::size_t n = std::min(capacity, data.size() - offset);
      std::memcpy(buffer, data.data() + offset, n);
      offset += n;
      return static_cast<std::ptrdiff_t>(n);
    };
  }
};

TEST(TextInputSource, ReadErrorSetsBrokenAndReadsAsTheEnd) {
  for (std::size_t fail_at = 1; fail_at <= 4; ++fail_at) {
    FakeSource fake{"ABCDEFGH", fail_at};
    TextInput in(fake.source(), 2);
    const std::string got = drain(in);
    // Blocks before the failing fetch arrive whole; nothing after it.
    EXPECT_EQ(got, std::string("ABCDEFGH").substr(0, 2 * (fail_at - 1))) << "failing fetch " << fail_at;
    EXPECT_TRUE(in.broken());
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(in.error(), EIO);
  }
}

TEST(TextInputSource, FetchesNoBlockBeforeItIsNeededAndNoneAfterTheEndByte) {
  FakeSource fake{std::string("AB\x1A") + std::string(100, 'C')};
  TextInput in(fake.source(), 2);
  EXPECT_EQ(fake.calls, 0u);
  EXPECT_EQ(in.get(), 'A');
  EXPECT_EQ(fake.calls, 1u);
  EXPECT_EQ(drain(in), "B");
  EXPECT_EQ(fake.calls, 2u);
  EXPECT_EQ(in.peek(), TextInput::kEnd);
  EXPECT_EQ(fake.calls, 2u);
}

TEST(TextInputFile, MissingFileStartsFailedWithTheReason) {
  TextInput in = TextInput::open("/nonexistent-dir/zelkor-input");
  EXPECT_TRUE(in.failed());
  EXPECT_EQ(in.error(), ENOENT);
  EXPECT_EQ(in.get(), TextInput::kEnd);
}

TEST(TextInputFile, EmptyPathCannotBeOpened) {
  TextInput in = TextInput::open("");
  EXPECT_TRUE(in.failed());
  EXPECT_NE(in.error(), 0);
}

}  // namespace
}  // namespace zelkor
