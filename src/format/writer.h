// The report format: each object in canonical layout, names joined by commas
// with no blanks, an FD as lhs "->" rhs. The writers test nothing; a stream
// that is not clean swallows what they write.
//
//   schemas (A,B) (B,E), FDs B -> E  ->  "A,B\nB,E\n" and "B->E\n"
//
// The report file stores each "\n" as CR LF.
#pragma once

#include <string_view>

#include "format/text_output.h"
#include "format/types.h"

namespace zelkor {

inline constexpr std::string_view kLossless = "vesztes\xE9gmentes";
inline constexpr std::string_view kNotLossless = "nem vesztes\xE9gmentes";

// A line feed, then a flush: every line reaches the file when it ends.
TextOutput& line_end(TextOutput& out);

// Names joined by commas; no line end.
TextOutput& operator<<(TextOutput& out, const AttributeList& list);
// lhs, "->", rhs; no line end.
TextOutput& operator<<(TextOutput& out, const Fd& fd);
// One line per schema.
TextOutput& operator<<(TextOutput& out, const Decomposition& decomposition);
// One line per FD, as read (not split).
TextOutput& operator<<(TextOutput& out, const FdList& fds);

}  // namespace zelkor
