// Device cells (black-box cell instances) whose non-input ports sit on a net
// fed by a constant: those ports become inputs of the cell, unless the cell's
// type names them as outputs, and a constant net whose constant lost its place
// as driver gets it back.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace Verific {
class Netlist;
class Port;
}  // namespace Verific

// Whether a port of a device cell is an output, from a built-in table of
// cell types; cells outside the table have no known outputs. Answers are
// cached per port and per (cell type, port name).
class CELL_OUTPUT_PORT_TABLE {
 public:
  CELL_OUTPUT_PORT_TABLE();
  ~CELL_OUTPUT_PORT_TABLE();
  CELL_OUTPUT_PORT_TABLE(const CELL_OUTPUT_PORT_TABLE&) = delete;
  CELL_OUTPUT_PORT_TABLE& operator=(const CELL_OUTPUT_PORT_TABLE&) = delete;

  bool is_output_port(const Verific::Netlist* cell, const Verific::Port* port);
  void fill_cell_types();

 private:
  std::unordered_map<std::string, bool> m_pair_cache;  // "TYPE/PORT"
  std::unordered_map<const Verific::Port*, bool> m_port_cache;
  std::unordered_set<std::string> m_cell_types;
  const Verific::Netlist* m_last_cell = nullptr;
  bool m_last_cell_known = false;
};

// profiler_section: the name of the profiler section the pass runs in.
void process_wysiwygs_fed_by_constants(Verific::Netlist* netlist, bool verbose, const char* profiler_section);
