/*
 * Keeps two process-wide lists: the tables each MSG_ID_REGISTRAR adds on construction and drops on
 * destruction, which questions about a number search, and a count of live MEM_INITIALIZER objects
 * per module name.
 */
#include "host/msg/msg_registrar.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace {
// The registered tables themselves, in order of registration: a library
// registers thousands of numbers as it loads, and only a question about one
// reads them.
std::vector<const MSG_ID_REGISTRAR*>& registrars() {
  static std::vector<const MSG_ID_REGISTRAR*> all;
  return all;
}
std::map<std::string, size_t>& modules() {
  static std::map<std::string, size_t> counts;
  return counts;
}
}  // namespace

MSG_ID_REGISTRAR::MSG_ID_REGISTRAR(const unsigned* ids, const MSG_POST_TYPE* types, size_t count)
    : m_ids(ids), m_types(types), m_count(count) {
  registrars().push_back(this);
}

MSG_ID_REGISTRAR::~MSG_ID_REGISTRAR() { std::erase(registrars(), this); }

bool MSG_ID_REGISTRAR::registered_type(unsigned id, MSG_POST_TYPE* type) {
  // The latest registration of a number holds.
  for (auto registrar = registrars().rbegin(); registrar != registrars().rend(); ++registrar) {
    const MSG_ID_REGISTRAR& table = **registrar;
    const unsigned* found = std::find(table.m_ids, table.m_ids + table.m_count, id);
    if (found == table.m_ids + table.m_count) continue;
    // A null type only asks whether the number is registered.
    if (type) *type = table.m_types[found - table.m_ids];
    return true;
  }
  return false;
}

size_t MSG_ID_REGISTRAR::registered_count() {
  // Counts distinct numbers: tables {1, 2} and {2, 3} give 3.
  std::unordered_set<unsigned> ids;
  for (const MSG_ID_REGISTRAR* table : registrars()) ids.insert(table->m_ids, table->m_ids + table->m_count);
  return ids.size();
}

MEM_INITIALIZER::MEM_INITIALIZER(const char* module) : m_module(module ? module : "") {
  ++modules()[m_module];
}

MEM_INITIALIZER::~MEM_INITIALIZER() {
  auto found = modules().find(m_module);
  // The name's entry is removed at zero, so count answers 0 for it as it does for a name never
  // seen; a null name is counted under the empty name.
  if (found != modules().end() && --found->second == 0) modules().erase(found);
}

size_t MEM_INITIALIZER::count(const char* module) {
  auto found = modules().find(module ? module : "");
  return found == modules().end() ? 0 : found->second;
}
