#include "cli_elaborate.h"

#include <memory>
#include <optional>
#include <strings.h>

#include "cli_hierarchy.h"
#include "cli_netlists.h"
#include "cli_report.h"
#include "cli_udm_from_gates.h"
#include "cli_units.h"
#include "elaboration/zelt2_entity_existence_checker.h"
#include "elaboration/zelt2_netlist_summary.h"
#include "elaboration/zelt2_top_down.h"
#include "host/basex/basex_elaborate_record.h"
#include "host/dev/cmp_facade.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_namespace.h"
#include "host/udm/udm_design.h"
#include "host/udm/udm_json.h"
#include "host/osi/osi_output_file.h"

namespace {

// Where the host's settings file names an assignment's origin.
constexpr int kAssignmentOriginArgument = 9;

// Quick elaboration asks whether a black box is a unit of the project.
class CLI_ENTITY_CHECKER : public new_verific::ZELT2_ENTITY_EXISTENCE_CHECKER {
 public:
  explicit CLI_ENTITY_CHECKER(const CLI_UNITS& units) : m_units(units) {}
  bool entity_exists(const char* name, bool) override { return name && m_units.find(name); }

 private:
  const CLI_UNITS& m_units;
};

// The parameter a -G name sets on the top: $root.TOP.NAME is NAME when TOP
// is the top (its case ignored for VHDL); any other name as it is.
std::string top_parameter_name(const std::string& name, const std::string& top, bool verilog) {
  const std::string prefix = "$root." + top + ".";
  if (name.size() <= prefix.size()) return name;
  const bool same = verilog ? name.compare(0, prefix.size(), prefix) == 0
                            : strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) == 0;
  return same ? name.substr(prefix.size()) : name;
}

// Each -G value as the host hands it over: untyped text under the name (in
// lower case for a VHDL unit, whose names the kit keeps so), and the name
// set on the top instance as a KSF set_parameter assignment would.
void give_parameters(const CLI_OPTIONS& options, bool verilog, BASEX_ELABORATE_RECORD& info, HDB_NAMESPACE* ns) {
  HDB_INSTANCE_NAME* top = ns->get_root();
  for (const auto& [given, value] : options.parameters) {
    const std::string name = top_parameter_name(given, options.top, verilog);
    std::string key = name;
    if (!verilog)
      for (char& c : key) c = char(tolower(static_cast<unsigned char>(c)));
    info.set_parameter_value(key.c_str(), -1, value.c_str(), ACF_PARAM_UNTYPED);
    auto assignment = std::make_unique<HDB_ASSIGNMENT>(0, value);
    assignment->set_info_argument_value(kAssignmentOriginArgument, "KSF");
    auto option = std::make_unique<HDB_DERIVED_OPTION<2, 0>>(0, value);
    option->set_name(name);
    if (top) top->add_option(std::move(option), std::move(assignment));
  }
  info.set_instance_name(top);
}

// The design-model database before the hierarchy, which refers to it: taken
// apart (when at all) in the reverse order.
struct CLI_CONVERTED_DESIGN {
  std::unique_ptr<DMS_DESIGN> design;
  std::unique_ptr<CLI_GATE_HIERARCHY> hierarchy;
  std::shared_ptr<void> from_gates;  // the database --udm-from-gates converted, whose records refer to the hierarchy
};

std::string summary_line(const new_verific::ZELT2_NETLIST_SUMMARY& netlist) {
  std::string line = "netlist " + netlist.library + "." + netlist.cell + ": " + std::to_string(netlist.ports) +
                     " ports, " + std::to_string(netlist.nets) + " nets";
  std::string kinds;
  for (const auto& [kind, count] : netlist.instances)
    kinds += (kinds.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
  line += kinds.empty() ? "" : "; " + kinds;
  // Cross-module references: the ports their routing added.
  std::string routed;
  for (const std::string& port : netlist.routed_ports) routed += (routed.empty() ? "" : ", ") + port;
  return line + (routed.empty() ? "" : "; routed ports: " + routed);
}

// Commits one netlist output; false (with a line saying why) when it failed.
bool commit_output(const char* what, const std::string& path, CLI_OUTPUT& output, CLI_ELABORATION* result) {
  std::string error;
  const bool written = output.commit(&error);
  const std::string target = path == kCliStandardOutput ? "standard output" : path;
  result->lines.push_back(written ? std::string(what) + " written to " + target
                                  : std::string(what) + " not written to " + target + ": " + error);
  return written;
}

// The summary line of a record's gate hierarchy.
std::string gate_summary_line(const BASEX_ELABORATE_RECORD& record, const std::string& top) {
  std::string line = cli_gate_summary(record.get_sgate_hierarchy(), top);
  if (!line.empty()) return line;
  // A request that failed handed nothing over.
  std::string path = top;
  if (record.get_instance_name()) record.get_instance_name()->get_hpath_to_root(&path);
  return "gate netlist " + path + ": none received";
}

// The gate netlists and the UDM database of a successful conversion: a
// summary line per netlist (made by the walk when it gave the hierarchies
// away, else here), and the JSON outputs asked for. The gate netlists are
// one JSON array, the top's first.
bool report_netlists(const CLI_OPTIONS& options, const std::string& top, const CLI_GATE_HIERARCHY& hierarchy,
                     const std::vector<std::string>& summaries, const DMS_DESIGN* design, CLI_ELABORATION* result) {
  // The JSON is made only for the file asked for and written as it is made:
  // a large design's document outgrows the memory.
  std::optional<CLI_OUTPUT> gates_output;
  std::optional<OSI_JSON_WRITER> gates;
  if (!options.gates.empty()) {
    gates_output.emplace(options.gates);
    gates.emplace(*gates_output);
    gates->begin_array();
  }
  if (!summaries.empty()) result->lines.insert(result->lines.end(), summaries.begin(), summaries.end());
  for (const auto& record : hierarchy.records()) {
    if (gates) record->write_json(*gates);
    if (summaries.empty()) result->lines.push_back(gate_summary_line(*record, top));
  }
  bool written = true;
  if (gates) {
    gates->end_array();
    gates->raw("\n");
    gates.reset();
    written = commit_output("Gate netlists", options.gates, *gates_output, result);
  }
  if (!design || !design->get_udm_db()) return written;
  for (std::string& line : cli_udm_summary(*design->get_udm_db())) result->lines.push_back(std::move(line));
  CLI_OUTPUT udm_output(options.udm);
  {
    OSI_JSON_WRITER udm(udm_output);
    udm_write_db_json(*design->get_udm_db(), udm);
    udm.raw("\n");
  }
  return commit_output("UDM database", options.udm, udm_output, result) && written;
}

// The unit of each converted component, by its path below the top.
void note_instance_units(const CLI_GATE_HIERARCHY& hierarchy, CLI_ELABORATION* result) {
  for (size_t at = 1; at < hierarchy.records().size(); ++at) {
    const BASEX_ELABORATE_RECORD& component = *hierarchy.records()[at];
    std::string path;
    component.get_instance_name()->get_hpath_to_root(&path);
    if (auto* unit = dynamic_cast<HDB_ENTITY*>(component.get_entity()))
      result->instance_units[path.substr(path.find('|') + 1)] = unit;
  }
}

}  // namespace

CLI_ELABORATION elaborate_top(const CLI_OPTIONS& options, HDB_NAMESPACE* ns, const std::list<HDB_ENTITY*>& units,
                              new_verific::ZELT2_ANALYZER* analyzer) {
  CLI_ELABORATION result;
  const CLI_UNITS index(units);
  HDB_ENTITY* unit = index.find(options.top);
  if (!unit) {
    result.lines.push_back("no design unit named " + options.top + " was analysed");
    return result;
  }
  const bool verilog = unit->get_type() == HDB_DESIGN_UNIT::VERILOG_MODULE;
  auto record = std::make_unique<BASEX_ELABORATE_RECORD>();
  BASEX_ELABORATE_RECORD& info = *record;
  info.set_entity(unit);
  info.set_namespace(ns);
  info.set_settings_namespace(ns);
  // The tool registers port types as the host does; the configuration key
  // zelt_register_port_types still decides.
  info.set_port_type_registration(true);
  CMP_FACADE* facade = KCU_FACADE_UTIL::get_instance()->get_facade();
  // Output files of the compilation are named after the top.
  // The output base name is a path (the IP instance report's): the top's
  // name, whatever it holds, stays one file of the working directory.
  if (facade->get_output_base_name().empty()) facade->set_output_base_name(osi_file_name_part(unit->get_name()));
  info.set_compiler_facade(facade);
  give_parameters(options, verilog, info, ns);
  // Design-model mode holds for the process: it is set before the first request.
  auto kept = std::make_shared<CLI_CONVERTED_DESIGN>();
  if (!options.udm.empty()) {
    DCL_STATE_MANAGER::set_dni_mode(true);
    kept->design = std::make_unique<DMS_DESIGN>();
    info.set_design(kept->design.get());
  }
  DMS_DESIGN* const design = kept->design.get();

  CLI_ENTITY_CHECKER checker(index);
  new_verific::ZELT2_EXTRACTOR extractor(analyzer);
  extractor.set_entity_existence_checker(&checker);
  std::vector<HDB_ENTITY*> secondary_tops;
  for (const std::string& name : options.secondary_tops) {
    HDB_ENTITY* secondary = index.find(name);
    if (!secondary) {
      result.lines.push_back("no design unit named " + name + " was analysed");
      return result;
    }
    secondary_tops.push_back(secondary);
  }
  result.succeeded = extractor.extract_hierarchy(unit->get_name().c_str(), secondary_tops, &info, verilog, true, true,
                                                 options.quick_elab);
  if (!result.succeeded) return result;
  const std::vector<new_verific::ZELT2_NETLIST_SUMMARY> netlists = new_verific::zelt2_summarise_elaborated_netlists();
  for (const new_verific::ZELT2_NETLIST_SUMMARY& netlist : netlists) result.lines.push_back(summary_line(netlist));
  result.black_boxes = cli_black_box_lines(netlists);
  result.netlists = result.lines.size();
  if (options.quick_elab) {
    result.lines.push_back("IP instance report: " + facade->get_output_base_name() + "_tile_ip_instances.json");
    return result;
  }
  kept->hierarchy = std::make_unique<CLI_GATE_HIERARCHY>(std::move(record));
  result.design = kept;
  CLI_GATE_HIERARCHY& hierarchy = *kept->hierarchy;
  // The UDM netlist of the gate hierarchies is made as the walk goes, each
  // hierarchy given away once converted, unless the gate JSON still needs
  // them all or the walk converts in design-model mode (its conversions and
  // these share the exports' registrations).
  std::optional<CLI_UDM_FROM_GATES> from_gates;
  if (!options.udm_from_gates.empty()) from_gates.emplace();
  const bool as_it_goes = from_gates && options.gates.empty() && !design;
  std::vector<std::string> summaries;
  CLI_GATE_HIERARCHY::VISIT visit;
  if (as_it_goes)
    visit = [&](BASEX_ELABORATE_RECORD& converted) {
      summaries.push_back(gate_summary_line(converted, unit->get_name()));
      from_gates->convert(converted);
    };
  result.succeeded = hierarchy.convert_components({&extractor, ns, facade, design, &index}, visit);
  // Only stubs look them up: a path per instance is the square of a deep
  // hierarchy's depth.
  if (!options.stubs.empty()) note_instance_units(hierarchy, &result);
  result.outputs_written = report_netlists(options, unit->get_name(), hierarchy, summaries, design, &result);
  if (!from_gates) return result;
  if (!as_it_goes)
    for (const auto& converted : hierarchy.records()) from_gates->convert(*converted);
  result.outputs_written =
      from_gates->write(options.udm_from_gates, &result.lines, &kept->from_gates) && result.outputs_written;
  return result;
}
