// The gate-netlist-to-UDM conversion: the host converts the gate hierarchies
// it already holds (one per converted unit, reached through component nodes
// of the parent netlist) into modules of its UDM netlist, top first, through
// the exported functions below. ZELT_SGUDM converts one hierarchy; the
// process-wide caches of zelt2_udm.h remember which module stands for each
// component between calls.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "udm/zelt2_udm.h"

class CDB_SGATE_HIERARCHY;
class CDB_SGATE_ITERM;
class CDB_SGATE_NETLIST;
class CDB_SGATE_NODE;
class CDB_SGATE_OTERM;
class CDB_SGATE_STATE;
class CDB_SGATE_SYNCHRONOUS_RAM;
class CDB_STATE_MACHINE;
class DMS_DESIGN_HANDLE;
class HDB_INSTANCE_NAME;
class UDM_PORT;
class UDM_PORT_BUS;

// ---- Exported entry points ----

// Records, for every component node of the hierarchy, the module of its UDM
// instance in the component's module (the top module for a null component).
ZELT2_EXPORT void zelt_udm_register_component(DMS_DESIGN_HANDLE design, CDB_SGATE_COMPONENT* component,
                                              CDB_SGATE_HIERARCHY* hierarchy);
// Moves the registration of old_component to new_component, which has none.
ZELT2_EXPORT void zelt_udm_reregister_component(CDB_SGATE_COMPONENT* old_component,
                                                CDB_SGATE_COMPONENT* new_component);
// Converts the context's gate hierarchy for the component (null: the top);
// with master_hierarchy, the component takes that hierarchy's module instead.
// Always true.
ZELT2_EXPORT bool zelt_udm_convert_sgate_netlist(BASEX_ELABORATE_INFO* info, CDB_SGATE_COMPONENT* component,
                                                 HDB_INSTANCE_NAME* master_hierarchy);

// The UDM instance name of a gate node in the hierarchy at hierarchy_path:
// its instance name's path below the hierarchy, else its own name ("noname"
// without one), with "__" and its debug number after a temporary name.
std::string zelt_sgudm_node_instance_name(const CDB_SGATE_NODE* node, const std::string& hierarchy_path);

// ---- The converter ----

class ZELT_SGUDM : public ZELT_UDM_BASE {
 public:
  ZELT_SGUDM(BASEX_ELABORATE_INFO* info, CDB_SGATE_COMPONENT* component);
  ~ZELT_SGUDM();

  // Decides the component's module, fills it when it is new or empty, and
  // hands it to the host.
  bool netlist_conversion(const HDB_INSTANCE_NAME* master_hierarchy);
  // A private copy of a filled module that other instances share.
  UDM_MODULE* uniquify();
  // The instances from the top module down to the component's, top first.
  void uniquify_traverser(CDB_SGATE_COMPONENT* component, std::vector<UDM_INSTANCE*>& instances,
                          std::vector<CDB_SGATE_COMPONENT*>& components);

  // Modules and ports (zelt2_sgudm_modules.cpp).
  UDM_MODULE* create_module(const std::string& source_name);
  void update_module_ports();
  void define_module_from_master(const HDB_INSTANCE_NAME* master_hierarchy);
  UDM_MODULE* module_of_component(const CDB_SGATE_COMPONENT* component);
  // Where a member of a group sits in a bus, counted from the bus's left index.
  unsigned group_member_position(const HDB_INSTANCE_NAME* member, const UDM_PORT_BUS* bus) const;

  // Instances (zelt2_sgudm_instances.cpp).
  void create_udm_instances();
  std::string node_instance_name(const CDB_SGATE_NODE* node) const;
  std::string node_module_name(const CDB_SGATE_NODE* node) const;
  // names: the component's port names, one per port entry.
  UDM_MODULE* create_component_module(const std::string& name, CDB_SGATE_COMPONENT* component,
                                      const std::vector<std::string>& names);
  UDM_MODULE* primitive_module_for_node(CDB_SGATE_NODE* node);
  UDM_MODULE* find_or_create_cell_module(CDB_SGATE_NODE* node);
  void create_cell_ports(CDB_SGATE_NODE* node, UDM_MODULE* module);

  // State machines and RAMs (zelt2_sgudm_machines.cpp).
  void create_state_machines();
  UDM_MODULE* create_ram_module(CDB_SGATE_SYNCHRONOUS_RAM* ram);

  // Connections (zelt2_sgudm_connections.cpp).
  void create_udm_connections();
  void connect_state_machine_controls();
  UDM_INST_PORT* inst_port_of_iterm(const CDB_SGATE_ITERM* term);
  UDM_INST_PORT* inst_port_of_oterm(const CDB_SGATE_OTERM* term);
  // A new net named after the node, under a name no net of this conversion
  // took yet.
  UDM_NET* new_named_net(const CDB_SGATE_NODE* node);
  UDM_NET* net_of_oterm(const CDB_SGATE_OTERM* term);

  CDB_SGATE_HIERARCHY* m_hierarchy = nullptr;
  CDB_SGATE_COMPONENT* m_component = nullptr;
  CDB_SGATE_NETLIST* m_netlist = nullptr;
  int m_net_counter = 0;
  std::unordered_map<const CDB_SGATE_ITERM*, UDM_INST_PORT*> m_iterm_to_inst_port;
  std::unordered_map<const CDB_SGATE_OTERM*, UDM_INST_PORT*> m_oterm_to_inst_port;
  std::unordered_map<const CDB_STATE_MACHINE*, UDM_MODULE*> m_machine_to_module;
  std::unordered_map<const CDB_SGATE_STATE*, int> m_state_to_sequence;
  // The names the conversion's nets took: the database's copies of them.
  std::unordered_set<std::string_view> m_net_names;

 private:
  struct PORT_WORK;

  // Driver steps (zelt2_sgudm.cpp).
  std::string source_name() const;
  const std::string& hierarchy_path() const;
  // The name of the component's UDM instance in its parent's module.
  std::string component_instance_name(const CDB_SGATE_COMPONENT* component) const;

  // Module steps (zelt2_sgudm_modules.cpp).
  std::vector<CDB_SGATE_NODE*> io_nodes() const;
  std::string io_port_name(const CDB_SGATE_NODE* node) const;
  std::string group_name(const HDB_INSTANCE_NAME* group) const;
  void bind_io_port(CDB_SGATE_NODE* node, int port_index, PORT_WORK& work);
  void shrink_bus(UDM_PORT_BUS* bus, int left, int right, PORT_WORK& work);
  UDM_MODULE* find_master_module(const std::string& name);
  void adapt_ports_to_master(UDM_MODULE* master);

  // Instance steps (zelt2_sgudm_instances.cpp).
  void reserve_lookups();
  // The master port index each entry name pairs with, or -1.
  struct COMPONENT_PAIRING {
    const UDM_MODULE* master = nullptr;
    std::vector<std::string> names;
    std::vector<long> pin_index;
  };
  // names: taken over when the pairing is worked out again.
  void pair_component_ports(const CDB_SGATE_COMPONENT* component, UDM_INSTANCE* instance,
                            std::vector<std::string>& names, COMPONENT_PAIRING& last);
  static std::vector<long> pin_indices(const UDM_MODULE* master, const std::vector<std::string>& names);
  void set_state_properties(const CDB_SGATE_STATE* state, UDM_INSTANCE* instance);
  bool is_cell_module_for(const UDM_MODULE* module, const CDB_SGATE_NODE* node) const;

  // Connection steps (zelt2_sgudm_connections.cpp).
  UDM_INSTANCE* instance_of(const CDB_SGATE_NODE* node) const;
  UDM_PORT* io_port(const CDB_SGATE_NODE* node);
  UDM_INST_PORT* pin_of_term(const CDB_SGATE_NODE* node, UDM_INSTANCE* instance, unsigned position, bool output);
  void tie_constant_inputs(CDB_SGATE_NODE* node);
  void connect_output(CDB_SGATE_NODE* node, const CDB_SGATE_OTERM* term);

  // The UDM instance made for each node, so that connections never depend on
  // names being unique.
  std::unordered_map<const CDB_SGATE_NODE*, UDM_INSTANCE*> m_node_to_instance;
};
