/*
 * Writes a UDM database as JSON through OSI_JSON_WRITER. udm_write_json wraps an ostream in a
 * sink. udm_write_db_json writes the top module, each module of the database, then the masters
 * from other databases that its instances use, then the constraint statements. Each module object
 * holds its header fields, traits, optional properties, ports, port buses, nets, net buses and
 * instances, in that order. The helpers rely on out.key returning the writer, so a value call can
 * follow it directly.
 */
#include "host/udm/udm_json.h"

#include <ostream>
#include <set>
#include <vector>

#include "host/osi/osi_json_writer.h"
#include "host/udm/udm_constraint.h"
#include "host/udm/udm_netlist.h"

namespace {

// Visits a property's variant value. Most types go straight to the writer, a float is widened to
// double, and app data is written only as the marker object {"app_data": true}, without its
// contents.
struct VALUE_WRITER : boost::static_visitor<void> {
  explicit VALUE_WRITER(OSI_JSON_WRITER& writer) : out(writer) {}
  template <class T>
  void operator()(const T& value) const {
    out.value(value);
  }
  void operator()(float value) const { out.value(double(value)); }
  void operator()(const UDM_APP_DATA&) const {
    out.begin_object();
    out.member("app_data", true);
    out.end_object();
  }
  OSI_JSON_WRITER& out;
};

void write_properties(const UDM_PROPERTY_HOLDER& object, bool with_properties, OSI_JSON_WRITER& out) {
  // Nothing is written when properties are off or the object has none, so an empty "properties"
  // key never appears.
  if (!with_properties || !object.properties().size()) return;
  out.key("properties").begin_object();
  for (const auto& [id, value] : object.properties().entries())
    boost::apply_visitor(VALUE_WRITER(out.key(udm_property_name(id))), value);
  out.end_object();
}

// A name, or null for a missing object.
template <class T>
void name_or_null(const T* object, OSI_JSON_WRITER& out) {
  if (object) out.value(object->name());
  else out.null();
}

const char* direction_word(const UDM_PORT* port) {
  constexpr const char* kWords[] = {"none", "input", "output", "bidir"};
  return kWords[port->get_direction()];
}

template <class BUS>
void write_bus(const BUS* bus, const char* elements_key, bool with_properties, OSI_JSON_WRITER& out) {
  out.begin_object();
  out.member("name", bus->name());
  out.member("left", bus->get_left());
  out.member("right", bus->get_right());
  out.key(elements_key).begin_array();
  // A missing element is written as null, so each element keeps its position in the array.
  for (const auto* element : bus->elements()) name_or_null(element, out);
  out.end_array();
  write_properties(*bus, with_properties, out);
  out.end_object();
}

void write_ports(const UDM_MODULE& module, bool with_properties, OSI_JSON_WRITER& out) {
  out.key("ports").begin_array();
  module.for_each_port([&out, with_properties](const UDM_PORT* port) {
    out.begin_object();
    out.member("name", port->name());
    out.member("index", port->get_index());
    out.member("direction", direction_word(port));
    name_or_null(port->get_net(), out.key("net"));
    if (port->is_inverted()) out.member("inverted", true);
    write_properties(*port, with_properties, out);
    out.end_object();
  });
  out.end_array();
}

void write_nets(const UDM_MODULE& module, bool with_properties, OSI_JSON_WRITER& out) {
  out.key("nets").begin_array();
  for (const UDM_NET* net : module.iter_nets()) {
    out.begin_object();
    out.member("name", net->name());
    name_or_null(net->get_bus(), out.key("bus"));
    // The connections list the module's own ports first, as {"port"}, and then the instance pins,
    // as {"instance", "port"}.
    out.key("connections").begin_array();
    for (const UDM_PORT* port : net->iter_ports()) {
      out.begin_object();
      out.member("port", port->name());
      out.end_object();
    }
    for (const UDM_INST_PORT* pin : net->iter_inst_ports()) {
      out.begin_object();
      out.member("instance", pin->get_inst()->name());
      out.member("port", pin->name());
      out.end_object();
    }
    out.end_array();
    write_properties(*net, with_properties, out);
    out.end_object();
  }
  out.end_array();
}

void write_instances(const UDM_MODULE& module, bool with_properties, OSI_JSON_WRITER& out) {
  out.key("instances").begin_array();
  for (const UDM_INSTANCE* instance : module.iter_instances()) {
    out.begin_object();
    out.member("name", instance->name());
    out.member("master", instance->get_master()->name());
    out.key("pins").begin_object();
    bool inverted = false;
    // The first pass writes each pin's net, or null, under the pin's name and notes whether any
    // pin is inverted. The second pass runs only in that case, so an instance with no inverted pin
    // gets no "inverted_pins" key.
    instance->for_each_inst_port([&out, &inverted](const UDM_INST_PORT* pin) {
      name_or_null(pin->get_net(), out.key(pin->name()));
      inverted = inverted || pin->is_inverted();
    });
    out.end_object();
    if (inverted) {
      out.key("inverted_pins").begin_array();
      instance->for_each_inst_port([&out](const UDM_INST_PORT* pin) {
        if (pin->is_inverted()) out.value(pin->name());
      });
      out.end_array();
    }
    write_properties(*instance, with_properties, out);
    out.end_object();
  }
  out.end_array();
}

void write_traits(const UDM_MODULE& module, OSI_JSON_WRITER& out) {
  bool any = false;
  for (const auto& trait : module.get_db()->string_traits()) {
    if (!module.has_value(trait.get())) continue;
    // std::exchange opens the "traits" object at the first trait the module has a value for, so a
    // module with none writes no key.
    if (!std::exchange(any, true)) out.key("traits").begin_object();
    out.member(trait->get_name(), module.get_value(trait.get()));
  }
  if (any) out.end_object();
}

void write_argument(const UDM_CONSTRAINT_ARG& argument, OSI_JSON_WRITER& out) {
  out.begin_object();
  out.member("name", argument.get_name());
  if (argument.get_value_type() == UDM_CONSTRAINT_ARG::STRING_VALUE) {
    out.member("string", argument.get_string_value());
  } else {
    out.key("objects").begin_array();
    // This is never null here: an argument can only be made through the two factories, and
    // allocate_collection_arg always supplies a collection.
    for (const UDM_RELATIVE_OBJECT* object : argument.get_collection()->objects()) {
      out.begin_object();
      out.member("type", object->get_type());
      out.member("module", object->get_module_name());
      out.member("name", object->get_name());
      out.end_object();
    }
    out.end_array();
  }
  out.end_object();
}

void write_statement(const GTN_CONSTRAINT_STMT& statement, OSI_JSON_WRITER& out) {
  out.begin_object();
  out.member("command", statement.get_command());
  out.member("file", statement.get_file());
  out.member("line", statement.get_line());
  out.key("flags").begin_array();
  // The loop lists the numbers of the set bits: with flags 0 and 3 set, the output is [0, 3].
  for (unsigned flag = 0; flag < 32; ++flag)
    if (statement.has_flag(flag)) out.value(flag);
  out.end_array();
  out.key("arguments").begin_array();
  for (const auto& argument : statement.arguments()) write_argument(*argument, out);
  out.end_array();
  out.end_object();
}

}  // namespace

void udm_write_module_json(const UDM_MODULE& module, OSI_JSON_WRITER& out, bool with_properties) {
  out.begin_object();
  out.member("name", module.name());
  out.member("view", module.get_view());
  out.member("entity", module.entity_name());
  out.member("case_sensitive", module.case_sensitive());
  if (!module.library().empty()) out.member("library", module.library());
  write_traits(module, out);
  write_properties(module, with_properties, out);
  write_ports(module, with_properties, out);
  out.key("port_buses").begin_array();
  for (const UDM_PORT_BUS* bus : module.iter_port_buses()) write_bus(bus, "ports", with_properties, out);
  out.end_array();
  write_nets(module, with_properties, out);
  out.key("net_buses").begin_array();
  for (const UDM_NET_BUS* bus : module.iter_net_buses()) write_bus(bus, "nets", with_properties, out);
  out.end_array();
  write_instances(module, with_properties, out);
  out.end_object();
}

void udm_write_db_json(const UDM_DB& db, OSI_JSON_WRITER& out) {
  out.begin_object();
  name_or_null(db.get_top_module(4), out.key("top"));
  // The primitive modules of other databases, in the order instances first use them.
  std::vector<const UDM_MODULE*> library;
  std::set<const UDM_MODULE*> seen;
  out.key("modules").begin_array();
  for (const UDM_MODULE* module : db.modules()) {
    udm_write_module_json(*module, out);
    for (const UDM_INSTANCE* instance : module->iter_instances()) {
      const UDM_MODULE* master = instance->get_master();
      // The set lets each foreign master through only once, and the vector keeps the order of
      // first use. Masters of this database are already written in the modules array.
      if (master->get_db() != &db && seen.insert(master).second) library.push_back(master);
    }
  }
  out.end_array();
  out.key("library").begin_array();
  for (const UDM_MODULE* module : library) udm_write_module_json(*module, out);
  out.end_array();
  out.key("constraints").begin_array();
  for (const auto& statement : db.constraint_statements()) write_statement(*statement, out);
  out.end_array();
  out.end_object();
}

void udm_write_json(const UDM_DB& db, std::ostream& out) {
  OSI_OSTREAM_SINK sink(out);
  OSI_JSON_WRITER writer(sink);
  udm_write_db_json(db, writer);
  // Ends the output with a newline after the closing brace.
  writer.raw("\n");
}
