// Where a wire's value goes in one module of the VHDL engine's Verilog: the
// engine writes a memory read inside a clocked process as an asynchronous
// read when logic stands between it and its register, so the read's process
// is known only from the registers its value reaches.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Verific {

class GHDL_SIGNAL_FLOW {
 public:
  // The module's lines, from "module" to "endmodule".
  explicit GHDL_SIGNAL_FLOW(const std::vector<std::string>& lines);

  // The clock ("posedge clk") of every register the wire's value reaches
  // through combinational logic; empty when it reaches none, registers of
  // several clocks, or anything else (an output port, an instance, a
  // statement of a form this reading does not know).
  std::string RegisterClock(const std::string& wire) const;

 private:
  void Statement(const std::vector<std::string>& lines);

  std::unordered_map<std::string, std::vector<std::string>> m_fanout;  // through logic
  std::unordered_map<std::string, std::unordered_set<std::string>> m_clocks;  // registers it feeds
  std::unordered_set<std::string> m_opaque;  // read where the reading ends
};

}  // namespace Verific
