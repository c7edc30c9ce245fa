#include "format/writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "format/job.h"
#include "format/text_output.h"

namespace zelkor {
namespace {

struct Report {
  Decomposition schemas;
  FdList fds;
  bool lossless;
  std::string bytes;
};

std::string report_bytes(const Decomposition& schemas, const FdList& fds, bool lossless) {
  std::string file;
  TextOutput out = TextOutput::to_bytes(file);
  write_report(out, schemas, fds, lossless);
  EXPECT_TRUE(out.close());
  return file;
}

const std::string kYes = "vesztes\xE9gmentes\r\n";
const std::string kNo = "nem vesztes\xE9gmentes\r\n";

TEST(Writer, VerdictTextsAreTheirExactBytes) {
  EXPECT_EQ(kLossless, std::string_view("\x76\x65\x73\x7A\x74\x65\x73\xE9\x67\x6D\x65\x6E\x74\x65\x73", 15));
  EXPECT_EQ(kNotLossless.size(), 19u);
  EXPECT_EQ(kNotLossless.substr(0, 4), "nem ");
  EXPECT_EQ(kNotLossless.substr(4), kLossless);
}

TEST(Writer, ReportsAreByteExact) {
  const Report cases[] = {
      {{{"A", "B"}, {"B", "E"}}, {Fd{{"B"}, {"E"}}}, true, "A,B\r\nB,E\r\n\r\nB->E\r\n\r\n" + kYes},
      {{{"A", "B"}, {"E", "G"}}, {Fd{{"A"}, {"B"}}}, false, "A,B\r\nE,G\r\n\r\nA->B\r\n\r\n" + kNo},
      {{{"A", "B", "E"}, {"A", "B"}}, {}, true, "A,B,E\r\nA,B\r\n\r\n\r\n" + kYes},
      {{{""}}, {}, true, "\r\n\r\n\r\n" + kYes},
      {{{"A", "B"}, {""}}, {}, false, "A,B\r\n\r\n\r\n\r\n" + kNo},
      {{{"A", "B", ""}, {"", "B"}, {"A", "", "B"}, {"", ""}},
       {},
       true,
       "A,B,\r\n,B\r\nA,,B\r\n,\r\n\r\n\r\n" + kYes},
      {{{"A"}},
       {Fd{{"A", ""}, {"B"}}, Fd{{""}, {"B"}}, Fd{{"A"}, {""}}, Fd{{"A"}, {"B", ""}}},
       false,
       "A\r\n\r\nA,->B\r\n->B\r\nA->\r\nA->B,\r\n\r\n" + kNo},
      {{{"A"}}, {Fd{{"A"}, {"E", "G"}}}, true, "A\r\n\r\nA->E,G\r\n\r\n" + kYes},
      {{{"A", "A"}}, {Fd{{"a"}, {"A"}}}, true, "A,A\r\n\r\na->A\r\n\r\n" + kYes},
  };
  for (const Report& c : cases) EXPECT_EQ(report_bytes(c.schemas, c.fds, c.lossless), c.bytes);
  EXPECT_EQ(report_bytes(cases[0].schemas, cases[0].fds, true).size(), 37u);
  EXPECT_EQ(report_bytes({{""}}, {}, true).size(), 23u);
}

// SQLite-style anomaly test: the file refuses the N-th write, for every N up
// to one past the end of the report. Each time the lines handed over before
// stay whole, nothing after reaches the file, and the stream says so.
TEST(Writer, FileThatFailsAtTheNthWriteKeepsTheLinesBefore) {
  const Decomposition schemas{{"A", "B"}, {"B", "E"}};
  const FdList fds{Fd{{"B"}, {"E"}}};
  const std::vector<std::string> lines = {"A,B\r\n", "B,E\r\n", "\r\n", "B->E\r\n", "\r\n", kYes};
  for (std::size_t fail_at = 1; fail_at <= lines.size() + 1; ++fail_at) {
    std::string file;
    std::size_t calls = 0;
    TextOutput out([&](const char* data, std::size_t size) {
      if (++calls == fail_at) {
        errno = ENOSPC;
        return false;
      }
      file.append(data, size);
      return true;
    });
    write_report(out, schemas, fds, true);
    std::string expected;
    for (std::size_t k = 0; k + 1 < fail_at && k < lines.size(); ++k) expected += lines[k];
    EXPECT_EQ(file, expected) << "failing write " << fail_at;
    const bool fails = fail_at <= lines.size();
    EXPECT_EQ(out.close(), !fails) << "failing write " << fail_at;
    if (fails) {
      EXPECT_EQ(out.error(), ENOSPC);
      EXPECT_EQ(calls, fail_at);  // one write per line; none tried after the failure
    }
  }
}

// The chase may run while the echo is written: the verdict is asked for once
// the echo is in the file, and not at all once the echo has failed.
TEST(Writer, VerdictIsAskedForOnlyOnceTheEchoIsInTheFile) {
  const Decomposition schemas{{"A", "B"}, {"B", "E"}};
  const FdList fds{Fd{{"B"}, {"E"}}};
  std::string file;
  TextOutput out = TextOutput::to_bytes(file);
  std::string file_when_asked;
  int asked = 0;
  write_report(out, schemas, fds, [&] {
    ++asked;
    file_when_asked = file;
    return false;
  });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(file_when_asked, "A,B\r\nB,E\r\n\r\nB->E\r\n\r\n");
  EXPECT_EQ(file, file_when_asked + kNo);

  TextOutput failing([](const char*, std::size_t) {
    errno = ENOSPC;
    return false;
  });
  write_report(failing, schemas, fds, [&] {
    ++asked;
    return true;
  });
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(failing.close());
}

}  // namespace
}  // namespace zelkor
