// Textbook notation: the way exercises write a decomposition and its FDs,
// read and converted to zelkor's own input format.
//
//   # exercise 3
//   R1(A, B, C)            one schema; commas or blanks between names
//   {C, D}                 one schema
//   ρ = {AB, BE}           a set of schemas, each a run of capital letters
//   F = {AB → C, C -> D}   FDs: "->", "→" or "=>"; ";" or "," between FDs
//   Név, Kor -> Város      names in UTF-8
//
// Rules:
//   - "#" starts a comment to the end of the line; empty lines count for
//     nothing; a line is a schema line or an FD line (it has an arrow), in
//     any order.
//   - A label in front ("R1:", "F =", "ρ =") is dropped; "Name(...)" is a
//     schema.
//   - A run of two or more capital letters is that many one-letter names:
//     AB is A and B. A name with a small letter in it (Student, adószám)
//     stands as it is.
//   - A schema line holds one schema, or several as groups ("(A,B) (B,C)",
//     "{A,B}; {B,C}"), or, in braces or not, comma-separated runs of capital
//     letters ("{AB, BE}").
//   - In an FD line FDs are separated by ";", or by "," where the next piece
//     has an arrow of its own: "A -> B, C -> D" is two FDs, "A -> B, C" one.
//     A piece with no arrow before the first that has one belongs to its left
//     side: "A, B -> C".
//
// zelkor's names are ASCII letters, so a name with other letters is written
// without its marks (Név -> Nev, adószám -> adoszam), and the renaming is
// kept; a name with a digit or another sign in it, or two names that would
// become one, are refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/types.h"

namespace zelkor::notation {

struct TextbookInput {
  bool ok = false;
  // When not ok: what is wrong, and on which line (from 1; 0 for the whole).
  std::string error;
  std::size_t error_line = 0;
  Decomposition schemas;
  FdList fds;
  // Each name written otherwise in zelkor's format: (as written, as zelkor's).
  std::vector<std::pair<std::string, std::string>> renamed;
  // The input in zelkor's format, LF line ends.
  std::string zelkor_text;
};

// Reads `text` (UTF-8, or ISO 8859-2 when it is not valid UTF-8).
TextbookInput read_textbook(std::string_view text);

}  // namespace zelkor::notation
