// Source-level assignments of the design model: "source_assignment"
// constraint statements in the module's UDM database.
#include <string>
#include <vector>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate_attribute_parsers.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cfg/cfg.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_assignment_text.h"
#include "host/msg/msg_base.h"
#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_constraint.h"
#include "host/udm/udm_design.h"
#include "host/udm/udm_netlist.h"
#include "udm/zelt2_udm.h"
#include "verific/util/SourceFileTable.h"
#include "verific/util/Strings.h"

namespace {

// The setting is read once and cached in a function-local static, so a later change to the
// configuration is not seen by this process.
bool assignment_trace_on() {
  static const bool on = cfg_is_on("kis_udm_assignment_processing_verbose", false);
  return on;
}

// Wraps a single relative object in a one-element collection and turns it into an argument named
// by `argument`. The object is looked up, or created, from the database, object type, module and
// name.
UDM_CONSTRAINT_ARG* object_argument(UDM_DB* db, const char* argument, int type, const UDM_MODULE* module,
                                    const char* name) {
  UDM_CONSTRAINT_COLLECTION* collection = UDM_CONSTRAINT_COLLECTION::allocate();
  collection->add_relative_object(
      GTN_RELATIVE_OBJECT_MANAGER::get()->find_or_create_relative_object(db, type, module, name));
  return UDM_CONSTRAINT_ARG::allocate_collection_arg(argument, collection);
}

}  // namespace

// Builds one "source_assignment" constraint statement in the module's database. The steps run in
// order: both checks, then creating the statement, then its flags, then collecting the arguments,
// then attaching them. Because a null value is rejected before the statement exists, a failed call
// never leaves a statement behind.
void create_source_assignment(UDM_MODULE* module, const char* from, const char* to, int variable, const char* value,
                              const std::string& file, int line) {
  const bool debug = assignment_trace_on();
  if (!DCL_STATE_MANAGER::is_dni_mode())
    MSG_INTERNAL_ERROR::report("DCL_STATE_MANAGER::is_dni_mode()", "ZELT2", __FILE__, __LINE__);
  // Checked before anything is made: an internal error leaves no half statement.
  if (!value) MSG_INTERNAL_ERROR::report("Source assignment has null value", "ZELT2", __FILE__, __LINE__);
  UDM_DB* db = module->get_db();
  GTN_CONSTRAINT_STMT* statement = GTN_CONSTRAINT_STMT_MANAGER::get()->create(db, "source_assignment", file, line);
  if (!statement) MSG_INTERNAL_ERROR::report("Failed to allocate a constraint statement", "ZELT2", __FILE__, __LINE__);
  statement->set_flag(5);

  std::vector<UDM_CONSTRAINT_ARG*> arguments;
  // The "-name" argument is added only when the variable has a user name; an empty name leaves it
  // out entirely.
  const std::string user_name = acf_get_variable_user_name(variable);
  if (!user_name.empty()) arguments.push_back(UDM_CONSTRAINT_ARG::allocate_string_arg("-name", user_name.c_str()));
  // A null `to` is treated like an empty one. An empty target makes a type 1 object, which the
  // trace below calls "module"; any named target uses type 0.
  const std::string target = to ? to : "";
  // Wildcards in the target set flag 3 and wildcards in the source set flag 4, so each end is
  // marked separately.
  if (!target.empty() && dcl_has_wildcards(target.c_str())) statement->set_flag(3);
  arguments.push_back(object_argument(db, "-to", target.empty() ? 1 : 0, module, target.c_str()));
  // A null or empty `from` adds no "-from" argument at all.
  if (from && *from) {
    if (dcl_has_wildcards(from)) statement->set_flag(4);
    arguments.push_back(object_argument(db, "-from", 0, module, from));
  }
  arguments.push_back(UDM_CONSTRAINT_ARG::allocate_string_arg("value", value));
  if (debug)
    zelt2_debug_print(2, "Created relative assignment object for module %s to-type %s to_string %s", module->name(),
                      target.empty() ? "module" : "unknown", target.c_str());

  // Arguments are attached in the reverse of the order they were collected. A statement with a
  // user name and both ends therefore receives "value", then "-from", then "-to", and "-name"
  // last.
  for (auto at = arguments.rbegin(); at != arguments.rend(); ++at) {
    statement->add_constraint_arg(*at);
    if (debug)
      zelt2_debug_print(2, "  -- argument %s value %s", (*at)->get_name().c_str(),
                        (*at)->get_value_type() == UDM_CONSTRAINT_ARG::STRING_VALUE ? (*at)->get_string_value().c_str()
                                                                                      : "not string");
  }
}

// ---- The converter's setters ----

namespace {

// Lets each setter reject a null value before it builds its call. create_source_assignment repeats
// the same check.
void require_value(const char* value) {
  if (!value) MSG_INTERNAL_ERROR::report("value", "ZELT2", __FILE__, __LINE__);
}

}  // namespace

void ZELT_UDM::set_module_assignment(UDM_MODULE* module, int id, const char* value) {
  require_value(value);
  create_source_assignment(module, nullptr, nullptr, id, value, "", 0);
}

void ZELT_UDM::set_port_assignment(UDM_PORT* port, int id, const char* value) {
  require_value(value);
  // The statement belongs to the port's parent module and names the port as its target.
  create_source_assignment(port->get_parent(), nullptr, port->name(), id, value, "", 0);
}

void ZELT_UDM::set_instance_assignment(UDM_INSTANCE* instance, int id, const char* value) {
  require_value(value);
  zelt2_debug_print(3, "DDM: Setting instance assignment %s value %s on instance %s",
                    acf_variable_type_to_string(id).c_str(), value, instance->name());
  // As with ports, the statement lives in the parent module and names the instance as its target.
  create_source_assignment(instance->get_parent(), nullptr, instance->name(), id, value, "", 0);
}

// ---- Assignment texts ----

bool ZELT_UDM::apply_object_assignment_text(const char* value, Verific::linefile_type at, const char* object) {
  return apply_assignment_text(value, at, object);
}

bool ZELT_UDM::apply_module_assignment_text(const char* value, Verific::linefile_type at) {
  return apply_assignment_text(value, at, nullptr);
}

// The host parses the text; its statements are recorded here. Those of an
// object's text carry the text's position, those of the module's none.
bool ZELT_UDM::apply_assignment_text(const char* value, Verific::linefile_type at, const char* object) {
  const char* file = at ? Verific::SourceFileTable::AbsoluteFileName(at) : nullptr;
  const std::string file_name = file ? file : "";
  const int line = at ? int(Verific::SourceFileTable::LineNumber(at)) : 0;
  const MSG_TEXT_LOCATION_SCHEMA location(file_name, line, 0);
  // The unquoted copy is released right after the host has parsed it and before the accepted
  // check. Because of that order, a rejected text does not leak the copy.
  char* text = unquote_attribute_value(value ? value : "");
  const std::string module_name = m_module->name();
  if (object)
    zelt2_debug_print(2, "Processing vauldry_attribute %s on object %s in module %s", text, object,
                      module_name.c_str());
  else
    zelt2_debug_print(2, "Processing vauldry_attribute %s on module %s", text, module_name.c_str());
  std::vector<HDB_ASSIGNMENT_STATEMENT> statements;
  // A text on an object is parsed against that object's name. A text on the design unit goes to
  // the entity parser.
  const bool accepted = object ? m_info->apply_object_assignment_text(object, text, &location, &statements)
                               : m_info->apply_entity_assignment_text(text, &location, &statements);
  Verific::Strings::Release(text);
  if (!accepted) return false;
  // Each parsed statement becomes its own source assignment in this module. Only statements from
  // an object's text keep the file and line computed above.
  for (const HDB_ASSIGNMENT_STATEMENT& statement : statements)
    create_source_assignment(m_module, statement.source.c_str(), statement.target.c_str(), statement.acf_type,
                             statement.value.c_str(), object ? file_name : std::string(), object ? line : 0);
  return true;
}
