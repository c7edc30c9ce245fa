// zelkor input output
//
// Reads a decomposition and its functional dependencies from `input`, writes
// the report to `output`: the echo of both in canonical form, then the
// verdict of the lossless-join test.
//
// Exit status: 0 on success; 1 on a format error; 2 when the input cannot be
// read or the report cannot be written; 3 when memory runs out (also when a
// file cannot be opened for want of memory); -1 (255) when an operand is
// missing. Diagnostics go to standard error, nothing to standard output.

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "chase/concurrent_verdict.h"
#include "format/job.h"
#include "format/reader.h"
#include "format/text_input.h"
#include "format/text_output.h"
#include "format/types.h"
#include "format/writer.h"

namespace {

constexpr int kStatusFormatError = 1;
constexpr int kStatusFileError = 2;
constexpr int kStatusOutOfMemory = 3;
constexpr int kStatusUsage = -1;

// One diagnostic line on standard error.
void diagnose(zelkor::TextOutput& err, const std::string& line) { line_end(err.write(line)); }

void diagnose_out_of_memory(zelkor::TextOutput& err) {
  // The line fits the buffer that standard error reserved at start.
  line_end(err.write("zelkor: out of memory"));
}

// Reports a file that could not be read or written; returns the status.
int file_failure(zelkor::TextOutput& err, const char* action, const std::string& path, int error) {
  if (error == ENOMEM) {
    diagnose_out_of_memory(err);
    return kStatusOutOfMemory;
  }
  diagnose(err, std::string("zelkor: cannot ") + action + " " + path + ": " + std::strerror(error));
  return kStatusFileError;
}

// From this many names on, the chase runs on a thread of its own while the
// echo is written: the echo waits on the file system, the chase on memory, so
// the two overlap well. Below it, starting a thread would cost more than it
// saves.
constexpr std::size_t kConcurrentNames = std::size_t{1} << 14;

std::size_t names_in(const zelkor::Decomposition& decomposition, const zelkor::FdList& fds) {
  std::size_t names = 0;
  for (const zelkor::AttributeList& schema : decomposition) names += schema.size();
  for (const zelkor::Fd& fd : fds) names += fd.lhs.size() + fd.rhs.size();
  return names;
}

int run(zelkor::TextOutput& err, const std::string& input_path, const std::string& output_path) {
  zelkor::Decomposition decomposition;
  zelkor::FdList fds;
  {
    zelkor::TextInput in = zelkor::TextInput::open(input_path);
    if (in.error() != 0) return file_failure(err, "read", input_path, in.error());
    try {
      zelkor::read_input(in, decomposition, fds);
    } catch (const zelkor::FormatError& error) {
      diagnose(err, error.what());
      diagnose(err, input_path + ":" + std::to_string(error.where().line) + ":" +
                        std::to_string(error.where().column) + ": \">\" expected after the left side");
      return kStatusFormatError;
    }
    // A read error reads as the end of the input; the data is then cut short.
    if (in.error() != 0) return file_failure(err, "read", input_path, in.error());
    // The input is closed here, before the output is created, so that both
    // operands may name the same file.
  }

  zelkor::TextOutput out = zelkor::TextOutput::create(output_path);
  zelkor::ConcurrentVerdict verdict(decomposition, fds,
                                    out.clean() && names_in(decomposition, fds) >= kConcurrentNames);
  // Once the echo has failed the verdict is not asked for: the run ends with
  // a file error anyway, and the chase is called off.
  zelkor::write_report(out, decomposition, fds, [&verdict] { return verdict.get(); });
  if (!out.close()) return file_failure(err, "write", output_path, out.error());
  return 0;
}

// The whole run, with its diagnostics on a standard error stream of our own.
int run_reporting(int argc, char** argv) {
  zelkor::TextOutput err = zelkor::TextOutput::standard_error();
  if (argc <= 2) {
    line_end(err.write("One or more parameter missing."));
    line_end(err.write("\tusage: zelkor input output"));
    return kStatusUsage;
  }
  try {
    return run(err, argv[1], argv[2]);
  } catch (const std::bad_alloc&) {
    diagnose_out_of_memory(err);
    return kStatusOutOfMemory;
  } catch (const std::length_error&) {
    // A container asked for more than it can ever hold: memory, too.
    diagnose_out_of_memory(err);
    return kStatusOutOfMemory;
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run_reporting(argc, argv);
  } catch (const std::bad_alloc&) {
    // Memory ran out before standard error's own stream was set up.
    std::fputs("zelkor: out of memory\r\n", stderr);
    return kStatusOutOfMemory;
  }
}
