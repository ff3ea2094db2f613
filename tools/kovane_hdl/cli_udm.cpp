/*
 * Turns a UDM database into one summary line per module, skipping modules that carry
 * GTN:LIB:master. The module's sgate type selects a state-machine line, a RAM line or a plain
 * count of instances and nets. property_of reads typed values from a module's property variant.
 */
#include "cli_udm.h"

#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"

namespace {

constexpr int kStateMachineKind = 7;
constexpr int kRamKind = 46;

// Gives otherwise when the property is missing or holds another type than T. Because T is deduced
// from otherwise, num_states is read as int and stored text yields 0.
template <class T>
T property_of(const UDM_MODULE* module, const char* name, T otherwise) {
  if (!module->has_property(name)) return otherwise;
  const T* value = boost::get<T>(&module->get_property(name));
  return value ? *value : otherwise;
}

std::string state_machine_line(const UDM_MODULE* module) {
  return "udm state machine " + std::string(module->name()) + ": " +
         std::to_string(property_of(module, "GTN:APP:num_states", 0)) + " states, reset state " +
         property_of<std::string>(module, "GTN:APP:reset_instance", "(none)");
}

std::string ram_line(const UDM_MODULE* module) {
  std::string line = "udm ram " + std::string(module->name()) + ": " + std::to_string(module->iter_ports().size()) +
                     " ports";
  if (property_of(module, "GTN:APP:is_rom", false)) line += ", rom";
  if (property_of(module, "GTN:APP:is_dual", false)) line += ", dual";
  if (property_of(module, "GTN:APP:is_clocked", false)) line += ", clocked";
  // Only the presence of the mif property is reported, not its value.
  if (module->has_property("GTN:APP:mif")) line += ", initialised";
  return line;
}

std::string module_line(const UDM_MODULE* module) {
  return "udm module " + std::string(module->name()) + ": " + std::to_string(module->iter_instances().size()) +
         " instances, " + std::to_string(module->iter_nets().size()) + " nets";
}

}  // namespace

std::vector<std::string> udm_summary_lines(const UDM_DB* db) {
  std::vector<std::string> lines;
  // A null database gives no lines.
  if (!db) return lines;
  for (const UDM_MODULE* module : db->modules()) {
    if (module->has_property("GTN:LIB:master")) continue;
    // The numbers kStateMachineKind and kRamKind pick the line format; any other type gets the
    // plain module line.
    const int kind = uutil_get_sgate_type(module);
    lines.push_back(kind == kStateMachineKind ? state_machine_line(module)
                    : kind == kRamKind        ? ram_line(module)
                                              : module_line(module));
  }
  return lines;
}
