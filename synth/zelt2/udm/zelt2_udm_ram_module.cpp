// RAM modules: a kit RAM the UDM conversion keeps becomes a module of its
// own, marked a synchronous RAM, with one port for every connection of the
// RAM's port instances except their connection to the RAM net. Properties on
// the module, its ports and port buses tell which RAM port (read A, write A,
// read B, write B) each port belongs to and what it does there.
#include <string>
#include <unordered_map>

#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"
#include "udm/zelt2_udm.h"
#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/util/SourceFileTable.h"

using namespace Verific;

namespace {

// Roles of port buses and single ports ("GTN:APP:ram_port_bit_type").
enum RAM_PORT_ROLE : int { ROLE_ADDRESS = 1, ROLE_READ_DATA = 2, ROLE_WRITE_DATA = 3, ROLE_CLOCK = 4, ROLE_OTHER = 5 };

// RAM port numbers ("GTN:APP:ram_port_type") of the port instances.
enum RAM_PORT_NUMBER : int { FIRST_READ = 1, FIRST_WRITE = 2, LATER_READ = 3, LATER_WRITE = 4 };

// The net on the view's port, null when the view has no such port.
Net* net_at(const Instance* instance, const Port* port) { return port ? instance->NetAtPort(port) : nullptr; }

// What the port instance connects at the first bit of each bus it has.
struct ROLE_NETS {
  const Net* address;
  const Net* write_data;
  const Net* read_data;
  const Net* clock;
};

ROLE_NETS role_nets(const Instance* instance) {
  const Netlist* view = instance->View();
  return {net_at(instance, view->AddressPort(0)), net_at(instance, view->DataPort(0)),
          net_at(instance, view->ReadDataPort(0)), net_at(instance, view->ClockPort())};
}

// The role a bus takes from the net its first connection in the walk is on;
// 0 for none.
int bus_role(const Net* net, const ROLE_NETS& roles) {
  if (net == roles.address) return ROLE_ADDRESS;
  if (net == roles.write_data) return ROLE_WRITE_DATA;
  if (net == roles.read_data) return ROLE_READ_DATA;
  return 0;
}

// The access the address bus stands for: its process, whether it writes
// blocking, where it is written.
void set_access_properties(UDM_PORT_BUS* bus, const Instance* instance) {
  const char* process = instance->AttributeValue(" PROCESS_ID");
  bus->set_property("GTN:APP:process_id", std::string(process ? process : ""));
  bus->set_property("GTN:APP:is_blocking",
                    instance->FindAttribute(" BLOCKING") != nullptr || instance->FindAttribute(" SHARED_VARIABLE") != nullptr);
  zelt_udm_set_source_traits(bus, instance->Linefile());
}

}  // namespace

UDM_MODULE* ZELT_UDM::create_ram_module(Net* ram) {
  if (!ram->IsRamNet()) MSG_INTERNAL_ERROR::report("ram_net->IsRamNet()", "ZELT2", __FILE__, __LINE__);
  unsigned port_count = 0;
  for (PortRef* pin : ram->PortRefs()) port_count += pin->GetInst()->PortRefCount() - 1;
  const std::string name = unique_module_name((gtn_get_entity_name(m_module) + "." + ram->Name()).c_str());
  UDM_MODULE* module = UDM_MODULE::allocate(m_db, name.c_str(), port_count, 0, UDM_BOX(), nullptr, 0);
  uutil_set_sgate_type(module, 46);
  module->set_value(m_created_by, "VV");
  module->set_property("GTN:APP:block_type", 0);
  zelt_udm_set_source_traits(module, ram->Linefile());

  unsigned reads = 0;
  unsigned writes = 0;
  bool clocked = false;
  unsigned index = 0;
  for (PortRef* pin : ram->PortRefs()) {
    Instance* instance = pin->GetInst();
    const Netlist* view = instance->View();
    const bool write = view->DataWidth() != 0;
    const int number = write ? (writes++ ? LATER_WRITE : FIRST_WRITE) : (reads++ ? LATER_READ : FIRST_READ);
    clocked |= write && view->Type() == OPER_CLOCKED_WRITE_PORT;
    // The connections name the module's ports after the instance's UDM name.
    const std::string prefix = std::string(instance_name(instance)) + ".";
    const ROLE_NETS roles = role_nets(instance);
    std::unordered_map<const PortBus*, UDM_PORT_BUS*> buses;
    for (PortRef* reference : instance->PortRefs()) {
      const Net* net = reference->GetNet();
      if (net == ram) continue;
      const Port* kit_port = reference->GetPort();
      UDM_PORT* port = UDM_PORT::allocate(module, (prefix + kit_port->Name()).c_str(), index++, nullptr);
      zelt_udm_set_port_direction(port, kit_port);
      const PortBus* kit_bus = kit_port->Bus();
      if (!kit_bus) {
        port->set_property("GTN:APP:ram_port_type", number);
        port->set_property("GTN:APP:ram_port_bit_type", net == roles.clock ? int(ROLE_CLOCK) : int(ROLE_OTHER));
        continue;
      }
      UDM_PORT_BUS*& bus = buses[kit_bus];
      if (!bus) {
        bus = UDM_PORT_BUS::allocate(module, (prefix + kit_bus->Name()).c_str(), kit_bus->LeftIndex(),
                                     kit_bus->RightIndex());
        bus->set_property("GTN:APP:ram_port_type", number);
        if (const int role = bus_role(net, roles)) bus->set_property("GTN:APP:ram_port_bit_type", role);
        if (net == roles.address) set_access_properties(bus, instance);
      }
      bus->set_port(kit_bus->BusIndexOf(kit_port), port);
    }
  }
  module->set_property("GTN:APP:is_dual", reads > 1 || writes > 1);
  module->set_property("GTN:APP:is_clocked", clocked);
  module->set_property("GTN:APP:is_rom", writes == 0);
  return module;
}
