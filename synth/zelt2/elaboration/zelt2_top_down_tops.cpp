/*
 * Resolves the host's main top and secondary tops to the kit's Verilog modules or VHDL primary
 * units, fills the overrides for the main top, and then picks out, among the netlists the kit
 * returns, the main top's netlist and the secondary tops' netlists. zelt2_resolve_tops has to run
 * first, because zelt2_pick_top_netlist matches netlists against the ZELT2_TOPS it filled, after
 * swapping a Verilog configuration top for its design module. The qualify and free pair builds a
 * second override map whose keys are newly allocated strings owned by that map. The KSF functions
 * gather the names of instance options whose assignment came from the settings file and warn about
 * each one that is not an override key.
 */
#include "elaboration/zelt2_top_down_tops.h"

#include <cstring>

#include "analysis/zelt2_utility.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cfg/cfg.h"
#include "host/hdb/hdb_assignment.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/hdb/hdb_instance_name.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/util/Strings.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"
#include "zelt2_msg_handler_auto.h"

using namespace Verific;

namespace {

// The information argument that names where an assignment came from.
constexpr int kAssignmentOriginArgument = 9;

VhdlPrimaryUnit* lookup_vhdl_unit(const char* name, const char* library) {
  // A library the kit does not find gives a null unit.
  VhdlLibrary* found = vhdl_file::LookupLibrary(library, true);
  return found ? found->LookupPrimaryUnit(name) : nullptr;
}

// The module a configuration's design statement names (its first cell),
// looked up in the configuration's library; null for any other unit.
VeriModule* design_module_of(const VeriModule* module) {
  // Null for a null module, for a module that is no configuration, and for a configuration with no
  // references.
  if (!module || !module->IsConfiguration() || module->References().empty()) return nullptr;
  const VeriLibrary* library = module->GetLibrary();
  // A module without a library passes a null library name to the lookup.
  return veri_file::LookupModule(module->References().front().name.c_str(), library ? library->Name() : nullptr);
}

const VeriModule* configured(const VeriModule* module) {
  const VeriModule* design = design_module_of(module);
  // A plain module stands for itself, so match_verilog can compare configurations and plain
  // modules the same way.
  return design ? design : module;
}

void resolve_secondary_top(const HDB_ENTITY* entity, ZELT2_TOPS& tops) {
  // Any unit type other than a Verilog module is looked up as VHDL.
  const bool verilog = entity->get_type() == HDB_DESIGN_UNIT::VERILOG_MODULE;
  const char* name = entity->get_name().c_str();
  const char* library = entity->get_library().c_str();
  zelt2_debug_print(2, "Secondary top-level module %s library %s language %s", name, library,
                    verilog ? "verilog" : "vhdl");
  if (verilog) {
    VeriModule* module = veri_file::LookupModule(name, library);
    if (!module) MSG_INTERNAL_ERROR::report("module", "ZELT2", __FILE__, __LINE__);
    tops.verilog.Insert(module);
  } else {
    VhdlPrimaryUnit* unit = lookup_vhdl_unit(name, library);
    if (!unit) MSG_INTERNAL_ERROR::report("unit", "ZELT2", __FILE__, __LINE__);
    tops.vhdl.Insert(unit);
  }
}

const char* cell_name_of(const Netlist* netlist) {
  // CellName may be null; the empty string keeps the debug prints well formed.
  const char* name = netlist->CellName();
  return name ? name : "";
}

// The design name a netlist stands for: a package's cell name, else the
// unit name the kit keeps on it; null for neither.
const char* design_name_of(const Netlist* netlist) {
  // A netlist carrying the package attribute is named by its cell name; any other is named by its
  // cell_name attribute value, and is null without it, in which case zelt2_pick_top_netlist skips
  // the netlist.
  if (netlist->FindAttribute(" package")) return netlist->CellName();
  return netlist->AttributeValue(" cell_name");
}

// A unit that instances itself (a recursive module) has further netlists,
// its copies deeper in the hierarchy: another netlist instances them, and
// they are no tops.
bool instanced(const Netlist* netlist) { return netlist->NumOfRefs() > 0; }

void note_top(Netlist* netlist, Netlist*& top) {
  // Only a netlist that no instance references can be the main top.
  if (instanced(netlist)) return;
  zelt2_debug_print(2, " --> Netlist is top-level");
  // A second uninstanced netlist matching the main top is reported as an internal error.
  if (top) MSG_INTERNAL_ERROR::report("top_netlist == nullptr", "ZELT2", __FILE__, __LINE__);
  top = netlist;
}

void note_secondary(Netlist* netlist, std::vector<Netlist*>& secondary) {
  zelt2_debug_print(2, " --> Netlist is secondary top-level");
  secondary.push_back(netlist);
}

// A netlist whose unit the kit does not know is passed over.
void match_verilog(Netlist* netlist, const char* design, const char* library, const ZELT2_TOPS& tops, Netlist*& top,
                   std::vector<Netlist*>& secondary) {
  const VeriLibrary* found = library ? veri_file::LookupLibrary(library, 0) : nullptr;
  const VeriModule* module = found ? found->FindModuleByName(design) : nullptr;
  if (!module) return;
  // The main top is checked before the list, because the list also holds the main top's own entry
  // as its first element.
  if (module == tops.top_module) return note_top(netlist, top);
  // A module listed in more than one entry is appended once per entry; a configuration entry
  // matches its design module; unlike the main top, an instanced netlist is not skipped here.
  for (const VeriModule* entry : tops.verilog)
    if (configured(entry) == module) note_secondary(netlist, secondary);
}

void match_vhdl(Netlist* netlist, const char* design, const char* library, const ZELT2_TOPS& tops, Netlist*& top,
                std::vector<Netlist*>& secondary) {
  const VhdlLibrary* found = library ? vhdl_file::LookupLibrary(library, false) : nullptr;
  const VhdlPrimaryUnit* unit = found ? found->LookupPrimaryUnit(design) : nullptr;
  if (!unit) return;
  if (unit == tops.top_unit) return note_top(netlist, top);
  // VHDL entries are compared directly, with no configuration step.
  for (const VhdlPrimaryUnit* entry : tops.vhdl)
    if (entry == unit) note_secondary(netlist, secondary);
}

}  // namespace

bool zelt2_resolve_tops(const char* top, const std::vector<HDB_ENTITY*>& secondary_tops, BASEX_ELABORATE_INFO* info,
                        const ZELT2_VERILOG_PARAMETERS& verilog_parameters, bool is_verilog, ZELT2_TOPS& tops,
                        ZELT2_OVERRIDES* overrides) {
  // The main top is looked up in the library of the entity being elaborated; secondary tops use
  // their own libraries.
  const char* library = info->get_entity()->get_library().c_str();
  tops.top_module = nullptr;
  tops.top_unit = nullptr;
  bool taken = true;
  if (is_verilog) {
    std::vector<std::string> expected;
    // The module's parameter names come from the callback and are what
    // zelt2_fill_verilog_overrides checks the overrides against.
    verilog_parameters(top, library, expected);
    // Overrides are filled before the top is looked up, and a refused value still leaves the tops
    // resolved.
    taken = zelt2_fill_verilog_overrides(expected, overrides, info);
    tops.top_module = veri_file::LookupModule(top, library);
    if (!tops.top_module) MSG_INTERNAL_ERROR::report("*top_module", "ZELT2", __FILE__, __LINE__);
    tops.verilog.Insert(tops.top_module);
    zelt2_debug_print(2, "Top-level module %s library %s language verilog", top, library);
  } else {
    std::vector<VhdlIdDef*> expected;
    zelt2_expected_generics_vhdl(top, library, expected);
    taken = zelt2_fill_vhdl_overrides(expected, overrides, info);
    tops.top_unit = lookup_vhdl_unit(top, library);
    if (!tops.top_unit) MSG_INTERNAL_ERROR::report("*top_unit", "ZELT2", __FILE__, __LINE__);
    tops.vhdl.Insert(tops.top_unit);
    zelt2_debug_print(2, "Top-level module %s library %s language VHDL", top, library);
  }
  // Secondary tops are resolved even when an override was refused.
  for (const HDB_ENTITY* entity : secondary_tops) resolve_secondary_top(entity, tops);
  return taken;
}

void zelt2_qualify_overrides(const char* top, ZELT2_OVERRIDES& overrides, ZELT2_OVERRIDES& qualified) {
  for (const auto& entry : overrides) {
    // For example, top "chip" and key "WIDTH" give "$root.chip.WIDTH", a new string.
    char* key = Strings::Concat("$root.", top, ".", entry.key);
    // When the key is already in the qualified map, the new string is released and the earlier
    // entry kept.
    if (!qualified.Insert(key, entry.value)) Strings::Release(key);
    zelt2_debug_print(2, "Converted parameter %s to %s (value is %s)", entry.key, key, entry.value);
  }
}

void zelt2_free_qualified_overrides(ZELT2_OVERRIDES& qualified) {
  // Only the keys are released; the values still belong to the plain map.
  for (auto& entry : qualified) Strings::Release(const_cast<char*>(entry.key));
  // The map is left empty and can be filled again.
  qualified.Reset();
}

Netlist* zelt2_pick_top_netlist(const Array<Netlist*>& netlists, ZELT2_TOPS& tops, std::vector<Netlist*>& secondary) {
  zelt2_debug_print(2, "Elaboration returned %d netlists", int(netlists.Size()));
  if (tops.top_module && tops.top_module->IsConfiguration()) {
    zelt2_debug_print(2, "Top module %s is configuration", tops.top_module->Name());
    // A configuration top is replaced by its design module so that it matches the netlists' design
    // names; the change stays in tops after the call.
    if (VeriModule* design = design_module_of(tops.top_module)) tops.top_module = design;
    zelt2_debug_print(2, " -> netlist name %s", tops.top_module->Name());
  }
  Netlist* top = nullptr;
  for (Netlist* netlist : netlists) {
    // Null entries in the kit's array are skipped.
    if (!netlist) continue;
    const Library* cell_library = netlist->GetLibrary();
    const char* library = cell_library ? cell_library->Name() : nullptr;
    const char* design = design_name_of(netlist);
    // A netlist with neither a package attribute nor a cell_name attribute cannot be matched and
    // is skipped.
    if (!design) continue;
    const bool verilog = netlist->IsVerilogLanguage();
    zelt2_debug_print(2, "Netlist %s design name %s library name %s language %s", cell_name_of(netlist), design,
                      library ? library : "", verilog ? "verilog" : "vhdl");
    // A netlist is matched only against tops of its own language, and not at all when that
    // language has no tops.
    if (verilog && tops.verilog.Size())
      match_verilog(netlist, design, library, tops, top, secondary);
    else if (netlist->IsVhdlLanguage() && tops.vhdl.Size())
      match_vhdl(netlist, design, library, tops, top, secondary);
    else
      zelt2_debug_print(2, "Skipping netlist %s", cell_name_of(netlist));
  }
  // Null when no uninstanced netlist matched the main top.
  return top;
}

void zelt2_collect_ksf_names(BASEX_ELABORATE_INFO* info, std::list<std::string>& names) {
  const HDB_INSTANCE_NAME* instance = info->get_instance_name();
  // Without an instance name the list is left as it is.
  if (!instance) return;
  for (const HDB_OPTION* option : instance->options()) {
    const HDB_ASSIGNMENT* assignment = option->get_assignment();
    // Only an origin equal to "KSF" counts; options without an assignment or origin are passed
    // over.
    const char* origin = assignment ? assignment->get_info_argument_value(kAssignmentOriginArgument) : nullptr;
    // Names are appended, after whatever the list already holds.
    if (origin && std::strcmp(origin, "KSF") == 0) names.push_back(option->get_name());
  }
}

bool zelt2_check_ksf_names(BASEX_ELABORATE_INFO* info, const ZELT2_OVERRIDES& overrides, std::list<std::string>& names,
                           bool is_verilog) {
  names.remove_if([&](const std::string& name) {
    // A copy, because the lowering below changes the string in place.
    char* key = Strings::Duplicate(name.c_str());
    // For a VHDL top the name is lowered before the lookup, for example "WIDTH" becomes "width".
    if (!is_verilog) Strings::ToLowerInPlace(key);
    const bool overridden = overrides.Contains(key);
    Strings::Release(key);
    return overridden;
  });
  for (const std::string& name : names) info->post_message(make_WZELT2_INVALID_PARAMETER_IN_KSF(name));
  // The list is left holding only the names that were warned about.
  return names.empty();
}
