// The elaboration engine's passes once it has read a design, shared by the
// Verilog and the VHDL flows, and its run with the outcomes reported.
#pragma once

#include <string>
#include <vector>

#include "verific/elaborate/EngineNetlist.h"
#include "verific/elaborate/EngineProcess.h"

namespace Verific {

// What both flows call the module over the tops, the engine's script and the
// files the script writes.
inline constexpr const char* kEngineWrapperName = "kovane_elaboration_top";
inline constexpr const char* kEngineScript = "run.ys";
// The link to the Verilog engine's plugin beside the script a replay loads.
inline constexpr const char* kEnginePluginLink = "kovane_passes.so";
inline constexpr const char* kEngineNetlistFile = "design.json";
inline constexpr const char* kEngineFsmCodesFile = "fsm_codes.json";
inline constexpr const char* kEngineFsmOneHotFile = "fsm_onehot.json";

// The Verilog engine: the program the runtime flag veri_elaboration_engine
// names; its default, Debian's `yosys`, loads the plugin of the project's own
// passes. The plugin is built for that Yosys alone, so another engine loads
// none.
struct VERILOG_ENGINE {
  std::string program;
  std::string plugin;  // empty: none
  bool operator==(const VERILOG_ENGINE&) const = default;
};
VERILOG_ENGINE VerilogEngine();

// Its command line; it reads its script from `script` ("-": its input).
std::vector<std::string> VerilogEngineCommand(const VERILOG_ENGINE& engine, const char* script);

// Hierarchy from top, processes, tri-states, memories, state machines (as
// the runtime flags ask; their facts in fsm_codes and fsm_one_hot), the
// check, and the netlist file. The processes go through the plugin's pass
// for registers with several asynchronous controls when the engine loads it.
std::string EngineFlowScript(const VERILOG_ENGINE& engine, const std::string& top, const char* netlist_file,
                             const char* fsm_codes_file, const char* fsm_one_hot_file);

// Writes the script into the directory as a run replayed by hand reads it
// (`yosys -s run.ys` there): with a plugin, its first line loads it through a
// link beside it, as the kit's command line loads it for the engine (loading
// it twice is loading it once). False, with why in failure, when it cannot.
bool WriteEngineScript(const ENGINE_DIRECTORY& directory, const VERILOG_ENGINE& engine, const std::string& script,
                       std::string* failure);

// Kit ids of an engine run that did not finish as it should.
struct ENGINE_RUN_IDS {
  const char* not_found;
  const char* not_started;
  const char* signalled;
  const char* timed_out;
};

// Those of the Verilog engine.
inline constexpr ENGINE_RUN_IDS kVerilogEngineIds{"VERI-9200", "VERI-9201", "VERI-9202", "VERI-9203"};

// Sixteen random hex digits: a token no design can foresee, so that no text
// of the design an engine prints passes for the engine's own.
std::string EngineRunToken();

// The line the Verilog engine's script writes last, once the netlist is
// written: its run is then done. A token of the run ends it, so that no
// message of the engine passes for it.
std::string EngineDoneLine();

// The kit's time bound of an engine run, in seconds.
unsigned EngineTimeout();

// Reports a run that did not exit by itself and answers false.
bool ReportEngineOutcome(const ENGINE_RUN& run, const char* name, const ENGINE_RUN_IDS& ids);

// Runs an engine (argv[0] is the program) in the directory with the kit's
// time bound; reports a run that did not exit by itself and answers false.
bool RunEngineReported(const std::vector<std::string>& argv, const std::string& directory, const ENGINE_RUN_IDS& ids,
                       ENGINE_RUN& run, const std::string& output_file = {});

// The program the runtime flag names (a path made absolute), else the
// default.
std::string EngineProgram(const char* flag, const char* default_program);

// Reads a netlist the engine wrote into the directory; a missing file (when
// required) or one the kit cannot read is reported (VERI-9205, with where
// and what).
bool ReadEngineNetlist(const ENGINE_DIRECTORY& directory, const char* file, const std::string& engine,
                       ENGINE_NETLIST& out, bool required);

}  // namespace Verific
