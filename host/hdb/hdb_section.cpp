/*
 * Builds and queries the section tree. Sub-sections are found or created by type and name. An
 * assignment's text is checked against the ACF variable table and turned into a typed option, and
 * both are then stored under the variable number. Options and assignments sit in multimaps keyed
 * by id, so entries of one key keep insertion order, and options_of hands that order to
 * HDB_DERIVED_OPTION's typed lookups.
 */
#include "host/hdb/hdb_section.h"

#include "host/hdb/hdb_acf.h"
#include "host/msg/msg_call_log.h"

namespace {

// The option an assignment value sets, or null when the value is not valid.
std::unique_ptr<HDB_OPTION> option_of(const ACF_VARIABLE_INFO& variable, const std::string& text) {
  std::string value;
  if (!acf_normalize_value(variable, text, &value)) return nullptr;
  switch (variable.kind) {
    case ACF_KIND_BOOLEAN:
      // The normalized boolean text is compared with "on", so any other normalized value makes a
      // false option.
      return std::make_unique<HDB_DERIVED_OPTION<1, 0>>(variable.id, value == "on");
    case ACF_KIND_INTEGER:
      return std::make_unique<HDB_DERIVED_OPTION<3, 0>>(variable.id, std::stoi(value));
    case ACF_KIND_ENUM:
      return std::make_unique<HDB_DERIVED_OPTION<6, 0>>(variable.id, acf_string_to_enum_type_enum(value));
    case ACF_KIND_STRING:
      return std::make_unique<HDB_DERIVED_OPTION<2, 0>>(variable.id, value);
  }
  // Reached only for a kind the switch does not list, which gives no option and so makes
  // create_assignment fail.
  return nullptr;
}

}  // namespace

int HDB_ASSIGNMENT::get_acf_type(const HDB_NAMESPACE*) const { return m_acf_type; }

void HDB_ASSIGNMENT::set_flag(int flag, void*) {
  // Flags outside the bitset are ignored instead of reaching bitset::set, which would throw
  // out_of_range.
  if (flag >= 0 && flag < int(m_flags.size())) m_flags.set(size_t(flag));
}

bool HDB_ASSIGNMENT::test_flag(int flag) const {
  return flag >= 0 && flag < int(m_flags.size()) && m_flags.test(size_t(flag));
}

const char* HDB_ASSIGNMENT::get_info_argument_value(int argument) const {
  const auto found = m_info_arguments.find(argument);
  return found == m_info_arguments.end() ? nullptr : found->second.c_str();
}

HDB_SECTION* HDB_SECTION::find_section(int type, const char* name) const {
  MSG_CALL_LOG::record("HDB_SECTION::find_section " + std::to_string(type));
  // A null name matches only a sub-section whose name is empty.
  const std::string wanted = name ? name : "";
  for (const std::unique_ptr<HDB_SECTION>& section : m_sections)
    if (section->m_type == type && section->m_name == wanted) return section.get();
  return nullptr;
}

HDB_SECTION* HDB_SECTION::create_section(int type, const std::string& name) {
  // Returning an existing match first keeps each type and name pair unique among siblings; a new
  // section gets this one as parent.
  for (const std::unique_ptr<HDB_SECTION>& section : m_sections)
    if (section->m_type == type && section->m_name == name) return section.get();
  m_sections.push_back(std::make_unique<HDB_SECTION>(type, name, this));
  return m_sections.back().get();
}

HDB_ASSIGNMENT* HDB_SECTION::add_assignment(int acf_type, const std::string& value) {
  // Unlike create_assignment, there is no variable check and no option; a second assignment of one
  // acf_type is kept after the first.
  return m_assignments.emplace(acf_type, std::make_unique<HDB_ASSIGNMENT>(acf_type, value))->second.get();
}

HDB_ASSIGNMENT* HDB_SECTION::create_assignment(const HDB_CREATE_ASGN_INFO& info) {
  MSG_CALL_LOG::record("HDB_SECTION::create_assignment " + std::to_string(info.acf_type) + " " + info.value);
  const ACF_VARIABLE_INFO* variable = acf_find_variable(info.acf_type);
  // Every failure returns before anything is erased, so a rejected assignment leaves the section
  // unchanged.
  if (!variable || !acf_is_variable_allowed_in_section_type(info.acf_type, m_type)) return nullptr;
  std::unique_ptr<HDB_OPTION> option = option_of(*variable, info.value);
  if (!option) return nullptr;
  option->set_name(variable->name);
  if (!variable->is_list) {
    // erase removes every entry of the key, including options of any kind added through
    // add_option, so a non-list variable ends with exactly one assignment and one option.
    m_assignments.erase(info.acf_type);
    m_options.erase(info.acf_type);
  }
  add_option(std::move(option));
  // The stored assignment keeps the text as given, not the normalized value the option was built
  // from.
  return m_assignments
      .emplace(info.acf_type, std::make_unique<HDB_ASSIGNMENT>(info.acf_type, info.value, info.is_tool_default))
      ->second.get();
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
