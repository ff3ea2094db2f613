// kovane_modport_connections: a pass of the Verilog elaboration engine
// (Yosys), loaded as a plugin and run right after hierarchy.
//
// Yosys 0.23's hierarchy connects every member of an interface to an
// instance of a module with an interface port ("port.member"), also the
// members the port's modport leaves out, for which the derived module has no
// port: an interface of N members reaching N such instances makes N * N
// connections, which every later pass and the netlist carry, and which the
// kit leaves unconnected. The kit names each module's interface ports that
// name a modport in the attribute kovane_modport_ports; this pass takes the
// attribute off and removes those ports' connections that the module has no
// port for.
#include "kernel/yosys.h"

USING_YOSYS_NAMESPACE
PRIVATE_NAMESPACE_BEGIN

// The names the attribute lists, between blanks.
pool<std::string> listed_ports(const std::string& names) {
  pool<std::string> ports;
  for (size_t at = 0; at < names.size();) {
    const size_t blank = std::min(names.find(' ', at), names.size());
    if (blank > at) ports.insert(names.substr(at, blank - at));
    at = blank + 1;
  }
  return ports;
}

// Whether a connection "port.member" belongs to a listed port and the module
// has no port of its name.
bool outside_modport(const RTLIL::Module* module, const pool<std::string>& ports, RTLIL::IdString connection) {
  const std::string name = RTLIL::unescape_id(connection);
  const size_t dot = name.find('.');
  if (dot == std::string::npos || !ports.count(name.substr(0, dot))) return false;
  const RTLIL::Wire* port = module->wire(connection);
  return !port || !(port->port_input || port->port_output);
}

struct KovaneModportConnectionsPass : public Pass {
  KovaneModportConnectionsPass()
      : Pass("kovane_modport_connections", "drops connections of interface members a modport leaves out") {}
  void help() override {
    log("\n");
    log("    kovane_modport_connections\n");
    log("\n");
    log("Each module carrying the attribute kovane_modport_ports (interface ports\n");
    log("declared with a modport, between blanks) loses the attribute, and each\n");
    log("instance of it loses the connections \"port.member\" of those ports that the\n");
    log("module has no port for.\n");
    log("\n");
  }
  void execute(std::vector<std::string> args, RTLIL::Design* design) override {
    log_header(design, "Executing KOVANE_MODPORT_CONNECTIONS pass (members a modport leaves out).\n");
    extra_args(args, 1, design);
    const RTLIL::IdString attribute = ID(kovane_modport_ports);
    dict<RTLIL::IdString, pool<std::string>> modport_ports;
    for (RTLIL::Module* module : design->modules()) {
      if (!module->has_attribute(attribute)) continue;
      modport_ports[module->name] = listed_ports(module->get_string_attribute(attribute));
      module->attributes.erase(attribute);
    }
    for (RTLIL::Module* module : design->modules())
      for (RTLIL::Cell* cell : module->cells()) {
        const auto ports = modport_ports.find(cell->type);
        if (ports == modport_ports.end()) continue;
        const RTLIL::Module* child = design->module(cell->type);
        std::vector<RTLIL::IdString> dropped;
        for (const auto& connection : cell->connections())
          if (outside_modport(child, ports->second, connection.first)) dropped.push_back(connection.first);
        for (const RTLIL::IdString& connection : dropped) cell->unsetPort(connection);
      }
  }
} KovaneModportConnectionsPass;

PRIVATE_NAMESPACE_END
