// The input format's acceptance table, shared by the reader's tests and the
// command-line tests, which run every row through the built binary.
//
// Expected objects are written compactly: schemas as "(A,B) (E,D)", FDs as
// "A>B; E>D,A", with "~" for the empty name. An expected FD list that starts
// with "!" means the read ends in the format error, with the FDs after the
// "!" already read.
#pragma once

#include <string>
#include <vector>

#include "format/types.h"

namespace zelkor::testing {

struct ReaderCase {
  std::string input;
  std::string schemas;
  std::string fds;
};

inline const std::vector<ReaderCase>& reader_cases() {
  static const std::vector<ReaderCase> cases = {
      // Canonical layout, with and without the last line end, LF or CR LF.
      {"A,B\nE,D\n\nA->B\nE->D,A\n", "(A,B) (E,D)", "A>B; E>D,A"},
      {"A,B\nE,D\n\nA->B\nE->D,A", "(A,B) (E,D)", "A>B; E>D,A"},
      {"A,B\r\nE,D\r\n\r\nA->B\r\nE->D,A\r\n", "(A,B) (E,D)", "A>B; E>D,A"},
      // Empty and nearly empty inputs.
      {"", "(~)", ""},
      {"\n", "(~) (~)", ""},
      {"\n\n\n", "(~)", ""},
      {"A,B\n\n", "(A,B)", ""},
      {"A,B\n", "(A,B) (~)", ""},
      {"A,B", "(A,B)", ""},
      // Empty names, repeated names, case.
      {"A,,B\n\nA->B\n", "(A,~,B)", "A>B"},
      {"A,B,\n\nA->B\n", "(A,B,~)", "A>B"},
      {",\n\nA->B\n", "(~,~)", "A>B"},
      {"A,A\n\na->A\n", "(A,A)", "a>A"},
      // Any non-letter ends a name; a lone blank separates schemas.
      {"A, B\n\nA->B\n", "(A,~) (B)", "A>B"},
      {"A ,B\n\nA->B\n", "(A) (~,B)", "A>B"},
      {"A1,B\n\nA->B\n", "(A) (~,B)", "A>B"},
      {"A,B;E,D\n\nA->B\n", "(A,B) (E,D)", "A>B"},
      {"A,B E,D\n\nA->B\n", "(A,B) (E,D)", "A>B"},
      {"A,B\tE,D\n\nA->B\n", "(A,B) (E,D)", "A>B"},
      {"A,B  E,D\n\nA->B\n", "(A,B)", "!"},
      // Without the empty line the FD lines read as schemas.
      {"A,B\nB,E\nA->B\n", "(A,B) (B,E) (A) (~) (B) (~)", ""},
      {"\nA,B\n\nA->B\n", "(~) (A,B)", "A>B"},
      {" A,B\n\nA->B\n", "(~) (A,B)", "A>B"},
      {"\n\nA,B\n\nA->B\n", "(~)", "!"},
      {"A,B \nE\n\nA->B\n", "(A,B)", "!"},
      // Any whitespace between the sections.
      {"A,B\n\n\n\t\nA->B\n", "(A,B)", "A>B"},
      {"A,B\n A->B\n", "(A,B)", "A>B"},
      // Where the FD section ends.
      {"A\n\nA->B \nE->D\n", "(A)", "A>B"},
      {"A\n\nA->B\n\nE->D\n", "(A)", "A>B"},
      {"A\n\nA->B;E->D\n", "(A)", "A>B; E>D"},
      {"A\n\nA->B E->D\n", "(A)", "A>B; E>D"},
      // The arrow: any terminator, then ">" at once.
      {"A\n\nA=>B\n", "(A)", "A>B"},
      {"A\n\nA >B\n", "(A)", "A>B"},
      {"A\n\nA\n>B\n", "(A)", "A>B"},
      {"A\n\nA>B\n", "(A)", "!"},
      {"A\n\nA-->B\n", "(A)", "!"},
      {"A\n\nA -> B\n", "(A)", "!"},
      {"A\n\nA,->B\n", "(A)", "A,~>B"},
      {"A\n\nA,>B\n", "(A)", "!"},
      {"A\n\n->B\n", "(A)", "~>B"},
      {"A\n\nA->\n", "(A)", "A>~"},
      {"A\n\nA->", "(A)", "A>~"},
      {"A\n\nA->\nB->E\n", "(A)", "A>~; B>E"},
      {"A\n\nA->B,\nE->D\n", "(A)", "A>B,~; E>D"},
      {"A\n\nA\n", "(A)", "!"},
      {"A\n\nA-", "(A)", "!"},
      {"A\n\nA", "(A)", "A>~"},
      {"A\n\nA->B\nE\n", "(A)", "!A>B"},
      {"A\n\n;\n", "(A)", "!"},
      // Bytes that are neither letters nor whitespace.
      {"ve\xE9g,B\n\nA->B\n", "(ve) (g,B)", "A>B"},
      {std::string("A\0B\n\nA->B\n", 10), "(A) (B)", "A>B"},
      {"A\xA0" "B\n\nA->B\n", "(A) (B)", "A>B"},
      {"A\xFF" "B\n\nA->B\n", "(A) (B)", "A>B"},
      // Lone CRs are whitespace; 0x1A ends the input.
      {"A,B\rE\r\rA->B\r", "(A,B) (E)", "A>B"},
      {"A\n\nA->B\n\x1A" "E->D\n", "(A)", "A>B"},
      {"A,B\n\x1A", "(A,B) (~)", ""},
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

}  // namespace zelkor::testing
