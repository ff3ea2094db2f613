// The gate-netlist converter: turns one elaborated kit netlist into the host's
// gate hierarchy and hands it over through the elaboration context. The
// elaboration request makes one converter per netlist, calls
// netlist_conversion once and destroys it.
//
// netlist_conversion runs the preparation passes on the kit netlist (each in
// a file of its own, shared with the UDM conversion), then makes the gate
// nodes, the port nodes and the component port lists, connects them net by
// net, hands the hierarchy over and registers the unit's parameters. A
// netlist used in several places of the design is converted once and later
// requests get copies (the clone cache).
//
// The converter keeps only its own maps: nodes are found by the kit instance
// itself and names used as keys are copied, and after a failed conversion no
// pointer to a deleted host object remains.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gate/zelt2_instance_map.h"
#include "host/cdb/cdb_sgate_types.h"
#include "host/osi/osi_huge_pages.h"
#include "ram/zelt2_ram_info.h"

class BASEX_ELABORATE_INFO;
class CDB_SGATE_COMPONENT;
class CDB_SGATE_HIERARCHY;
class CDB_SGATE_IO;
class CDB_SGATE_ITERM;
class CDB_SGATE_NETLIST;
class CDB_SGATE_NODE;
class CDB_SGATE_OPERATOR;
class CDB_SGATE_OTERM;
class CDB_SGATE_STATE;
class CDB_SGATE_SYNCHRONOUS_RAM;
class CDB_STATE_MACHINE;
class MSG_POST;
class ZELT_HDB_PORT_TYPE_REGISTRAR;
struct ZELT2_ATTRIBUTE_RULE;
struct ZELT2_TOPDOWN_ENTRY;

// The "zelt_debug_sgate_conversion" setting: trace the conversion's steps.
bool zelt2_debug_sgate_conversion();

namespace Verific {
class Attribute;
class DesignObj;
class Fsm;
class Instance;
class Net;
class Netlist;
class Port;
class PortBus;
class PortRef;
}  // namespace Verific

// Hashing for maps keyed by copied names and looked up by any text.
struct ZELT2_NAME_HASH {
  using is_transparent = void;
  size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
};
template <class VALUE>
using ZELT2_NAME_MAP = std::unordered_map<std::string, VALUE, ZELT2_NAME_HASH, std::equal_to<>>;

// "zelt_clone_netlists" (default on), read once per process.
bool zelt2_clone_netlists();

class ZELT2_SGATE_CONVERTER {
 public:
  ZELT2_SGATE_CONVERTER(BASEX_ELABORATE_INFO* info, Verific::Netlist* netlist);
  ~ZELT2_SGATE_CONVERTER();
  ZELT2_SGATE_CONVERTER(const ZELT2_SGATE_CONVERTER&) = delete;
  ZELT2_SGATE_CONVERTER& operator=(const ZELT2_SGATE_CONVERTER&) = delete;

  // Converts the netlist, or hands the host a cached conversion. entry: the
  // store's entry of a component unit, null for the unit elaborated from the
  // top. True when the host received a gate hierarchy.
  bool netlist_conversion(ZELT2_TOPDOWN_ENTRY* entry);

  // ---- The driver (zelt2_sgate.cpp) ----
  bool full_netlist_conversion(ZELT2_TOPDOWN_ENTRY* entry);
  // The node made for a kit instance (a RAM port instance: its RAM's node).
  void record_node(const Verific::Instance* instance, CDB_SGATE_NODE* node);
  CDB_SGATE_NODE* find_node(const Verific::Instance* instance) const;
  // Whether a host name was given to a node.
  bool is_used_node_name(std::string_view name) const;
  // The output term that drives the user net of that name, or null.
  CDB_SGATE_OTERM* find_net_driver(std::string_view net_name) const;

  // ---- Parameters (zelt2_sgate_parameters.cpp) ----
  void register_entity_parameters();

  // ---- Nodes (zelt2_sgate_nodes.cpp) ----
  bool create_sgate_nodes();
  // The host name of a node made from a kit name: names the kit made up
  // (leading blank) avoid every port and instance name; a name a port has
  // takes the suffix ("~reg0", or "_reg0" with a second text).
  const char* make_node_name(const char* name, const char* second, const char* suffix);
  // Copies the view's parameters onto the component.
  void copy_component_parameters(Verific::Netlist* view, CDB_SGATE_COMPONENT* component);
  static std::string convert_vhdl_generate_name(const char* name);

  // ---- Port nodes and component ports (zelt2_sgate_io.cpp) ----
  void create_io_nodes();
  void create_io_node(Verific::Port* port);
  void create_port_prototypes();
  void declare_component_port(CDB_SGATE_COMPONENT* component, Verific::Port* port);
  void retrieve_known_component_port(CDB_SGATE_COMPONENT* component, const Verific::Netlist* netlist,
                                     const char* name, unsigned direction, CDB_SGATE_ITERM** iterm,
                                     CDB_SGATE_OTERM** oterm);
  // A port of a component without a known port list: its name without the
  // bus index, its position under positional connection (-1 otherwise) and its
  // bus index.
  static void parse_component_port_name(const Verific::Port* port, std::string* base, int* position,
                                        int* bus_index);

  // ---- Connections (zelt2_sgate_connections.cpp) ----
  bool connect_sgate_nodes();
  CDB_SGATE_OTERM* get_driver_oterm(const Verific::PortRef* portref);
  bool check_load_instance(const Verific::PortRef* portref, const Verific::Net* net);
  CDB_SGATE_ITERM* get_load_iterm(const Verific::PortRef* portref, const Verific::Net* net);
  CDB_SGATE_OTERM* get_io_oterm(const Verific::Port* port) const;
  CDB_SGATE_ITERM* get_io_iterm(const Verific::Port* port) const;
  const char* make_net_name(const Verific::Net* net);
  const char* make_tri_bus_name(const Verific::Net* net, bool clash);
  static bool is_generated_instance_name(const Verific::Netlist* netlist, const char* name);
  static bool portref_is_dff_data_in(const Verific::PortRef* portref);
  static bool portref_is_dff_clock(const Verific::PortRef* portref);
  static bool portref_is_dff_reset(const Verific::PortRef* portref);
  static bool portref_is_dff_set(const Verific::PortRef* portref);

  // ---- Tri-state buses, constant and dangling nets (zelt2_sgate_tri_bus.cpp) ----
  bool connect_constant_nets();
  static bool net_is_dangling(const Verific::Net* net);
  // False when a pin's instance has no node (an error was posted).
  bool connect_dangling_net(Verific::Net* net);
  static bool net_needs_tri_bus(const Verific::Net* net);
  // Null when a driver has no node (an error was posted).
  CDB_SGATE_OTERM* create_tri_bus(Verific::Net* net);
  void clean_up_constant_drivers();
  void assign_keep_buffer_options();

  // ---- Operator terms (zelt2_sgate_operator_terms.cpp) ----
  static void split_operator_port_name(const char* name, std::string* base, unsigned* index);
  static void split_bus_port_name(const std::string& name, std::string* base, unsigned* index);
  CDB_SGATE_OTERM* get_operator_oterm(CDB_SGATE_OPERATOR* op, const Verific::PortRef* portref);
  CDB_SGATE_ITERM* get_operator_iterm(CDB_SGATE_OPERATOR* op, const Verific::PortRef* portref);

  // ---- RAM inference (zelt2_sgate_ram.cpp) ----
  // Each RAM net becomes a RAM node or is bit-blasted in the kit netlist.
  void infer_rams();
  void create_ram_node(Verific::Net* ram, ZELT2_RAM_INFO* info);
  void register_ram_port_instances(Verific::Net* ram, ZELT2_RAM_INFO* info, CDB_SGATE_SYNCHRONOUS_RAM* node);
  void check_byte_enable_width(CDB_SGATE_SYNCHRONOUS_RAM* node, const Verific::Net* ram);
  const ZELT2_RAM_CONNECT_INFO* ram_connect_info(const Verific::Instance* instance) const;

  // ---- RAM settings (zelt2_sgate_ram_settings.cpp) ----
  // Sets the style's block kind and flags; answers mixed_rw_old.
  bool apply_ram_style(Verific::Net* ram, CDB_SGATE_SYNCHRONOUS_RAM* node, bool is_rom);
  void apply_ram_init_file(Verific::Net* ram, CDB_SGATE_SYNCHRONOUS_RAM* node);
  void write_ram_initial_value_file(Verific::Net* ram, CDB_SGATE_SYNCHRONOUS_RAM* node);
  void apply_max_depth(Verific::Net* ram, CDB_SGATE_SYNCHRONOUS_RAM* node);
  void set_read_during_write_behaviors(Verific::Net* ram, ZELT2_RAM_INFO* info, CDB_SGATE_SYNCHRONOUS_RAM* node,
                                       bool mixed_rw_old);

  // ---- RAM pins (zelt2_sgate_ram_terms.cpp) ----
  CDB_SGATE_OTERM* get_ram_oterm(CDB_SGATE_SYNCHRONOUS_RAM* ram, const Verific::PortRef* portref);
  // Null for a pin that stays unconnected.
  CDB_SGATE_ITERM* get_ram_iterm(CDB_SGATE_SYNCHRONOUS_RAM* ram, const Verific::PortRef* portref);
  CDB_SGATE_OPERATOR* create_address_adder(CDB_SGATE_SYNCHRONOUS_RAM* ram, unsigned port_type, unsigned constant,
                                           unsigned width);

  // ---- Clone cache (zelt2_sgate_clone_cache.cpp) ----
  bool netlist_caching(ZELT2_TOPDOWN_ENTRY* entry);
  bool shallow_netlist_cloning(ZELT2_TOPDOWN_ENTRY* entry);
  bool netlist_cloning(ZELT2_TOPDOWN_ENTRY* entry);
  // The places the netlist takes in the elaborated hierarchy.
  static unsigned long long count_netlist_instances(Verific::Netlist* netlist);

  // ---- State machines (zelt2_sgate_fsm.cpp) ----
  // The converted state machine that has the instance as a state flip-flop.
  Verific::Fsm* is_a_state_instance(const Verific::Instance* instance) const;
  void create_sgate_state_machines();
  Verific::Instance* setup_state_node(const Verific::Instance* instance, CDB_SGATE_STATE* state);
  static void set_state_user_code(CDB_SGATE_STATE* state, const char* text);
  void order_state_machine_states();
  CDB_SGATE_ITERM* get_state_iterm(CDB_SGATE_STATE* state);

  // ---- Power-up values (zelt2_sgate_power_up.cpp) ----
  void apply_power_up_values();
  void apply_state_power_up(CDB_SGATE_STATE* state, const Verific::Net* net);
  // Broken invariants of the converted machines are internal errors.
  void check_state_machines();

  // ---- HDL attributes (zelt2_sgate_attributes.cpp) ----
  // False when the host refused an assignment text; every attribute is
  // processed in any case.
  bool process_attributes();
  bool process_netlist_attribute(const Verific::Attribute* attribute);
  bool process_port_attribute(Verific::Port* port, const Verific::Attribute* attribute,
                              std::unordered_set<const Verific::PortBus*>* handled_buses);
  bool process_instance_attribute(Verific::Instance* instance, const Verific::Attribute* attribute);
  void set_instance_assignment(const char* node, int id, const char* value);
  void set_entity_assignment(int id, const char* value);
  // The register's node is to go into the RAM block kind (1 to 9).
  void set_register_ram_style(Verific::Instance* instance, unsigned kind);
  // After an attribute that was not applied: warning 19887 for an invalid
  // value, then the host's report of the outcome. object: the port or
  // instance, null for the netlist.
  void report_invalid_attribute_value(const Verific::Attribute* attribute, int outcome,
                                      const Verific::DesignObj* object);
  void report_unused_attribute(const Verific::Attribute* attribute, int outcome, const Verific::DesignObj* object);

  // ---- Late keep buffers (zelt2_sgate_late_keep_buffers.cpp) ----
  // The term the net's loads hang on: the driver, or a keep buffer put behind
  // it. *force_tri_bus_name: the net's tri-state bus must take a made-up name.
  CDB_SGATE_OTERM* insert_keep_buffer(CDB_SGATE_OTERM* driver, Verific::Net* net, bool* force_tri_bus_name);

  // ---- Buses and names (zelt2_sgate_buses.cpp) ----
  void register_names_and_buses();

  // ---- Port types (zelt2_port_type_registrar.cpp) ----
  void setup_port_type_registrar();
  ZELT_HDB_PORT_TYPE_REGISTRAR* port_registrar() const { return m_port_registrar.get(); }

  // ---- Read by tests ----
  CDB_SGATE_NETLIST* sgate_netlist() const { return m_sgate_netlist; }
  CDB_SGATE_HIERARCHY* sgate_hierarchy() const { return m_sgate_hierarchy; }
  const std::unordered_map<std::string, std::string>& requested_names() const { return m_requested_names; }

 private:
  // What the connection step needs to know of a net, from one walk over it.
  struct NET_SUMMARY {
    unsigned connections = 0;  // pins and ports
    unsigned drivers = 0;      // pins that are not inputs, ports that are not outputs
    bool bidirectional = false;
    bool all_pins_input = true;
    const Verific::Port* input_port = nullptr;  // the first of each direction
    const Verific::Port* inout_port = nullptr;
    Verific::PortRef* driving_pin = nullptr;  // the kit's driver, when it is a pin
    const Verific::Instance* driver = nullptr;
    unsigned driver_kind = ~0u;  // the driving instance's kit kind
  };
  static NET_SUMMARY summarize(Verific::Net* net);
  static bool needs_tri_bus(const NET_SUMMARY& net);
  static bool is_dangling(const NET_SUMMARY& net);
  const char* net_name_for(const Verific::Net* net, const Verific::Instance* driver);

  // A component to enter in the store of elaborated netlists once the
  // conversion has succeeded.
  struct PENDING_COMPONENT {
    CDB_SGATE_COMPONENT* component;
    Verific::Netlist* view;
    const Verific::Instance* instance;
  };

  void post_process_netlist();

  // Attribute helpers (zelt2_sgate_attributes.cpp): each answers the outcome
  // to report (0 for none). node: the gate node's name, null for the netlist.
  int apply_attribute_rule(const ZELT2_ATTRIBUTE_RULE& rule, const char* node, const Verific::Attribute* attribute);
  int apply_assignment_text(const char* node, const Verific::DesignObj* object, const Verific::Attribute* attribute,
                            bool* accepted);
  int apply_netlist_encoding(const Verific::Attribute* attribute);
  int apply_instance_encoding(Verific::Instance* instance, CDB_SGATE_NODE* node, const Verific::Attribute* attribute);
  int apply_netlist_multstyle(const Verific::Attribute* attribute);
  int apply_instance_multstyle(Verific::Instance* instance, CDB_SGATE_NODE* node, const Verific::Attribute* attribute);
  int apply_netlist_ramstyle(const Verific::Attribute* attribute);
  int apply_instance_ramstyle(Verific::Instance* instance, CDB_SGATE_NODE* node, const Verific::Attribute* attribute);
  int apply_chip_pin(Verific::Port* port, const Verific::Attribute* attribute,
                     std::unordered_set<const Verific::PortBus*>* handled_buses);
  void apply_useioff(Verific::Port* port, const char* io_name, const Verific::Attribute* attribute);
  CDB_SGATE_IO* io_node_of(const Verific::Port* port) const;
  void finish_attribute(const Verific::Attribute* attribute, int outcome, const Verific::DesignObj* object);

  // Driver helpers.
  bool convert_in_full(ZELT2_TOPDOWN_ENTRY* entry);
  void write_kit_netlist(const char* file_suffix, const char* what) const;
  void set_verification_mode();
  bool fail_conversion();
  void register_pending_components();

  // Node-creation helpers (zelt2_sgate_nodes.cpp).
  // The node (null for none) and its host name.
  CDB_SGATE_NODE* create_node(Verific::Instance* instance, unsigned kind, const char** name, bool* refused);
  CDB_SGATE_NODE* create_component(Verific::Instance* instance, Verific::Netlist* view, unsigned kind,
                                   const char** name, bool* refused);
  const char* name_node(Verific::Instance* instance, unsigned kind);
  void refuse_instance(Verific::Instance* instance, unsigned kind);
  void post_located(MSG_POST* message, unsigned long long linefile);

  // Connection helpers (zelt2_sgate_connections.cpp, zelt2_sgate_tri_bus.cpp).
  // False when the step must stop; *result becomes false after an error.
  bool connect_net(Verific::Net* net, const NET_SUMMARY& summary, bool* result);
  CDB_SGATE_OTERM* net_driver_term(const NET_SUMMARY& summary);
  bool connect_loads(Verific::Net* net, CDB_SGATE_OTERM* driver);
  void name_net_driver(Verific::Net* net, const NET_SUMMARY& summary, CDB_SGATE_OTERM* driver, bool clash);
  void wire_state_register(const Verific::PortRef* portref, CDB_SGATE_OTERM* driver);
  void wire_state_reset(CDB_STATE_MACHINE* machine, CDB_SGATE_OTERM* driver);
  // The state-machine register node of the pin's instance, with its machine.
  CDB_SGATE_STATE* state_register_of(const Verific::PortRef* portref);
  void tie_state_register(const Verific::PortRef* portref, bool high);
  void post_no_source(const Verific::PortRef* portref, const Verific::Net* net);
  // The input term of the pin on the instance's node.
  CDB_SGATE_ITERM* node_load_iterm(CDB_SGATE_NODE* node, const Verific::PortRef* portref);
  CDB_SGATE_ITERM* get_fixed_iterm(CDB_SGATE_NODE* node, unsigned port_type);
  CDB_SGATE_ITERM* get_fixed_pin_iterm(CDB_SGATE_NODE* node, const Verific::PortRef* portref);
  // The view's ports for the fixed pins of the gate kinds, in table order;
  // views are few and shared, so their answers are kept.
  const std::vector<const Verific::Port*>& fixed_pins_of(const Verific::Netlist* view);
  // Both terms of the component's port at the pin; true when the component's
  // port list is known (the terms are then those it declared).
  bool retrieve_component_pin(CDB_SGATE_COMPONENT* component, const Verific::PortRef* portref, unsigned direction,
                              CDB_SGATE_ITERM** iterm, CDB_SGATE_OTERM** oterm);
  CDB_SGATE_OTERM* get_component_oterm(CDB_SGATE_COMPONENT* component, const Verific::PortRef* portref);
  CDB_SGATE_ITERM* get_component_iterm(CDB_SGATE_COMPONENT* component, const Verific::PortRef* portref);
  bool connect_dangling_input(const Verific::PortRef* portref, Verific::Net* net, CDB_SGATE_OTERM** shared_gate);
  bool connect_dangling_bidir(const Verific::PortRef* portref, Verific::Net* net);
  void connect_dangling_port(Verific::Port* port, Verific::Net* net);

  BASEX_ELABORATE_INFO* m_info;
  Verific::Netlist* m_netlist;
  void* m_conversion_context;
  CDB_SGATE_NETLIST* m_sgate_netlist = nullptr;
  CDB_SGATE_HIERARCHY* m_sgate_hierarchy = nullptr;
  // Keyed by the instance itself: no name is borrowed, and a lookup
  // hashes a pointer, not a text.
  std::unique_ptr<ZELT2_INSTANCE_MAP<CDB_SGATE_NODE*>> m_node_by_name;
  // By the port's index in the netlist: a port of many bits costs one
  // pointer per bit and hashes nothing.
  std::vector<CDB_SGATE_IO*> m_io_by_port;
  // The driver of each user net, recorded in order; the map by net name is
  // made on first query, since few conversions ask.
  std::vector<std::pair<const Verific::Net*, CDB_SGATE_OTERM*>,
              OSI_HUGE_PAGE_ALLOCATOR<std::pair<const Verific::Net*, CDB_SGATE_OTERM*>>>
      m_net_to_oterm;
  mutable std::unique_ptr<ZELT2_NAME_MAP<CDB_SGATE_OTERM*>> m_net_to_oterm_by_name;
  std::unique_ptr<ZELT2_NAME_MAP<CDB_STATE_MACHINE*>> m_fsm_map;
  // The machine (with a consistent reset) of each state flip-flop, and the
  // flip-flops two such machines claim: made on first query, since a walk
  // of every machine per instance made a netlist of many machines quadratic.
  struct FSM_STATES {
    std::unordered_map<const Verific::Instance*, Verific::Fsm*> machine_of;
    std::unordered_set<const Verific::Instance*> claimed_twice;
  };
  mutable std::unique_ptr<FSM_STATES> m_fsm_states;
  std::vector<CDB_STATE_MACHINE*>* m_machines = nullptr;
  bool m_enable_tieoff = false;
  bool m_convert_state_machines = false;
  bool m_ip_debug = false;
  // The host names given to nodes (the host keeps the texts), and the set
  // made from them on first query.
  std::vector<const char*, OSI_HUGE_PAGE_ALLOCATOR<const char*>> m_used_node_names;
  mutable std::unique_ptr<std::unordered_set<std::string_view>> m_used_node_name_set;
  std::unordered_map<std::string, std::string> m_requested_names;
  bool m_ram_verbose;
  bool m_param_verbose;
  bool m_error_tilde_in_instance_name;
  std::unique_ptr<ZELT_HDB_PORT_TYPE_REGISTRAR> m_port_registrar;
  std::vector<PENDING_COMPONENT> m_pending_components;
  // The records of the RAMs kept as nodes: the connection records point into
  // them, so they live as long as the converter.
  std::vector<std::unique_ptr<ZELT2_RAM_INFO>> m_ram_infos;
  std::unordered_map<const Verific::Instance*, ZELT2_RAM_CONNECT_INFO> m_ram_port_to_connect_info;
  std::vector<std::pair<const Verific::Netlist*, std::vector<const Verific::Port*>>> m_fixed_pins;
};
