// The objects of one run: a decomposition into relation schemas and a list of
// functional dependencies, as the reader produces them and the writer echoes
// them.
//
// Example: the input
//
//   Student,Course
//   Course,Teacher,Room
//
//   Course->Teacher,Room
//
// reads as the Decomposition {{"Student", "Course"}, {"Course", "Teacher",
// "Room"}} and the FdList {{lhs {"Course"}, rhs {"Teacher", "Room"}}}.
#pragma once

#include <string>
#include <vector>

namespace zelkor {

// A possibly empty run of ASCII letters, case as written. Names order as
// strings of unsigned bytes (std::string's own order), so the empty name
// sorts first.
using AttributeName = std::string;

// Names in input order; a name written twice stands twice. As read, never
// empty.
using AttributeList = std::vector<AttributeName>;

// One AttributeList per relation schema, in input order. As read, never empty.
using Decomposition = std::vector<AttributeList>;

// A functional dependency lhs -> rhs. As read, each side holds at least one
// name.
struct Fd {
  AttributeList lhs;
  AttributeList rhs;

  friend bool operator==(const Fd&, const Fd&) = default;
};

// FDs in input order; may be empty.
using FdList = std::vector<Fd>;

}  // namespace zelkor
