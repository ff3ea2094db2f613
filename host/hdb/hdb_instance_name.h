// One design instance of the project hierarchy, the options set on it and the
// per-instance message disabling the host keeps for it.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/hdb/hdb_assignment.h"
#include "host/hdb/hdb_option.h"

// What options can be set on: each option with the assignment that set it.
class HDB_OPTION_TARGET {
 public:
  // The options in the order they were set.
  const std::vector<HDB_OPTION*>& options() const { return m_options; }
  // Takes both over; the option refers to the assignment.
  HDB_OPTION* add_option(std::unique_ptr<HDB_OPTION> option, std::unique_ptr<HDB_ASSIGNMENT> assignment);

 private:
  std::vector<HDB_OPTION*> m_options;
  std::vector<std::unique_ptr<HDB_OPTION>> m_owned_options;
  std::vector<std::unique_ptr<HDB_ASSIGNMENT>> m_assignments;
};

class HDB_INSTANCE_NAME : public HDB_OPTION_TARGET {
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
