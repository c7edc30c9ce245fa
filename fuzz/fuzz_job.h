// What the fuzzers check on one input, shared with the test suite, which
// runs every file of fuzz/corpus and fuzz/regressions through the same
// checks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "chase/calculate.h"
#include "format/job.h"
#include "format/text_input.h"
#include "format/text_output.h"

namespace zelkor::fuzz {

// Reads a whole input; false on the format error.
inline bool read_all(TextInput& in, Decomposition& schemas, FdList& fds) {
  try {
    read_input(in, schemas, fds);
    return true;
  } catch (const FormatError&) {
    return false;
  }
}

// The report of a whole run, written onto memory; empty on a format error.
inline std::string run_job(const std::string& bytes, std::size_t block_size) {
  TextInput in = TextInput::from_bytes(bytes, block_size);
  Decomposition schemas;
  FdList fds;
  if (!read_all(in, schemas, fds)) return {};
  std::string report;
  TextOutput out = TextOutput::to_bytes(report);
  write_report(out, schemas, fds, [&] { return calculate(schemas, fds); });
  out.close();
  return report;
}

// The echo of a report: everything before its verdict line.
inline std::string echo_of(const std::string& report) {
  const std::size_t verdict = report.rfind("\r\n", report.size() - 3);
  return report.substr(0, verdict + 2);
}

// True iff the input reads the same at two block sizes, its echo reads back
// as the same objects (unless a schema after the first is the lone empty
// name, whose empty line ends the schema section when read again), its
// verdict does not change when the schemas are listed in reverse, and the
// join tree's verdict is the chase's.
inline bool properties_hold(const std::string& bytes) {
  const std::string report = run_job(bytes, TextInput::kDefaultBlockSize);
  if (run_job(bytes, 1) != report) return false;
  if (report.empty()) return true;  // the format error
  TextInput in = TextInput::from_bytes(bytes, 7);
  Decomposition schemas;
  FdList fds;
  if (!read_all(in, schemas, fds)) return false;
  const bool empty_schema_after_first =
      std::any_of(schemas.begin() + 1, schemas.end(), [](const AttributeList& s) { return s.size() == 1 && s[0].empty(); });
  if (!empty_schema_after_first) {
    TextInput again = TextInput::from_bytes(echo_of(report), 3);
    Decomposition schemas2;
    FdList fds2;
    if (!read_all(again, schemas2, fds2) || schemas2 != schemas || fds2 != fds) return false;
  }
  const Decomposition reversed(schemas.rbegin(), schemas.rend());
  const bool lossless = calculate(schemas, fds);
  return calculate(reversed, fds) == lossless && calculate(schemas, fds, {.join_tree = false}) == lossless;
}

}  // namespace zelkor::fuzz
