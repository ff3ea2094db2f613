// Options of a section: typed settings read by variable number. The kind of an
// option is its value type: 1 boolean, 2 text, 3 integer, 6 enumeration value.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

class HDB_SECTION;

class HDB_OPTION {
 public:
  HDB_OPTION(int id, int kind) : m_id(id), m_kind(kind) {}
  virtual ~HDB_OPTION() = default;
  HDB_OPTION(const HDB_OPTION&) = delete;
  HDB_OPTION& operator=(const HDB_OPTION&) = delete;

  int get_id() const { return m_id; }
  int get_kind() const { return m_kind; }

 private:
  int m_id;
  int m_kind;
};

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
