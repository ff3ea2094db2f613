// Options of a section: typed settings read by variable number. The kind of an
// option is its value type: 1 boolean, 2 text, 3 integer, 6 enumeration value.
// An option may also carry a name and the assignment it was made from (the
// parameters a project sets on an instance are options named after them).
#pragma once

#include <string>
#include <type_traits>
#include <vector>

class HDB_ASSIGNMENT;
class HDB_SECTION;

class HDB_OPTION {
 public:
  HDB_OPTION(int id, int kind) : m_id(id), m_kind(kind) {}
  virtual ~HDB_OPTION() = default;
  HDB_OPTION(const HDB_OPTION&) = delete;
  HDB_OPTION& operator=(const HDB_OPTION&) = delete;

  int get_id() const { return m_id; }
  int get_kind() const { return m_kind; }

  // The value read as each type: a boolean is 1 or 0 and "ON" or "OFF"; a
  // text is true when it reads "on" or "true" and its leading decimal number
  // as an integer (0 without one).
  virtual bool get_bool_value() const = 0;
  virtual int get_int_value() const = 0;
  virtual std::string get_value_str() const = 0;

  // Empty when the option has no name of its own.
  const std::string& get_name() const { return m_name; }
  void set_name(const std::string& name) { m_name = name; }
  // The assignment the option was made from (kept by its owner), or null.
  const HDB_ASSIGNMENT* get_assignment() const { return m_assignment; }
  void set_assignment(const HDB_ASSIGNMENT* assignment) { m_assignment = assignment; }

 private:
  int m_id;
  int m_kind;
  std::string m_name;
  const HDB_ASSIGNMENT* m_assignment = nullptr;
};

// Reading one option's value as another type.
bool hdb_option_text_is_true(const std::string& text);
int hdb_option_text_to_int(const std::string& text);

template <int KIND>
struct HDB_OPTION_VALUE;
template <>
struct HDB_OPTION_VALUE<1> { using type = bool; };
template <>
struct HDB_OPTION_VALUE<2> { using type = std::string; };
template <>
struct HDB_OPTION_VALUE<3> { using type = int; };
template <>
struct HDB_OPTION_VALUE<6> { using type = int; };

// An option of one kind. The second parameter is the host's option flavour;
// only flavour 0 exists here.
template <int KIND, int FLAVOUR>
class HDB_DERIVED_OPTION : public HDB_OPTION {
  static_assert(FLAVOUR == 0, "only plain options exist");

 public:
  using VALUE = typename HDB_OPTION_VALUE<KIND>::type;

  HDB_DERIVED_OPTION(int id, VALUE value) : HDB_OPTION(id, KIND), m_value(std::move(value)) {}
  const VALUE& get_value() const { return m_value; }

  bool get_bool_value() const override {
    if constexpr (std::is_same_v<VALUE, std::string>) return hdb_option_text_is_true(m_value);
    else return m_value != 0;
  }
  int get_int_value() const override {
    if constexpr (std::is_same_v<VALUE, std::string>) return hdb_option_text_to_int(m_value);
    else return int(m_value);
  }
  std::string get_value_str() const override {
    if constexpr (std::is_same_v<VALUE, std::string>) return m_value;
    else if constexpr (std::is_same_v<VALUE, bool>) return m_value ? "ON" : "OFF";
    else return std::to_string(m_value);
  }

  // The first option of this id and kind in the section, or null.
  // own_section_only false also looks in the enclosing sections, nearest first.
  static HDB_DERIVED_OPTION* get_single_option(const HDB_SECTION* section, int id, bool own_section_only);
  // Every option of this id and kind, in the order they were added (with
  // own_section_only false the enclosing sections' follow, nearest first).
  static std::vector<HDB_DERIVED_OPTION*> get_all_options(const HDB_SECTION* section, int id,
                                                          bool own_section_only);

 private:
  VALUE m_value;
};
