// One design instance of the project hierarchy, and the per-instance message
// disabling the host keeps for it.
#pragma once

#include <set>
#include <string>

class HDB_INSTANCE_NAME {
 public:
  // parent null: a root instance. The parent must outlive the child.
  HDB_INSTANCE_NAME(const HDB_INSTANCE_NAME* parent, const std::string& name)
      : m_parent(parent), m_name(name) {}

  const std::string& get_name() const { return m_name; }
  const HDB_INSTANCE_NAME* get_parent() const { return m_parent; }
  // Writes the names from the root down to this instance, joined with "|".
  void get_hpath_to_root(std::string* path) const;

  // Message numbers disabled for this instance (kept by the host).
  void disable_message(unsigned id) { m_disabled.insert(id); }
  void enable_message(unsigned id) { m_disabled.erase(id); }
  bool is_message_disabled(unsigned id) const { return m_disabled.count(id) != 0; }

 private:
  const HDB_INSTANCE_NAME* m_parent;
  std::string m_name;
  std::set<unsigned> m_disabled;
};

class HUT_UTIL {
 public:
  static bool is_message_disabled_for_iname(const HDB_INSTANCE_NAME* instance, unsigned id);
};
