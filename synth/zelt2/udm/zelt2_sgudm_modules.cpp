// Modules of the gate-netlist-to-UDM conversion: a new module from the I/O
// nodes, the reconciliation of an existing module's ports with them, and the
// module borrowed from a master hierarchy.
#include <cctype>
#include <cstdlib>
#include <exception>
#include <unordered_map>

#include "analysis/zelt2_utility.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_sgate_component.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/sutil_pins.h"
#include "host/gen/gen_profiler.h"
#include "host/hdb/hdb_instance_name.h"
#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"
#include "udm/zelt2_sgudm.h"

namespace {

// The cast to unsigned char keeps std::toupper defined for bytes above 127.
std::string upper(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = char(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// A box no object lies in.
const HDB_INSTANCE_NAME* group_of(const CDB_SGATE_NODE* node) {
  // The node's group is that of its instance name; a node with no instance name, or one that no
  // group holds, gives null.
  const HDB_INSTANCE_NAME* name = node->get_instance_name();
  return name ? name->get_group() : nullptr;
}

// Climbs to the top group; a null group stays null.
const HDB_INSTANCE_NAME* outermost(const HDB_INSTANCE_NAME* group) {
  while (group && group->get_group()) group = group->get_group();
  return group;
}

// Elements of a group over all its dimensions.
unsigned group_element_count(const HDB_INSTANCE_NAME* group) {
  // The product of the dimension sizes: a 2 by 4 group gives 8, and a group with no dimensions
  // gives 1.
  unsigned count = 1;
  for (unsigned d = 0; d < group->get_num_dimensions(); ++d) count *= group->get_dimension(d).size();
  return count;
}

// Equal ends count as ascending, so a one-element range such as [3:3] is ascending.
bool ascending(int left, int right) { return right >= left; }

unsigned bus_size(const UDM_PORT_BUS* bus) {
  // The inclusive span, the same in either direction: [7:0] and [0:7] both give 8; the subtraction
  // is done in long.
  return unsigned(std::abs(long(bus->get_left_index()) - bus->get_right_index())) + 1;
}

// Bidir is tested first, and a node that is neither bidir nor input becomes an output.
void set_direction_from(UDM_PORT* port, const CDB_SGATE_NODE* node) {
  if (sutil_is_a_bidir_pin(node))
    port->set_bidir(true);
  else if (sutil_is_a_input_pin(node))
    port->set_input(true);
  else
    port->set_output(true);
}

// The direction of the master's port, on a port of another module.
void copy_direction(UDM_PORT* port, const UDM_PORT* from) {
  // Same precedence as set_direction_from: bidir, then input, else output.
  if (from->is_bidir())
    port->set_bidir(true);
  else if (from->is_input())
    port->set_input(true);
  else
    port->set_output(true);
}

}  // namespace

// The working set of one reconciliation of a module's ports with I/O nodes.
struct ZELT_SGUDM::PORT_WORK {
  // Indices of existing ports free to be renamed and reused; shrink_bus appends to it and
  // bind_io_port takes from the front.
  std::vector<int> available_port;  // consumed from the front
  // The bus chosen for each group, so later members of that group land on the same bus.
  std::unordered_map<const HDB_INSTANCE_NAME*, UDM_PORT_BUS*> map_group_to_pbus;
  // The index for the next newly allocated port; it starts at the old port count.
  int pidx = 0;
  int num_ports = 0;
};

// Kept in netlist order, which fixes the port indices create_module assigns.
std::vector<CDB_SGATE_NODE*> ZELT_SGUDM::io_nodes() const {
  std::vector<CDB_SGATE_NODE*> nodes;
  for (CDB_SGATE_NODE* node : m_netlist->nodes())
    if (node->get_sgate_type() == CDB_SGATE_IO_ENUM) nodes.push_back(node);
  return nodes;
}

std::string ZELT_SGUDM::io_port_name(const CDB_SGATE_NODE* node) const {
  // The unit name of the node's instance name when it has one, else the node's instance name, in
  // both cases without backslashes.
  if (const HDB_INSTANCE_NAME* name = node->get_instance_name()) return zelt_udm_without_backslash(name->get_unit_name());
  return zelt_udm_without_backslash(node_instance_name(node));
}

std::string ZELT_SGUDM::group_name(const HDB_INSTANCE_NAME* group) const {
  // The group's path as get_hierarchy_path gives it against this conversion's hierarchy path,
  // without backslashes.
  return zelt_udm_without_backslash(group->get_hierarchy_path(hierarchy_path()));
}

// The flat position of a member within its outermost group, innermost dimension fastest. For a
// [0:1][0:3] group, a member at inner index 2 whose parent is at index 1 is at 2 + 4 * 1 = 6;
// against a bus running the other way it becomes 8 - 6 - 1 = 1. A member without a typed group is
// at 0.
unsigned ZELT_SGUDM::group_member_position(const HDB_INSTANCE_NAME* member, const UDM_PORT_BUS* bus) const {
  const HDB_INSTANCE_NAME* group = outermost(member->get_group());
  if (!group || !group->has_type()) return 0;
  const unsigned dimensions = group->get_num_dimensions();
  // Innermost dimension fastest: each level adds its offset times the
  // elements of the levels inside it.
  unsigned position = 0;
  unsigned stride = 1;
  const HDB_INSTANCE_NAME* level = member;
  for (unsigned d = dimensions; d-- > 0 && level; level = level->get_group()) {
    const HDB_INDEX_RANGE& range = group->get_dimension(d);
    // The distance from the dimension's left end in either direction: index 3 of [3:0] is offset
    // 0.
    position += stride * unsigned(std::abs(long(level->get_index()) - range.m_left));
    stride *= range.size();
  }
  const HDB_INDEX_RANGE& innermost = group->get_dimension(dimensions - 1);
  // A bus running opposite to the innermost dimension sees the positions mirrored.
  if (ascending(innermost.m_left, innermost.m_right) != ascending(bus->get_left_index(), bus->get_right_index()))
    position = group_element_count(group) - position - 1;
  return position;
}

UDM_MODULE* ZELT_SGUDM::module_of_component(const CDB_SGATE_COMPONENT* component) {
  // operator[] adds an empty entry for a component not yet seen, and an empty name means no
  // module.
  const std::string& name = zelt_udm_caches().m_component_to_module[component->get_debug_number()].first;
  return name.empty() ? nullptr : m_db->find_module(name.c_str(), 0, false);
}

// ---- A new module ----

UDM_MODULE* ZELT_SGUDM::create_module(const std::string& source_name) {
  // The module name is made unique, but the entity name keeps source_name; ports come one per I/O
  // node, in node order.
  const std::string name = unique_module_name(source_name.c_str());
  const std::vector<CDB_SGATE_NODE*> ios = io_nodes();
  UDM_MODULE* module = UDM_MODULE::allocate(m_db, name.c_str(), unsigned(ios.size()), 0, zelt_udm_empty_box(), nullptr, 0);
  uutil_set_sgate_type(module, ZELT_UDM_COMPONENT_KIND);
  if (m_component) {
    auto& entry = zelt_udm_caches().m_component_to_module[m_component->get_debug_number()];
    // A component may record its module here only once.
    if (!entry.first.empty())
      zelt2_report_broken("m_component == nullptr || m_component_to_module[m_component->get_debug_number()].first.empty()",
             __LINE__);
    entry = {name, m_info->get_parent_component()};
  }
  gtn_set_case_sensitivity(module, false);

  // Members of a group come in node order from the right index to the left.
  const HDB_INSTANCE_NAME* current = nullptr;
  HDB_INDEX_RANGE range{0, 0};
  int group_idx = 0;
  UDM_PORT_BUS* bus = nullptr;
  unsigned index = 0;
  for (const CDB_SGATE_NODE* node : ios) {
    UDM_PORT* port = UDM_PORT::allocate(module, io_port_name(node).c_str(), index++, nullptr);
    const HDB_INSTANCE_NAME* group = group_of(node);
    // A bus opens only when the group differs from the previous node's, so a group's members are
    // taken as consecutive nodes.
    if (group != current) {
      // On leaving a group its index must have walked back to the left end, that is every element
      // had a node.
      if (bus && group_idx != range.m_left) zelt2_report_broken("curr_group == nullptr || group_idx == group_range.m_left", __LINE__);
      current = group;
      bus = nullptr;
      if (group && group->has_type()) {
        range = group->get_dimension(0);
        // Starts one step past the right end so the first member lands on it. For [0:3] the index
        // starts at 4 and members take 3, 2, 1, 0; for [3:0] it starts at -1 and members take 0 to
        // 3, ending at m_left.
        group_idx = range.m_right > range.m_left ? range.m_right + 1 : range.m_right - 1;
        bus = UDM_PORT_BUS::allocate(module, group_name(group).c_str(), range.m_left, range.m_right);
      }
    }
    if (bus) {
      group_idx += range.m_right > range.m_left ? -1 : 1;
      bus->set_port(group_idx, port);
    }
    set_direction_from(port, node);
  }
  gtn_set_entity_name(module, source_name);
  return module;
}

// ---- Reconciling an existing module's ports ----

namespace {

// Ports and buses by exact and upper-case name; upper-case matching holds
// only while no two names are equal ignoring case.
class PORT_NAMES {
 public:
  // Only non-null ports are indexed; empty slots are skipped.
  explicit PORT_NAMES(const UDM_MODULE* module) {
    for (unsigned i = 0; i < module->get_num_ports(); ++i)
      if (UDM_PORT* port = module->get_port(i)) add(port);
  }
  bool case_insensitive() const { return m_case_insensitive; }

  // The port of that name, taken out of both maps.
  UDM_PORT* take_port(const std::string& name) {
    // Exact name first, upper case only while that is unambiguous; a found port is removed so no
    // two nodes claim it.
    UDM_PORT* port = find(m_ports, name);
    if (!port && m_case_insensitive) port = find(m_upper_ports, upper(name));
    if (port) forget(port);
    return port;
  }
  // always_ignore_case still searches upper-case bus names after case matching is off, but only
  // those recorded before it was turned off; found buses stay in the maps.
  UDM_PORT_BUS* find_bus(const std::string& name, bool always_ignore_case) const {
    if (UDM_PORT_BUS* bus = find(m_buses, name)) return bus;
    return m_case_insensitive || always_ignore_case ? find(m_upper_buses, upper(name)) : nullptr;
  }
  // The bus's ports in order, listed on first use.
  const std::vector<UDM_PORT*>& ports_of(const UDM_PORT_BUS* bus) {
    // try_emplace lists the bus's ports only on the first call for that bus.
    auto [found, added] = m_bus_ports.try_emplace(bus);
    if (added) found->second = bus->iter_ports();
    return found->second;
  }

 private:
  template <class T>
  static T* find(const std::unordered_map<std::string, T*>& map, const std::string& name) {
    const auto found = map.find(name);
    return found == map.end() ? nullptr : found->second;
  }
  // emplace keeps the first port or bus under each exact name; every bit port of a bus reaches the
  // same bus entry.
  void add(UDM_PORT* port) {
    const std::string name = port->name();
    m_ports.emplace(name, port);
    if (UDM_PORT_BUS* bus = port->get_bus()) m_buses.emplace(bus->name(), bus);
    if (!m_case_insensitive) return;
    const std::string big = upper(name);
    UDM_PORT* exact = find(m_ports, big);
    UDM_PORT* recorded = find(m_upper_ports, big);
    // Two names equal ignoring case turn case-insensitive matching off for good: with "a" indexed,
    // adding "A" finds "a" recorded under "A", and with "A" indexed, adding "a" finds "A" exactly.
    if ((exact && exact != port) || (recorded && recorded != port)) {
      m_case_insensitive = false;
      return;
    }
    m_upper_ports[big] = port;
    if (UDM_PORT_BUS* bus = port->get_bus()) {
      const std::string big_bus = upper(bus->name());
      UDM_PORT_BUS* exact_bus = find(m_buses, big_bus);
      UDM_PORT_BUS* recorded_bus = find(m_upper_buses, big_bus);
      if ((exact_bus && exact_bus != bus) || (recorded_bus && recorded_bus != bus)) {
        m_case_insensitive = false;
        return;
      }
      m_upper_buses[big_bus] = bus;
    }
  }
  // A claimed port is found by neither of its names again.
  void forget(const UDM_PORT* port) {
    // An entry is erased only if it points to this port, so another port under the same key keeps
    // its entry.
    const auto exact = m_ports.find(port->name());
    if (exact != m_ports.end() && exact->second == port) m_ports.erase(exact);
    const auto big = m_upper_ports.find(upper(port->name()));
    if (big != m_upper_ports.end() && big->second == port) m_upper_ports.erase(big);
  }

  std::unordered_map<std::string, UDM_PORT*> m_ports;
  std::unordered_map<std::string, UDM_PORT*> m_upper_ports;
  std::unordered_map<std::string, UDM_PORT_BUS*> m_buses;
  std::unordered_map<std::string, UDM_PORT_BUS*> m_upper_buses;
  std::unordered_map<const UDM_PORT_BUS*, std::vector<UDM_PORT*>> m_bus_ports;
  // Starts true and is only ever set to false.
  bool m_case_insensitive = true;
};

}  // namespace

// Reconciles the existing module's ports with the netlist's I/O nodes; without a component nothing
// is done. Each node is first matched to an old port by its own name, its outermost group's name,
// its position in that group's bus, or a bus of its own name. Bus members whose group is smaller
// than the bus are bound first so shrink_bus can free the extra bits, then ports no node claimed
// become available, then the remaining nodes are bound. Leftover ports are deallocated and the
// cache is cleared on any change.
void ZELT_SGUDM::update_module_ports() {
  GEN_PROFILER profile("ZELT2", "ZELT_SGUDM::update_module_ports", 0x7fffffff, nullptr, nullptr);
  if (!m_component) return;
  const std::vector<CDB_SGATE_NODE*> ios = io_nodes();
  const int num_ports = int(ios.size());
  const int old_count = int(m_module->get_num_ports());
  std::vector<bool> map_used_port(size_t(old_count), false);
  PORT_WORK work;
  work.pidx = old_count;
  work.num_ports = num_ports;
  bool changed = false;
  // Slots are added first so new ports can take indices from old_count up to num_ports.
  if (old_count < num_ports) {
    m_module->increase_num_ports(unsigned(num_ports - old_count));
    changed = true;
  }
  PORT_NAMES names(m_module);
  // Indices left free by ports removed earlier count as neither used nor available.
  int holes = 0;
  // Counted for the closing check on pidx.
  for (int index = 0; index < old_count; ++index) holes += m_module->get_port(unsigned(index)) == nullptr;
  const std::string module_name = m_module->get_name(zelt_udm_name_style());

  std::vector<int> list_pin_port;
  std::vector<bool> pending(ios.size(), false);
  for (size_t idx = 0; idx < ios.size(); ++idx) {
    CDB_SGATE_NODE* node = ios[idx];
    const std::string port_name = zelt_udm_without_backslash(node_instance_name(node));
    const HDB_INSTANCE_NAME* group = group_of(node);
    UDM_PORT* port = names.take_port(port_name);
    if (!port && group) {
      const HDB_INSTANCE_NAME* top = outermost(group);
      const std::string top_name = group_name(top);
      // A port named after the outermost group stands for the whole group.
      port = names.take_port(top_name);
      if (!port && top->has_type())
        if (UDM_PORT_BUS* bus = names.find_bus(top_name, false)) {
          // Finds the member's bit on a bus named after the group. With count 8, position 5 gives
          // offset 5 on [0:7] and 5 - 8 + 1 + 7 = 5 on [7:0]; the port itself is taken from the
          // bus's port list at the position.
          const unsigned pos = group_member_position(node->get_instance_name(), bus);
          const long count = group_element_count(top);
          const long offset = ascending(bus->get_left_index(), bus->get_right_index())
                                  ? long(pos) - bus->get_left_index()
                                  : long(pos) - count + 1 + bus->get_left_index();
          const std::vector<UDM_PORT*>& bus_ports = names.ports_of(bus);
          if (offset >= 0 && offset < long(bus_ports.size()) && pos < bus_ports.size()) port = bus_ports[pos];
        }
      // After a match through the outer group, the later size check uses the outermost group.
      if (port) group = top;
    }
    if (!port)
      if (UDM_PORT_BUS* bus = names.find_bus(port_name, true)) port = bus->get_port(bus->get_left_index());
    // -1 marks a node left for a reused or a new port.
    list_pin_port.push_back(port ? int(port->get_index()) : -1);
    if (!port) continue;

    // An old port claimed twice is reported.
    if (port->get_index() < map_used_port.size()) {
      if (map_used_port[port->get_index()]) zelt2_report_broken("map_used_port[port->get_index()] == false", __LINE__);
      map_used_port[port->get_index()] = true;
    }
    // A member of a group smaller than its bus, to be bound before unclaimed ports are listed.
    if (port->get_bus() && group && group->get_num_dimensions() != 0 && group->has_type() &&
        group_element_count(group) < bus_size(port->get_bus()))
      pending[idx] = true;
    // A port matched through case, group or bus takes the node's name.
    if (port_name != port->name()) {
      port->set_name(port_name.c_str());
      changed = true;
    }
    const char* direction = nullptr;
    if (sutil_is_a_bidir_pin(node) && !port->is_bidir())
      direction = "bidir";
    else if (sutil_is_a_input_pin(node) && !port->is_input())
      direction = "input";
    else if (!sutil_is_a_bidir_pin(node) && !sutil_is_a_input_pin(node) && !port->is_output())
      direction = "output";
    if (direction) {
      zelt2_debug_print(2, "Changing port direction for %s on module %s to %s", port->name(), module_name.c_str(),
                        direction);
      set_direction_from(port, node);
    }
  }

  for (size_t idx = 0; idx < ios.size(); ++idx) {
    if (!pending[idx]) continue;
    // Every node needs a port: its match, a reusable one or a fresh slot.
    if (!(list_pin_port[idx] >= 0 || !work.available_port.empty() || work.pidx < num_ports))
      zelt2_report_broken("list_pin_port[idx] >= 0 || !available_port.empty() || pidx < (int)num_ports", __LINE__);
    bind_io_port(ios[idx], list_pin_port[idx], work);
  }
  // Ports freed by shrink_bus already sit in available_port; marking them used keeps the next loop
  // from listing them twice.
  for (int index : work.available_port)
    if (index < old_count) map_used_port[size_t(index)] = true;
  // Old ports no node claimed become available in index order, after those freed by shrinking.
  for (int index = 0; index < old_count; ++index)
    if (!map_used_port[size_t(index)] && m_module->get_port(unsigned(index))) work.available_port.push_back(index);
  for (size_t idx = 0; idx < ios.size(); ++idx) {
    if (pending[idx]) continue;
    if (!(list_pin_port[idx] >= 0 || !work.available_port.empty() || work.pidx < num_ports))
      zelt2_report_broken("port_index >= 0 || !available_port.empty() || pidx < (int)num_ports", __LINE__);
    bind_io_port(ios[idx], list_pin_port[idx], work);
  }
  // pidx is old_count plus the new ports, so it must equal num_ports + leftovers + holes: with 5
  // old slots, one hole and 3 nodes all matched, 1 port is left and 5 = 3 + 1 + 1.
  if (work.pidx != num_ports + int(work.available_port.size()) + holes)
    zelt2_report_broken("pidx == (int)num_ports + available_port.size()", __LINE__);

  for (int index : work.available_port) m_module->get_port(unsigned(index))->deallocate();
  if (!work.available_port.empty()) m_module->update_num_ports();
  // Any renamed, added or removed port invalidates the cache.
  if (changed || !work.available_port.empty()) m_db_cache->clear();
}

// Uses the matched port, else the first available one, renamed, redirected and disconnected on
// every instance, else a new port at pidx with a pin on every instance; a member of a typed group
// is then put on that group's bus.
void ZELT_SGUDM::bind_io_port(CDB_SGATE_NODE* node, int port_index, PORT_WORK& work) {
  UDM_PORT* port = port_index >= 0 ? m_module->get_port(unsigned(port_index)) : nullptr;
  const std::string name = zelt_udm_without_backslash(node_instance_name(node));
  if (!port && !work.available_port.empty()) {
    port = m_module->get_port(unsigned(work.available_port.front()));
    work.available_port.erase(work.available_port.begin());
    port->set_name(name.c_str());
    set_direction_from(port, node);
    // The instances keep their pin for the port, but not what it carried.
    for (UDM_INSTANCE* instance : m_module->iter_instances_of()) {
      UDM_INST_PORT* pin = instance->get_inst_port_by_index(port->get_index());
      UDM_NET* net = pin ? pin->get_net() : nullptr;
      if (!net) continue;
      // A reused pin may only carry vdd, gnd or a net with fewer than two connections.
      if (!(std::string(net->name()) == "vdd" || std::string(net->name()) == "gnd" ||
            net->iter_ports().size() + net->iter_inst_ports().size() < 2))
        zelt2_report_broken("net->get_name().compare(GTN_NET_VDD) == 0 || net->get_name().compare(GTN_NET_GND) == 0 || "
               "boost::size(net->iter_ports()) + boost::size(net->iter_inst_ports()) < 2",
               __LINE__);
      pin->disconnect();
    }
  } else if (!port) {
    port = UDM_PORT::allocate(m_module, name.c_str(), unsigned(work.pidx++), nullptr);
    set_direction_from(port, node);
    for (UDM_INSTANCE* instance : m_module->iter_instances_of()) UDM_INST_PORT::allocate(instance, port, nullptr);
  }

  const HDB_INSTANCE_NAME* group = group_of(node);
  if (!group || !group->has_type()) return;
  HDB_INDEX_RANGE range = group->get_dimension(0);
  // A reference into the map, so the assignment below records the group's bus.
  UDM_PORT_BUS*& recorded = work.map_group_to_pbus[group];
  // The port's own bus wins over the one recorded for the group; the two must not differ.
  UDM_PORT_BUS* pbus = port->get_bus() ? port->get_bus() : recorded;
  if (!(pbus == nullptr || recorded == nullptr || recorded == pbus))
    zelt2_report_broken("pbus == nullptr || map_group_to_pbus[group] == nullptr || map_group_to_pbus[group] == pbus", __LINE__);
  // A multi-dimensional group lies flat in one bus of its element count, keeping an existing bus's
  // direction; a new one is [0:size-1], so 2 by 4 gives [0:7].
  if (group->get_num_dimensions() > 1) {
    // Arrays lie flat in one bus.
    const int size = int(group_element_count(group));
    if (!pbus) {
      range = {0, size - 1};
    } else if (pbus->get_left_index() != 0) {
      if (!(pbus->get_left_index() == size - 1 && pbus->get_right_index() == 0))
        zelt2_report_broken("pbus->get_left_index() == (int)bus_size - 1 && pbus->get_right_index() == 0", __LINE__);
      range = {size - 1, 0};
    } else {
      if (pbus->get_right_index() != size - 1) zelt2_report_broken("pbus->get_right_index() == (int)bus_size - 1", __LINE__);
      range = {0, size - 1};
    }
  }
  // An existing bus of another range is re-indexed through shrink_bus; with no bus, one is made
  // under the group's name.
  if (pbus && (pbus->get_left_index() != range.m_left || pbus->get_right_index() != range.m_right))
    shrink_bus(pbus, range.m_left, range.m_right, work);
  else if (!pbus)
    pbus = UDM_PORT_BUS::allocate(m_module, group_name(group).c_str(), range.m_left, range.m_right);
  recorded = pbus;
  // A port already on a bus stays where it is.
  if (port->get_bus()) return;
  const int pos = int(group_member_position(node->get_instance_name(), pbus));
  // Positions count from the left end: position 3 is bit 3 on [0:7] and bit 4 on [7:0].
  pbus->set_port(ascending(range.m_left, range.m_right) ? range.m_left + pos : range.m_left - pos, port);
}

// The ports at bus indices outside the new range become available to other
// nodes, nearest the old ends first.
void ZELT_SGUDM::shrink_bus(UDM_PORT_BUS* bus, int left, int right, PORT_WORK& work) {
  // For old [0:7] and new [2:5], bits 0, 1, 7 and 6 are freed in that order; for old [7:0] and new
  // [5:2], bits 0, 1, 7 and 6. Bits without a port free nothing, and a wider new range frees
  // nothing.
  const int old_left = bus->get_left_index();
  const int old_right = bus->get_right_index();
  auto free_index = [&](int index) {
    if (UDM_PORT* port = bus->get_port(index)) work.available_port.push_back(int(port->get_index()));
  };
  if (ascending(old_left, old_right)) {
    for (int index = old_left; index < left; ++index) free_index(index);
    for (int index = old_right; index > right; --index) free_index(index);
  } else {
    for (int index = old_right; index < right; ++index) free_index(index);
    for (int index = old_left; index > left; --index) free_index(index);
  }
  bus->set_indices(left, right);
}

// ---- The module of a master hierarchy ----

UDM_MODULE* ZELT_SGUDM::find_master_module(const std::string& start) {
  auto& caches = zelt_udm_caches();
  // A freed module's name is treated as absent even if the database still finds it.
  auto usable = [&](const std::string& name) {
    return caches.m_freed_modules.count(name) ? nullptr : m_db->find_module(name.c_str(), 0, false);
  };
  if (UDM_MODULE* found = usable(start)) return found;
  // The module was replaced: its master, or that master's, is the module now.
  std::string name = start;
  // The seen set stops the walk on a cycle of replacements.
  std::unordered_set<std::string> seen{name};
  for (;;) {
    // operator[] yields an empty name for a module with no recorded master, which ends the walk.
    const std::string next = caches.m_module_to_master[name];
    if (next.empty() || !seen.insert(next).second) break;
    name = next;
  }
  return usable(name);
}

// Matches the port count to the master's. When growing, existing ports take the master's names,
// which may differ only between a port and a bus of the same name, and the master's extra ports
// are added with their direction and a pin on every instance; when shrinking, ports past the
// master's count are freed with their buses; equal counts change nothing.
void ZELT_SGUDM::adapt_ports_to_master(UDM_MODULE* master) {
  const unsigned count = m_module->get_num_ports();
  const unsigned master_count = master->get_num_ports();
  if (count < master_count) {
    m_module->increase_num_ports(master_count - count);
    for (unsigned i = 0; i < count; ++i) {
      UDM_PORT* port = m_module->get_port(i);
      const UDM_PORT* mport = master->get_port(i);
      if (!port || !mport || std::string(port->name()) == mport->name()) continue;
      if (!((mport->get_bus() && std::string(mport->get_bus()->name()) == port->name()) ||
            (port->get_bus() && std::string(port->get_bus()->name()) == mport->name())))
        zelt2_report_broken("(mport->get_bus() && mport->get_bus()->get_name() == port->get_name()) || "
               "(port->get_bus() && port->get_bus()->get_name() == mport->get_name())",
               __LINE__);
      port->set_name(mport->name());
    }
    for (unsigned i = count; i < master_count; ++i) {
      const UDM_PORT* mport = master->get_port(i);
      if (!mport) continue;
      UDM_PORT* port = UDM_PORT::allocate(m_module, mport->name(), i, nullptr);
      copy_direction(port, mport);
      for (UDM_INSTANCE* instance : m_module->iter_instances_of()) UDM_INST_PORT::allocate(instance, port, nullptr);
    }
    m_db_cache->clear();
  } else if (count > master_count) {
    for (unsigned i = master_count; i < count; ++i)
      if (UDM_PORT* port = m_module->get_port(i)) {
        if (UDM_PORT_BUS* bus = port->get_bus()) bus->deallocate();
        port->deallocate();
      }
    m_module->update_num_ports();
    m_db_cache->clear();
  }
}

// Makes this hierarchy use its master hierarchy's module: the component's instance in the parent
// is moved onto the master, the old module is freed once unused, and the caches are pointed at the
// master.
void ZELT_SGUDM::define_module_from_master(const HDB_INSTANCE_NAME* master_hierarchy) {
  GEN_PROFILER profile("ZELT2", "ZELT_SGUDM::define_module_from_master", 0x7fffffff, nullptr, nullptr);
  if (!master_hierarchy) zelt2_report_broken("master_hierarchy", __LINE__);
  auto& caches = zelt_udm_caches();
  const std::string master_name = caches.m_hierarchy_to_module[master_hierarchy->get_hierarchy_path(std::string())];
  UDM_MODULE* master = find_master_module(master_name);
  if (!master) zelt2_report_broken("master", __LINE__);
  const std::string found_name = master->get_name(zelt_udm_name_style());
  // The top hierarchy, with an empty path, is not recorded.
  if (!hierarchy_path().empty()) caches.m_hierarchy_to_module[hierarchy_path()] = found_name;

  CDB_SGATE_COMPONENT* parent_component = m_info->get_parent_component();
  if (m_module && m_module != master) {
    adapt_ports_to_master(master);
    const std::string old_name = m_module->get_name(zelt_udm_name_style());
    // Lets find_master_module follow the old name to the master after the old module is freed.
    caches.m_module_to_master[old_name] = found_name;
    // A component of the top hierarchy has no parent component: its instance
    // lies in the top module.
    UDM_MODULE* parent_module =
        parent_component ? module_of_component(parent_component) : m_db->get_top_module(4);
    if (!parent_module) zelt2_report_broken("parent_module", __LINE__);
    UDM_INSTANCE* target =
        m_db_cache->find_instance(parent_module, component_instance_name(m_component).c_str());
    if (!target) zelt2_report_broken("target", __LINE__);
    // An exception from change_master is reported as an internal error.
    try {
      target->change_master(master);
    } catch (const std::exception& error) {
      MSG_INTERNAL_ERROR::report(error.what(), "ZELT2", __FILE__, __LINE__);
    }
    m_db_cache->clear();
    caches.m_component_to_module[m_component->get_debug_number()] = {found_name, parent_component};
    // The old module is freed only when no instance uses it, and its name is marked freed so
    // lookups by name skip it.
    if (m_module->iter_instances_of().empty()) {
      caches.m_freed_modules.insert(old_name);
      m_module->deallocate();
    }
  } else if (!m_module && m_component) {
    // The component had no module of its own: it takes the master's.
    caches.m_component_to_module[m_component->get_debug_number()] = {found_name, parent_component};
  }
  m_module = master;

  // Each component inside the master records the module of its instance there, with this component
  // as parent.
  for (CDB_SGATE_NODE* node : m_netlist->nodes()) {
    if (node->get_sgate_type() != CDB_SGATE_COMPONENT_ENUM) continue;
    UDM_INSTANCE* instance = m_db_cache->find_instance(master, node_instance_name(node).c_str());
    if (!instance) zelt2_report_broken("instance", __LINE__);
    caches.m_component_to_module[static_cast<CDB_SGATE_COMPONENT*>(node)->get_debug_number()] = {
        instance->get_master()->get_name(zelt_udm_name_style()), m_component};
  }
  m_info->set_udm_module(m_module);
}
