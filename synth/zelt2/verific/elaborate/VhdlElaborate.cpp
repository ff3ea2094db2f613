#include "verific/elaborate/VhdlElaborate.h"

#include <map>
#include <set>

#include "verific/elaborate/EngineDefaults.h"
#include "verific/elaborate/EngineFlow.h"
#include "verific/elaborate/EngineMessages.h"
#include "verific/elaborate/GhdlOutput.h"
#include "verific/elaborate/GhdlVersion.h"
#include "verific/elaborate/MixedBinding.h"
#include "verific/elaborate/ModuleImport.h"
#include "verific/elaborate/NetlistImport.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/util/Strings.h"
#include "verific/verilog/veri_file.h"

namespace Verific {

namespace {

constexpr const char* kDesignFile = "vhdl.v";

constexpr ENGINE_RUN_IDS kVhdlEngineIds{"VHDL-9200", "VHDL-9201", "VHDL-9202", "VHDL-9203"};

// The status the engine ends with when it stopped on an internal error.
constexpr int kGhdlCrashStatus = 2;

// The output of one synthesis run.
struct JOB_OUTPUT {
  std::string text;
  std::vector<GHDL_MODULE> modules;
  std::string top;  // the module that stands for the job's top
};

class VHDL_ELABORATION {
 public:
  VHDL_ELABORATION()
      : m_side([](const std::string& name) { return veri_file::LookupModule(name.c_str()) != nullptr; }),
        m_directory(RuntimeVariables::GetValue("veri_elaboration_keep_files") != 0) {}
  Array<Netlist*>* Run(const std::vector<VHDL_TOP>& tops, std::vector<Netlist*>* top_netlists);

 private:
  bool WriteSources();
  bool Analyse();
  bool Synthesise(size_t job, JOB_OUTPUT& output);
  bool GhdlRun(const std::vector<std::string>& arguments, const std::string& directory, linefile_type unplaced,
               const std::string& output_file = {});
  std::string Design();
  std::string BlackBoxModules(const std::set<std::string>& undeclared, std::set<std::string>& unbound);
  bool HasBitsEverywhere() const;
  bool RunEngine(ENGINE_NETLIST& netlist, ENGINE_NETLIST& codes, ENGINE_NETLIST& one_hot, bool& fsms);
  bool ReadJson(const char* file, ENGINE_NETLIST& out, bool required);
  void TopNetlists(const ENGINE_NETLIST& netlist, const Array<Netlist*>& netlists, std::vector<Netlist*>& out) const;

  VHDL_SIDE m_side;
  ENGINE_DIRECTORY m_directory;
  std::string m_ghdl;
  std::string m_standard;
  // Runs of files of one library, in the kit's order of analysis.
  std::vector<std::pair<std::string, std::vector<std::string>>> m_files;
  std::vector<JOB_OUTPUT> m_outputs;
  // Memories' initial words for the elaboration engine, written beside its input.
  std::vector<GHDL_DATA_FILE> m_data_files;
  ENGINE_DESIGN m_design;
  std::string m_engine;
};

bool VHDL_ELABORATION::WriteSources() {
  std::vector<VHDL_SOURCE_FILE> files;
  if (!m_side.SourceFiles(files)) return false;
  for (const VHDL_SOURCE_FILE& file : files) {
    std::string failure;
    if (!m_directory.Write(file.name, file.text, &failure)) {
      MessageHandler::Error("VHDL-9215", 0, failure.c_str());
      return false;
    }
    if (m_files.empty() || m_files.back().first != file.library) m_files.push_back({file.library, {}});
    m_files.back().second.push_back(file.name);
  }
  return true;
}

bool VHDL_ELABORATION::GhdlRun(const std::vector<std::string>& arguments, const std::string& directory,
                               linefile_type unplaced,
                               const std::string& output_file) {
  std::vector<std::string> argv{m_ghdl};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ENGINE_RUN run;
  if (!RunEngineReported(argv, directory, kVhdlEngineIds, run, output_file)) return false;
  // The engine speaks of entities by the names its text gave them (looked
  // for only in what quotes one: an analysis run per library would otherwise
  // go over every renamed entity).
  if (run.output.find(VHDL_SIDE::kEngineTwinMark) != std::string::npos) {
    for (const auto& [entity, engine] : m_side.RenamedEntities()) {
      const std::string quoted = "\"" + engine + "\"", kit = "\"" + entity.second + "\"";
      for (size_t at = run.output.find(quoted); at != std::string::npos; at = run.output.find(quoted, at + kit.size()))
        run.output.replace(at, quoted.size(), kit);
    }
  }
  const unsigned errors = ReportGhdlMessages(run.output, m_ghdl, run.status == kGhdlCrashStatus, unplaced);
  if (run.status == 0) return errors == 0;
  if (!errors)
    MessageHandler::Error("VHDL-9204", 0, m_ghdl.c_str(), run.status, EngineFailureReason(run.output).c_str());
  return false;
}

// The engine's options for every run. As the kit does, it lets an explicit
// operator hide the implicit one of the same profile (designs that use
// std_logic_unsigned compare vectors with "="). The kit has checked the
// design: the engine takes what the kit accepts, such as a 2008 shared
// variable of an ordinary type (the usual dual-port RAM), and keeps its
// remarks on legal names hiding others to itself.
std::vector<std::string> engine_options(const std::string& command, const std::string& standard,
                                        const std::string& library) {
  return {command, "--std=" + standard, "-fsynopsys", "-fexplicit", "-frelaxed", "-Wno-hide", "-Wno-shared",
          "--work=" + library};
}

// The engine analyses the units in the kit's order: left to find its own
// order while it synthesises, it analyses an entity again after its
// architectures and then refuses them as obsolete.
bool VHDL_ELABORATION::Analyse() {
  for (const auto& [library, files] : m_files) {
    std::vector<std::string> arguments = engine_options("-a", m_standard, library);
    arguments.push_back("--workdir=.");
    arguments.insert(arguments.end(), files.begin(), files.end());
    if (!GhdlRun(arguments, m_directory.Path(), 0)) return false;
  }
  return true;
}

// The design runs in the tool's working directory: the files it opens while
// elaborating (memory images named by a generic, say) are named as the user
// sees them from there. What it writes to its standard output (textio's
// `output`) goes to a file of its own, beside the netlist the engine writes:
// the design's text never becomes part of the netlist.
bool VHDL_ELABORATION::Synthesise(size_t job_index, JOB_OUTPUT& output) {
  const VHDL_SYNTH_JOB& job = m_side.Jobs()[job_index];
  const std::string file = "job" + std::to_string(job_index) + ".v";
  std::vector<std::string> arguments = engine_options("--synth", m_standard, job.library);
  arguments.insert(arguments.end(), {"--workdir=" + m_directory.Path(), "-P" + m_directory.Path(), "--out=verilog",
                                     "-o=" + m_directory.File(file)});
  for (const auto& [name, value] : job.generics) arguments.push_back("-g" + name + "=" + value);
  arguments.push_back(job.unit);
  if (!job.architecture.empty()) arguments.push_back(job.architecture);
  const std::string printed = "job" + std::to_string(job_index) + ".out";
  if (!GhdlRun(arguments, ".", job.location, m_directory.File(printed))) return false;
  if (!ReadWholeFile(m_directory.File(file), output.text)) {
    MessageHandler::Error("VHDL-9205", 0, m_ghdl.c_str(), EngineFileFault(m_directory.File(file)).c_str());
    return false;
  }
  output.text = LowerCaseGhdlNames(std::move(output.text));
  output.modules = ReadGhdlVerilog(output.text);
  if (output.modules.empty()) {
    MessageHandler::Error("VHDL-9205", 0, m_ghdl.c_str(), "the netlist holds no module");
    return false;
  }
  // The engine writes the top last, named after its unit; the wrapper's one
  // instance stands for the top.
  const GHDL_MODULE* top = &output.modules.back();
  for (const GHDL_MODULE& module : output.modules)
    if (module.name == Strings::ToLower(job.unit)) top = &module;
  output.top = top->name;
  if (job.wrapper) {
    if (top->cells.size() != 1) {
      MessageHandler::Error("VHDL-9205", 0, m_ghdl.c_str(), "the kit's wrapper lost its instance");
      return false;
    }
    output.top = top->cells[0].type;
  }
  return true;
}

// One text of every module: a module two runs made is the same when its
// name is (the engine names modules after their generic values), except a
// run's top, which bears its unit's name whatever its values.
std::string VHDL_ELABORATION::Design() {
  std::map<std::string, std::pair<size_t, const GHDL_MODULE*>> chosen;  // by final name
  std::vector<std::unordered_map<std::string, std::string>> renames(m_outputs.size());
  for (size_t job = 0; job < m_outputs.size(); ++job) {
    for (const GHDL_MODULE& module : m_outputs[job].modules) {
      std::string name = module.name;
      const bool is_top = name == m_outputs[job].top && !m_side.Jobs()[job].wrapper;
      if (is_top && chosen.count(name)) {
        name += "$" + std::to_string(job);
        renames[job][module.name] = name;
      }
      chosen.emplace(name, std::make_pair(job, &module));
    }
    auto renamed = renames[job].find(m_outputs[job].top);
    if (renamed != renames[job].end()) m_outputs[job].top = renamed->second;
  }
  ENGINE_MODULE_VIEWS views;
  for (const auto& [name, entry] : chosen) {
    std::vector<ENGINE_CELL_VIEW>& cells = views[name];
    for (const ENGINE_CELL_VIEW& cell : entry.second->cells) {
      auto renamed = renames[entry.first].find(cell.type);
      cells.push_back({cell.name, renamed != renames[entry.first].end() ? renamed->second : cell.type});
    }
  }
  std::set<std::string> verilog_modules;
  for (const VHDL_VERILOG_MODULE& module : m_side.VerilogModules()) verilog_modules.insert(module.engine_name);
  // The engine writes an unbound component's instances but no module for
  // them: each such type is resolved as a module of no instances.
  std::set<std::string> undeclared;
  for (const auto& [name, cells] : views)
    for (const ENGINE_CELL_VIEW& cell : cells)
      if (!chosen.count(cell.type) && !verilog_modules.count(cell.type)) undeclared.insert(cell.type);
  for (const std::string& type : undeclared) views[type];
  for (size_t job = 0; job < m_outputs.size(); ++job) m_side.Resolve(job, m_outputs[job].top, views, m_design.foreign);
  // The wrappers themselves are not part of the design.
  const bool state_machines = RuntimeVariables::GetValue("veri_create_onehot_fsms") != 0;
  std::set<std::string> unbound;
  for (const auto& [name, entry] : chosen)
    if (entry.second->placeholder && !verilog_modules.count(entry.second->name)) unbound.insert(name);
  std::string text = BlackBoxModules(undeclared, unbound);
  for (const auto& [name, entry] : chosen) {
    const auto& [job, module] = entry;
    if (m_side.Jobs()[job].wrapper && module->name == Strings::ToLower(m_side.Jobs()[job].unit)) continue;
    // The engine's empty module for a Verilog module: its cells stay
    // undefined, the Verilog flow elaborates them.
    if (verilog_modules.count(module->name)) continue;
    GHDL_MODULE_EDIT edit;
    if (name != module->name) edit.rename = name;
    edit.unbound_types = unbound;
    auto foreign = m_design.foreign.find(name);
    if (foreign != m_design.foreign.end() && foreign->second) {
      if (state_machines) edit.state_signals.insert(foreign->second->state_signals.begin(), foreign->second->state_signals.end());
      edit.kept_signals.insert(foreign->second->kept_signals.begin(), foreign->second->kept_signals.end());
      for (const GHDL_MEMORY& memory : module->memories) {
        std::string init = foreign->second->MemoryInit(memory.name, memory.width, memory.size, memory.zero_init);
        if (!init.empty()) edit.memory_inits.emplace(memory.name, std::move(init));
      }
    }
    text += RewriteGhdlModule(m_outputs[job].text, *module, edit, renames[job], m_data_files);
  }
  return text;
}

// The modules of unbound components the engine left undeclared, as the
// kit's component declarations give their ports: empty, so that the next
// engine keeps them as black boxes. Their types join the unbound ones.
std::string VHDL_ELABORATION::BlackBoxModules(const std::set<std::string>& undeclared, std::set<std::string>& unbound) {
  std::string text;
  for (const std::string& type : undeclared) {
    auto foreign = m_design.foreign.find(type);
    if (foreign == m_design.foreign.end() || !foreign->second || !foreign->second->unknown) continue;
    unbound.insert(type);
    std::string ports;
    for (const FOREIGN_MODULE::BOX_PORT& port : foreign->second->box_ports)
      ports += std::string(ports.empty() ? "" : ", ") + port.direction +
               (port.width > 1 ? " [" + std::to_string(port.width - 1) + ":0]" : "") + " \\" + port.engine_name + " ";
    text += "module \\" + type + " (" + ports + ");\nendmodule\n";
  }
  return text;
}

// A port of no bits (a vector of a null range) needs nothing here: the
// engine leaves it out of its module and of the instances' connections,
// so it has no pin and connects nothing. A value of no bits would be a
// literal no Verilog reader takes; the engine writes none.
bool VHDL_ELABORATION::HasBitsEverywhere() const {
  for (const JOB_OUTPUT& output : m_outputs)
    for (const GHDL_MODULE& module : output.modules) {
      if (!module.empty_value) continue;
      const std::string what = "a value of no bits (a vector of a null range) in '" + module.name + "'";
      MessageHandler::Error("VHDL-9213", 0, what.c_str());
      return false;
    }
  return true;
}

bool VHDL_ELABORATION::ReadJson(const char* file, ENGINE_NETLIST& out, bool required) {
  return ReadEngineNetlist(m_directory, file, m_engine, out, required);
}

bool VHDL_ELABORATION::RunEngine(ENGINE_NETLIST& netlist, ENGINE_NETLIST& codes, ENGINE_NETLIST& one_hot, bool& fsms) {
  const VERILOG_ENGINE engine = VerilogEngine();
  m_engine = engine.program;
  ENGINE_RUN run;
  if (!RunEngineReported(VerilogEngineCommand(engine, kEngineScript), m_directory.Path(), kVerilogEngineIds, run))
    return false;
  const std::vector<ENGINE_MESSAGE> messages = ParseEngineLog(run.output);
  const bool read = run.status == 0 && ReadJson(kEngineNetlistFile, netlist, true);
  ENGINE_OBJECTS objects;
  BLACK_BOX_BITS black_boxes(netlist);
  if (read) {
    objects.locate = [&](const std::string& module, const std::string& object) {
      return LocateEngineObject(netlist, module, object);
    };
    objects.locate_wire = [&](const std::string& wire) { return LocateEngineWire(netlist, wire); };
    // Cells of Verilog modules have no port directions until bound.
    objects.touches_black_box = [&](const std::string& module, const std::string& object) {
      return black_boxes.Touches(module, object);
    };
  }
  const unsigned errors = ReportEngineMessages(messages, objects);
  if (run.status != 0) {
    if (!errors)
      MessageHandler::Error("VERI-9204", 0, m_engine.c_str(), run.status, EngineFailureReason(run.output).c_str());
    return false;
  }
  fsms = read && RuntimeVariables::GetValue("veri_create_onehot_fsms") && ReadJson(kEngineFsmCodesFile, codes, false) &&
         ReadJson(kEngineFsmOneHotFile, one_hot, false);
  return read;
}

Array<Netlist*>* VHDL_ELABORATION::Run(const std::vector<VHDL_TOP>& tops, std::vector<Netlist*>* top_netlists) {
  for (const VHDL_TOP& top : tops)
    if (!m_side.AddTop(top)) return nullptr;
  if (m_side.Jobs().empty()) return nullptr;
  if (!m_directory.Made()) {
    MessageHandler::Error("VHDL-9215", 0, m_directory.Failure().c_str());
    return nullptr;
  }
  m_ghdl = EngineProgram("vhdl_elaboration_engine", kDefaultGhdlProgram);
  CheckGhdlVersion(m_ghdl);
  m_standard = m_side.NeedsVhdl2008() ? "08" : "93c";
  if (!WriteSources() || !Analyse()) return nullptr;
  m_outputs.resize(m_side.Jobs().size());
  for (size_t job = 0; job < m_outputs.size(); ++job)
    if (!Synthesise(job, m_outputs[job])) return nullptr;
  std::string design = Design();
  if (!HasBitsEverywhere()) return nullptr;
  // The engine's texts live on in the design alone: the import that follows
  // is the run's peak, which they need not add to.
  for (JOB_OUTPUT& output : m_outputs) std::string().swap(output.text);
  std::string wrapper = std::string("module ") + kEngineWrapperName + ";\n";
  for (size_t job = 0; job < m_outputs.size(); ++job) {
    wrapper += "  (* keep *) " + m_outputs[job].top + " u" + std::to_string(job) + " ();\n";
    m_design.tops.push_back({nullptr, "u" + std::to_string(job), {}});
  }
  wrapper += "endmodule\n";
  const std::string script = std::string("read_verilog -defer ") + kDesignFile + "\nread_verilog -defer wrapper.v\n" +
                             EngineFlowScript(VerilogEngine(), kEngineWrapperName, kEngineNetlistFile, kEngineFsmCodesFile, kEngineFsmOneHotFile);
  std::string failure;
  bool written = m_directory.Write(kDesignFile, design, &failure) && m_directory.Write("wrapper.v", wrapper, &failure) &&
                 WriteEngineScript(m_directory, VerilogEngine(), script, &failure);
  for (const GHDL_DATA_FILE& file : m_data_files) written = written && m_directory.Write(file.name, file.text, &failure);
  std::string().swap(design);
  std::vector<GHDL_DATA_FILE>().swap(m_data_files);
  if (!written) {
    MessageHandler::Error("VHDL-9215", 0, failure.c_str());
    return nullptr;
  }
  ENGINE_NETLIST netlist, codes, one_hot;
  bool fsms = false;
  if (!RunEngine(netlist, codes, one_hot, fsms)) return nullptr;
  m_design.wrapper = kEngineWrapperName;
  std::vector<Netlist*> bound;
  if (!ElaborateVerilogInstances(netlist, m_side.VerilogModules(), m_design, bound)) return nullptr;
  Array<Netlist*>* netlists =
      ImportEngineNetlist(m_design, netlist, fsms ? &codes : nullptr, fsms ? &one_hot : nullptr, m_engine);
  if (!netlists) return nullptr;
  if (top_netlists) TopNetlists(netlist, *netlists, *top_netlists);
  AppendNetlists(*netlists, bound);
  return netlists;
}

// The importer places the tops' netlists first, each once, in the order of
// the wrapper's instances.
void VHDL_ELABORATION::TopNetlists(const ENGINE_NETLIST& netlist, const Array<Netlist*>& netlists,
                                   std::vector<Netlist*>& out) const {
  const ENGINE_MODULE* wrapper = netlist.Find(kEngineWrapperName);
  std::vector<std::string> placed;
  for (size_t job = 0; job < m_outputs.size(); ++job) {
    const ENGINE_CELL* cell = wrapper ? wrapper->Cell("u" + std::to_string(job)) : nullptr;
    const std::string type = cell ? std::string(cell->type) : std::string();
    auto found = std::find(placed.begin(), placed.end(), type);
    const size_t index = size_t(found - placed.begin());
    if (found == placed.end()) placed.push_back(type);
    out.push_back(index < netlists.Size() ? netlists[index] : nullptr);
  }
}

}  // namespace

Array<Netlist*>* ElaborateVhdlTops(const std::vector<VHDL_TOP>& tops, std::vector<Netlist*>* top_netlists) {
  VHDL_ELABORATION elaboration;
  return elaboration.Run(tops, top_netlists);
}

}  // namespace Verific
