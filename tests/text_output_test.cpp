#include "format/text_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace zelkor {
namespace {

// Records each write the stream hands to its file; fails from the
// `fail_at`-th on (1-based; 0: never).
struct FakeFile {
  std::vector<std::string> writes;
  std::size_t fail_at = 0;
  std::size_t calls = 0;

  TextOutput::Sink sink() {
    return [this](const char* data, std::size_t size) {
      ++calls;
      if (fail_at != 0 && calls >= fail_at) {
        errno = ENOSPC;
        return false;
      }
      writes.emplace_back(data, size);
      return true;
    };
  }

  std::string bytes() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }
};

TEST(TextOutput, StoresEachLineFeedAsCrLfAndHandsOverOneWritePerFlush) {
  FakeFile file;
  TextOutput out(file.sink());
  out.write("A,B").put('\n').flush();
  out.write("x\ny\n").flush();
  out.write("\r").flush();  // a CR written stays a lone CR
  EXPECT_EQ(file.writes, (std::vector<std::string>{"A,B\r\n", "x\r\ny\r\n", "\r"}));
  EXPECT_TRUE(out.close());
}

TEST(TextOutput, NothingReachesTheFileBeforeAFlush) {
  FakeFile file;
  TextOutput out(file.sink());
  out.write("abc");
  EXPECT_TRUE(file.writes.empty());
  out.flush();
  out.flush();  // nothing buffered: no empty write
  EXPECT_EQ(file.writes.size(), 1u);
}

TEST(TextOutput, ALongLineReachesTheFileInBlocksWithNothingLost) {
  FakeFile file;
  TextOutput out(file.sink());
  const std::string line(3 * TextOutput::kBlockSize + 17, 'N');
  out.write(line).put('\n').flush();
  EXPECT_GE(file.writes.size(), 3u);
  EXPECT_EQ(file.bytes(), line + "\r\n");
}

TEST(TextOutput, FailedWriteBreaksTheStreamAndSwallowsEverythingAfter) {
  FakeFile file{{}, 2};
  TextOutput out(file.sink());
  out.write("one\n").flush();
  out.write("two\n").flush();
  EXPECT_TRUE(out.broken());
  EXPECT_EQ(out.error(), ENOSPC);
  out.write("three\n").flush();
  EXPECT_TRUE(out.failed());
  EXPECT_EQ(file.calls, 2u);  // nothing more was even tried
  EXPECT_EQ(file.bytes(), "one\r\n");
  EXPECT_FALSE(out.close());
}

TEST(TextOutput, StreamThatCouldNotBeCreatedSwallowsWritesAndKeepsTheReason) {
  TextOutput out = TextOutput::create("/nonexistent-dir/zelkor-report");
  EXPECT_TRUE(out.failed());
  EXPECT_EQ(out.error(), ENOENT);
  out.write("x\n").flush();
  EXPECT_FALSE(out.close());
  EXPECT_EQ(out.error(), ENOENT);
}

TEST(TextOutput, FullDeviceIsReportedAtTheFirstFlush) {
  TextOutput out = TextOutput::create("/dev/full");
  ASSERT_TRUE(out.clean());
  out.write("x\n").flush();
  EXPECT_TRUE(out.broken());
  EXPECT_EQ(out.error(), ENOSPC);
  EXPECT_FALSE(out.close());
}

}  // namespace
}  // namespace zelkor
