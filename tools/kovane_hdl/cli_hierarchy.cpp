#include "cli_hierarchy.h"

#include <cstring>
#include <string>

#include "cli_units.h"
#include "elaboration/zelt2_top_down.h"
#include "host/cdb/cdb_sgate_component.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/hdb/hdb_design_unit.h"

namespace {

// The name of the unit a stored netlist was elaborated from: its cell name,
// which the elaboration gives a parameter list ("counter(WIDTH=4)"), up to
// that list; empty without one.
std::string unit_name(const CDB_SGATE_COMPONENT& component) {
  const char* cell = component.get_parameter_value(" verific_full_inst_name");
  if (!cell) return {};
  const std::string name(cell);
  return name.substr(0, name.find('('));
}

// A private copy of a unit (for an instance a hierarchical reference reaches
// into) has a cell name of its own ("cnt_1"); its node still names the unit
// it was instantiated as, before the ':'.
HDB_ENTITY* unit_of(const CDB_SGATE_COMPONENT& component, const CLI_UNITS& units) {
  const std::string name = unit_name(component);
  if (name.empty()) return nullptr;
  if (HDB_ENTITY* unit = units.find(name)) return unit;
  const char* node = component.get_string_name();
  const char* colon = node ? std::strchr(node, ':') : nullptr;
  return colon ? units.find(std::string(node, colon)) : nullptr;
}

// The instance a component node stands for: its name without the cell the
// host put before it ("cell:instance"). A netlist converted for an earlier
// place had its names made by that place's record: the cell is then the
// unit's name the component's parameters give.
std::string instance_of(const CDB_SGATE_COMPONENT& component, const BASEX_ELABORATE_RECORD& parent) {
  const char* name = component.get_string_name();
  if (!name) return {};
  const std::string text(name);
  const char* cell = parent.second_text_of(name);
  std::string prefix = cell ? std::string(cell) : unit_name(component);
  if (!prefix.empty()) prefix += ":";
  return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
}

}  // namespace

CLI_GATE_HIERARCHY::CLI_GATE_HIERARCHY(std::unique_ptr<BASEX_ELABORATE_RECORD> top) {
  m_records.push_back(std::move(top));
}

bool CLI_GATE_HIERARCHY::convert_components(const CLI_CONVERSION_CONTEXT& context, const VISIT& visit) {
  bool all = true;
  // Per record, its components still to convert: a visited hierarchy may be
  // gone by the time the walk reaches its record.
  std::vector<std::vector<CDB_SGATE_COMPONENT*>> stored;
  stored.push_back(name_components(*m_records.front()));
  if (visit) visit(*m_records.front());
  // Records are appended while the walk goes on: index, not iterator.
  for (size_t at = 0; at < m_records.size(); ++at) {
    const std::vector<CDB_SGATE_COMPONENT*> components = std::move(stored[at]);
    for (CDB_SGATE_COMPONENT* component : components) {
      all = convert_component(context, *m_records[at], component) && all;
      stored.push_back(name_components(*m_records.back()));
      if (visit) visit(*m_records.back());
    }
  }
  return all;
}

std::vector<CDB_SGATE_COMPONENT*> CLI_GATE_HIERARCHY::name_components(const BASEX_ELABORATE_RECORD& record) {
  std::vector<CDB_SGATE_COMPONENT*> stored;
  const CDB_SGATE_HIERARCHY* hierarchy = record.get_sgate_hierarchy();
  if (!hierarchy || !hierarchy->get_netlist()) return stored;
  for (CDB_SGATE_NODE* node : hierarchy->get_netlist()->nodes()) {
    auto* component = dynamic_cast<CDB_SGATE_COMPONENT*>(node);
    if (!component) continue;
    // The host names each component instance below its parent's.
    m_instances.push_back(
        std::make_unique<HDB_INSTANCE_NAME>(record.get_instance_name(), instance_of(*component, record)));
    component->set_instance_name(m_instances.back().get());
    if (component->get_parameter_value(" verific_key")) stored.push_back(component);
  }
  return stored;
}

bool CLI_GATE_HIERARCHY::convert_component(const CLI_CONVERSION_CONTEXT& context, const BASEX_ELABORATE_RECORD& parent,
                                           CDB_SGATE_COMPONENT* component) {
  auto record = std::make_unique<BASEX_ELABORATE_RECORD>();
  HDB_ENTITY* unit = unit_of(*component, *context.units);
  record->set_entity(unit);
  record->set_namespace(context.ns);
  record->set_settings_namespace(context.ns);
  record->set_port_type_registration(true);
  record->set_compiler_facade(context.facade);
  record->set_design(context.design);
  record->set_instance_name(component->get_instance_name());
  record->set_component(component, parent.get_component());
  for (const CDB_SGATE_COMPONENT::PARAMETER& parameter : component->get_parameters())
    record->set_parameter_value(parameter.name.empty() ? nullptr : parameter.name.c_str(), parameter.position,
                                parameter.value.c_str(), parameter.type);
  std::vector<HDB_ENTITY*> no_secondary_tops;
  const std::string top = unit ? unit->get_name() : "";
  const bool verilog = !unit || unit->get_type() == HDB_DESIGN_UNIT::VERILOG_MODULE;
  const bool converted =
      context.extractor->extract_hierarchy(top.c_str(), no_secondary_tops, record.get(), verilog, false, false, false);
  m_records.push_back(std::move(record));
  return converted;
}
