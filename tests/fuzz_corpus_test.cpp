// Every seed and every input that ever failed a fuzzer, through the
// fuzzers' own checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "explain_job.h"
#include "fuzz_job.h"
#include "notation_job.h"

namespace zelkor {
namespace {

namespace fs = std::filesystem;

TEST(FuzzCorpus, EverySeedAndRegressionPassesTheFuzzChecks) {
  std::size_t files = 0;
  for (const char* folder : {ZELKOR_FUZZ_DIR "/corpus", ZELKOR_FUZZ_DIR "/regressions"}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".md") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes(std::istreambuf_iterator<char>(in), {});
      EXPECT_TRUE(fuzz::properties_hold(bytes)) << entry.path();
      EXPECT_TRUE(fuzz::explanation_holds(bytes)) << entry.path();
      EXPECT_TRUE(fuzz::notation_holds(bytes)) << entry.path();
      if (!bytes.empty()) fuzz::run_job(bytes.substr(1), 1 + static_cast<unsigned char>(bytes[0]) % 16);
      ++files;
    }
  }
  EXPECT_GT(files, 50u);  // the seeds are there
}

}  // namespace
}  // namespace zelkor
