// The order of a memory's clocked ports in the VHDL engine's Verilog. The
// engine writes each port as an "always" block of its own, in the order its
// process runs them (a read after a write of the same process sees the new
// word), but with non-blocking writes, which read the old word. The rewrite
// puts back what the process reads: a clocked read after writes of its clock
// takes their data when they write its address, and its memory read gets a
// wire of its own that tells the importer the port's place in the order.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Verific {

struct GHDL_MEMORY;

// The attribute of a clocked read's memory wire: "G;g0,g1,...;w,w,..." with
// G the read's clock group, g_k the clock group of the memory's write port
// k (in the order of the text, as the next engine numbers its write ports)
// and w the write ports the read follows in its clock group.
constexpr const char* kMemoryReadOrderAttribute = "kovane_read_order";

// What the rewrite does to a module's clocked memory reads, by line index
// of the module's body (its lines as the rewrite writes them): lines to put
// before a read's block, or the read's new last line.
struct GHDL_READ_EDIT {
  std::string declarations;  // before the line
  std::string assignment;    // instead of the line
};
std::map<size_t, GHDL_READ_EDIT> GhdlMemoryReadEdits(const std::vector<std::string>& lines,
                                                     const std::vector<GHDL_MEMORY>& memories);

// A read's place in its memory's order, read back from the attribute.
struct MEMORY_READ_ORDER {
  unsigned group = 0;
  std::vector<unsigned> write_groups;  // by write port
  std::vector<unsigned> writes_before;  // write ports it follows in its group
};
bool ParseMemoryReadOrder(std::string_view text, MEMORY_READ_ORDER& order);

}  // namespace Verific
