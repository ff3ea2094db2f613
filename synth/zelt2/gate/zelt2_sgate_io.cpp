// Port nodes of the netlist, and the port lists of components whose
// prototype is known.
#include <charconv>
#include <string>
#include <unordered_set>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_sgate_component.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/util/Strings.h"

using Verific::Port;
using Verific::PortBus;

namespace {

// One row per kit port direction, pairing it with the IO node type and the component port
// direction.
struct DIRECTION_MAP {
  unsigned kit;
  CDB_IO_TYPE io;
  CDB_SGATE_COMPONENT::PORT_DIR component;
};

// Only in, out and inout have rows; any other direction finds none.
constexpr DIRECTION_MAP kDirections[] = {
    {Verific::DIR_IN, CDB_IO_INPUT, CDB_SGATE_COMPONENT::PORT_INPUT},
    {Verific::DIR_OUT, CDB_IO_OUTPUT, CDB_SGATE_COMPONENT::PORT_OUTPUT},
    {Verific::DIR_INOUT, CDB_IO_BIDIR, CDB_SGATE_COMPONENT::PORT_BIDIR},
};

// Linear search of kDirections; returns null for a direction the table lacks.
const DIRECTION_MAP* direction_of(const Port* port) {
  for (const DIRECTION_MAP& direction : kDirections)
    if (direction.kit == port->GetDir()) return &direction;
  return nullptr;
}

// Visits the netlist's ports in port order; the ports of a bus all at the
// place of its first port, from the bus's last element to its first.
template <class VISIT>
void walk_ports_by_bus(const Verific::Netlist* netlist, VISIT visit) {
  std::unordered_set<const PortBus*> handled;
  for (Port* port : netlist->Ports()) {
    const PortBus* bus = port->Bus();
    if (!bus) {
      visit(port);
      continue;
    }
    // The first port met of a bus triggers a walk of the whole bus; later ports of the same bus
    // are skipped because they were already visited.
    if (!handled.insert(bus).second) continue;
    const auto& elements = bus->Elements();
    // Runs i from Size-1 down to 0; a bus of four elements is visited 3, 2, 1, 0, and null
    // elements are skipped.
    for (size_t i = elements.Size(); i-- > 0;)
      if (elements[i]) visit(elements[i]);
  }
}

// Either spelling of the lpm_type parameter marks a view as LPM.
bool is_lpm_view(const Verific::Netlist* view) {
  return view->FindParameterValue("lpm_type") || view->FindParameterValue("LPM_TYPE");
}

}  // namespace

// m_io_by_port is sized to the port count with every slot null, so create_io_node can store each
// node at its port index. The host is told how many IO nodes to expect, and node space is reserved
// before any node is made.
void ZELT2_SGATE_CONVERTER::create_io_nodes() {
  m_io_by_port.assign(m_netlist->PortCount(), nullptr);
  m_info->expect_io_nodes(m_netlist->PortCount());
  m_sgate_netlist->reserve_nodes(m_netlist->PortCount());
  walk_ports_by_bus(m_netlist, [this](Port* port) { create_io_node(port); });
}

// Makes an IO node of the port's direction, names it and adds it to the netlist. It records the
// node at the port's index, settles its default value, then registers it with the host.
void ZELT2_SGATE_CONVERTER::create_io_node(Port* port) {
  const DIRECTION_MAP* direction = direction_of(port);
  if (!direction) MSG_INTERNAL_ERROR::report("Unknown port type during extraction", "ZELT2", __FILE__, __LINE__);
  auto* io = new CDB_SGATE_IO(direction->io);
  const char* name = m_info->make_name(port->Name(), nullptr, nullptr, 0, 0, 0);
  if (!name) MSG_INTERNAL_ERROR::report("port_name != 0", "ZELT2", __FILE__, __LINE__);
  io->set_string_name(name);
  m_sgate_netlist->add_node(io, true);
  m_io_by_port[m_netlist->PortIndex(port)] = io;

  // The code registered stays GND unless an input port has default_value "1", which switches it to
  // VCC. An input with "0" sets GND on the node explicitly. Outputs, bidirs and other values leave
  // the node's default untouched while still registering GND.
  int default_code = CDB_SGATE_IO::DEFAULT_GND;
  const char* value = port->AttributeValue(" default_value");
  if (port->IsInput() && Verific::Strings::Equal(value, "1")) {
    io->set_default_value(CDB_SGATE_IO::DEFAULT_VCC);
    default_code = CDB_SGATE_IO::DEFAULT_VCC;
    if (m_param_verbose) zelt2_debug_print(2, "Setting default value = VCC for port %s", port->Name());
  } else if (port->IsInput() && Verific::Strings::Equal(value, "0")) {
    io->set_default_value(CDB_SGATE_IO::DEFAULT_GND);
    if (m_param_verbose) zelt2_debug_print(2, "Setting default value = GND for port %s", port->Name());
  }
  m_info->register_io_node(m_sgate_netlist, io, default_code, false);
}

// For each instance of a user netlist whose node is a component with a known port prototype,
// declares the view's ports on that component in walk_ports_by_bus order. LPM views are skipped.
void ZELT2_SGATE_CONVERTER::create_port_prototypes() {
  for (Verific::Instance* instance : m_netlist->Instances()) {
    // Only user netlists become components with a port list of their own.
    const Verific::Netlist* view = instance->View();
    if (view->Type() != Verific::NETLIST_USER) continue;
    CDB_SGATE_NODE* node = find_node(instance);
    // Instances with no node, or whose node is not a component, are skipped.
    if (!node || node->get_sgate_type() != CDB_SGATE_COMPONENT_ENUM) continue;
    auto* component = static_cast<CDB_SGATE_COMPONENT*>(node);
    if (!component->is_port_prototype_known() || is_lpm_view(view)) continue;
    component->reserve_port_entries(view->PortCount());
    walk_ports_by_bus(view, [this, component](Port* port) { declare_component_port(component, port); });
  }
}

// The name is built the same way as IO node names, and the direction is mapped to the component's.
// No terminals are asked for, since both out pointers are null.
void ZELT2_SGATE_CONVERTER::declare_component_port(CDB_SGATE_COMPONENT* component, Port* port) {
  const char* name = m_info->make_name(port->Name(), nullptr, nullptr, 0, 0, 0);
  const DIRECTION_MAP* direction = direction_of(port);
  if (!direction) MSG_INTERNAL_ERROR::report("Can't determine direction of port", "ZELT2", __FILE__, __LINE__);
  retrieve_known_component_port(component, port->Owner(), name, direction->component, nullptr, nullptr);
}

// For a black-box netlist in VHDL the name is lowercased before lookup, so "DataIn" becomes
// "datain"; a null name is looked up as an empty string.
void ZELT2_SGATE_CONVERTER::retrieve_known_component_port(CDB_SGATE_COMPONENT* component,
                                                          const Verific::Netlist* netlist, const char* name,
                                                          unsigned direction, CDB_SGATE_ITERM** iterm,
                                                          CDB_SGATE_OTERM** oterm) {
  std::string copy = name ? name : "";
  if (zelt2_netlist_is_black_box(netlist) && netlist->IsVhdlLanguage())
    for (char& c : copy) c = Verific::Strings::LowerCase(c);
  component->retrieve_known_port(copy.c_str(), CDB_SGATE_COMPONENT::PORT_DIR(direction), iterm, oterm, true);
}

// Splits a port name into a base name, a bus index and a group position. A bus port's trailing
// "[n]" must be a non-negative integer and is cut off. *bus_index comes from the bus, not from
// that suffix. A name without '.' is then cut at its first '['. For example, "mem[1][2]" in a bus
// gives "mem", while "a.b[2]" outside a bus stays whole.
void ZELT2_SGATE_CONVERTER::parse_component_port_name(const Port* port, std::string* base, int* position,
                                                      int* bus_index) {
  const std::string name = port->Name() ? port->Name() : "";
  *base = name;
  *bus_index = 0;
  if (const PortBus* bus = port->Bus()) {
    *bus_index = bus->BusIndexOf(port);
    const size_t open = name.rfind('[');
    if (!name.empty() && name.back() == ']' && open != std::string::npos) {
      const char* first = name.c_str() + open + 1;
      const char* last = name.c_str() + name.size() - 1;
      long long index = 0;
      // from_chars must consume every character between '[' and ']'; "d[]", "d[x]" and "d[3 ]" are
      // reported. It does accept a leading '-', which the next check catches.
      const auto [end, error] = std::from_chars(first, last, index);
      if (error != std::errc() || end != last) MSG_INTERNAL_ERROR::report("ret == 1", "ZELT2", __FILE__, __LINE__);
      if (index < 0) MSG_INTERNAL_ERROR::report("Bad port index", "ZELT2", __FILE__, __LINE__);
      *base = name.substr(0, open);
    }
  }
  // Names containing '.' keep their brackets.
  if (base->find('.') == std::string::npos) {
    const size_t open = base->find('[');
    if (open != std::string::npos) base->resize(open);
  }

  *position = -1;
  const Verific::Netlist* owner = port->Owner();
  if (!owner || !Verific::Strings::Equal(owner->Name(), "OrderedPorts")) return;
  // The number of whole port groups (a bus, or a single port) before the port's.
  const unsigned target = owner->PortIndex(port);
  unsigned index = 0;
  int groups = 0;
  while (index < owner->PortCount()) {
    const PortBus* bus = owner->PortAtIndex(index)->Bus();
    const unsigned next = index + (bus ? bus->Width() : 1);
    if (next > target) break;
    index = next;
    ++groups;
  }
  *position = groups;
}
