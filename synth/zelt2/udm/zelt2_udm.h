// The UDM conversion: in the host's design-model mode each elaborated kit
// netlist also becomes a module of the host's UDM netlist (ZELT_UDM). The base
// ZELT_UDM_BASE holds the design's database handles, the module being filled
// and its constant nets; process-wide caches let later conversions find the
// modules earlier ones made, until zelt_udm_clear_cache empties them.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "udm/zelt2_udm_enum_init.h"
#include "gate/zelt2_instance_map.h"
#include "verific/util/LineFile.h"
#include "zelt2_platform.h"

class BASEX_ELABORATE_INFO;
class CDB_SGATE_COMPONENT;
class DDM_LIBRARY_MANAGER;
class UDM_DB;
class UDM_DB_CACHE;
class UDM_INSTANCE;
class UDM_INST_PORT;
class UDM_MODULE;
class UDM_NET;
class UDM_NET_BUS;
class UDM_PORT;
class UDM_PROPERTY_HOLDER;
class UDM_STRING_TRAIT;
struct UDM_BOX;
struct UDM_NAME_STYLE;
class ZELT2_RAM_INFO;

namespace Verific {
class Attribute;
class DesignObj;
class Fsm;
class Instance;
class Net;
class NetBus;
class Netlist;
class Port;
class PortRef;
class TypeRange;
}  // namespace Verific

// ---- Process-wide caches ----

struct ZELT_UDM_CACHES {
  // Debug number of a gate-netlist component -> its module's name and the
  // component whose netlist holds its instance.
  std::unordered_map<unsigned, std::pair<std::string, CDB_SGATE_COMPONENT*>> m_component_to_module;
  // Hierarchy path of a converted gate hierarchy -> its module's name. Paths,
  // not addresses: a freed and reused instance-name object must not find a
  // module of another hierarchy.
  std::unordered_map<std::string, std::string> m_hierarchy_to_module;
  // Kit netlist (library, cell and view names; see zelt_udm_netlist_key) ->
  // the module made from it. Names, not addresses, for the same reason.
  std::unordered_map<std::string, std::string> m_netlist_to_module;
  // Module replaced by a master -> that master's name.
  std::unordered_map<std::string, std::string> m_module_to_master;
  // Per database and base name, the suffix the next unique module name tries
  // first (the names below it were taken when it was set).
  std::unordered_map<std::string, unsigned> m_module_name_suffixes;
  // A primitive's shape (kind, subtype, input and output counts, signedness)
  // -> the name of the library module made for it: a shape met again (once
  // per gate of each instance) is looked up by name, not requested again.
  std::map<std::tuple<int, int, int, int, int, bool>, std::string> m_primitive_module_names;

  // ---- The gate-netlist converter ----
  // Names of modules it freed after a master replaced them: a module made
  // later under such a name is not the replaced one, whose master the
  // m_module_to_master chain gives.
  std::unordered_set<std::string> m_freed_modules;
};

ZELT_UDM_CACHES& zelt_udm_caches();
// The key of a kit netlist in m_netlist_to_module.
std::string zelt_udm_netlist_key(const Verific::Netlist* netlist);

// Empties the process-wide caches of the UDM conversions.
ZELT2_EXPORT void zelt_udm_clear_cache();

// "zelt_debug_udm_conversion", read once per process.
bool zelt_udm_debug_conversion();

// ---- Shared by the conversion files ----

// Gate-node kind of a component's module.
constexpr int ZELT_UDM_COMPONENT_KIND = 43;
// Largest suffix a module name is made unique with.
constexpr unsigned ZELT_UDM_MAX_NAME_SUFFIX = 999999;

// The style UDM names are read in: '/' between levels, ':' before a pin.
const UDM_NAME_STYLE& zelt_udm_name_style();
// "dni_use_multi_db", read once per process.
bool zelt_udm_use_multi_db();
// A bounding box that any point widens.
UDM_BOX zelt_udm_empty_box();
// The name of the kit library holding the netlist; null when none does.
const char* zelt_udm_library_name(const Verific::Netlist* netlist);
// The UDM port's direction from the kit port's.
void zelt_udm_set_port_direction(UDM_PORT* port, const Verific::Port* kit_port);
// The name without one leading backslash (of an escaped name).
std::string zelt_udm_without_backslash(std::string name);

// ---- The converter base ----

class ZELT_UDM_BASE {
 public:
  ZELT_UDM_BASE(const ZELT_UDM_BASE&) = delete;
  ZELT_UDM_BASE& operator=(const ZELT_UDM_BASE&) = delete;

  // The module's supply and ground nets, made on first use.
  UDM_NET* vdd_net();
  UDM_NET* gnd_net();
  // name, or name_<n> with the first n that no module of the database has.
  std::string unique_module_name(const char* name);
  // Statistics, dumps and the sweeps the configuration asks for, on m_module.
  void post_process_udm_netlist();

  UDM_DB* m_db = nullptr;
  UDM_DB_CACHE* m_db_cache = nullptr;
  DDM_LIBRARY_MANAGER* m_libmgr = nullptr;
  UDM_STRING_TRAIT* m_created_by = nullptr;
  UDM_MODULE* m_module = nullptr;
  UDM_NET* m_vdd_net = nullptr;
  UDM_NET* m_gnd_net = nullptr;
  BASEX_ELABORATE_INFO* m_info = nullptr;

 protected:
  explicit ZELT_UDM_BASE(BASEX_ELABORATE_INFO* info) : m_info(info) {}
  ~ZELT_UDM_BASE() = default;
  void init_created_by_trait();
  // Sets created_by's second character (the first stays).
  void complete_created_by(char converter);

 private:
  UDM_NET* constant_net(UDM_NET** held, const char* name);
};

// The primitive module of the library for a gate kind and its counts; null
// (with a debug line) when the kind has no library master.
UDM_MODULE* request_primitive_module(ZELT_UDM_BASE* converter, int kind, int subtype, int num_inputs,
                                     int num_inputs2, int num_outputs, bool is_signed);
// The source file and line of an object with a position ("GTN:APP:src",
// "GTN:APP:src_lineno"); nothing for an object without.
void zelt_udm_set_source_traits(UDM_PROPERTY_HOLDER* object, Verific::linefile_type linefile);
// The widths of an operator instance's view: first and second operand, output
// (at least 1), and whether it is signed.
void operator_port_widths(const Verific::Instance* instance, int* first, int* second, int* output, bool* is_signed);
// The text of a netlist's type-range table, and of one range appended to text.
void type_range_table_text(const Verific::Netlist* netlist, std::string& text);
void type_range_text(const Verific::TypeRange* range, std::string& text);
// The state machine of a flip-flop when the machine's reset is consistent.
Verific::Fsm* convertible_fsm_of(const Verific::Instance* instance);
// One "source_assignment" statement of the module's database.
void create_source_assignment(UDM_MODULE* module, const char* from, const char* to, int variable, const char* value,
                              const std::string& file, int line);
// The name of the state machine's module a state instance belongs to; "" for
// an instance that is no state.
std::string fsm_module_name_of(const UDM_INSTANCE* instance);

// ---- The kit-netlist converter ----

class ZELT_UDM : public ZELT_UDM_BASE {
 public:
  ZELT_UDM(BASEX_ELABORATE_INFO* info, Verific::Netlist* netlist);
  ~ZELT_UDM();

  // Finds or makes the netlist's module, fills it and hands it to the host.
  // True when it was converted or found converted already.
  bool netlist_conversion();

  // Modules (zelt2_udm_modules.cpp).
  UDM_MODULE* create_module_from_netlist(Verific::Netlist* netlist, const char* name, const char* library);
  UDM_MODULE* find_module_of_netlist(const char* name, const Verific::Netlist* netlist);
  UDM_MODULE* find_or_create_view_module(const Verific::Instance* instance);
  UDM_MODULE* find_or_create_primitive_module(const Verific::Instance* instance, int kind, int subtype);

  // Instances (zelt2_udm_instances.cpp).
  bool create_udm_instances();
  const char* instance_name(const Verific::Instance* instance);
  const char* unique_instance_name(const char* name);
  static void convert_vhdl_generate_name(std::string& name);

  // State machines (zelt2_udm_fsm.cpp).
  void create_udm_state_machines();
  void set_state_instance_traits(const Verific::Instance* instance, UDM_INSTANCE* made);
  // The module named by the instance's "GTN:APP:fsm", or null.
  UDM_MODULE* find_fsm_module(const UDM_INSTANCE* instance);

  // Source-level assignments (zelt2_udm_assignments.cpp): statements on the
  // module itself, or naming a port or an instance of its parent module; a
  // null value is a broken invariant. The texts of "vauldry_attribute" go to
  // the host's parser; false when it refuses them.
  void set_module_assignment(UDM_MODULE* module, int id, const char* value);
  void set_port_assignment(UDM_PORT* port, int id, const char* value);
  void set_instance_assignment(UDM_INSTANCE* instance, int id, const char* value);
  bool apply_object_assignment_text(const char* value, Verific::linefile_type at, const char* object);
  bool apply_module_assignment_text(const char* value, Verific::linefile_type at);

  // HDL attributes (zelt2_udm_attributes.cpp): each becomes a "GTN:ATTR:"
  // property of its UDM object, and the known ones become statements or
  // properties. False when the host refused an assignment text.
  bool process_attributes();
  bool process_module_attribute(const Verific::Attribute* attribute);
  bool process_port_attribute(Verific::Port* port, const Verific::Attribute* attribute, UDM_PORT* made);
  bool process_instance_attribute(Verific::Instance* instance, const Verific::Attribute* attribute,
                                  UDM_INSTANCE* made);
  bool process_net_attribute(Verific::Net* net, const Verific::Attribute* attribute, UDM_NET* made);
  // The rules instances and nets share, on the named object; true when the
  // attribute's name is one of them. *result turns false for a refused text.
  bool process_object_attribute(const Verific::Attribute* attribute, const char* object, int* outcome,
                                Verific::linefile_type at, bool* result);
  bool process_instance_specific_attribute(Verific::Instance* instance, UDM_INSTANCE* made,
                                           const Verific::Attribute* attribute, int* outcome);
  void set_register_ram_style(const Verific::Instance* instance, unsigned block_kind);
  void report_invalid_attribute_value(const Verific::Attribute* attribute, int outcome,
                                      const Verific::DesignObj* object);
  void report_unused_attribute(const Verific::Attribute* attribute, int outcome, const Verific::DesignObj* object);

  // RAMs (zelt2_udm_ram.cpp, zelt2_udm_ram_module.cpp): a kept RAM becomes a
  // module of its own, instantiated once in m_module; its settings are
  // properties of that module.
  void infer_rams();
  UDM_MODULE* create_ram_module(Verific::Net* ram);

  // Connections (zelt2_udm_connections.cpp).
  bool create_udm_connections();
  UDM_INST_PORT* primitive_inst_port(const Verific::PortRef* reference, UDM_INSTANCE* instance, const char* port_name);

  // Parameters (zelt2_udm_parameters.cpp).
  bool register_netlist_parameters();

  // Where each pin of a kit view goes on a library primitive: the instance
  // port index, or the broken invariant its use would be.
  struct PIN_PLACE {
    int index;
    const char* error;
  };
  struct PIN_PLACES {
    bool positional;
    std::vector<PIN_PLACE> pins;  // by the view's port index
  };

  Verific::Netlist* m_netlist;
  std::unordered_map<const Verific::Instance*, UDM_INSTANCE*> m_ram_port_to_inst;
  std::unordered_map<const Verific::Fsm*, UDM_MODULE*> m_fsm_to_module;
  // The UDM names of kit instances: a made instance's is its UDM instance's
  // (so connections find the instance without looking its name up); names
  // asked for before, or without, an instance wait in m_pending_names.
  ZELT2_INSTANCE_MAP<UDM_INSTANCE*> m_instance_names;
  std::unordered_map<const Verific::Instance*, const char*> m_pending_names;
  bool m_convert_fsms = false;
  bool m_ip_debug = false;
  bool m_ram_verbose = false;
  bool m_param_verbose = false;
  bool m_error_tilde_in_instance_name = false;

 private:
  // Driver steps (zelt2_udm.cpp).
  void prepare_netlist();
  void write_kit_netlist(const std::string& unit_name, const char* file_suffix, const char* what) const;
  void add_missing_ports(UDM_MODULE* module);
  UDM_MODULE* find_or_create_own_module(const char* unit_name);
  bool module_is_complete(const UDM_MODULE* module) const;
  void clear_module_contents(UDM_MODULE* module);
  bool fill_module();
  void hand_over(bool result);

  // Instance steps (zelt2_udm_instances.cpp).
  bool create_udm_instance(Verific::Instance* instance);
  void register_component(UDM_MODULE* module, const Verific::Netlist* view);
  void number_state_registers();
  bool name_is_free(const char* name, bool check_ports) const;
  UDM_INSTANCE* made_instance(const Verific::Instance* instance);
  // The name waiting for the instance, or a new one.
  const char* take_instance_name(const Verific::Instance* instance);
  const char* give_instance_name(const Verific::Instance* instance);

  // Assignment texts through the host's parser; object null for the module.
  bool apply_assignment_text(const char* value, Verific::linefile_type at, const char* object);

  // Attribute steps (zelt2_udm_attributes.cpp).
  int apply_module_rule(const Verific::Attribute* attribute, bool* result);
  int apply_module_multstyle(const Verific::Attribute* attribute);
  int apply_module_ramstyle(const Verific::Attribute* attribute);
  int apply_module_encoding(const Verific::Attribute* attribute);
  int apply_chip_pin(Verific::Port* port, const Verific::Attribute* attribute, UDM_PORT* made);
  int apply_instance_multstyle(Verific::Instance* instance, UDM_INSTANCE* made, const Verific::Attribute* attribute);
  int apply_instance_encoding(Verific::Instance* instance, UDM_INSTANCE* made, const Verific::Attribute* attribute);
  void finish_attribute(const Verific::Attribute* attribute, int outcome, const Verific::DesignObj* object);

  // RAM steps (zelt2_udm_ram.cpp).
  void keep_ram(Verific::Net* ram, ZELT2_RAM_INFO* info);
  void apply_ram_init_file(Verific::Net* ram, UDM_MODULE* module);
  void set_ram_initial_value_property(Verific::Net* ram, UDM_MODULE* module);
  bool apply_ram_style(Verific::Net* ram, UDM_MODULE* module);
  void apply_max_depth(Verific::Net* ram, UDM_MODULE* module);
  void set_read_during_write_properties(Verific::Net* ram, ZELT2_RAM_INFO* info, UDM_MODULE* module,
                                        bool mixed_rw_old);

  // Connection steps (zelt2_udm_connections.cpp).
  void set_net_initial_value(const Verific::Net* net, UDM_NET* made, NETBUS_INIT_VECS& cache);
  void place_in_bus(const Verific::Net* net, UDM_NET* made,
                    std::unordered_map<const Verific::NetBus*, UDM_NET_BUS*>& buses);
  void connect_instance_ports(Verific::Net* net, UDM_NET* made);
  UDM_INST_PORT* find_pin(const Verific::PortRef* reference, UDM_INSTANCE* target, const char* port_name);
  const PIN_PLACES& pin_places(const Verific::Netlist* view, const UDM_MODULE* master);
  // The pin places of the view on the master, remembered for the last few
  // pairs asked for.
  const PIN_PLACES& cached_pin_places(const Verific::Netlist* view, const UDM_MODULE* master);
  UDM_INST_PORT* placed_pin(const PIN_PLACES& places, const Verific::PortRef* reference, UDM_INSTANCE* instance);
  void connect_module_ports(Verific::Net* net, UDM_NET* made);
  void remove_if_dangling(UDM_NET* made);

  // Names given to instances that are not their own kit names (adopted net
  // names, names without their leading blank, RAM names), so that no two UDM
  // instances share a name.
  std::unordered_set<std::string> m_taken_names;
  // Primitive modules already answered in this conversion, by request.
  std::unordered_map<unsigned long long, UDM_MODULE*> m_primitive_masters;
  std::map<std::pair<const Verific::Netlist*, const UDM_MODULE*>, PIN_PLACES> m_pin_places;
  struct RECENT_PLACES {
    const Verific::Netlist* view = nullptr;
    const UDM_MODULE* master = nullptr;
    const PIN_PLACES* places = nullptr;
  };
  RECENT_PLACES m_recent_places[64];
};
