/*
 * Builds constraint statements and their arguments. Arguments are made on the heap and handed to a
 * statement. Statements are made through one manager and kept by the database in the order made.
 * Objects named relative to a module are made once per database and shared by every collection
 * that lists them.
 */
#include "host/udm/udm_constraint.h"

#include <cstring>

#include "host/udm/udm_netlist.h"

UDM_CONSTRAINT_ARG* UDM_CONSTRAINT_ARG::allocate_string_arg(const char* name, const char* value) {
  UDM_CONSTRAINT_ARG* argument = new UDM_CONSTRAINT_ARG(name ? name : "", STRING_VALUE);
  argument->m_text = value ? value : "";
  return argument;
}

UDM_CONSTRAINT_ARG* UDM_CONSTRAINT_ARG::allocate_collection_arg(const char* name,
                                                                UDM_CONSTRAINT_COLLECTION* collection) {
  UDM_CONSTRAINT_ARG* argument = new UDM_CONSTRAINT_ARG(name ? name : "", COLLECTION_VALUE);
  // A null collection is replaced by a new empty one, so get_collection of a collection argument
  // is never null.
  argument->m_collection.reset(collection ? collection : UDM_CONSTRAINT_COLLECTION::allocate());
  return argument;
}

UDM_CONSTRAINT_ARG::~UDM_CONSTRAINT_ARG() = default;

UDM_CONSTRAINT_STMT::~UDM_CONSTRAINT_STMT() = default;

const UDM_CONSTRAINT_ARG* UDM_CONSTRAINT_STMT::find_argument(const std::string& name) const {
  // The search runs in the order arguments were added, so when two share a name the first one
  // added wins.
  for (const auto& argument : m_arguments)
    if (argument->get_name() == name) return argument.get();
  return nullptr;
}

GTN_CONSTRAINT_STMT_MANAGER* GTN_CONSTRAINT_STMT_MANAGER::get() {
  static GTN_CONSTRAINT_STMT_MANAGER manager;
  return &manager;
}

GTN_CONSTRAINT_STMT* GTN_CONSTRAINT_STMT_MANAGER::create(UDM_DB* db, const char* command, const std::string& file,
                                                         int line) {
  if (!db) return nullptr;
  // The database holds statements by unique_ptr, so the returned pointer stays valid as the vector
  // grows. A null command is stored as an empty one.
  db->m_statements.push_back(std::make_unique<GTN_CONSTRAINT_STMT>(command ? command : "", file, line));
  return db->m_statements.back().get();
}

GTN_RELATIVE_OBJECT_MANAGER* GTN_RELATIVE_OBJECT_MANAGER::get() {
  static GTN_RELATIVE_OBJECT_MANAGER manager;
  return &manager;
}

const UDM_RELATIVE_OBJECT* GTN_RELATIVE_OBJECT_MANAGER::find_or_create_relative_object(UDM_DB* db, int type,
                                                                                       const UDM_MODULE* module,
                                                                                       const char* name) {
  const std::string module_name = module ? module->name() : "";
  const std::string object_name = name ? name : "";
  // The '\0' separators keep the parts apart: type 0, module "top", name "u1" gives "0\0top\0u1",
  // which differs from module "to", name "pu1". A null module or name counts as empty.
  const std::string key = std::to_string(type) + '\0' + module_name + '\0' + object_name;
  // operator[] adds an empty slot on first use, and the next line fills it. Later calls with the
  // same key return the same heap object.
  std::unique_ptr<UDM_RELATIVE_OBJECT>& object = db->m_relative_objects[key];
  if (!object) object = std::make_unique<UDM_RELATIVE_OBJECT>(type, module_name, object_name);
  return object.get();
}

bool dcl_has_wildcards(const char* name) { return name && std::strpbrk(name, "*?") != nullptr; }
