// The kit-netlist-to-UDM conversion driver: find or make the netlist's module,
// fill it, mark it complete and hand it to the host.
#include "udm/zelt2_udm.h"

#include <vector>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate_global_ports.h"
#include "gate/zelt2_sgate_keep_buffers.h"
#include "gate/zelt2_sgate_pass_gates.h"
#include "gate/zelt2_sgate_pull_values.h"
#include "gate/zelt2_sgate_user_net_sweep.h"
#include "gate/zelt2_sgate_wysiwyg_constants.h"
#include "host/basex/basex_elaborate_info.h"
#include "ram/zelt2_ram_pre_process.h"
#include "host/cdb/cdb_sgate_component.h"
#include "host/cfg/cfg.h"
#include "host/gen/gen_profiler.h"
#include "host/gen/stl_sprintf.h"
#include "host/gen/sutil_synthesis.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/hdb/hdb_option.h"
#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_design.h"
#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/VeriWrite.h"
#include "udm/zelt2_udm_keep_buffers.h"

using namespace Verific;

namespace {

// Reads the "zelt2_write_verific_netlist" key once per process, off by default; when on, the kit
// netlist is written out both before prepare_netlist and again before instances are created.
bool write_kit_netlists() {
  static const bool on = cfg_is_on("zelt2_write_verific_netlist", false);
  return on;
}

// Read once per process and passed as the debug flag of the keep-buffer pass in prepare_netlist.
bool debug_keep() {
  static const bool on = cfg_is_on("zelt_debug_keep", false);
  return on;
}

// The user-net sweep as this converter runs it: the directional-buffer keys
// read once per process, and buffers kept for their output net's attributes.
ZELT2_USER_NET_SWEEP_OPTIONS user_net_sweep_options() {
  // Both keys are read once per process; adding buffers to IO stays switched off by default, while
  // adding them elsewhere is on by default.
  static const bool dont_add = cfg_is_on("zelt_dont_add_directional_buffers", false);
  static const bool dont_add_to_io = cfg_is_on("zelt_dont_add_directional_buffers_to_io", true);
  ZELT2_USER_NET_SWEEP_OPTIONS options = zelt2_user_net_sweep_options();
  options.dont_add_directional_buffers = dont_add;
  options.dont_add_directional_buffers_to_io = dont_add_to_io;
  options.keep_buffers_on_attributed_nets = true;
  return options;
}

// The module property that marks a completed conversion.
const std::string& source_assignments_processed() {
  // Built once. fill_module sets this property to true only after all four conversion steps have
  // succeeded.
  static const std::string name = DCL_TRAIT_NAME(8, "kis", "__source_level_assignments_processed").get_full_name_str();
  return name;
}

// False when the info has no such option, or when it is not a single-valued derived option, since
// the dynamic_cast then yields null.
bool option_is_on(const BASEX_ELABORATE_INFO* info, int section_type, int id) {
  const auto* option = dynamic_cast<const HDB_DERIVED_OPTION<1, 0>*>(info->get_option(section_type, id));
  return option && option->get_value();
}

}  // namespace

// Stops through internal-error reports when the design has no open database or no UDM database. In
// multi-database mode the library manager is requested with null instead of the UDM database.
ZELT_UDM::ZELT_UDM(BASEX_ELABORATE_INFO* info, Netlist* netlist) : ZELT_UDM_BASE(info), m_netlist(netlist) {
  const bool multi_db = zelt_udm_use_multi_db();
  DMS_DESIGN_HANDLE handle;
  info->get_design_handle(&handle);
  if (!handle.is_db_open()) MSG_INTERNAL_ERROR::report("dms_design.is_db_open()", "ZELT2", __FILE__, __LINE__);
  if (!handle.udm_db_available())
    MSG_INTERNAL_ERROR::report("dms_design.udm_db_available()", "ZELT2", __FILE__, __LINE__);
  m_db = handle.get_udm_db();
  m_db_cache = handle.get_udm_db_cache();
  m_libmgr = dms_get_lib_manager(multi_db ? nullptr : m_db);
  if (!m_libmgr) MSG_INTERNAL_ERROR::report("m_libmgr", "ZELT2", __FILE__, __LINE__);
  m_ram_verbose = cfg_is_on("zelt2_ram_verbose", false);
  m_param_verbose = cfg_is_on("zelt2_param_verbose", false);
  m_error_tilde_in_instance_name = cfg_is_on("zelt2_error_tilde_in_instance_name", false);
  // Must come before netlist_conversion, which marks and tests modules through m_created_by.
  init_created_by_trait();
}

ZELT_UDM::~ZELT_UDM() = default;

bool ZELT_UDM::netlist_conversion() {
  GEN_PROFILER profile("ZELT2", "ZELT_UDM::netlist_conversion", 0x7fffffff, nullptr, nullptr);
  // Without a UDM database nothing is converted or handed over, yet the call still counts as a
  // success.
  if (!m_db) return true;
  const HDB_DESIGN_UNIT* unit = m_info->get_entity();
  const std::string unit_name = unit ? unit->get_name() : m_netlist->DesignCellName();
  const bool fsm_option = option_is_on(m_info, HDB_SECTION_SYNTHESIS_SETTINGS, ONE_HOT_STATE_MACHINES);
  if (write_kit_netlists())
    write_kit_netlist(unit_name, "_elab_netlist_pre_polish.v", "Saving the pre-polish elaborated netlist to %s");
  prepare_netlist();

  // State machines are converted only when the one-hot option is on, the config key does not
  // forbid it, and the info does not keep them as logic.
  m_convert_fsms =
      fsm_option && !cfg_is_on("zelt_dont_convert_fsm", false) && !m_info->keep_state_machines_as_logic();
  m_ip_debug = cfg_is_on("zelt_enable_ip_debug", false);

  if (const CDB_SGATE_COMPONENT* component = m_info->get_component()) {
    const auto& modules = zelt_udm_caches().m_component_to_module;
    const auto found = modules.find(component->get_debug_number());
    // The cached name may no longer match a module; m_module then stays null and the netlist's own
    // module is looked up or made instead.
    if (found != modules.end()) m_module = m_db->find_module(found->second.first.c_str(), 0, false);
  }
  // Only an empty module taken from the component cache is widened. For example, a module with 3
  // ports and a netlist with 5 gets the 2 ports missing by name appended at positions 3 and 4.
  if (m_module && m_module->is_empty() && m_module->get_num_ports() < m_netlist->PortCount())
    add_missing_ports(m_module);
  if (!m_module) m_module = find_or_create_own_module(unit_name.c_str());

  bool result = true;
  // A module that is non-empty but still marked "V-" was left behind by a failed fill, so it is
  // emptied and filled again.
  if (!m_module->is_empty() && module_is_complete(m_module)) {
    zelt2_debug_print(2, "Skipping previously created module '%s'", m_module->get_name(zelt_udm_name_style()).c_str());
  } else {
    // What a failed conversion left in the module is made again.
    if (!m_module->is_empty()) clear_module_contents(m_module);
    result = fill_module();
  }
  hand_over(result);
  return result;
}

// Ports are matched by name through the database cache. Each new port is appended after the
// existing ones, and every instance of the module gets an instance port for it, keeping instance
// port counts equal to the module's.
void ZELT_UDM::add_missing_ports(UDM_MODULE* module) {
  std::vector<const Port*> missing;
  for (unsigned index = 0; index < m_netlist->PortCount(); ++index) {
    const Port* port = m_netlist->PortAtIndex(index);
    if (!m_db_cache->find_port(module, port->Name())) missing.push_back(port);
  }
  const unsigned old_count = module->get_num_ports();
  module->increase_num_ports(unsigned(missing.size()));
  for (unsigned position = 0; position < missing.size(); ++position) {
    UDM_PORT* port = UDM_PORT::allocate(module, missing[position]->Name(), old_count + position, nullptr);
    zelt_udm_set_port_direction(port, missing[position]);
    for (UDM_INSTANCE* instance : module->iter_instances_of()) UDM_INST_PORT::allocate(instance, port, nullptr);
  }
  // Cleared because lookups cached before this point may no longer match the module's port set.
  m_db_cache->clear();
}

UDM_MODULE* ZELT_UDM::find_or_create_own_module(const char* unit_name) {
  if (UDM_MODULE* found = find_module_of_netlist(unit_name, m_netlist)) return found;
  // A new module is tagged with the component gate kind and marked "V-", so that an interrupted
  // fill is later recognised as unfinished. It becomes the top module only when the database has
  // none.
  UDM_MODULE* module = create_module_from_netlist(m_netlist, unit_name, zelt_udm_library_name(m_netlist));
  uutil_set_sgate_type(module, 43);
  module->set_value(m_created_by, "V-");
  zelt2_debug_print(2, "Creating module '%s' (%s)", module->get_name(zelt_udm_name_style()).c_str(), unit_name);
  if (!m_db->get_top_module(4)) m_db->set_top_module(module);
  return module;
}

// Only a module this converter started and did not finish ("V-") counts as
// unfinished; modules of other origins that hold something are left alone.
bool ZELT_UDM::module_is_complete(const UDM_MODULE* module) const {
  return module->get_value(m_created_by) != "V-";
}

// Removes instances first, then nets, then buses, taking each from the front or back of its list
// until the list is empty. The database cache is cleared afterwards.
void ZELT_UDM::clear_module_contents(UDM_MODULE* module) {
  while (!module->iter_instances().empty()) module->iter_instances().front()->deallocate();
  while (!module->iter_nets().empty()) module->iter_nets().front()->deallocate();
  while (!module->iter_net_buses().empty()) module->iter_net_buses().back()->deallocate();
  m_db_cache->clear();
}

// Runs the kit-netlist passes in a fixed order before any UDM object is made; RAM pre-processing
// runs last, after pass gates are removed.
void ZELT_UDM::prepare_netlist() {
  // Foreign nets always become ports here, without a line for each.
  add_global_signal_ports(m_netlist, ZELT2_GLOBAL_PORT_OPTIONS{false, false});
  add_keep_buffers(m_netlist, ZELT2_KEEP_OPTIONS{debug_keep(), insert_keep_buffer});
  sweep_user_net_buffers(m_netlist, user_net_sweep_options());
  apply_pull_default_values(m_netlist, m_param_verbose);
  process_wysiwygs_fed_by_constants(m_netlist, m_param_verbose, "ZELT_UDM::process_wysiwygs_fed_by_constants");
  remove_pass_gates(m_netlist);
  ram_pre_process(m_netlist, m_info);
}

// The path is the synthesis dump directory, the unit name and the suffix. For example, unit "top"
// with "_elab_netlist_pre_polish.v" gives "<dump>/top_elab_netlist_pre_polish.v". what must hold
// one %s for that path.
void ZELT_UDM::write_kit_netlist(const std::string& unit_name, const char* file_suffix, const char* what) const {
  std::string path;
  MEM_DETAIL::stl_raw_sprintf(path, "%s/%s%s", sutil_get_synth_dump_path().c_str(), unit_name.c_str(), file_suffix);
  zelt2_debug_print(2, what, path.c_str());
  VeriWrite().WriteNetlistFile(path.c_str(), m_netlist);
  zelt2_debug_print(2, "DONE");
}

bool ZELT_UDM::fill_module() {
  infer_rams();
  if (write_kit_netlists()) {
    const HDB_DESIGN_UNIT* unit = m_info->get_entity();
    write_kit_netlist(unit ? unit->get_name() : m_netlist->DesignCellName(), "_elab_netlist_before_create_instances.v",
                      "Saving the elaborated netlist to %s");
  }
  // The steps short-circuit: the first one to return false skips the rest. The module then keeps
  // its "V-" mark and lacks the property, so the next conversion clears and refills it.
  const bool filled =
      create_udm_instances() && create_udm_connections() && process_attributes() && register_netlist_parameters();
  if (!filled) return false;
  m_module->set_property(source_assignments_processed(), true);
  // Replaces the "-" of "V-", so module_is_complete treats the module as finished from now on.
  complete_created_by('V');
  post_process_udm_netlist();
  return true;
}

// Runs on failure too. The component cache records the module's name and the parent component
// under the component's debug number, so a later conversion of the same component finds this
// module.
void ZELT_UDM::hand_over(bool result) {
  if (const CDB_SGATE_COMPONENT* component = m_info->get_component())
    zelt_udm_caches().m_component_to_module[component->get_debug_number()] = {m_module->get_name(zelt_udm_name_style()),
                                                                             m_info->get_parent_component()};
  m_info->set_netlist_created(result);
  m_info->set_udm_module(m_module);
}
