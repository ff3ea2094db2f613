#include "verific/elaborate/EngineFlow.h"

#include <cstdio>
#include <cstring>
#include <random>

#include "verific/elaborate/EngineDefaults.h"
#include "verific/elaborate/InstanceRecursion.h"
#include "verific/elaborate/UnitLowering.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/PathUtil.h"
#include "verific/util/RuntimeVariables.h"

namespace Verific {

VERILOG_ENGINE VerilogEngine() {
  VERILOG_ENGINE engine{EngineProgram("veri_elaboration_engine", "yosys"), ""};
  if (engine.program == "yosys") engine.plugin = kDefaultYosysPlugin;
  return engine;
}

std::vector<std::string> VerilogEngineCommand(const VERILOG_ENGINE& engine, const char* script) {
  std::vector<std::string> argv{engine.program, "-q", "-s", script};
  if (!engine.plugin.empty()) argv.insert(argv.end(), {"-m", engine.plugin});
  return argv;
}

namespace {

// The steps of the engine's proc. The plugin's passes take the asynchronous
// controls of a loop and of a condition that joins them, and place what
// stops them at its process; and they build the registers with several
// controls, which Debian's Yosys 0.23 has proc_dff order by the values they
// load, not by the source.
std::string process_steps(const VERILOG_ENGINE& engine) {
  if (engine.plugin.empty()) return "proc\n";
  return "proc_clean\nproc_rmdead\nproc_prune\nproc_init\nkovane_async_arst\nproc_rom\nproc_mux\nproc_dlatch\n"
         "kovane_async_order\nproc_dff\nproc_memwr\nproc_clean\nopt_expr -keepdc\n";
}

// The engine's hierarchy. Its own pass has no end on a recursive
// instantiation whose values the kit could not tell (it derives one more
// level per round, or crashes on a module that instantiates itself); the
// plugin's ends such a recursion at its instance.
// (the plugin's first pass gives the modules the kit marked the
// `default_nettype none' of their source, which the engine takes per file)
std::string hierarchy_step(const VERILOG_ENGINE& engine, const std::string& top) {
  if (engine.plugin.empty()) return "hierarchy -top " + top + "\n";
  return "kovane_nettype_none\nkovane_hierarchy -depth " + std::to_string(kMaxInstanceDepth) + " -top " + top +
         "\nkovane_modport_connections\n";
}

}  // namespace

std::string EngineFlowScript(const VERILOG_ENGINE& engine, const std::string& top, const char* netlist_file,
                             const char* fsm_codes_file, const char* fsm_one_hot_file) {
  std::string script = hierarchy_step(engine, top);
  // (the engine puts a $readmem's words before every other initial value of
  // the memory; the plugin's pass puts them where the kit's anchor shows the
  // call ran)
  if (!engine.plugin.empty()) script += "kovane_meminit_order\n";
  script += process_steps(engine) + "tribuf\nopt_clean\n";
  if (RuntimeVariables::GetValue("veri_extract_multiport_rams"))
    // (memories a file named by the instance fills keep out of it: the
    // placeholder's words would fold them into constants)
    script += std::string("opt_mem */* */a:") + kPlaceholderMemory + " %d\nopt_mem_priority\nopt_mem_feedback\nopt_clean\n";
  else
    script += "memory\nopt_clean\n";
  // Of the state machines the kit reads only the machine cells, and the
  // wires of their clocks and resets (by name: each netlist the engine
  // writes numbers its bits afresh), before and after the recoding.
  if (RuntimeVariables::GetValue("veri_create_onehot_fsms"))
    script += std::string("fsm_detect\nfsm_extract\nfsm_opt\njson -o ") + fsm_codes_file +
              " t:$fsm %ci1:+$fsm[CLK,ARST]\nfsm_recode -encoding one-hot\njson -o " + fsm_one_hot_file +
              " t:$fsm\nfsm_map\nopt_clean\n";
  // (the netlist keeps a parameter value's bits only; the plugin names the
  // signed ones)
  if (!engine.plugin.empty()) script += "kovane_parameter_signs\n";
  script += std::string("check\nwrite_json ") + netlist_file + "\n";
  return script;
}

bool WriteEngineScript(const ENGINE_DIRECTORY& directory, const VERILOG_ENGINE& engine, const std::string& script,
                       std::string* failure) {
  if (engine.plugin.empty()) return directory.Write(kEngineScript, script, failure);
  return directory.Link(kEnginePluginLink, engine.plugin, failure) &&
         directory.Write(kEngineScript, std::string("plugin -i ./") + kEnginePluginLink + "\n" + script, failure);
}

std::string EngineProgram(const char* flag, const char* default_program) {
  const char* named = RuntimeVariables::GetString(flag);
  std::string program = named && *named ? named : default_program;
  if (program.find('/') != std::string::npos && !PathUtil::IsAbsolute(program.c_str()))
    program = PathUtil::AbsoluteNormalPath(program.c_str());
  return program;
}

std::string EngineRunToken() {
  std::random_device random;
  char token[17];
  std::snprintf(token, sizeof token, "%08x%08x", unsigned(random()), unsigned(random()));
  return token;
}

std::string EngineDoneLine() { return "kovane_netlist_written_" + EngineRunToken(); }

unsigned EngineTimeout() {
  const unsigned set = unsigned(RuntimeVariables::GetValue("veri_elaboration_engine_timeout"));
  return set ? set : 600;
}

bool ReportEngineOutcome(const ENGINE_RUN& run, const char* name, const ENGINE_RUN_IDS& ids) {
  switch (run.outcome) {
    case ENGINE_RUN::NOT_FOUND: MessageHandler::Error(ids.not_found, 0, name); return false;
    case ENGINE_RUN::NOT_STARTED: MessageHandler::Error(ids.not_started, 0, name); return false;
    case ENGINE_RUN::SIGNALLED: MessageHandler::Error(ids.signalled, 0, name, run.status); return false;
    case ENGINE_RUN::TIMED_OUT: MessageHandler::Error(ids.timed_out, 0, name, int(EngineTimeout())); return false;
    case ENGINE_RUN::EXITED: return true;
  }
  return false;
}

bool RunEngineReported(const std::vector<std::string>& argv, const std::string& directory, const ENGINE_RUN_IDS& ids,
                       ENGINE_RUN& run, const std::string& output_file) {
  run = RunEngineProcess(argv, directory, EngineTimeout(), output_file);
  return ReportEngineOutcome(run, argv.empty() ? "" : argv[0].c_str(), ids);
}

bool ReadEngineNetlist(const ENGINE_DIRECTORY& directory, const char* file, const std::string& engine,
                       ENGINE_NETLIST& out, bool required) {
  const ENGINE_FILE_TEXT text(directory.File(file));
  if (!text.Ok()) {
    if (required) MessageHandler::Error("VERI-9205", 0, engine.c_str(), EngineFileFault(directory.File(file)).c_str());
    return false;
  }
  std::string error;
  if (!out.Read(text.Text(), error)) {
    // A netlist cut short by a full disk is a write that failed, not a
    // netlist the engine got wrong.
    if (const int cut = EngineFileCutShort(directory.File(file), text.Text().size())) {
      const std::string what = "cannot write " + directory.File(file) + ": " + std::strerror(cut);
      MessageHandler::Error("VERI-9208", 0, what.c_str());
      return false;
    }
    const std::string what = std::string(file) + " " + error;
    MessageHandler::Error("VERI-9205", 0, engine.c_str(), what.c_str());
    return false;
  }
  return true;
}

}  // namespace Verific
