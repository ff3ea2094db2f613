// The VHDL engine's output: its Verilog netlist, read for the modules and
// their instances and rewritten for the elaboration engine that reads it
// next (positions as line directives into the kit's files, one-hot
// selectors with a default so they make no latches, state registers and
// kept signals marked, placeholders of components bound elsewhere dropped,
// modules renamed), and its messages turned into kit messages.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "verific/elaborate/VhdlSide.h"

namespace Verific {

// A memory the engine inferred: "reg [width-1:0] name[size-1:0]".
struct GHDL_MEMORY {
  std::string name;
  unsigned width = 0, size = 0;
  // The engine wrote only zeros as its initial words: it then addresses the
  // memory by the index's offset from its low bound, and may have lost
  // values the kit knows.
  bool zero_init = true;
};

struct GHDL_MODULE {
  std::string name;
  size_t begin = 0, end = 0;  // its text: from "module" to after "endmodule"
  std::vector<ENGINE_CELL_VIEW> cells;
  bool placeholder = false;  // an empty module with parameters: an unbound component
  std::vector<GHDL_MEMORY> memories;
  // A value of no bits (what a vector of a null range leaves), which no
  // Verilog reader takes.
  bool empty_value = false;
};

// The engine's Verilog text with its plain names in lower case. The engine
// keeps the case the user wrote for the top unit and its ports only, while
// the kit, like VHDL, names every object in lower case. Escaped names,
// strings and comments keep theirs.
std::string LowerCaseGhdlNames(std::string text);

// The modules of the engine's Verilog text, in order.
std::vector<GHDL_MODULE> ReadGhdlVerilog(const std::string& text);

// What the rewrite does to one module.
struct GHDL_MODULE_EDIT {
  std::string rename;                    // empty: keep the name
  std::set<std::string> state_signals;   // wires to mark for state-machine extraction
  std::set<std::string> kept_signals;    // wires to keep
  // Memories' initial contents as the kit computed them, by memory: the
  // bits of the highest address first (the engine loses some of them).
  std::unordered_map<std::string, std::string> memory_inits;
  // Placeholders of unbound components: their instances lose their
  // parameter values, so that the engine keeps the placeholder itself (a
  // black box the kit describes) instead of deriving one per value.
  std::set<std::string> unbound_types;
};

// A data file the rewritten text reads by $readmemb, to be written beside it.
struct GHDL_DATA_FILE {
  std::string name, text;
};

// The module's text rewritten. A memory's initial words move into a data
// file appended to data_files (named after its place there), which the
// elaboration engine reads in seconds where it takes minutes over the same
// words as statements.
std::string RewriteGhdlModule(const std::string& text, const GHDL_MODULE& module, const GHDL_MODULE_EDIT& edit,
                              const std::unordered_map<std::string, std::string>& renamed_types,
                              std::vector<GHDL_DATA_FILE>& data_files);

// Reports the engine's messages through the message handler; answers the
// number of errors. crashed: the engine stopped on an internal error (its
// status tells). engine names the program for such an error, which goes to
// unplaced when the engine does not say where it was (the unit it was
// elaborating: its crash on a runaway recursion, say).
unsigned ReportGhdlMessages(const std::string& output, const std::string& engine, bool crashed,
                            linefile_type unplaced = 0);

}  // namespace Verific
