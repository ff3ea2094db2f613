/*
 * Handles one top-down elaboration request from the host. extract_hierarchy checks for a
 * stored-netlist key first; with one, it only converts the netlist an earlier request stored.
 * Otherwise it sets up the kit (library search order, RAM/FSM flags, loop limits, timeout) and
 * fills an ELABORATION. Either hierarchy-tree, classic Verilog or classic VHDL elaboration then
 * sets that record's netlist and success flag. The rest of the request depends on that outcome:
 * checking KSF names, registering $readmem files, renaming escaped names, and then either quick
 * elaboration or conversion. Kit steps come from a table of optional function pointers, and each
 * is checked before use.
 */
#include "elaboration/zelt2_top_down.h"

#include <cstdint>
#include <list>
#include <memory>

#include "analysis/zelt2_analyzer_impl.h"
#include "analysis/zelt2_utility.h"
#include "elaboration/zelt2_entity_existence_checker.h"
#include "elaboration/zelt2_escaped_names.h"
#include "elaboration/zelt2_top_down_mgr.h"
#include "elaboration/zelt2_top_down_search_order.h"
#include "elaboration/zelt2_top_down_settings.h"
#include "elaboration/zelt2_top_down_steps.h"
#include "elaboration/zelt2_top_down_tops.h"
#include "gate/zelt2_sgate.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cfg/cfg.h"
#include "host/fio/fio_path.h"
#include "host/gen/gen_profiler.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/hdb/hdb_namespace.h"
#include "host/hdb/hdb_source_file.h"
#include "host/msg/msg_internal_error.h"
#include "verific/containers/Set.h"
#include "verific/database/Instance.h"
#include "verific/database/Netlist.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/vhdl_file.h"
#include "zelt2_msg_handler_auto.h"

using namespace Verific;

namespace {

// Null names from the kit print as an empty string in messages and errors.
const char* text_of(const char* text) { return text ? text : ""; }

// The table of kit steps. Any member may be null when this build lacks it, so each caller tests
// the member before calling it.
ZELT2_ELABORATION_STEPS& steps() { return zelt2_elaboration_steps(); }

void post_error(const std::string& text) { zelt2_post(make_EZELT2_GENERIC_ERROR(text)); }

// True only when the build has the mode query and that query answers yes.
bool design_model_mode() { return steps().design_model_mode && steps().design_model_mode(); }

// The kit netlist's conversions: the design-model conversion first in that
// mode; the gate converter is built in every case and converts only when the
// design-model conversion succeeded or did not run.
bool convert_netlist(BASEX_ELABORATE_INFO* info, Netlist* netlist, ZELT2_TOPDOWN_ENTRY* entry) {
  bool converted = true;
  if (design_model_mode() && steps().convert_design_model) converted = steps().convert_design_model(info, netlist);
  ZELT2_SGATE_CONVERTER converter(info, netlist);
  return converted && converter.netlist_conversion(entry);
}

// A stored netlist converted once for every place the hierarchy has it is
// read no more by a host that asks once per place: when that host says so,
// its contents go (on large designs the kit's netlists would otherwise sit
// beside their conversions to the end). Other hosts keep every netlist.
void release_when_converted(ZELT2_TOPDOWN_ENTRY& entry) {
  // Counting happens before the setting is read, so the count stays exact either way. Example: a
  // netlist placed three times is released on its third conversion.
  ++entry.conversions;
  if (!cfg_is_on("zelt2_release_converted_netlists", false)) return;
  // Release waits until the conversions reach the number of places the netlist is instantiated.
  if (entry.conversions < ZELT2_SGATE_CONVERTER::count_netlist_instances(entry.netlist)) return;
  entry.netlist->ReleaseContents();
}

// A component whose netlist an earlier conversion stored: only conversion
// follows.
bool convert_stored_netlist(const char* key, BASEX_ELABORATE_INFO* info, bool quick_elab) {
  const bool trace = !use_less_debug_messages();
  if (trace) zelt2_debug_print(2, "We got a verific key: %s, this hierarchy is already elaborated.", key);
  // A stored-netlist request is expected never to come with quick elaboration. The report marks
  // that rule, and conversion still goes on.
  if (quick_elab) MSG_INTERNAL_ERROR::report("!quick_elab", "ZELT2", __FILE__, __LINE__);
  // The kit stored these names under parameter names that begin with a blank. Together they form
  // the lookup key, passed in the order entity, architecture, library.
  const char* entity = info->get_parameter_value(" verific_full_inst_name", -1, nullptr);
  const char* architecture = info->get_parameter_value(" verific_full_arch_name", -1, nullptr);
  const char* library = info->get_parameter_value(" verific_full_lib_name", -1, nullptr);
  ZELT2_TOPDOWN_ENTRY* entry = get_topdown_mgr()->find_netlist({entity, architecture, library});
  if (trace)
    zelt2_debug_print(2, "Its verific full name is %s:%s:%s (library:entity:arch) and elab inst entry is 0x%llx",
                      text_of(library), text_of(entity), text_of(architecture), zelt2_address_of(entry));
  if (!entry) {
    zelt2_debug_print(2, "Something is wrong, we didn't find a component in the map even though it has a verific key!");
    return false;
  }
  // A netlist already released by release_when_converted has no contents left to convert.
  if (entry->netlist->IsReleased()) {
    post_error("The netlist of \"" + std::string(text_of(entity)) +
               "\" was freed after its conversions for every instance of it; it cannot be converted again");
    return false;
  }
  if (!convert_netlist(info, entry->netlist, entry)) return false;
  // Counted only after a successful conversion, so a failed one never brings the release nearer.
  release_when_converted(*entry);
  return true;
}

void apply_library_search_order(BASEX_ELABORATE_INFO* info, bool report) {
  std::string text;
  std::vector<std::string> order;
  // Fills both the printable text for the message and the list of library names.
  zelt2_build_library_search_order(text, order, info);
  if (!text.empty() && report) {
    zelt2_debug_print(2, "Letting the user know were are using the LIBRARY_SEARCH_ORDER %s", text.c_str());
    zelt2_post(make_IZELT2_USER_LIBRARY_SEARCH_ORDER(text));
  }
  // "work" goes in first for both languages, so it is searched before any library the user named.
  veri_file::AppendSearchLibrary("work");
  vhdl_file::AppendSearchLibrary("work");
  for (const std::string& library : order) {
    // An empty name (the option began with ";") names no library.
    if (library.empty()) continue;
    veri_file::AppendSearchLibrary(library.c_str());
    vhdl_file::AppendSearchLibrary(library.c_str());
  }
}

// A kit step this build does not have fails the request with a message.
template <class STEP>
bool available(STEP step, const char* top, const char* language) {
  // Only a missing step posts the message. The answer is true whenever the step exists.
  if (!step) post_error(std::string(language) + " unit \"" + top + "\" cannot be elaborated in this build");
  return step != nullptr;
}

// A kit that gives no netlist and reports nothing leaves the user without a
// reason: the request says at least that much.
void report_silent_failure(const char* top) {
  post_error(std::string("elaboration of \"") + top + "\" gave no netlist and the HDL kit reported no reason");
}

// What one request elaborates with and what it gets.
struct ELABORATION {
  const char* top;
  // A reference to the host's vector, handed unchanged to hierarchy-tree elaboration.
  std::vector<HDB_ENTITY*>& secondary_tops;
  BASEX_ELABORATE_INFO* info;
  bool is_verilog;
  // Supplies a Verilog module's expected parameter names. extract_hierarchy binds it to
  // get_expected_parameters_verilog.
  ZELT2_VERILOG_PARAMETERS verilog_parameters;
  ZELT2_OVERRIDES overrides;
  // This field and succeeded are the outputs. extract_hierarchy uses the netlist only when both
  // are set.
  Netlist* netlist = nullptr;
  bool succeeded = false;
};

// Errors the kit reported since the count was taken. The count runs for the
// process; a reset of the kit's history restarts it.
unsigned errors_since(unsigned before) {
  const unsigned now = MessageHandler::NumErrorsReported();
  // Example: the count was 5 before and is 8 now, giving 3. After a reset the count may be 2,
  // which is less than 5, so all 2 are counted.
  return now >= before ? now - before : now;
}

void elaborate_hierarchy_tree(ELABORATION& e, bool cross_module_processing) {
  GEN_PROFILER profile("ZELT2", "new_verific_top_down_hier_tree_elaboration");
  zelt2_debug_print(2, "Utilizing Verific hier_tree elaboration");
  ZELT2_TOPS tops;
  // False when the host's parameter values could not be applied. Then nothing is elaborated and no
  // failure message is added.
  const bool values_taken =
      zelt2_resolve_tops(e.top, e.secondary_tops, e.info, e.verilog_parameters, e.is_verilog, tops, &e.overrides);
  ZELT2_OVERRIDES qualified;
  // Qualified overrides are built only when there are secondary tops, the setting is on and some
  // override exists. Otherwise the plain overrides are used.
  const bool qualify = values_taken && !e.secondary_tops.empty() && cfg_is_on("zelt2_add_root_to_ksf_params", true) &&
                       !e.overrides.Empty();
  if (qualify) zelt2_qualify_overrides(e.top, e.overrides, qualified);

  const unsigned errors_before = MessageHandler::NumErrorsReported();
  std::unique_ptr<Array<Netlist*>> netlists;
  if (values_taken && available(steps().elaborate_from_tops, e.top, e.is_verilog ? "Verilog" : "VHDL"))
    netlists.reset(steps().elaborate_from_tops(&tops.verilog, &tops.vhdl, qualify ? &qualified : &e.overrides));
  const unsigned errors = errors_since(errors_before);
  // Freed on every path; it is still empty when qualification did not run.
  zelt2_free_qualified_overrides(qualified);

  std::vector<Netlist*> secondary;
  // Chooses the top among the returned netlists and collects the others as secondary.
  e.netlist = netlists ? zelt2_pick_top_netlist(*netlists, tops, secondary) : nullptr;
  e.succeeded = e.netlist != nullptr;
  if (values_taken && !e.netlist && !errors) report_silent_failure(e.top);
  // A netlist comes back, but the kit reported errors on the way, so the request fails without
  // conversion.
  if (e.netlist && errors) {
    zelt2_debug_print(2, "Verific reports %u errors. Don't create sgate netlist", errors);
    e.succeeded = false;
  } else if (e.succeeded && cross_module_processing) {
    // A missing cross-module step is skipped and leaves succeeded as it was.
    if (steps().process_secondary_tops)
      e.succeeded = steps().process_secondary_tops(e.netlist, secondary, netlists.get());
    if (e.succeeded && steps().route_cross_module_references)
      e.succeeded = steps().route_cross_module_references(netlists.get(), e.netlist);
  }
  // Search libraries are cleared for both languages, so the next request's search order starts
  // from nothing.
  veri_file::ClearSearchLibraries();
  vhdl_file::ClearSearchLibraries();
}

// Classic elaboration of the one top through the kit's step.
bool elaborate_classic(unsigned (*step)(const char*, const char*, const ZELT2_OVERRIDES*), ELABORATION& e) {
  const unsigned errors_before = MessageHandler::NumErrorsReported();
  // A non-zero return from the step means success.
  const bool elaborated = step(e.top, e.info->get_entity()->get_library().c_str(), &e.overrides) != 0;
  if (!elaborated && !errors_since(errors_before)) report_silent_failure(e.top);
  return elaborated;
}

void elaborate_verilog_top(ELABORATION& e) {
  GEN_PROFILER profile("ZELT2", "new_verific_top_down_verilog_elaboration");
  const char* library = e.info->get_entity()->get_library().c_str();
  std::vector<std::string> expected;
  e.verilog_parameters(e.top, library, expected);
  const bool values_taken = zelt2_fill_verilog_overrides(expected, &e.overrides, e.info);
  if (values_taken && available(steps().elaborate_verilog_top, e.top, "Verilog"))
    e.succeeded = elaborate_classic(steps().elaborate_verilog_top, e);
  veri_file::ClearSearchLibraries();
  // Read even when elaboration failed or did not run; succeeded stays false then.
  e.netlist = Netlist::CurrentTopNetlist();
}

void elaborate_vhdl_top(ELABORATION& e) {
  GEN_PROFILER profile("ZELT2", "new_verific_top_down_vhdl_elaboration");
  const char* library = e.info->get_entity()->get_library().c_str();
  std::vector<VhdlIdDef*> expected;
  zelt2_expected_generics_vhdl(e.top, library, expected);
  const bool values_taken = zelt2_fill_vhdl_overrides(expected, &e.overrides, e.info);
  if (values_taken && available(steps().elaborate_vhdl_top, e.top, "VHDL"))
    e.succeeded = elaborate_classic(steps().elaborate_vhdl_top, e);
  vhdl_file::ClearSearchLibraries();
  e.netlist = Netlist::CurrentTopNetlist();
}

void trace_hierarchy(Netlist* netlist, Set<Netlist*>& visited) {
  zelt2_debug_print(2, "Starting accumulate on Netlist %s", text_of(netlist->CellName()));
  // The name prints before the visited test, so a shared netlist is named once for each place it
  // is reached.
  if (visited.Contains(netlist)) return;
  for (Instance* instance : netlist->Instances()) {
    zelt2_debug_print(2, "Inside netlist %s, looking at instance %s", text_of(netlist->CellName()),
                      text_of(instance->Name()));
    if (instance->View()) trace_hierarchy(instance->View(), visited);
  }
  // A netlist is marked only after its instances' views are walked, so later visits stop at the
  // test above.
  visited.Insert(netlist);
}

// Quick elaboration converts nothing: it extracts the IP information and
// answers whether every black box of the design is a unit the host knows.
bool quick_elaborate(BASEX_ELABORATE_INFO* info, Netlist* netlist,
                     new_verific::ZELT2_ENTITY_EXISTENCE_CHECKER* checker) {
  // Both steps are needed, and neither runs unless both exist.
  if (!steps().extract_ip_info || !steps().check_undefined_entities) {
    post_error("Quick elaboration is not available in this build");
    return false;
  }
  // The check needs the host's checker; without it the request fails before
  // anything is written.
  if (!checker) {
    post_error("Quick elaboration of \"" + std::string(text_of(netlist->CellName())) +
               "\" needs the host's entity existence checker");
    return false;
  }
  // IP information is extracted first; the answer comes from the black-box check alone.
  steps().extract_ip_info(info, netlist);
  return steps().check_undefined_entities(info, netlist, checker);
}

}  // namespace

namespace new_verific {

ZELT2_EXTRACTOR::ZELT2_EXTRACTOR(ZELT2_ANALYZER* analyzer)
    : m_verbose(cfg_is_on("zelt2_verbose", false)), m_analyzer(analyzer) {}

void ZELT2_EXTRACTOR::clear_topdown_mgr() { delete_topdown_mgr(); }

bool ZELT2_EXTRACTOR::extract_hierarchy(const char* top, std::vector<HDB_ENTITY*>& secondary_tops,
                                        BASEX_ELABORATE_INFO* elaborate_info, bool is_verilog, bool report_search_order,
                                        bool check_ksf_parameters, bool quick_elab) {
  GEN_PROFILER profile("ZELT2", "netlist_extraction");
  zelt2_debug_print(3, "Welcome to zelt2, the new extractor");
  // Set before either path, so a stored-netlist conversion gets it too.
  if (cfg_is_on("use_search_path_for_non_hdl_files_in_vhdl", true))
    RuntimeVariables::Assign("vhdl_use_search_path_for_file_types", 1);

  // A stored key sends the whole request to conversion, and none of the setup below runs.
  if (const char* key = elaborate_info->get_parameter_value(" verific_key", -1, nullptr))
    return convert_stored_netlist(key, elaborate_info, quick_elab);

  if (!elaborate_info->get_entity())
    MSG_INTERNAL_ERROR::report("elaborate_info->get_entity()", "ZELT2", __FILE__, __LINE__);
  apply_library_search_order(elaborate_info, report_search_order);
  zelt2_set_ram_and_fsm_flags(elaborate_info);
  zelt2_set_loop_limits_and_max_array_size(elaborate_info);
  zelt2_set_engine_timeout();
  zelt2_set_port_buffer_joining();

  const bool cross_module_processing = cfg_is_on("zelt2_xmr_processing", true);
  // Hierarchy-tree elaboration runs whenever cross-module processing is on, whatever the hierarchy
  // setting says.
  const bool hierarchy_tree = cross_module_processing || cfg_is_on("zelt2_verific_hier_elaboration", false);
  std::list<std::string> ksf_names;
  // Names are gathered before elaboration, so they can be compared with the overrides elaboration
  // fills.
  if (check_ksf_parameters) zelt2_collect_ksf_names(elaborate_info, ksf_names);

  ELABORATION e{top,
                secondary_tops,
                elaborate_info,
                is_verilog,
                [this, elaborate_info](const char* module, const char* library, std::vector<std::string>& names) {
                  get_expected_parameters_verilog(module, library, names, elaborate_info);
                },
                {}};
  const CaseInsensitiveStringSet* readmem = steps().readmem_files ? steps().readmem_files() : nullptr;
  // Read before elaborating, so register_readmem_files_into_hdb can skip files read by earlier
  // requests.
  m_readmem_mark = readmem ? readmem->Size() : 0;
  if (hierarchy_tree)
    elaborate_hierarchy_tree(e, cross_module_processing);
  else if (is_verilog)
    elaborate_verilog_top(e);
  else
    elaborate_vhdl_top(e);

  // The check runs before the overrides are freed, because it reads them.
  if (check_ksf_parameters) zelt2_check_ksf_names(elaborate_info, e.overrides, ksf_names, is_verilog);
  zelt2_free_overrides(&e.overrides);
  // Runs whether or not elaboration succeeded.
  register_readmem_files_into_hdb(elaborate_info);

  Netlist* netlist = e.netlist;
  bool good = netlist && e.succeeded;
  if (good && cfg_is_on("zelt2_rename_escaped_names", true)) good = zelt2_rename_escaped_names(netlist);
  // Uses the checker given through set_entity_existence_checker. A null checker fails here with a
  // message.
  if (good && quick_elab) good = quick_elaborate(elaborate_info, netlist, m_entity_checker);
  if (good) {
    if (m_verbose) {
      Set<Netlist*> visited;
      trace_hierarchy(netlist, visited);
    }
    if (cfg_is_on("zelt2_flatten_verific_netlist", false)) {
      GEN_PROFILER flatten("ZELT2", "new_verific_flatten_netlist");
      // Flattening happens before conversion, so the converter sees one flat netlist.
      netlist->FlattenAllInstances("/");
    }
  }
  // A null entry: this netlist is not in the store, so no release counting follows.
  if (good && !quick_elab) good = convert_netlist(elaborate_info, netlist, nullptr);
  return good;
}

void ZELT2_EXTRACTOR::register_readmem_files_into_hdb(BASEX_ELABORATE_INFO* elaborate_info) {
  const CaseInsensitiveStringSet* files = steps().readmem_files ? steps().readmem_files() : nullptr;
  HDB_NAMESPACE* ns = elaborate_info->get_namespace();
  if (!files || !ns) return;
  // A reset of the kit since the mark leaves only this request's files.
  const size_t first = files->Size() >= m_readmem_mark ? m_readmem_mark : 0;
  size_t position = 0;
  for (const auto& entry : *files) {
    if (position++ < first) continue;
    const std::string path = FIO_PATH(entry.key).fullpath();
    // Files the namespace already knows are left as they are, so no path is created twice.
    if (ns->find_source_file(path, nullptr)) continue;
    HDB_SOURCE_FILE* file = ns->create_source_file(path, HDB_SOURCE_FILE::MEMORY_INIT_FILE);
    // Marked as a memory-initialisation file the tool created, unlike the sources the user added.
    file->set_fio_user_type(HDB_SOURCE_FILE::FIO_MEMORY_INIT);
    file->set_flag(HDB_SOURCE_FILE::TOOL_CREATED_FLAG);
    zelt2_debug_print(3, "Creating cap source file for '$readmemh/b (%s)", path.c_str());
  }
}

}  // namespace new_verific
