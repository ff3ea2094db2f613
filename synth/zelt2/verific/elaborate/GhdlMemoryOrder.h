// The order of a memory's ports in the VHDL engine's Verilog. The engine
// writes each port of a clocked process as an "always" block of its own (or,
// for a read with logic before its register, an asynchronous "assign"), in
// the order its process runs them (a read after a write of the same process
// sees the new word), but with non-blocking writes, which read the old word.
// The rewrite puts back what the process reads: a read after writes of its
// clock takes their data when they write its address, and its memory read
// gets a wire of its own that tells the importer the port's place in the
// order. Each write statement gets a position that names its place among
// the memory's writes, which the next engine's port numbers do not keep.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Verific {

struct GHDL_MEMORY;

// The attribute of a read's memory wire: "G;g0,g1,...;w,w,..." with G the
// read's clock group, g_k the clock group of the memory's write k (in the
// order of the text) and w the writes the read follows in its clock group.
constexpr const char* kMemoryReadOrderAttribute = "kovane_read_order";

// The file of the line directive before each write statement: its line is
// the write's place in the order of the text, from 1.
constexpr const char* kMemoryWriteFile = "kovane_memory_write";
// The write's place (from 0) from the position the next engine gave its
// cell ("kovane_memory_write:3.7-3.22"); false for any other position.
bool MemoryWritePlace(std::string_view src, unsigned& place);

// What the rewrite does to a module's memory ports, by line index of the
// module's body (its lines as the rewrite writes them): lines to put before
// a port's block, the read's new last line, and whether the line is a write
// statement whose position the rewrite puts back after it.
struct GHDL_PORT_EDIT {
  std::string declarations;  // before the line
  std::string assignment;    // instead of the line
  bool write = false;
};
std::map<size_t, GHDL_PORT_EDIT> GhdlMemoryPortEdits(const std::vector<std::string>& lines,
                                                     const std::vector<GHDL_MEMORY>& memories);

// A read's place in its memory's order, read back from the attribute.
struct MEMORY_READ_ORDER {
  unsigned group = 0;
  std::vector<unsigned> write_groups;  // by write port
  std::vector<unsigned> writes_before;  // write ports it follows in its group
};
bool ParseMemoryReadOrder(std::string_view text, MEMORY_READ_ORDER& order);

}  // namespace Verific
