// The project's settings section and the assignments the tool writes into it;
// the kit's runtime flags, translate_off handling and per-id message types for
// analysis, as fixed tables of flags and ids with the configuration keys that
// switch them.
#include <array>

#include "host/cfg/cfg.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_section.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/vhdl_file.h"
#include "analysis/zelt2_analyzer_impl.h"

using namespace Verific;

namespace {

// Writes the analysis setup into the kit's global state: runtime variables, translate_off handling
// in both readers and the sorter, and per-id message types. Each table row pairs a flag or message
// id with a CONDITION that is checked at each call. Configuration keys are therefore read again on
// every request, except the escaped-name setting, which is read once per process.
// set_kit_analysis_flags reads one option from the project settings and one from the synthesis
// settings, then walks kAnalysisFlags; the two apply_ functions walk their id tables.
constexpr int kAssignmentFlagToolWritten = 5;

bool preserve_all_escaped_names() {
  // The static local reads the key at the first call only; later changes to it in the same process
  // are not seen.
  static const bool preserve = cfg_is_on("zelt2_preserve_all_escaped_names", false);
  return preserve;
}

// When a row applies: always, when a configuration key is on (or off), or
// when a setting read once per process says so.
struct CONDITION {
  const char* key;  // null: always, unless read_once is given
  bool key_default;
  bool when_on;
  bool (*read_once)();

  // read_once takes precedence over key, and a row with neither always holds. For example,
  // off("zelt2_aug_new_error_bug", false) holds while that key stays at its default of off.
  // on("zelt2_allow_read_comments_as_hdl", true) holds unless the key is turned off.
  bool holds() const {
    if (read_once) return read_once();
    return !key || cfg_is_on(key, key_default) == when_on;
  }
};

constexpr CONDITION kAlways{nullptr, false, true, nullptr};
constexpr CONDITION on(const char* key, bool key_default) { return {key, key_default, true, nullptr}; }
constexpr CONDITION off(const char* key, bool key_default) { return {key, key_default, false, nullptr}; }

// Where a flag's value comes from.
enum class FLAG_VALUE { CONSTANT, ONE_HOT_OPTION, MIN_RAM_SIZE_KEY };

struct FLAG_ROW {
  const char* flag;
  FLAG_VALUE source;
  // Ignored for ONE_HOT_OPTION and MIN_RAM_SIZE_KEY rows, which carry 0 here.
  unsigned long value;  // for CONSTANT
  CONDITION condition;
};

// A row whose condition fails is skipped, so the kit variable keeps whatever value it had. A
// CONSTANT of 0 on a row that holds actively clears a flag. For example,
// vhdl_ignore_assertion_statements is set to 0 only when zelt_enable_vhdl_assertion is on.
constexpr std::array<FLAG_ROW, 17> kAnalysisFlags = {{
    {"vhdl_ignore_assertion_statements", FLAG_VALUE::CONSTANT, 0, on("zelt_enable_vhdl_assertion", false)},
    {"veri_prevent_indexed_write_for_out_of_range_index", FLAG_VALUE::CONSTANT, 1, kAlways},
    {"veri_create_onehot_fsms", FLAG_VALUE::ONE_HOT_OPTION, 0, kAlways},
    {"vhdl_create_onehot_fsms", FLAG_VALUE::ONE_HOT_OPTION, 0, kAlways},
    {"veri_create_name_for_unnamed_instances", FLAG_VALUE::CONSTANT, 1, kAlways},
    {"veri_use_interface_object_linefile_from_instance", FLAG_VALUE::CONSTANT, 1, kAlways},
    {"veri_create_name_for_unnamed_gen_block", FLAG_VALUE::CONSTANT, 1, on("zelt_create_named_gen_block", false)},
    {"vhdl_allow_any_ram_in_loop", FLAG_VALUE::CONSTANT, 1, on("zelt2_vhdl_allow_any_ram_in_loop", true)},
    {"veri_minimum_ram_size", FLAG_VALUE::MIN_RAM_SIZE_KEY, 0, kAlways},
    {"vhdl_minimum_ram_size", FLAG_VALUE::MIN_RAM_SIZE_KEY, 0, kAlways},
    {"vhdl_ignore_physical_type_generics_in_rtl_elab", FLAG_VALUE::CONSTANT, 0, kAlways},
    {"veri_preserve_true_escaped_names", FLAG_VALUE::CONSTANT, 1, {nullptr, false, true, preserve_all_escaped_names}},
    {"db_verilog_writer_write_internal_data", FLAG_VALUE::CONSTANT, 1,
     on("zelt2_write_internal_data_in_netlist", false)},
    {"db_preserve_user_nets", FLAG_VALUE::CONSTANT, 1, on("zelt2_preserve_user_nets", false)},
    {"hier_fold_hier_tree_nodes", FLAG_VALUE::CONSTANT, 0, on("zelt2_dont_fold_hier_tree_nodes", false)},
    {"verific_produce_verbose_syntax_error_message", FLAG_VALUE::CONSTANT, 1,
     on("zelt2_print_verbose_messages_for_syntax_errors", true)},
    {"veri_expand_concatenated_macros_early", FLAG_VALUE::CONSTANT, 1,
     on("zelt2_expand_concatenated_macros_early", true)},
}};

struct ID_TYPE_ROW {
  const char* id;
  msg_type_t type;
  CONDITION condition;
};

// A row whose condition fails leaves that id's message type unchanged.
constexpr std::array<ID_TYPE_ROW, 13> kVhdlIdTypes = {{
    {"VHDL-1754", VERIFIC_IGNORE, kAlways},
    {"VHDL-1544", VERIFIC_WARNING, kAlways},
    {"VHDL-1081", VERIFIC_WARNING, kAlways},
    {"VHDL-9004", VERIFIC_WARNING, kAlways},
    {"VHDL-1768", VERIFIC_WARNING, kAlways},
    {"VHDL-1472", VERIFIC_WARNING, kAlways},
    {"VHDL-1560", VERIFIC_WARNING, kAlways},
    {"VHDL-1407", VERIFIC_ERROR, kAlways},
    {"VHDL-1443", VERIFIC_ERROR, on("zelt2_strict_vhdl_ver", false)},
    {"VHDL-9001", VERIFIC_IGNORE, on("zelt2_allow_read_comments_as_hdl", true)},
    {"VHDL-9000", VERIFIC_WARNING, off("zelt2_error_for_vhdl_input_version", false)},
    {"VHDL-1804", VERIFIC_IGNORE, off("zelt2_warning_on_compare_unequal_length_arrays", false)},
    {"VHDL-1037", VERIFIC_WARNING, on("zelt2_aggressive_error_ignore", false)},
}};

// This table also holds some VHDL, VDB and SORT ids. VERI-1206 and VERI-2493 share a key, so both
// become errors only when zelt2_error_on_mod_collision is on.
constexpr std::array<ID_TYPE_ROW, 38> kIdTypes = {{
    {"VERI-2489", VERIFIC_WARNING, off("zelt2_strict_system_verilog", false)},
    {"VERI-1927", VERIFIC_IGNORE, on("zelt2_ignore_new_warnings_19_3", true)},
    {"VDB-1013", VERIFIC_IGNORE, on("zelt2_ignore_new_warnings_19_3", true)},
    {"VDB-1053", VERIFIC_IGNORE, on("zelt2_ignore_unconnected_port_warning", true)},
    {"VERI-2435", VERIFIC_IGNORE, on("zelt2_ignore_unconnected_port_warning", true)},
    {"VDB-1038", VERIFIC_IGNORE, on("zelt2_ignore_ram_no_write_port_warning", true)},
    {"VERI-9007", VERIFIC_WARNING, on("downgrade_invalid_source_levle_assignment_error", false)},
    {"VERI-1274", VERIFIC_WARNING, on("disable_sv_port_expects_modport_or_interface_error", false)},
    {"VERI-1374", VERIFIC_WARNING, on("zelt2_downgrade_incompatible_complex_type_assignment_error", false)},
    {"VHDL-9007", VERIFIC_IGNORE, off("zelt2_aug_new_error_bug", false)},
    {"VERI-2402", VERIFIC_IGNORE, off("zelt2_aug_new_error_bug", false)},
    {"VERI-1268", VERIFIC_IGNORE, kAlways},
    {"VERI-2366", VERIFIC_IGNORE, kAlways},
    {"VERI-1223", VERIFIC_ERROR, kAlways},
    {"VERI-2334", VERIFIC_ERROR, kAlways},
    {"VERI-1817", VERIFIC_WARNING, kAlways},
    {"VERI-1380", VERIFIC_IGNORE, kAlways},
    {"VERI-1767", VERIFIC_IGNORE, kAlways},
    {"VERI-1680", VERIFIC_ERROR, kAlways},
    {"VERI-2507", VERIFIC_IGNORE, kAlways},
    {"VERI-1216", VERIFIC_ERROR, off("disable_out_of_range_error", false)},
    {"VERI-1318", VERIFIC_IGNORE, kAlways},
    {"VERI-2238", VERIFIC_WARNING, on("zelt2_downgrade_range_indexing_to_warning", false)},
    {"VERI-1015", VERIFIC_IGNORE, kAlways},
    {"VERI-9001", VERIFIC_IGNORE, on("zelt2_allow_read_comments_as_hdl", true)},
    {"VERI-9000", VERIFIC_WARNING, off("zelt2_error_for_verilog_input_version", false)},
    {"VERI-1063", VERIFIC_IGNORE, off("zelt2_verific_warning_unknown_module", false)},
    {"VERI-2073", VERIFIC_IGNORE, off("zelt2_verific_warning_unknown_module", false)},
    {"VHDL-1250", VERIFIC_IGNORE, off("zelt2_verific_warning_unknown_module", false)},
    {"VERI-1557", VERIFIC_IGNORE, on("zelt2_aggressive_error_ignore", false)},
    {"VERI-1558", VERIFIC_IGNORE, on("zelt2_aggressive_error_ignore", false)},
    {"VERI-1439", VERIFIC_IGNORE, on("zelt2_aggressive_error_ignore", false)},
    {"VERI-1475", VERIFIC_WARNING, on("zelt2_aggressive_error_ignore", false)},
    {"SORT-1015", VERIFIC_IGNORE, on("zelt2_ignore_selected_sorter_messages", true)},
    {"VERI-2492", VERIFIC_ERROR, kAlways},
    {"VERI-1206", VERIFIC_ERROR, on("zelt2_error_on_mod_collision", false)},
    {"VERI-2493", VERIFIC_ERROR, on("zelt2_error_on_mod_collision", false)},
    {"VERI-2468", VERIFIC_ERROR, on("zelt2_upgrade_error_task_to_user_error", true)},
}};

// A missing option counts as false.
bool boolean_option(const HDB_SECTION* section, int variable) {
  const HDB_DERIVED_OPTION<1, 0>* option = HDB_DERIVED_OPTION<1, 0>::get_single_option(section, variable, true);
  return option && option->get_value();
}

template <size_t N>
void apply_id_types(const std::array<ID_TYPE_ROW, N>& rows) {
  for (const ID_TYPE_ROW& row : rows)
    if (row.condition.holds()) MessageHandler::SetIdType(row.id, row.type);
}

}  // namespace

HDB_SECTION* project_settings(HDB_SECTION* ns) { return ns->find_section(HDB_SECTION_PROJECT_SETTINGS, ""); }

HDB_ASSIGNMENT* create_tool_assignment(HDB_SECTION* section, int variable, const std::string& value,
                                       bool is_tool_default) {
  // is_tool_default is passed through, and the section decides whether it creates the assignment.
  HDB_CREATE_ASGN_INFO info;
  info.acf_type = variable;
  info.value = value;
  info.is_tool_default = is_tool_default;
  HDB_ASSIGNMENT* assignment = section->create_assignment(info);
  // Flag 5 is set only on an assignment that was made; a refused one comes back as null with
  // nothing marked.
  if (assignment) assignment->set_flag(kAssignmentFlagToolWritten, nullptr);
  return assignment;
}

void set_kit_analysis_flags(HDB_SECTION* ns) {
  const HDB_SECTION* settings = project_settings(ns);
  // The key defaults to on, and then vhdl_alternate_block_index_separator is set to 0; with the
  // key off, the variable is not touched.
  if (cfg_is_on("zelt_use_dot_as_vhdl_block_index_separator", true))
    RuntimeVariables::Assign("vhdl_alternate_block_index_separator", 0);

  // Either the project option IGNORE_TRANSLATE_OFF or the zelt_ignore_translate_off key turns this
  // on. Both readers and the sorter then get the same 1 or 0.
  const bool ignore_translate_off =
      boolean_option(settings, IGNORE_TRANSLATE_OFF) || cfg_is_on("zelt_ignore_translate_off", false);
  veri_file::SetIgnoreTranslateOff(ignore_translate_off ? 1 : 0);
  vhdl_file::SetIgnoreTranslateOff(ignore_translate_off ? 1 : 0);
  hdl_file_sort::SetIgnoreTranslateOff(ignore_translate_off ? 1 : 0);

  // ONE_HOT_STATE_MACHINES comes from the synthesis settings section, not the project settings,
  // and both one-hot flag rows take its 1 or 0.
  const bool one_hot = boolean_option(ns->find_section(HDB_SECTION_SYNTHESIS_SETTINGS, ""), ONE_HOT_STATE_MACHINES);
  // Read at every call with a default of 4; both minimum-RAM-size flags get this same number.
  const unsigned long min_ram_size = (unsigned long)cfg_get_int_value("zelt2_min_ram_size", 4);
  for (const FLAG_ROW& row : kAnalysisFlags) {
    if (!row.condition.holds()) continue;
    const unsigned long value = row.source == FLAG_VALUE::ONE_HOT_OPTION     ? (one_hot ? 1 : 0)
                                : row.source == FLAG_VALUE::MIN_RAM_SIZE_KEY ? min_ram_size
                                                                             : row.value;
    RuntimeVariables::Assign(row.flag, value);
  }
}

void apply_vhdl_kit_message_type_overrides() { apply_id_types(kVhdlIdTypes); }

void apply_kit_message_type_overrides() { apply_id_types(kIdTypes); }
