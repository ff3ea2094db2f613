/*
 * Gives the instances along a hierarchy path masters of their own by copying shared masters whole,
 * and copies a module's interface on its own. copy_module copies properties and traits, then the
 * ports and port buses through copy_interface, then the nets, reconnecting the copied ports
 * through copy_interface's port map, then the net buses, then the instances and their pins, each
 * mapped onto the copied nets. uniquify_instance walks the path by instance name, swaps each
 * shared master for a copy named by free_module_name, and clears the database's cache after each
 * swap.
 */
#include "host/udm/udm_ktools.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_netlist.h"

namespace {

// Tries base_1, base_2 and so on in the given view, without creating anything, and answers the
// first name no module holds; with "adder_1" taken and "adder_2" free it answers "adder_2".
std::string free_module_name(UDM_DB* db, const std::string& base, int view) {
  for (unsigned n = 1;; ++n) {
    const std::string name = base + "_" + std::to_string(n);
    if (!db->find_module(name.c_str(), view, false)) return name;
  }
}

void copy_traits(const UDM_MODULE* from, UDM_MODULE* to) {
  // Only traits the source holds a value for are set, so the copy gets no entry where the source
  // has none.
  for (const auto& trait : from->get_db()->string_traits())
    if (from->has_value(trait.get())) to->set_value(trait.get(), from->get_value(trait.get()));
}

// Copies the ports and port buses; answers the copy's port per original port.
std::unordered_map<const UDM_PORT*, UDM_PORT*> copy_interface(const UDM_MODULE* from, UDM_MODULE* to) {
  // Keyed by the original port; copy_module uses it to attach the copied ports to the copied nets.
  std::unordered_map<const UDM_PORT*, UDM_PORT*> ports;
  for (UDM_PORT* port : from->iter_ports()) {
    // The same index keeps the port order; the net is left null because nets are connected later,
    // by copy_module.
    UDM_PORT* copy = UDM_PORT::allocate(to, port->name(), port->get_index(), nullptr);
    copy->set_input(port->is_input());
    copy->set_output(port->is_output());
    copy->set_bidir(port->is_bidir());
    copy->set_inverted(port->is_inverted());
    copy->properties_from(*port);
    ports.emplace(port, copy);
  }
  for (const UDM_PORT_BUS* bus : from->iter_port_buses()) {
    UDM_PORT_BUS* copy = UDM_PORT_BUS::allocate(to, bus->name(), bus->get_left(), bus->get_right());
    copy->properties_from(*bus);
    // Walks bus positions and turns each back into its bus index with index_at, so each copied
    // port sits at the same index as its original; empty positions are skipped.
    for (size_t position = 0; position < bus->elements().size(); ++position)
      if (const UDM_PORT* port = bus->elements()[position]) copy->set_port(bus->index_at(position), ports.at(port));
  }
  return ports;
}

UDM_MODULE* copy_module(UDM_MODULE* from, const std::string& name) {
  UDM_DB* db = from->get_db();
  // The name must be free in this view, or allocate throws; free_module_name supplies such a name.
  UDM_MODULE* to =
      UDM_MODULE::allocate(db, name.c_str(), from->get_num_ports(), from->get_view(), UDM_BOX(), from->library().c_str(), 0);
  to->properties_from(*from);
  copy_traits(from, to);
  to->set_entity_name(from->entity_name());
  to->set_case_sensitive(from->case_sensitive());
  // The interface is copied before the nets so that every original port already has a copy when
  // the nets are reconnected.
  const auto ports = copy_interface(from, to);
  std::unordered_map<const UDM_NET*, UDM_NET*> nets;
  for (UDM_NET* net : from->iter_nets()) {
    UDM_NET* copy = UDM_NET::allocate(to, net->name());
    copy->properties_from(*net);
    nets.emplace(net, copy);
    for (const UDM_PORT* port : net->iter_ports()) ports.at(port)->connect(copy);
  }
  for (const UDM_NET_BUS* bus : from->iter_net_buses()) {
    UDM_NET_BUS* copy = UDM_NET_BUS::allocate(to, bus->name(), bus->get_left(), bus->get_right());
    copy->properties_from(*bus);
    for (size_t position = 0; position < bus->elements().size(); ++position)
      if (const UDM_NET* net = bus->elements()[position]) copy->set_net(bus->index_at(position), nets.at(net));
  }
  // Copied instances keep the same masters, so each sub-master gains one more user; on the next
  // step of a path that sub-master then counts as shared and gets copied too.
  for (const UDM_INSTANCE* instance : from->iter_instances()) {
    UDM_INSTANCE* copy = UDM_INSTANCE::allocate(to, instance->name(), instance->get_master(), instance->get_transform());
    copy->properties_from(*instance);
    // Pins with no master port are skipped; a pin with no net is made unconnected.
    for (const UDM_INST_PORT* pin : instance->iter_inst_ports())
      if (UDM_PORT* port = pin->get_master_port())
        UDM_INST_PORT::allocate(copy, port, pin->get_net() ? nets.at(pin->get_net()) : nullptr)
            ->set_inverted(pin->is_inverted());
  }
  return to;
}

// Linear search by name; throws std::invalid_argument naming the module when no instance matches.
UDM_INSTANCE* instance_named(const UDM_MODULE* module, const char* name) {
  for (UDM_INSTANCE* instance : module->iter_instances())
    if (std::string(instance->name()) == name) return instance;
  throw std::invalid_argument(std::string("uniquify_instance: no instance ") + name + " in " + module->name());
}

}  // namespace

// Only the first step is used as an object; each later step gives only a name, looked up in the
// current master of the instance before it. For path [u1, u2], if u1's master M is shared, u1
// moves to M_1 and u2 is then found inside M_1, not inside M.
UDM_INSTANCE* UDM_KTOOLS_HIER::uniquify_instance(const std::vector<UDM_INSTANCE*>& path) {
  UDM_INSTANCE* at = nullptr;
  for (UDM_INSTANCE* step : path) {
    at = at ? instance_named(at->get_master(), step->name()) : step;
    UDM_MODULE* master = at->get_master();
    // A master used by only one instance is kept as it is.
    if (master->iter_instances_of().size() > 1) {
      at->change_master(copy_module(master, free_module_name(master->get_db(), master->name(), master->get_view())));
      // The whole cache is cleared, not only the moved instance, and only when a database was
      // given and has a cache.
      if (m_db && m_db->cache()) m_db->cache()->clear();
    }
  }
  return at;
}

// Copies only the interface: no nets, instances, traits or module properties. The name must be
// free in the target database for this view.
UDM_MODULE* UDM_KTOOLS_HIER::clone_module_interface(UDM_MODULE* module, const char* name, UDM_DB* db) {
  UDM_MODULE* copy = UDM_MODULE::allocate(db ? db : module->get_db(), name, module->get_num_ports(), module->get_view(),
                                          UDM_BOX(), module->library().c_str(), 0);
  // The port map is not needed here and is dropped.
  copy_interface(module, copy);
  return copy;
}
