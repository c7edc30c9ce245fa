// The input format's acceptance table, shared by the reader's tests and the
// command-line tests, which run every row through the built binary.
//
// Each row is named by what it holds. Expected objects are written compactly: schemas as "(A,B) (E,D)", FDs as
// "A>B; E>D,A", with "~" for the empty name. An expected FD list that starts
// with "!" means the read ends in the format error, with the FDs after the
// "!" already read.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "format/types.h"

namespace zelkor::testing {

struct ReaderCase {
  std::string label;  // what the row holds, as a test name
  std::string input;
  std::string schemas;
  std::string fds;
};

inline const std::vector<ReaderCase>& reader_cases() {
  static const std::vector<ReaderCase> cases = {
      // Canonical layout, with and without the last line end, LF or CR LF.
      {"canonical", "A,B\nE,D\n\nA->B\nE->D,A\n", "(A,B) (E,D)", "A>B; E>D,A"},
      {"canonical_without_last_line_end", "A,B\nE,D\n\nA->B\nE->D,A", "(A,B) (E,D)", "A>B; E>D,A"},
      {"canonical_with_crlf", "A,B\r\nE,D\r\n\r\nA->B\r\nE->D,A\r\n", "(A,B) (E,D)", "A>B; E>D,A"},
      // Empty and nearly empty inputs.
      {"empty_file", "", "(~)", ""},
      {"lone_line_feed", "\n", "(~) (~)", ""},
      {"three_line_feeds", "\n\n\n", "(~)", ""},
      {"schema_then_empty_line", "A,B\n\n", "(A,B)", ""},
      {"file_ends_after_schema_line", "A,B\n", "(A,B) (~)", ""},
      {"schema_without_line_end", "A,B", "(A,B)", ""},
      // Empty names, repeated names, case.
      {"empty_name_between_commas", "A,,B\n\nA->B\n", "(A,~,B)", "A>B"},
      {"trailing_comma", "A,B,\n\nA->B\n", "(A,B,~)", "A>B"},
      {"lone_comma", ",\n\nA->B\n", "(~,~)", "A>B"},
      {"repeated_name_and_case", "A,A\n\na->A\n", "(A,A)", "a>A"},
      // Any non-letter ends a name; a lone blank separates schemas.
      {"blank_after_comma", "A, B\n\nA->B\n", "(A,~) (B)", "A>B"},
      {"blank_before_comma", "A ,B\n\nA->B\n", "(A) (~,B)", "A>B"},
      {"digit_ends_name", "A1,B\n\nA->B\n", "(A) (~,B)", "A>B"},
      {"semicolon_separates_schemas", "A,B;E,D\n\nA->B\n", "(A,B) (E,D)", "A>B"},
      {"blank_separates_schemas", "A,B E,D\n\nA->B\n", "(A,B) (E,D)", "A>B"},
      {"tab_separates_schemas", "A,B\tE,D\n\nA->B\n", "(A,B) (E,D)", "A>B"},
      {"two_blanks_end_schema_section", "A,B  E,D\n\nA->B\n", "(A,B)", "!"},
      // Without the empty line the FD lines read as schemas.
      {"fd_lines_without_empty_line", "A,B\nB,E\nA->B\n", "(A,B) (B,E) (A) (~) (B) (~)", ""},
      {"leading_empty_line", "\nA,B\n\nA->B\n", "(~) (A,B)", "A>B"},
      {"leading_blank", " A,B\n\nA->B\n", "(~) (A,B)", "A>B"},
      {"two_leading_empty_lines", "\n\nA,B\n\nA->B\n", "(~)", "!"},
      {"trailing_blank_on_schema_line", "A,B \nE\n\nA->B\n", "(A,B)", "!"},
      // Any whitespace between the sections.
      {"blank_lines_and_tab_between_sections", "A,B\n\n\n\t\nA->B\n", "(A,B)", "A>B"},
      {"blank_starts_fd_section", "A,B\n A->B\n", "(A,B)", "A>B"},
      // Where the FD section ends.
      {"trailing_blank_ends_fd_section", "A\n\nA->B \nE->D\n", "(A)", "A>B"},
      {"empty_line_ends_fd_section", "A\n\nA->B\n\nE->D\n", "(A)", "A>B"},
      {"semicolon_separates_fds", "A\n\nA->B;E->D\n", "(A)", "A>B; E>D"},
      {"blank_separates_fds", "A\n\nA->B E->D\n", "(A)", "A>B; E>D"},
      // The arrow: any terminator, then ">" at once.
      {"equals_as_arrow_tail", "A\n\nA=>B\n", "(A)", "A>B"},
      {"blank_as_arrow_tail", "A\n\nA >B\n", "(A)", "A>B"},
      {"line_end_as_arrow_tail", "A\n\nA\n>B\n", "(A)", "A>B"},
      {"arrow_without_tail", "A\n\nA>B\n", "(A)", "!"},
      {"arrow_with_two_tails", "A\n\nA-->B\n", "(A)", "!"},
      {"blanks_around_arrow", "A\n\nA -> B\n", "(A)", "!"},
      {"comma_before_arrow", "A\n\nA,->B\n", "(A)", "A,~>B"},
      {"comma_as_arrow_tail", "A\n\nA,>B\n", "(A)", "!"},
      {"empty_left_side", "A\n\n->B\n", "(A)", "~>B"},
      {"empty_right_side", "A\n\nA->\n", "(A)", "A>~"},
      {"input_ends_after_arrow", "A\n\nA->", "(A)", "A>~"},
      {"empty_right_side_then_fd", "A\n\nA->\nB->E\n", "(A)", "A>~; B>E"},
      {"trailing_comma_on_right_side", "A\n\nA->B,\nE->D\n", "(A)", "A>B,~; E>D"},
      {"line_end_where_arrow_due", "A\n\nA\n", "(A)", "!"},
      {"input_ends_inside_arrow", "A\n\nA-", "(A)", "!"},
      {"input_ends_after_left_side", "A\n\nA", "(A)", "A>~"},
      {"second_fd_lacks_arrow", "A\n\nA->B\nE\n", "(A)", "!A>B"},
      {"lone_semicolon_as_fd", "A\n\n;\n", "(A)", "!"},
      // Bytes that are neither letters nor whitespace.
      {"high_byte_splits_name", "ve\xE9g,B\n\nA->B\n", "(ve) (g,B)", "A>B"},
      {"nul_byte_separates_schemas", std::string("A\0B\n\nA->B\n", 10), "(A) (B)", "A>B"},
      {"byte_a0_separates_schemas", "A\xA0" "B\n\nA->B\n", "(A) (B)", "A>B"},
      {"byte_ff_separates_schemas", "A\xFF" "B\n\nA->B\n", "(A) (B)", "A>B"},
      // Lone CRs are whitespace; 0x1A ends the input.
      {"lone_carriage_returns", "A,B\rE\r\rA->B\r", "(A,B) (E)", "A>B"},
      {"eof_byte_ends_fd_section", "A\n\nA->B\n\x1A" "E->D\n", "(A)", "A>B"},
      {"eof_byte_after_schema", "A,B\n\x1A", "(A,B) (~)", ""},
  };
  return cases;
}

inline AttributeList parse_names(const std::string& text) {
  AttributeList names;
  std::string name;
  for (char c : text + ",") {
    if (c == ',') {
      names.push_back(name == "~" ? "" : name);
      name.clear();
    } else {
      name += c;
    }
  }
  return names;
}

inline Decomposition parse_schemas(const std::string& text) {
  Decomposition schemas;
  std::size_t open = text.find('(');
  while (open != std::string::npos) {
    const std::size_t close = text.find(')', open);
    schemas.push_back(parse_names(text.substr(open + 1, close - open - 1)));
    open = text.find('(', close);
  }
  return schemas;
}

inline FdList parse_fds(std::string text) {
  FdList fds;
  if (!text.empty() && text[0] == '!') text.erase(0, 1);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("; ", start);
    if (end == std::string::npos) end = text.size();
    const std::string fd = text.substr(start, end - start);
    const std::size_t arrow = fd.find('>');
    fds.push_back(Fd{parse_names(fd.substr(0, arrow)), parse_names(fd.substr(arrow + 1))});
    start = end + 2;
  }
  return fds;
}

inline bool is_format_error(const ReaderCase& c) { return !c.fds.empty() && c.fds[0] == '!'; }

// Bytes as text: printable ASCII as itself, every other byte as [XX].
inline std::string printable(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += '[';
      out += kHex[c >> 4];
      out += kHex[c & 15];
      out += ']';
    }
  }
  return out;
}

// How GoogleTest shows a row: its name and its input, never a hex dump.
inline void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.label << ": " << printable(c.input); }

}  // namespace zelkor::testing
