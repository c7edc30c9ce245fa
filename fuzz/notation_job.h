// What the textbook-notation fuzzer checks on one input, shared with the test
// suite, which runs every file of fuzz/corpus and fuzz/regressions through
// the same check.
#pragma once

#include <string>

#include "format/job.h"
#include "format/text_input.h"
#include "notation/textbook.h"

namespace zelkor::fuzz {

// True iff the input is refused with a reason, or its conversion reads back
// through zelkor's reader, with no format error, as the objects it was made
// from.
inline bool notation_holds(const std::string& bytes) {
  const notation::TextbookInput in = notation::read_textbook(bytes);
  if (!in.ok) return !in.error.empty();
  TextInput text = TextInput::from_bytes(in.zelkor_text);
  Decomposition schemas;
  FdList fds;
  try {
    read_input(text, schemas, fds);
  } catch (const FormatError&) {
    return false;
  }
  return schemas == in.schemas && fds == in.fds;
}

}  // namespace zelkor::fuzz
