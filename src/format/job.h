// The two halves of a run of zelkor, shared by every program that reads its
// input or writes its report: reading a whole input file, and writing the
// whole report.
#pragma once

#include <functional>
#include <string>

#include "format/reader.h"
#include "format/text_input.h"
#include "format/text_output.h"
#include "format/types.h"
#include "format/writer.h"

namespace zelkor {

// Reads a whole input: the Decomposition, the whitespace between the two
// sections, the FdList. Appends to both objects; throws FormatError.
//
//   "A,B\nB,E\n\nB->E\n"  ->  schemas (A,B) (B,E); FDs B -> E
void read_input(TextInput& in, Decomposition& decomposition, FdList& fds);

// The same, telling `observer` what is read (reader.h), and where the FD
// section begins once the whitespace before it has been passed over.
class InputObserver : public ReadObserver {
 public:
  virtual void fds_begin(TextPosition at) = 0;
};
void read_input(TextInput& in, Decomposition& decomposition, FdList& fds, InputObserver& observer);

// Writes the report: the schemas, an empty line, the FDs as read, an empty
// line, then the verdict line (kLossless or kNotLossless); every line is
// flushed as it ends. `verdict` is called once, after the echo has reached
// the file, and only when the stream is still clean: a report whose echo
// failed is not finished. Returns the stream.
//
//   (A,B) (B,E), B -> E, lossless  ->  "A,B\nB,E\n\nB->E\n\nveszteségmentes\n"
TextOutput& write_report(TextOutput& out, const Decomposition& decomposition, const FdList& fds,
                         const std::function<bool()>& verdict);

// The objects as an input file that reads back as them (LF line ends): the
// schemas, an empty line, the FDs. (A schema of the lone empty name after the
// first writes as an empty line, which would end the schema section.)
//
//   (A,B) (B,C), B -> C  ->  "A,B\nB,C\n\nB->C\n"
std::string input_text(const Decomposition& decomposition, const FdList& fds);

// The same with the verdict known.
TextOutput& write_report(TextOutput& out, const Decomposition& decomposition, const FdList& fds, bool lossless);

}  // namespace zelkor
