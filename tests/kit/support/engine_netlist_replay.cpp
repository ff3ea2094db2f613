/*
 * Replays a text as the engine's netlist of one fixed design. ReplayEngineNetlist splits the text
 * at NUL bytes and reads the first part as the main netlist, and the next two parts as
 * state-machine netlists only when there are exactly three parts. It then analyses
 * kEngineReplayDesign from memory, describes the design to the importer through replay_design, and
 * imports. Front-end, stream-factory and library state are reset afterwards so that later tests
 * start clean.
 */
#include "kit/support/engine_netlist_replay.h"

#include <memory>
#include <vector>

#include "kit/support/kit_test_support.h"
#include "verific/database/Libset.h"
#include "verific/elaborate/EngineDesign.h"
#include "verific/elaborate/NetlistImport.h"
#include "verific/verilog/veri_file.h"

using namespace Verific;

namespace kit_test {

// The design mixes a parameterised submodule, a memory with an initial value, an arithmetic mux, a
// comparison, a tri-state inout and a state machine with reset, so the import meets several kinds
// of cell.
const char* const kEngineReplayDesign = R"(module leaf #(parameter W = 4) (input clk, input [W-1:0] d, output reg [W-1:0] q);
  always @(posedge clk) q <= d + 1'b1;
endmodule

module top (input clk, input rst, input [3:0] a, input [3:0] b, input [1:0] s, input we, input [2:0] addr,
            output [3:0] y, output [3:0] m, output z, output [3:0] r, output busy, inout t);
  reg [3:0] mem [0:7];
  reg [1:0] st;
  initial mem[0] = 4'h5;
  always @(posedge clk) if (we) mem[addr] <= a;
  assign m = mem[addr];
  assign y = (s == 2'd0) ? a & b : (s == 2'd1) ? a + b : (s == 2'd2) ? a << s : a - b;
  assign z = a < b;
  assign t = we ? a[0] : 1'bz;
  leaf #(.W(4)) u (.clk(clk), .d(a ^ b), .q(r));
  always @(posedge clk or posedge rst)
    if (rst) st <= 2'd0;
    else case (st)
      2'd0: st <= a[0] ? 2'd1 : 2'd0;
      2'd1: st <= 2'd2;
      2'd2: st <= b[0] ? 2'd3 : 2'd0;
      default: st <= 2'd0;
    endcase
  assign busy = st == 2'd2;
endmodule
)";

namespace {

// What the kit hands the engine for the design: its units by their engine
// names and the wrapper around the top.
ENGINE_DESIGN replay_design() {
  ENGINE_DESIGN design;
  // The design owns each unit through units, while by_engine_name holds raw pointers to those same
  // units.
  for (const char* name : {"leaf", "top"}) {
    auto unit = std::make_unique<ENGINE_UNIT>();
    unit->module = veri_file::LookupModule(name, "work");
    unit->engine_name = name;
    unit->library = "work";
    design.by_engine_name[name] = unit.get();
    design.units.push_back(std::move(unit));
  }
  design.wrapper = "kovane_elaboration_top";
  design.tops.push_back({design.Find("top"), "u0", {}});
  return design;
}

}  // namespace

ENGINE_REPLAY ReplayEngineNetlist(std::string_view text) {
  std::vector<std::string_view> parts;
  // Split examples: "a\0b" gives "a" and "b", a trailing NUL gives an empty last part, and text
  // with no NUL gives one part.
  for (size_t from = 0;;) {
    const size_t nul = text.find('\0', from);
    parts.push_back(text.substr(from, nul == std::string_view::npos ? std::string_view::npos : nul - from));
    if (nul == std::string_view::npos) break;
    from = nul + 1;
  }
  ENGINE_REPLAY replay;
  ENGINE_NETLIST netlist, codes, one_hot;
  // A fault in the main netlist returns at once with the fault set and imported false, before any
  // front-end state is touched.
  if (!netlist.Read(parts[0], replay.fault)) return replay;
  std::string fsm_fault;
  // Faults in the state-machine parts go to a local string and are not reported; the import then
  // simply goes on without those netlists.
  const bool fsms = parts.size() == 3 && codes.Read(parts[1], fsm_fault) && one_hot.Read(parts[2], fsm_fault);
  veri_file::ResetFrontEnd();
  // The memory factory makes the analysis below read the design from SetMemoryFile rather than
  // from disk.
  veri_file::SetStreamFactory(OpenMemoryFile);
  SetMemoryFile("engine_replay.v", kEngineReplayDesign);
  veri_file::AnalyzeSourceFile("engine_replay.v", veri_file::VERILOG_2K, "work", veri_file::SFCU);
  {
    ENGINE_DESIGN design = replay_design();
    std::unique_ptr<Array<Netlist*>> netlists(
        ImportEngineNetlist(design, netlist, fsms ? &codes : nullptr, fsms ? &one_hot : nullptr, "yosys"));
    replay.imported = netlists && !netlists->Empty();
  }
  Libset::Reset();
  veri_file::ResetFrontEnd();
  // The factory is cleared so later reads go back to the default stream.
  veri_file::SetStreamFactory(nullptr);
  return replay;
}

}  // namespace kit_test
