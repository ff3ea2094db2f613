#include "host/msg/msg_registrar.h"

#include <map>
#include <string>
#include <unordered_map>

namespace {
std::unordered_map<unsigned, MSG_POST_TYPE>& registry() {
  static std::unordered_map<unsigned, MSG_POST_TYPE> ids;
  return ids;
}
std::map<std::string, size_t>& modules() {
  static std::map<std::string, size_t> counts;
  return counts;
}
}  // namespace

MSG_ID_REGISTRAR::MSG_ID_REGISTRAR(const unsigned* ids, const MSG_POST_TYPE* types, size_t count)
    : m_ids(ids), m_count(count) {
  for (size_t i = 0; i < count; ++i) registry()[ids[i]] = types[i];
}

MSG_ID_REGISTRAR::~MSG_ID_REGISTRAR() {
  for (size_t i = 0; i < m_count; ++i) registry().erase(m_ids[i]);
}

bool MSG_ID_REGISTRAR::registered_type(unsigned id, MSG_POST_TYPE* type) {
  auto found = registry().find(id);
  if (found == registry().end()) return false;
  if (type) *type = found->second;
  return true;
}

size_t MSG_ID_REGISTRAR::registered_count() { return registry().size(); }

MEM_INITIALIZER::MEM_INITIALIZER(const char* module) : m_module(module ? module : "") {
  ++modules()[m_module];
}

MEM_INITIALIZER::~MEM_INITIALIZER() {
  auto found = modules().find(m_module);
  if (found != modules().end() && --found->second == 0) modules().erase(found);
}

size_t MEM_INITIALIZER::count(const char* module) {
  auto found = modules().find(module ? module : "");
  return found == modules().end() ? 0 : found->second;
}
