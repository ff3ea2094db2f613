// Property values of UDM objects: the host's tagged union, and the small
// table every UDM object keeps its properties in.
#pragma once

#include <boost/variant.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/gen/gen_small_pool.h"

// Data an application hangs on an object; the database never looks into it.
struct UDM_APP_DATA {
  void* pointer = nullptr;
  bool operator==(const UDM_APP_DATA& other) const { return pointer == other.pointer; }
};

// The kinds in this order: bool, int, float, string, double, 64-bit integer,
// application data (which() gives the position).
using UDM_PROPERTY_VALUE = boost::variant<bool, int, float, std::string, double, long long, UDM_APP_DATA>;

// Property names are kept once per process and referred to by number.
uint32_t udm_property_name_id(std::string_view name);
const std::string& udm_property_name(uint32_t id);

// The properties of one object in the order they were first set; setting a
// name again replaces its value in place. Most objects have none and the rest
// one or two: the table is a pointer until the first property, its entries in
// the small-object pool.
class UDM_PROPERTY_TABLE {
 public:
  using ENTRY = std::pair<uint32_t, UDM_PROPERTY_VALUE>;
  using ENTRIES = std::vector<ENTRY, GEN_SMALL_POOL_ALLOCATOR<ENTRY>>;

  UDM_PROPERTY_TABLE() = default;
  UDM_PROPERTY_TABLE(const UDM_PROPERTY_TABLE& other) { copy_from(other); }
  UDM_PROPERTY_TABLE& operator=(const UDM_PROPERTY_TABLE& other) {
    if (this != &other) copy_from(other);
    return *this;
  }
  ~UDM_PROPERTY_TABLE() { drop(); }

  void set(std::string_view name, UDM_PROPERTY_VALUE value) { set(udm_property_name_id(name), std::move(value)); }
  // The same by the name's number, for callers that set one name often.
  void set(uint32_t id, UDM_PROPERTY_VALUE value);
  bool has(std::string_view name) const { return find(name) != nullptr; }
  // The value, or null when the object has no such property.
  const UDM_PROPERTY_VALUE* find(std::string_view name) const;
  // The same by the name's number, for callers that look one name up often.
  const UDM_PROPERTY_VALUE* find(uint32_t id) const;
  bool remove(std::string_view name);
  const ENTRIES& entries() const;
  size_t size() const { return m_entries ? m_entries->size() : 0; }
  void copy_from(const UDM_PROPERTY_TABLE& other);

 private:
  void drop();

  ENTRIES* m_entries = nullptr;  // made with the first property
};

// Objects with properties. get_property of a missing name answers a bool
// false, so callers test has_property first when absence matters.
class UDM_PROPERTY_HOLDER {
 public:
  void set_property(std::string_view name, UDM_PROPERTY_VALUE value) { m_properties.set(name, std::move(value)); }
  void set_property(uint32_t id, UDM_PROPERTY_VALUE value) { m_properties.set(id, std::move(value)); }
  // A text is a string value (a bare pointer would otherwise become a bool);
  // a template, so that a literal 0 stays an int.
  template <class TEXT, std::enable_if_t<std::is_same_v<TEXT, const char*> || std::is_same_v<TEXT, char*>, int> = 0>
  void set_property(std::string_view name, TEXT text) {
    m_properties.set(name, std::string(text ? text : ""));
  }
  bool has_property(std::string_view name) const { return m_properties.has(name); }
  const UDM_PROPERTY_VALUE& get_property(std::string_view name) const;
  bool remove_property(std::string_view name) { return m_properties.remove(name); }
  const UDM_PROPERTY_TABLE& properties() const { return m_properties; }
  void properties_from(const UDM_PROPERTY_HOLDER& other) { m_properties.copy_from(other.m_properties); }

 protected:
  UDM_PROPERTY_TABLE m_properties;
};
