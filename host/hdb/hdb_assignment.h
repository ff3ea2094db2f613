// One assignment of a section: an assignment variable (the ACF type number),
// the value text the project gave it, and the host's flag bits.
#pragma once

#include <bitset>
#include <map>
#include <string>

class HDB_NAMESPACE;

// What an assignment is created from (HDB_SECTION::create_assignment).
struct HDB_CREATE_ASGN_INFO {
  int acf_type = 0;
  std::string value;
  // Set when the tool, not the user, supplies the value.
  bool is_tool_default = false;
};

class HDB_ASSIGNMENT {
 public:
  HDB_ASSIGNMENT(int acf_type, const std::string& value, bool is_tool_default = false)
      : m_acf_type(acf_type), m_value(value), m_is_tool_default(is_tool_default) {}
  virtual ~HDB_ASSIGNMENT() = default;
  HDB_ASSIGNMENT(const HDB_ASSIGNMENT&) = delete;
  HDB_ASSIGNMENT& operator=(const HDB_ASSIGNMENT&) = delete;

  // The namespace would resolve variables renamed between project versions;
  // this host keeps one numbering, so it may be null.
  int get_acf_type(const HDB_NAMESPACE* ns) const;
  const std::string& get_value_str() const { return m_value; }
  bool is_tool_default() const { return m_is_tool_default; }

  // Flag bits 0 to 31. The second argument is the host's undo record; this
  // host keeps none, so callers pass null.
  void set_flag(int flag, void* undo);
  bool test_flag(int flag) const;

  // Information arguments: texts the command that made the assignment left
  // with it, by number (9 names where it came from, such as "KSF"). Null
  // when the assignment has no such argument.
  const char* get_info_argument_value(int argument) const;
  void set_info_argument_value(int argument, const std::string& text) { m_info_arguments[argument] = text; }

 private:
  int m_acf_type;
  std::string m_value;
  bool m_is_tool_default;
  std::bitset<32> m_flags;
  std::map<int, std::string> m_info_arguments;
};
