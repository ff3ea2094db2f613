// One assignment of a section: an assignment variable (the ACF type number)
// and the value text the project gave it.
#pragma once

#include <string>

class HDB_NAMESPACE;

class HDB_ASSIGNMENT {
 public:
  HDB_ASSIGNMENT(int acf_type, const std::string& value) : m_acf_type(acf_type), m_value(value) {}
  virtual ~HDB_ASSIGNMENT() = default;
  HDB_ASSIGNMENT(const HDB_ASSIGNMENT&) = delete;
  HDB_ASSIGNMENT& operator=(const HDB_ASSIGNMENT&) = delete;

  // The namespace would resolve variables renamed between project versions;
  // this host keeps one numbering, so it may be null.
  int get_acf_type(const HDB_NAMESPACE* ns) const;
  const std::string& get_value_str() const { return m_value; }

 private:
  int m_acf_type;
  std::string m_value;
};
