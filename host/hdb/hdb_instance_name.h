// One design instance of the project hierarchy, the options set on it and the
// per-instance message disabling the host keeps for it.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/hdb/hdb_assignment.h"
#include "host/hdb/hdb_option.h"

class HDB_SOURCE_COMPONENT;

// One dimension of a group's declared range.
struct HDB_INDEX_RANGE {
  int m_left;
  int m_right;
  unsigned size() const { return unsigned(m_left <= m_right ? m_right - m_left : m_left - m_right) + 1; }
};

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

  // ---- Names of netlist objects ----
  // The instance's own name.
  const std::string& get_unit_name() const { return m_name; }
  // The names from below relative_to down to this instance, joined with "|";
  // the whole path from the root when relative_to (a path as
  // get_hpath_to_root writes it) is not above this instance. The flag and
  // format are the host's; the library passes false and 0.
  std::string get_hierarchy_path(const std::string& relative_to, bool flag = false, int format = 0) const;
  // Members of a vector or array (the bits of a port) belong to a group, the
  // instance name of the whole, at an index. Groups nest: a row of a
  // two-dimensional array is a member of the array.
  void set_group(const HDB_INSTANCE_NAME* group, int index) {
    m_group = group;
    m_index = index;
  }
  const HDB_INSTANCE_NAME* get_group() const { return m_group; }
  int get_index() const { return m_index; }
  // A group's declared ranges, outermost first; none: the group has no type.
  void set_dimensions(std::vector<HDB_INDEX_RANGE> dimensions) { m_dimensions = std::move(dimensions); }
  bool has_type() const { return !m_dimensions.empty(); }
  unsigned get_num_dimensions() const { return unsigned(m_dimensions.size()); }
  const HDB_INDEX_RANGE& get_dimension(unsigned dimension) const { return m_dimensions.at(dimension); }
  // The design unit the instance is of, or null.
  void set_source_component(const HDB_SOURCE_COMPONENT* component) { m_source_component = component; }
  const HDB_SOURCE_COMPONENT* get_source_component() const { return m_source_component; }

 private:
  std::string path_from_root() const;

  const HDB_INSTANCE_NAME* m_parent;
  std::string m_name;
  std::set<unsigned> m_disabled;
  const HDB_INSTANCE_NAME* m_group = nullptr;
  int m_index = 0;
  std::vector<HDB_INDEX_RANGE> m_dimensions;
  const HDB_SOURCE_COMPONENT* m_source_component = nullptr;
};

class HUT_UTIL {
 public:
  static bool is_message_disabled_for_iname(const HDB_INSTANCE_NAME* instance, unsigned id);
};
