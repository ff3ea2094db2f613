// The VHDL engine writes a case statement as a case over a vector of one bit
// per choice (the choice's test), each item that vector with its one bit
// set. The engine that reads the text next compares every bit of the vector
// for every item: a case of N choices costs N * N gates. The rewrite has
// each item test its one bit, of the vector cleared where two or more bits
// are set (where no item matched before either), so the netlist computes
// what the engine's text says in gates linear in N ("case (1'b1)" over the
// bits, whose comparisons with 1 the engine folds away).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Verific {

// Marks the engine's one-hot selection of such a case: its selects exclude
// each other by construction.
constexpr const char* kOneHotCaseAttribute = "kovane_one_hot";

// A line of the module as the rewrite changes it: the text written before
// it, and the line replaced by `start`, whole or (`label`, before its names
// are escaped) up to its first colon.
struct GHDL_LINE_EDIT {
  std::string before;
  std::string start;
  bool label = false;
};

// The line with a label of the engine's one-hot case written as a shift
// ("      8'b1 << 7: ...", so that the engine's text of a case grows with its
// choices, not their square) spelled out bit by bit ("      8'b10000000:
// ..."), as the next engine is given the cases the rewrite leaves; any other
// line as it is.
std::string SpellOneHotLabel(std::string line);

// The edits of the module's lines (as the engine wrote them) that rewrite
// its one-hot cases of many choices, by line.
std::map<size_t, GHDL_LINE_EDIT> GhdlOneHotCaseEdits(const std::vector<std::string_view>& lines);

}  // namespace Verific
