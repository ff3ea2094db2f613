#include "host/hdb/hdb_section.h"

#include "host/msg/msg_call_log.h"

int HDB_ASSIGNMENT::get_acf_type(const HDB_NAMESPACE*) const { return m_acf_type; }

HDB_SECTION* HDB_SECTION::find_section(int type, const char* name) const {
  MSG_CALL_LOG::record("HDB_SECTION::find_section " + std::to_string(type));
  const std::string wanted = name ? name : "";
  for (const std::unique_ptr<HDB_SECTION>& section : m_sections)
    if (section->m_type == type && section->m_name == wanted) return section.get();
  return nullptr;
}

HDB_SECTION* HDB_SECTION::create_section(int type, const std::string& name) {
  for (const std::unique_ptr<HDB_SECTION>& section : m_sections)
    if (section->m_type == type && section->m_name == name) return section.get();
  m_sections.push_back(std::make_unique<HDB_SECTION>(type, name, this));
  return m_sections.back().get();
}

HDB_ASSIGNMENT* HDB_SECTION::add_assignment(int acf_type, const std::string& value) {
  return m_assignments.emplace(acf_type, std::make_unique<HDB_ASSIGNMENT>(acf_type, value))->second.get();
}

std::vector<HDB_OPTION*> HDB_SECTION::options_of(int id) const {
  std::vector<HDB_OPTION*> found;
  for (auto [at, end] = m_options.equal_range(id); at != end; ++at) found.push_back(at->second.get());
  return found;
}

HDB_OPTION* HDB_SECTION::add_option(std::unique_ptr<HDB_OPTION> option) {
  const int id = option->get_id();
  return m_options.emplace(id, std::move(option))->second.get();
}
