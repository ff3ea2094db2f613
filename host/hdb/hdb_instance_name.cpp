#include "host/hdb/hdb_instance_name.h"

#include "host/msg/msg_call_log.h"

HDB_OPTION* HDB_OPTION_TARGET::add_option(std::unique_ptr<HDB_OPTION> option,
                                          std::unique_ptr<HDB_ASSIGNMENT> assignment) {
  if (!option) return nullptr;
  if (assignment) {
    option->set_assignment(assignment.get());
    m_assignments.push_back(std::move(assignment));
  }
  m_options.push_back(option.get());
  m_owned_options.push_back(std::move(option));
  return m_options.back();
}

// The names from the root down, joined with "|", made in one piece: put
// together a level at a time, the path of an instance N deep cost N copies.
std::string HDB_INSTANCE_NAME::path_from_root() const {
  std::vector<const std::string*> names;
  size_t length = 0;
  for (const HDB_INSTANCE_NAME* at = this; at; at = at->m_parent) {
    names.push_back(&at->m_name);
    length += at->m_name.size() + 1;
  }
  std::string path;
  path.reserve(length);
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (name != names.rbegin()) path += '|';
    path += **name;
  }
  return path;
}

void HDB_INSTANCE_NAME::get_hpath_to_root(std::string* path) const {
  MSG_CALL_LOG::record("HDB_INSTANCE_NAME::get_hpath_to_root");
  if (path) *path = path_from_root();
}

std::string HDB_INSTANCE_NAME::get_hierarchy_path(const std::string& relative_to, bool, int) const {
  std::string path = path_from_root();
  if (!relative_to.empty() && path.size() > relative_to.size() + 1 && path.compare(0, relative_to.size(), relative_to) == 0 &&
      path[relative_to.size()] == '|')
    path.erase(0, relative_to.size() + 1);
  return path;
}

bool HUT_UTIL::is_message_disabled_for_iname(const HDB_INSTANCE_NAME* instance, unsigned id) {
  MSG_CALL_LOG::record("HUT_UTIL::is_message_disabled_for_iname " + std::to_string(id));
  // A message is disabled for an instance when it is disabled there or above.
  for (const HDB_INSTANCE_NAME* at = instance; at; at = at->get_parent())
    if (at->is_message_disabled(id)) return true;
  return false;
}
