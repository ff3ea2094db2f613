// UDM connections: one UDM net per kit net, its traits and bus, and every
// instance port and module port on it. Pins of library primitives are found by
// position, all others by name.
#include <boost/format.hpp>
#include <string>
#include <unordered_map>

#include "analysis/zelt2_utility.h"
#include "host/cfg/cfg.h"
#include "host/gen/gen_profiler.h"
#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"
#include "udm/zelt2_udm.h"
#include "udm/zelt2_udm_enum_init.h"
#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/util/SourceFileTable.h"

using namespace Verific;

namespace {

// Gate kinds as returned by uutil_get_sgate_type; only these six get their pins placed by
// position.
enum GATE_KIND : int { BUFFER = 0, COMB = 1, DFF = 2, TRI = 4, MUX = 23, LATCH = 26 };

// Kinds whose instances get no UDM instance: their connections are dropped.
bool connection_is_skipped(unsigned kind) {
  switch (kind) {
    case PRIM_PWR:
    case PRIM_GND:
    case PRIM_NMOS:
    case PRIM_PMOS:
    case PRIM_CMOS:
    case PRIM_TRAN:
    case PRIM_RTRAN:
    case OPER_POW: return true;
    default: return false;
  }
}

bool cleanup_dangling_nets() {
  static const bool on = cfg_is_on("dni_cleanup_dangling_net", false);
  return on;
}

// The index of the master's first input pin, read from an int property; a missing property or one
// of another type gives 0.
int input_left_index(const UDM_MODULE* master) {
  static const uint32_t id = udm_property_name_id("GTN:LIB:input_left_index");
  const UDM_PROPERTY_VALUE* value = master->properties().find(id);
  const int* index = value ? boost::get<int>(value) : nullptr;
  return index ? *index : 0;
}

// The position of a pin among the inputs of a gate view: the gate views hold
// one output, before (gates, inverters) or after (reductions) their inputs.
int input_position(const Netlist* view, const Port* port) {
  const Port* output = view->OutputPort();
  const unsigned index = view->PortIndex(port);
  // Example: ports output, a, b at indices 0, 1, 2 give b position 1; ports a, b, output give b
  // position 1 too, since an output after the pin is not subtracted.
  return int(index) - (output && view->PortIndex(output) < index ? 1 : 0);
}

// The instance port of a kit input pin, by gate kind: the master's first
// input plus the pin's offset; a pin with no place on such a gate carries the
// broken invariant its use reports.
ZELT_UDM::PIN_PLACE input_place(int kind, const Netlist* view, const Port* port, int base) {
  // Each case maps the pin to base plus a fixed offset; latches use offsets 0, 1, 3 and 4, so with
  // base 1 a latch set pin goes to instance port 5.
  const auto at = [base](int offset) { return ZELT_UDM::PIN_PLACE{base + offset, nullptr}; };
  const auto broken = [](const char* error) { return ZELT_UDM::PIN_PLACE{0, error}; };
  switch (kind) {
    case BUFFER: return at(0);
    case COMB: return at(input_position(view, port));
    case DFF:
      if (port == view->DataInputPort()) return at(0);
      if (port == view->ClockPort()) return at(1);
      if (port == view->ResetPort()) return at(2);
      if (port == view->SetPort()) return at(3);
      return broken("Unexpected port %1% on DFF primitive");
    case TRI:
      if (port == view->DataInputPort()) return at(0);
      if (port == view->GetControl()) return at(1);
      return broken("p == netlist->GetControl()");
    case MUX:
      if (port == view->FirstInputPort()) return at(0);
      if (port == view->SecondInputPort()) return at(1);
      if (port == view->GetControl()) return at(2);
      return broken("p == netlist->GetControl()");
    default:  // LATCH
      if (port == view->DataInputPort()) return at(0);
      if (port == view->GetControl()) return at(1);
      if (port == view->ResetPort()) return at(3);
      if (port == view->SetPort()) return at(4);
      return broken("Unexpected port %1% on latch primitive");
  }
}

bool placed_by_position(int kind) {
  return kind == BUFFER || kind == COMB || kind == DFF || kind == TRI || kind == MUX || kind == LATCH;
}

}  // namespace

const ZELT_UDM::PIN_PLACES& ZELT_UDM::pin_places(const Netlist* view, const UDM_MODULE* master) {
  const auto key = std::make_pair(view, master);
  // Results are built once per view and master pair and kept in m_pin_places.
  const auto found = m_pin_places.find(key);
  if (found != m_pin_places.end()) return found->second;
  PIN_PLACES& places = m_pin_places[key];
  const int kind = uutil_get_sgate_type(master);
  places.positional = placed_by_position(kind);
  // Non-positional masters keep an empty pin list; their pins are looked up by name instead.
  if (!places.positional) return places;
  const int base = input_left_index(master);
  for (unsigned index = 0; index < view->PortCount(); ++index) {
    const Port* port = view->PortAtIndex(index);
    // One entry per view port so a PortRef's port index selects its entry directly; non-input pins
    // get index 0 with no error, so they resolve to the instance's port 0.
    places.pins.push_back(port->IsInput() ? input_place(kind, view, port, base) : PIN_PLACE{0, nullptr});
  }
  return places;
}

const ZELT_UDM::PIN_PLACES& ZELT_UDM::cached_pin_places(const Netlist* view, const UDM_MODULE* master) {
  // A 64-slot direct-mapped front for pin_places: both pointers lose their low four bits and are
  // mixed by XOR. Example: view 0x1000 and master 0x2040 give 0x100 ^ 0x204 = 0x304, slot 4.
  const size_t slot = ((reinterpret_cast<uintptr_t>(view) >> 4) ^ (reinterpret_cast<uintptr_t>(master) >> 4)) & 63;
  RECENT_PLACES& recent = m_recent_places[slot];
  // A different pair in the slot is simply replaced; the slot keeps a pointer to the entry
  // pin_places returns.
  if (recent.view != view || recent.master != master) recent = {view, master, &pin_places(view, master)};
  return *recent.places;
}

UDM_INST_PORT* ZELT_UDM::primitive_inst_port(const PortRef* reference, UDM_INSTANCE* instance, const char* port_name) {
  const PIN_PLACES& places = pin_places(reference->GetInst()->View(), instance->get_master());
  // Masters not placed by position are looked up by name through the database cache, which can
  // yield null; find_pin then tries other names.
  if (!places.positional) return m_db_cache->find_inst_port(instance, port_name);
  return placed_pin(places, reference, instance);
}

UDM_INST_PORT* ZELT_UDM::placed_pin(const PIN_PLACES& places, const PortRef* reference, UDM_INSTANCE* instance) {
  const unsigned index = reference->PortIndex();
  const PIN_PLACE& place = places.pins[index];
  // A pin with a recorded error is reported here, with the view port's name filling the error
  // text.
  if (place.error)
    MSG_INTERNAL_ERROR::report(
        (boost::format(place.error) % reference->GetInst()->View()->PortAtIndex(index)->Name()).str().c_str(), "ZELT2",
        __FILE__, __LINE__);
  return instance->get_inst_port_by_index(unsigned(place.index));
}

bool ZELT_UDM::create_udm_connections() {
  GEN_PROFILER profile("ZELT2", "ZELT_UDM::create_udm_connections", 0x7fffffff, nullptr, nullptr);
  const bool cleanup = cleanup_dangling_nets();
  // A primitive netlist has no nets to convert and still counts as success.
  if (m_netlist->IsPrimitive()) return true;
  std::unordered_map<const NetBus*, UDM_NET_BUS*> buses;
  NETBUS_INIT_VECS netbus_init_vecs;
  zelt2_walk_nets_prefetched(m_netlist, m_instance_names, [&](Net* net) {
    if (net->IsRamNet()) return true;
    // Tied high or low: driven by a constant primitive (one look at the driver).
    const Instance* driver = net->DriverInstance();
    // With no driver, or a driver without a view, the kind is ~0u, which matches neither constant
    // kind, so the net is made normally.
    const unsigned driver_kind = driver && driver->View() ? driver->View()->Type() : ~0u;
    UDM_NET* made = nullptr;
    // Tied nets join the shared vdd or gnd net and get no user-declared flag, initial value, bus
    // place or source traits of their own.
    if (driver_kind == PRIM_PWR) {
      made = vdd_net();
    } else if (driver_kind == PRIM_GND) {
      made = gnd_net();
    } else {
      static const uint32_t user_declared = udm_property_name_id("GTN:APP:is_user_declared");
      made = UDM_NET::allocate(m_module, net->Name());
      made->set_property(user_declared, net->IsFromUserSource());
      set_net_initial_value(net, made, netbus_init_vecs);
      place_in_bus(net, made, buses);
    }
    // Ports are connected on tied nets too, so every pin on a constant-driven net lands on the
    // shared net.
    connect_instance_ports(net, made);
    connect_module_ports(net, made);
    // Run after both connection passes, since dangling is judged by the count of attached ports.
    if (cleanup) remove_if_dangling(made);
    return true;
  });
  std::string table;
  // The type range text is built once for the whole netlist after the walk and stored on the
  // module.
  type_range_table_text(m_netlist, table);
  m_module->set_property("GTN:APP:type_range_table", table);
  return true;
}

void ZELT_UDM::set_net_initial_value(const Net* net, UDM_NET* made, NETBUS_INIT_VECS& cache) {
  char value = net->InitialValueChar();
  // An explicit 0 or 1 wins; any other character falls back to the first usable value of the bus's
  // enumeration type, and if that is still not 0 or 1 no property is set.
  if (value != '0' && value != '1') value = enum_net_default_initial_value(cache, m_netlist, net);
  if (value != '0' && value != '1') return;
  zelt2_debug_print(2, "net %s has init value '%c'", made->name(), value);
  // Stored as a bool: true for '1', false for '0'.
  made->set_property("GTN:APP:init_value", value == '1');
}

void ZELT_UDM::place_in_bus(const Net* net, UDM_NET* made, std::unordered_map<const NetBus*, UDM_NET_BUS*>& buses) {
  const NetBus* kit_bus = net->Bus();
  if (!kit_bus) {
    zelt_udm_set_source_traits(made, net->Linefile());
    return;
  }
  // One UDM bus per kit bus within this conversion, created on the first net that belongs to it.
  UDM_NET_BUS*& bus = buses[kit_bus];
  if (!bus) {
    bus = UDM_NET_BUS::allocate(m_module, kit_bus->Name(), kit_bus->LeftIndex(), kit_bus->RightIndex());
    // Bus members carry no source traits of their own; the bus gets them once, from the kit bus's
    // position.
    zelt_udm_set_source_traits(bus, kit_bus->Linefile());
  }
  bus->set_net(kit_bus->BusIndexOf(net), made);
}

void ZELT_UDM::connect_instance_ports(Net* net, UDM_NET* made) {
  for (PortRef* reference : net->PortRefs()) {
    const Instance* instance = reference->GetInst();
    UDM_INSTANCE* target = made_instance(instance);
    // Pins placed by position need no name.
    const char* port_name = nullptr;
    std::string ram_port_name;
    const PIN_PLACES* places = nullptr;
    // An instance with a UDM instance uses the cached pin places of its master; otherwise the pin
    // belongs to a RAM instance and is found by a name of the form instance.port.
    if (target) {
      places = &cached_pin_places(instance->View(), target->get_master());
    } else {
      if (connection_is_skipped(instance->View()->Type())) continue;
      const char* name = instance_name(instance);
      const auto found = m_ram_port_to_inst.find(instance);
      if (found == m_ram_port_to_inst.end())
        MSG_INTERNAL_ERROR::report(
            (boost::format("Unexpected instance '%1%' found in net '%2%' creation") % name % made->name()).str().c_str(),
            "ZELT2", __FILE__, __LINE__);
      target = found->second;
      ram_port_name = (boost::format("%1%.%2%") % name % reference->GetPort()->Name()).str();
      port_name = ram_port_name.c_str();
    }
    // Positional masters take the pin by index; everything else, RAM pins included, goes through
    // find_pin by name.
    UDM_INST_PORT* pin = places && places->positional
                             ? placed_pin(*places, reference, target)
                             : find_pin(reference, target, port_name ? port_name : reference->GetPort()->Name());
    // A pin already on another net is only traced at debug level 2, and connect is still called
    // with the new net.
    if (pin->get_net())
      zelt2_debug_print(2, "inst port %s on instance %s module %s is already connected to net %s. Trying to connect to net %s",
                        pin->name(), target->name(), m_module->name(), pin->get_net()->name(), made->name());
    pin->connect(made);
    // The initial value of a net on a DFF output pin is copied onto that DFF instance.
    if (pin->is_output() && uutil_get_sgate_type(target->get_master()) == DFF &&
        made->has_property("GTN:APP:init_value"))
      target->set_property("GTN:APP:init_value", made->get_property("GTN:APP:init_value"));
  }
}

// The pin by its rule, then as element 0 of a one-bit bus, then by its bus's
// name. None is a broken invariant: the master was made from the same view.
UDM_INST_PORT* ZELT_UDM::find_pin(const PortRef* reference, UDM_INSTANCE* target, const char* port_name) {
  if (UDM_INST_PORT* pin = primitive_inst_port(reference, target, port_name)) return pin;
  const PortBus* bus = reference->GetPort()->Bus();
  UDM_INST_PORT* pin = nullptr;
  // The "[0]" form is tried only without a bus or for a one-bit bus; example: port "q" of bus
  // q[0:0] is tried as "q", then "q[0]", then by the bus name.
  if (!bus || bus->LeftIndex() == bus->RightIndex())
    pin = primitive_inst_port(reference, target, (std::string(port_name) + "[0]").c_str());
  if (!pin && bus) pin = primitive_inst_port(reference, target, bus->Name());
  if (!pin)
    MSG_INTERNAL_ERROR::report(
        (boost::format("Instance port '%1%' not found on instance '%2%'") % port_name % target->name()).str().c_str(),
        "ZELT2", __FILE__, __LINE__);
  return pin;
}

void ZELT_UDM::connect_module_ports(Net* net, UDM_NET* made) {
  for (Port* port : net->Ports()) {
    // Module ports are matched by name only; one missing on the module is an internal error.
    UDM_PORT* target = m_db_cache->find_port(m_module, port->Name());
    if (!target)
      MSG_INTERNAL_ERROR::report(
          (boost::format("Module port '%1%' not found on module '%2%'") % port->Name() % m_module->name()).str().c_str(),
          "ZELT2", __FILE__, __LINE__);
    target->connect(made);
  }
}

// The supply and ground nets are shared by the whole module and stay, however
// few connections they have when a net tied to them is done (a user net that
// happens to be called "vdd" or "gnd" is an ordinary net here).
void ZELT_UDM::remove_if_dangling(UDM_NET* made) {
  if (made == m_vdd_net || made == m_gnd_net) return;
  // Dangling means fewer than two endpoints in all, counting module ports and instance pins
  // together, for example one module port and no pins.
  if (made->iter_ports().size() + made->iter_inst_ports().size() >= 2) return;
  // The net leaves its bus first, so the bus holds no deallocated net.
  if (UDM_NET_BUS* bus = made->get_bus()) bus->remove_net(made);
  made->deallocate();
}
