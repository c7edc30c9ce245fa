// What the fuzzers check on one input, shared with the test suite, which
// runs every file of fuzz/corpus and fuzz/regressions through the same
// checks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "chase/calculate.h"
#include "format/reader.h"
#include "format/text_input.h"
#include "format/text_output.h"
#include "format/writer.h"

namespace zelkor::fuzz {

// Reads a whole input; false on the format error.
inline bool read_all(TextInput& in, Decomposition& schemas, FdList& fds) {
  try {
    in >> schemas;
    skip_whitespace(in);
    in >> fds;
    return true;
  } catch (const FormatError&) {
    return false;
  }
}

// An output stream whose file is the string `file`.
inline TextOutput memory_output(std::string& file) {
  return TextOutput([&file](const char* data, std::size_t size) {
    file.append(data, size);
    return true;
  });
}

// The report of a whole run, written onto memory; empty on a format error.
inline std::string run_job(const std::string& bytes, std::size_t block_size) {
  TextInput in = TextInput::from_bytes(bytes, block_size);
  Decomposition schemas;
  FdList fds;
  if (!read_all(in, schemas, fds)) return {};
  std::string report;
  TextOutput out = memory_output(report);
  line_end(out << schemas);
  line_end(out << fds);
  line_end(out.write(calculate(schemas, fds) ? kLossless : kNotLossless));
  out.close();
  return report;
}

// True iff the input reads the same at two block sizes, its echo reads back
// as the same objects (unless a schema after the first is the lone empty
// name, whose empty line ends the schema section when read again), and its
// verdict does not change when the schemas are listed in reverse.
inline bool properties_hold(const std::string& bytes) {
  if (run_job(bytes, 1) != run_job(bytes, TextInput::kDefaultBlockSize)) return false;
  TextInput in = TextInput::from_bytes(bytes, 7);
  Decomposition schemas;
  FdList fds;
  if (!read_all(in, schemas, fds)) return true;

  std::string echo;
  TextOutput out = memory_output(echo);
  line_end(out << schemas);
  line_end(out << fds);
  out.close();
  const bool empty_schema_after_first =
      std::any_of(schemas.begin() + 1, schemas.end(), [](const AttributeList& s) { return s.size() == 1 && s[0].empty(); });
  if (!empty_schema_after_first) {
    TextInput again = TextInput::from_bytes(echo, 3);
    Decomposition schemas2;
    FdList fds2;
    if (!read_all(again, schemas2, fds2) || schemas2 != schemas || fds2 != fds) return false;
  }
  const Decomposition reversed(schemas.rbegin(), schemas.rend());
  return calculate(reversed, fds) == calculate(schemas, fds);
}

}  // namespace zelkor::fuzz
