#include "cli_elaborate.h"

#include "cli_udm.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <strings.h>

#include "cli_udm_from_gates.h"
#include "elaboration/zelt2_entity_existence_checker.h"
#include "elaboration/zelt2_netlist_summary.h"
#include "elaboration/zelt2_top_down.h"
#include "host/basex/basex_elaborate_record.h"
#include "host/dev/cmp_facade.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_namespace.h"
#include "host/udm/udm_design.h"

namespace {

// Where the host's settings file names an assignment's origin.
constexpr int kAssignmentOriginArgument = 9;

// The unit of that name: its exact name first, then (as VHDL names are) any case.
HDB_ENTITY* find_unit(const std::list<HDB_ENTITY*>& units, const std::string& name) {
  for (HDB_ENTITY* unit : units)
    if (unit->get_name() == name) return unit;
  for (HDB_ENTITY* unit : units)
    if (unit->get_type() != HDB_DESIGN_UNIT::VERILOG_MODULE && strcasecmp(unit->get_name().c_str(), name.c_str()) == 0)
      return unit;
  return nullptr;
}

// Quick elaboration asks whether a black box is a unit of the project.
class CLI_ENTITY_CHECKER : public new_verific::ZELT2_ENTITY_EXISTENCE_CHECKER {
 public:
  explicit CLI_ENTITY_CHECKER(const std::list<HDB_ENTITY*>& units) : m_units(units) {}
  bool entity_exists(const char* name, bool) override { return name && find_unit(m_units, name); }

 private:
  const std::list<HDB_ENTITY*>& m_units;
};

// Each -G value as the host hands it over: untyped text under the name (in
// lower case for a VHDL unit, whose names the kit keeps so), and the name
// set on the top instance as a KSF set_parameter assignment would.
void give_parameters(const CLI_OPTIONS& options, bool verilog, BASEX_ELABORATE_RECORD& info, HDB_NAMESPACE* ns) {
  HDB_INSTANCE_NAME* top = ns->get_root();
  for (const auto& [name, value] : options.parameters) {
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

std::string summary_line(const new_verific::ZELT2_NETLIST_SUMMARY& netlist) {
  std::string line = "netlist " + netlist.library + "." + netlist.cell + ": " + std::to_string(netlist.ports) +
                     " ports, " + std::to_string(netlist.nets) + " nets";
  std::string kinds;
  for (const auto& [kind, count] : netlist.instances)
    kinds += (kinds.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
  return line + (kinds.empty() ? "" : "; " + kinds);
}

}  // namespace

CLI_ELABORATION elaborate_top(const CLI_OPTIONS& options, HDB_NAMESPACE* ns, const std::list<HDB_ENTITY*>& units,
                              new_verific::ZELT2_ANALYZER* analyzer) {
  CLI_ELABORATION result;
  HDB_ENTITY* unit = find_unit(units, options.top);
  if (!unit) {
    result.lines.push_back("no design unit named " + options.top + " was analysed");
    return result;
  }
  const bool verilog = unit->get_type() == HDB_DESIGN_UNIT::VERILOG_MODULE;
  BASEX_ELABORATE_RECORD info;
  info.set_entity(unit);
  info.set_namespace(ns);
  info.set_settings_namespace(ns);
  CMP_FACADE* facade = KCU_FACADE_UTIL::get_instance()->get_facade();
  // Output files of the compilation are named after the top.
  if (facade->get_output_base_name().empty()) facade->set_output_base_name(unit->get_name());
  info.set_compiler_facade(facade);
  give_parameters(options, verilog, info, ns);
  // Design-model mode is read once per process: it is set before the first
  // elaboration.
  DMS_DESIGN design;
  if (options.udm) {
    DCL_STATE_MANAGER::set_dni_mode(true);
    info.set_design(&design);
  }

  CLI_ENTITY_CHECKER checker(units);
  new_verific::ZELT2_EXTRACTOR extractor(analyzer);
  extractor.set_entity_existence_checker(&checker);
  std::vector<HDB_ENTITY*> secondary_tops;
  result.succeeded = extractor.extract_hierarchy(unit->get_name().c_str(), secondary_tops, &info, verilog, true, true,
                                                 options.quick_elab);
  if (!result.succeeded) return result;
  for (const new_verific::ZELT2_NETLIST_SUMMARY& netlist : new_verific::zelt2_summarise_elaborated_netlists())
    result.lines.push_back(summary_line(netlist));
  result.netlists = result.lines.size();
  if (options.quick_elab)
    result.lines.push_back("IP instance report: " + facade->get_output_base_name() + "_tile_ip_instances.json");
  if (options.udm)
    for (std::string& line : udm_summary_lines(design.get_udm_db())) result.lines.push_back(std::move(line));
  if (info.get_sgate_hierarchy())
    result.lines.push_back("gate netlist " + unit->get_name() + ": " +
                           std::to_string(info.to_json()["hierarchy"]["nodes"].size()) + " nodes");
  if (!options.udm_from_gates.empty())
    result.succeeded = write_udm_from_gates(options.udm_from_gates, info, unit, &result.lines);
  return result;
}
