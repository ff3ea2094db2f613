// A design partition of the project: a name and the hierarchy path of the
// instance at its root (instance names joined with "|", empty for the top).
#pragma once

#include <string>
#include <utility>

class KHD_PARTITION {
 public:
  KHD_PARTITION(std::string name, std::string hierarchy_path)
      : m_name(std::move(name)), m_hierarchy_path(std::move(hierarchy_path)) {}

  const std::string& get_name() const { return m_name; }
  const std::string& get_hierarchy_path() const { return m_hierarchy_path; }

 private:
  std::string m_name;
  std::string m_hierarchy_path;
};
