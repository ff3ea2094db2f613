#include "host/udm/udm_json.h"

#include <ostream>
#include <set>
#include <vector>

#include "host/udm/udm_constraint.h"
#include "host/udm/udm_netlist.h"

using JSON = nlohmann::ordered_json;

namespace {

struct VALUE_TO_JSON : boost::static_visitor<JSON> {
  template <class T>
  JSON operator()(const T& value) const {
    return value;
  }
  JSON operator()(const UDM_APP_DATA&) const { return JSON{{"app_data", true}}; }
};

JSON properties_json(const UDM_PROPERTY_HOLDER& object) {
  JSON properties = JSON::object();
  for (const auto& [id, value] : object.properties().entries())
    properties[udm_property_name(id)] = boost::apply_visitor(VALUE_TO_JSON(), value);
  return properties;
}

void add_properties(JSON& json, const UDM_PROPERTY_HOLDER& object, bool with_properties) {
  if (with_properties && object.properties().size()) json["properties"] = properties_json(object);
}

const char* direction_word(const UDM_PORT* port) {
  constexpr const char* kWords[] = {"none", "input", "output", "bidir"};
  return kWords[port->get_direction()];
}

template <class BUS>
JSON bus_json(const BUS* bus, const char* elements_key, bool with_properties) {
  JSON json{{"name", bus->name()}, {"left", bus->get_left()}, {"right", bus->get_right()}};
  JSON elements = JSON::array();
  for (const auto* element : bus->elements()) elements.push_back(element ? JSON(element->name()) : JSON(nullptr));
  json[elements_key] = elements;
  add_properties(json, *bus, with_properties);
  return json;
}

JSON ports_json(const UDM_MODULE& module, bool with_properties) {
  JSON ports = JSON::array();
  for (const UDM_PORT* port : module.iter_ports()) {
    JSON json{{"name", port->name()},
              {"index", port->get_index()},
              {"direction", direction_word(port)},
              {"net", port->get_net() ? JSON(port->get_net()->name()) : JSON(nullptr)}};
    if (port->is_inverted()) json["inverted"] = true;
    add_properties(json, *port, with_properties);
    ports.push_back(json);
  }
  return ports;
}

JSON nets_json(const UDM_MODULE& module, bool with_properties) {
  JSON nets = JSON::array();
  for (const UDM_NET* net : module.iter_nets()) {
    JSON connections = JSON::array();
    for (const UDM_PORT* port : net->iter_ports()) connections.push_back({{"port", port->name()}});
    for (const UDM_INST_PORT* pin : net->iter_inst_ports())
      connections.push_back({{"instance", pin->get_inst()->name()}, {"port", pin->name()}});
    JSON json{{"name", net->name()},
              {"bus", net->get_bus() ? JSON(net->get_bus()->name()) : JSON(nullptr)},
              {"connections", connections}};
    add_properties(json, *net, with_properties);
    nets.push_back(json);
  }
  return nets;
}

JSON instances_json(const UDM_MODULE& module, bool with_properties) {
  JSON instances = JSON::array();
  for (const UDM_INSTANCE* instance : module.iter_instances()) {
    JSON pins = JSON::object();
    JSON inverted = JSON::array();
    for (const UDM_INST_PORT* pin : instance->iter_inst_ports()) {
      pins[pin->name()] = pin->get_net() ? JSON(pin->get_net()->name()) : JSON(nullptr);
      if (pin->is_inverted()) inverted.push_back(pin->name());
    }
    JSON json{{"name", instance->name()}, {"master", instance->get_master()->name()}, {"pins", pins}};
    if (!inverted.empty()) json["inverted_pins"] = inverted;
    add_properties(json, *instance, with_properties);
    instances.push_back(json);
  }
  return instances;
}

JSON traits_json(const UDM_MODULE& module) {
  JSON traits = JSON::object();
  for (const auto& trait : module.get_db()->string_traits())
    if (module.has_value(trait.get())) traits[trait->get_name()] = module.get_value(trait.get());
  return traits;
}

JSON argument_json(const UDM_CONSTRAINT_ARG& argument) {
  JSON json{{"name", argument.get_name()}};
  if (argument.get_value_type() == UDM_CONSTRAINT_ARG::STRING_VALUE) {
    json["string"] = argument.get_string_value();
    return json;
  }
  JSON objects = JSON::array();
  for (const UDM_RELATIVE_OBJECT* object : argument.get_collection()->objects())
    objects.push_back({{"type", object->get_type()}, {"module", object->get_module_name()}, {"name", object->get_name()}});
  json["objects"] = objects;
  return json;
}

JSON statement_json(const GTN_CONSTRAINT_STMT& statement) {
  JSON flags = JSON::array();
  for (unsigned flag = 0; flag < 32; ++flag)
    if (statement.has_flag(flag)) flags.push_back(flag);
  JSON arguments = JSON::array();
  for (const auto& argument : statement.arguments()) arguments.push_back(argument_json(*argument));
  return {{"command", statement.get_command()},
          {"file", statement.get_file()},
          {"line", statement.get_line()},
          {"flags", flags},
          {"arguments", arguments}};
}

}  // namespace

JSON udm_module_to_json(const UDM_MODULE& module, bool with_properties) {
  JSON json{{"name", module.name()},
            {"view", module.get_view()},
            {"entity", module.entity_name()},
            {"case_sensitive", module.case_sensitive()}};
  if (!module.library().empty()) json["library"] = module.library();
  const JSON traits = traits_json(module);
  if (!traits.empty()) json["traits"] = traits;
  add_properties(json, module, with_properties);
  json["ports"] = ports_json(module, with_properties);
  JSON port_buses = JSON::array();
  for (const UDM_PORT_BUS* bus : module.iter_port_buses()) port_buses.push_back(bus_json(bus, "ports", with_properties));
  json["port_buses"] = port_buses;
  json["nets"] = nets_json(module, with_properties);
  JSON net_buses = JSON::array();
  for (const UDM_NET_BUS* bus : module.iter_net_buses()) net_buses.push_back(bus_json(bus, "nets", with_properties));
  json["net_buses"] = net_buses;
  json["instances"] = instances_json(module, with_properties);
  return json;
}

JSON udm_db_to_json(const UDM_DB& db) {
  const UDM_MODULE* top = db.get_top_module(4);
  JSON json{{"top", top ? JSON(top->name()) : JSON(nullptr)}};
  JSON modules = JSON::array();
  std::vector<const UDM_MODULE*> library;
  std::set<const UDM_MODULE*> seen;
  for (const UDM_MODULE* module : db.modules()) {
    modules.push_back(udm_module_to_json(*module));
    for (const UDM_INSTANCE* instance : module->iter_instances()) {
      const UDM_MODULE* master = instance->get_master();
      if (master->get_db() != &db && seen.insert(master).second) library.push_back(master);
    }
  }
  json["modules"] = modules;
  JSON library_json = JSON::array();
  for (const UDM_MODULE* module : library) library_json.push_back(udm_module_to_json(*module));
  json["library"] = library_json;
  JSON constraints = JSON::array();
  for (const auto& statement : db.constraint_statements()) constraints.push_back(statement_json(*statement));
  json["constraints"] = constraints;
  return json;
}

void udm_write_json(const UDM_DB& db, std::ostream& out) { out << udm_db_to_json(db).dump(2) << "\n"; }
