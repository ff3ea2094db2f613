// Sections of the hierarchy database: a section has a type and a name, owns
// sub-sections, options and assignments, and is found from its parent by type
// and name. The project namespace is the root section; design entities are
// sections too, so their assignment sections are found the same way.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/hdb/hdb_assignment.h"
#include "host/hdb/hdb_option.h"

// Assignments are kept by variable number, in creation order within one number.
using HDB_ASGN_MMAP = std::multimap<int, std::unique_ptr<HDB_ASSIGNMENT>>;

class HDB_ASGN_MMAP_ITERATOR {
 public:
  explicit HDB_ASGN_MMAP_ITERATOR(HDB_ASGN_MMAP::const_iterator at) : m_at(at) {}
  HDB_ASSIGNMENT* operator*() const { return m_at->second.get(); }
  HDB_ASGN_MMAP_ITERATOR& operator++() {
    ++m_at;
    return *this;
  }
  bool operator==(const HDB_ASGN_MMAP_ITERATOR& other) const { return m_at == other.m_at; }
  bool operator!=(const HDB_ASGN_MMAP_ITERATOR& other) const { return m_at != other.m_at; }

 private:
  HDB_ASGN_MMAP::const_iterator m_at;
};

class HDB_SECTION {
 public:
  HDB_SECTION(int type, const std::string& name, HDB_SECTION* parent)
      : m_type(type), m_name(name), m_parent(parent) {}
  virtual ~HDB_SECTION() = default;
  HDB_SECTION(const HDB_SECTION&) = delete;
  HDB_SECTION& operator=(const HDB_SECTION&) = delete;

  int get_type() const { return m_type; }
  const std::string& get_name() const { return m_name; }
  HDB_SECTION* get_parent() const { return m_parent; }

  // The direct sub-section of that type and name (exact text), or null.
  HDB_SECTION* find_section(int type, const char* name) const;
  // The sub-section of that type and name, created when missing.
  HDB_SECTION* create_section(int type, const std::string& name);
  // Every direct sub-section, in the order they were made.
  const std::vector<std::unique_ptr<HDB_SECTION>>& get_sections() const { return m_sections; }

  HDB_ASGN_MMAP_ITERATOR begin_assignment() const { return HDB_ASGN_MMAP_ITERATOR(m_assignments.begin()); }
  HDB_ASGN_MMAP_ITERATOR end_assignment() const { return HDB_ASGN_MMAP_ITERATOR(m_assignments.end()); }
  HDB_ASSIGNMENT* add_assignment(int acf_type, const std::string& value);
  // An assignment of a known variable with a valid value, and the option it
  // sets: a list variable gains a value, any other variable's earlier
  // assignment and option are replaced. Null, changing nothing, for a variable
  // unknown or not allowed in this section type, or a value the variable
  // cannot take (an old spelling of an enumeration value is accepted).
  HDB_ASSIGNMENT* create_assignment(const HDB_CREATE_ASGN_INFO& info);

  // Options of one id in the order they were added.
  std::vector<HDB_OPTION*> options_of(int id) const;
  // Takes the option over.
  HDB_OPTION* add_option(std::unique_ptr<HDB_OPTION> option);

 private:
  friend class HDB_NAMESPACE;  // adopts the components inserted into it

  int m_type;
  std::string m_name;
  HDB_SECTION* m_parent;
  std::vector<std::unique_ptr<HDB_SECTION>> m_sections;
  HDB_ASGN_MMAP m_assignments;
  std::multimap<int, std::unique_ptr<HDB_OPTION>> m_options;
};

template <int KIND, int FLAVOUR>
HDB_DERIVED_OPTION<KIND, FLAVOUR>* HDB_DERIVED_OPTION<KIND, FLAVOUR>::get_single_option(const HDB_SECTION* section,
                                                                                       int id,
                                                                                       bool own_section_only) {
  for (const HDB_SECTION* at = section; at; at = own_section_only ? nullptr : at->get_parent())
    for (HDB_OPTION* option : at->options_of(id))
      if (auto* typed = dynamic_cast<HDB_DERIVED_OPTION*>(option)) return typed;
  return nullptr;
}

template <int KIND, int FLAVOUR>
std::vector<HDB_DERIVED_OPTION<KIND, FLAVOUR>*> HDB_DERIVED_OPTION<KIND, FLAVOUR>::get_all_options(
    const HDB_SECTION* section, int id, bool own_section_only) {
  std::vector<HDB_DERIVED_OPTION*> found;
  for (const HDB_SECTION* at = section; at; at = own_section_only ? nullptr : at->get_parent())
    for (HDB_OPTION* option : at->options_of(id))
      if (auto* typed = dynamic_cast<HDB_DERIVED_OPTION*>(option)) found.push_back(typed);
  return found;
}
