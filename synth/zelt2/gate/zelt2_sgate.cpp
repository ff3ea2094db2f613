/*
 * Drives the gate-netlist conversion: it reads its settings, runs the kit-side preparation passes,
 * builds the host netlist and hierarchy step by step and hands them to the elaboration info. The
 * instance, net-name and used-name maps are filled by the step files and answered here; the
 * name-keyed ones are rebuilt lazily. A failing node, connection or attribute step, or an
 * exception thrown before the handover, goes through fail_conversion. That function empties the
 * maps before deleting the host objects they point into.
 */
#include "gate/zelt2_sgate.h"

#include "analysis/zelt2_utility.h"
#include "elaboration/zelt2_top_down_mgr.h"
#include "gate/zelt2_sgate_bidir_check.h"
#include "gate/zelt2_sgate_global_ports.h"
#include "gate/zelt2_sgate_keep_buffers.h"
#include "gate/zelt2_sgate_pass_gates.h"
#include "gate/zelt2_sgate_pull_values.h"
#include "gate/zelt2_sgate_user_net_sweep.h"
#include "gate/zelt2_sgate_wysiwyg_constants.h"
#include "gate/zelt2_port_type_registrar.h"
#include "ram/zelt2_ram_pre_process.h"
#include "host/algs/algs_ram_optimization.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_sgate_component.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_state_machine.h"
#include "host/cfg/cfg.h"
#include "host/gen/gen_profiler.h"
#include "host/gen/stl_sprintf.h"
#include "host/gen/sutil_synthesis.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/hdb/hdb_namespace.h"
#include "host/hdb/hdb_option.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Netlist.h"
#include "verific/database/Net.h"
#include "verific/database/VeriWrite.h"

namespace {

// Section and option identifiers in the host settings database, and the initial bucket count of
// the name containers.
constexpr int kSynthesisSettingsSection = 12;
constexpr int kOneHotStateMachinesOption = 627;
constexpr int kVerificationSection = 7;
constexpr int kVerificationToolOption = 1223;
constexpr size_t kNameBuckets = 61;

bool write_kit_netlists() {
  // Each of these settings is read once per process by a function-local static, so a change after
  // the first call is not seen.
  static const bool on = cfg_is_on("zelt2_write_verific_netlist", false);
  return on;
}

bool post_process_netlists() {
  static const bool on = cfg_is_on("zelt2_post_process_netlist", true);
  return on;
}

bool xmr_processing_done() {
  static const bool on = cfg_is_on("zelt2_xmr_processing", false);
  return on;
}

bool bool_option(const HDB_OPTION* option) {
  // False for a missing option, for an option of another type, and for an option set off.
  const auto* value = dynamic_cast<const HDB_DERIVED_OPTION<1, 0>*>(option);
  return value && value->get_value();
}

}  // namespace

bool zelt2_debug_sgate_conversion() {
  static const bool on = cfg_is_on("zelt_debug_sgate_conversion", false);
  return on;
}

bool zelt2_clone_netlists() {
  static const bool on = cfg_is_on("zelt_clone_netlists", true);
  return on;
}

// The three settings here are read again for every converter. The registrar is set up last, once
// m_info and m_netlist hold their values.
ZELT2_SGATE_CONVERTER::ZELT2_SGATE_CONVERTER(BASEX_ELABORATE_INFO* info, Verific::Netlist* netlist)
    : m_info(info),
      m_netlist(netlist),
      m_conversion_context(info->get_conversion_context()),
      m_requested_names(kNameBuckets),
      m_ram_verbose(cfg_is_on("zelt2_ram_verbose", false)),
      m_param_verbose(cfg_is_on("zelt2_param_verbose", false)),
      m_error_tilde_in_instance_name(cfg_is_on("zelt2_error_tilde_in_instance_name", false)) {
  setup_port_type_registrar();
}

ZELT2_SGATE_CONVERTER::~ZELT2_SGATE_CONVERTER() = default;

// m_node_by_name must exist before the first call; operator[] overwrites, so a second record for
// the same instance keeps the later node.
void ZELT2_SGATE_CONVERTER::record_node(const Verific::Instance* instance, CDB_SGATE_NODE* node) {
  (*m_node_by_name)[instance] = node;
}

CDB_SGATE_NODE* ZELT2_SGATE_CONVERTER::find_node(const Verific::Instance* instance) const {
  // Until the map exists, every instance answers null, as does an instance recorded with a null
  // node.
  CDB_SGATE_NODE** node = m_node_by_name ? m_node_by_name->find(instance) : nullptr;
  return node ? *node : nullptr;
}

bool ZELT2_SGATE_CONVERTER::is_used_node_name(std::string_view name) const {
  // The set is rebuilt whenever the vector holds more names than the set, so names recorded since
  // the last query are found; its views point at the texts the host keeps.
  if (!m_used_node_name_set || m_used_node_name_set->size() < m_used_node_names.size()) {
    m_used_node_name_set = std::make_unique<std::unordered_set<std::string_view>>(kNameBuckets);
    for (const char* used : m_used_node_names) m_used_node_name_set->insert(used);
  }
  return m_used_node_name_set->count(name) != 0;
}

CDB_SGATE_OTERM* ZELT2_SGATE_CONVERTER::find_net_driver(std::string_view net_name) const {
  if (!m_net_to_oterm_by_name || m_net_to_oterm_by_name->size() < m_net_to_oterm.size()) {
    m_net_to_oterm_by_name = std::make_unique<ZELT2_NAME_MAP<CDB_SGATE_OTERM*>>();
    // Order matters: when two entries share a net name the later driver wins, e.g. (a, t1) then
    // (a, t2) answers t2 for "a".
    for (auto [net, driver] : m_net_to_oterm) (*m_net_to_oterm_by_name)[net->Name()] = driver;
  }
  const auto found = m_net_to_oterm_by_name->find(net_name);
  return found == m_net_to_oterm_by_name->end() ? nullptr : found->second;
}

void ZELT2_SGATE_CONVERTER::write_kit_netlist(const char* file_suffix, const char* what) const {
  const HDB_DESIGN_UNIT* entity = m_info->get_entity();
  // A unit's name (an escaped Verilog name may hold any character) must not
  // lead the dump out of its directory.
  std::string unit = entity ? entity->get_name() : "";
  // For example, unit "a/b" with suffix "_x.v" gives "<dump dir>/a_b_x.v"; without an entity the
  // file name is just the suffix.
  for (char& c : unit)
    if (c == '/' || c == '\\') c = '_';
  std::string path;
  MEM_DETAIL::stl_raw_sprintf(path, "%s/%s%s", sutil_get_synth_dump_path().c_str(), unit.c_str(), file_suffix);
  // what is a format with one %s, which receives the path.
  zelt2_debug_print(2, what, path.c_str());
  Verific::VeriWrite().WriteNetlistFile(path.c_str(), m_netlist);
  zelt2_debug_print(2, "DONE");
}

void ZELT2_SGATE_CONVERTER::set_verification_mode() {
  // Uses m_sgate_netlist, so it must run after the netlist is created; the setting is read on
  // every call.
  if (cfg_is_on("sgn_stop_verplex_mode", false)) return;
  const HDB_NAMESPACE* settings = m_info->get_settings_namespace();
  if (!settings) MSG_INTERNAL_ERROR::report("ap_inst != NULL", "ZELT2", __FILE__, __LINE__);
  const HDB_SECTION* section = settings->find_section(kVerificationSection, "");
  const auto* tool = section ? HDB_DERIVED_OPTION<2, 0>::get_single_option(section, kVerificationToolOption, true)
                             : nullptr;
  if (!tool) return;
  const int kind = ETI_UTIL::eda_tool_type_string_to_enum(tool->get_value(), nullptr);
  // Only tool kinds 1 to 3 from the host's conversion switch the netlist into verification mode; a
  // missing section or option leaves it unchanged.
  if (kind >= 1 && kind <= 3) m_sgate_netlist->initialize_verification_mode();
}

bool ZELT2_SGATE_CONVERTER::fail_conversion() {
  // The maps point into the nodes about to go.
  m_node_by_name.reset();
  m_io_by_port = {};
  m_net_to_oterm.clear();
  m_net_to_oterm_by_name.reset();
  m_fsm_map.reset();
  m_fsm_states.reset();
  m_pending_components.clear();
  m_used_node_names.clear();
  m_used_node_name_set.reset();
  m_machines = nullptr;
  // The netlist is deleted here only when the hierarchy does not hold it as its netlist. Both
  // pointers are then nulled, and false is returned so that callers can return the result
  // directly.
  if (!m_sgate_hierarchy || m_sgate_hierarchy->get_netlist() != m_sgate_netlist) delete m_sgate_netlist;
  delete m_sgate_hierarchy;
  m_sgate_hierarchy = nullptr;
  m_sgate_netlist = nullptr;
  return false;
}

bool ZELT2_SGATE_CONVERTER::full_netlist_conversion(ZELT2_TOPDOWN_ENTRY* entry) {
  try {
    return convert_in_full(entry);
  } catch (...) {
    // An internal error part-way: what the host has not received goes.
    if (!m_sgate_hierarchy || m_info->get_sgate_hierarchy() != m_sgate_hierarchy) fail_conversion();
    throw;
  }
}

bool ZELT2_SGATE_CONVERTER::convert_in_full(ZELT2_TOPDOWN_ENTRY* entry) {
  GEN_PROFILER profile("ZELT2", "full_netlist_conversion", 0x7fffffff, nullptr, nullptr);
  // Together with two settings and the unit's own request, this decides m_convert_state_machines
  // below.
  const bool one_hot = bool_option(m_info->get_option(kSynthesisSettingsSection, kOneHotStateMachinesOption));
  if (write_kit_netlists())
    write_kit_netlist("_elab_netlist_pre_polish.v", "Saving the pre-polish elaborated netlist to %s");
  // Each run gets a fresh state-machine map; the per-flip-flop index is dropped so that it is
  // rebuilt on first query.
  m_fsm_map = std::make_unique<ZELT2_NAME_MAP<CDB_STATE_MACHINE*>>();
  m_fsm_states.reset();

  add_global_signal_ports(m_netlist, ZELT2_GLOBAL_PORT_OPTIONS{xmr_processing_done(), true});
  // A failed bidirectional check returns before any host object exists, so fail_conversion has
  // nothing to free.
  if (!check_bidir_connectivity(m_netlist, m_info)) return false;
  add_keep_buffers(m_netlist, cfg_is_on("zelt_debug_keep", false));
  sweep_user_net_buffers(m_netlist, zelt2_user_net_sweep_options());
  apply_pull_default_values(m_netlist, m_param_verbose);
  process_wysiwygs_fed_by_constants(m_netlist, m_param_verbose, "process_wysiwygs_fed_by_constants");
  remove_pass_gates(m_netlist);
  ram_pre_process(m_netlist, m_info);

  m_enable_tieoff = cfg_is_on("zelt_enable_tieoff", false);
  m_convert_state_machines =
      one_hot && !cfg_is_on("zelt_dont_convert_fsm", false) && !m_info->keep_state_machines_as_logic();
  // The netlist must exist before set_verification_mode runs, and the hierarchy before m_machines
  // is taken from it.
  m_sgate_netlist = new CDB_SGATE_NETLIST();
  set_verification_mode();
  m_ip_debug = cfg_is_on("zelt_enable_ip_debug", false);
  m_sgate_hierarchy = new CDB_SGATE_HIERARCHY();
  m_machines = m_sgate_hierarchy->get_machines();
  m_sgate_hierarchy->set_instance_name(m_info->get_instance_name());

  // RAM inference runs before node creation because it turns each RAM net into a RAM node or
  // bit-blasts it in the kit netlist.
  infer_rams();
  if (write_kit_netlists())
    write_kit_netlist("_elab_netlist_before_create_instances.v", "Saving the elaborated netlist to %s");
  // Nodes, port nodes and component port lists must all exist before connect_sgate_nodes looks
  // them up net by net.
  if (!create_sgate_nodes()) return fail_conversion();
  create_io_nodes();
  create_port_prototypes();
  if (!connect_sgate_nodes()) return fail_conversion();
  clean_up_constant_drivers();
  if (!process_attributes()) return fail_conversion();
  apply_power_up_values();
  assign_keep_buffer_options();
  if (!m_machines->empty()) check_state_machines();

  // Only a netlist the host receives leaves its components in the store.
  register_pending_components();
  // From here on the host holds the hierarchy, so a later exception no longer deletes it, and the
  // remaining steps work on the netlist the host owns.
  m_sgate_hierarchy->set_netlist(m_sgate_netlist);
  m_info->set_sgate_hierarchy(m_sgate_hierarchy);
  m_info->set_netlist_created(true);

  register_entity_parameters();
  register_names_and_buses();
  post_process_netlist();
  // Caching needs the store's entry, so a unit elaborated from the top is never cached.
  if (zelt2_clone_netlists() && entry) netlist_caching(entry);
  if (m_port_registrar) zelt2_dump_port_types(m_info);
  return true;
}

// The host's RAM write-enable optimisation, on the netlist it now owns.
void ZELT2_SGATE_CONVERTER::post_process_netlist() {
  // On by default; read once per process.
  if (!post_process_netlists()) return;
  ALGS_RAM_OPT_SET_WRITE_ENABLE optimisation;
  optimisation.run(m_sgate_netlist);
}
