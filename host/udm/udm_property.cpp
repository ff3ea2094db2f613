/*
 * Property names get dense numbers from one process-wide registry, and each table stores (number,
 * value) pairs in a vector searched linearly, made on the first set from the small pool. Only
 * udm_property_name_id registers a name; lookups and removals go through known_name, so reading an
 * unset name never adds one.
 */
#include "host/udm/udm_property.h"

#include <deque>
#include <new>
#include <unordered_map>

namespace {

struct NAME_HASH {
  using is_transparent = void;
  // The transparent hash and std::equal_to<> let find take a string_view without building a
  // std::string.
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

struct PROPERTY_NAMES {
  std::unordered_map<std::string, uint32_t, NAME_HASH, std::equal_to<>> ids;
  // A deque keeps existing strings in place as names are added, so references returned by
  // udm_property_name stay valid.
  std::deque<std::string> names;  // stable addresses
};

PROPERTY_NAMES& property_names() {
  static PROPERTY_NAMES names;
  return names;
}

// Looks a name up without making it: a name never set has no number.
bool known_name(std::string_view name, uint32_t* id) {
  const auto& ids = property_names().ids;
  const auto found = ids.find(name);
  if (found == ids.end()) return false;
  *id = found->second;
  return true;
}

}  // namespace

uint32_t udm_property_name_id(std::string_view name) {
  PROPERTY_NAMES& names = property_names();
  const auto found = names.ids.find(name);
  if (found != names.ids.end()) return found->second;
  // Numbers follow registration order: the first name gets 0, the next 1, which is also its index
  // in names.
  const uint32_t id = uint32_t(names.names.size());
  names.names.emplace_back(name);
  names.ids.emplace(std::string(name), id);
  return id;
}

// at throws std::out_of_range for a number never handed out.
const std::string& udm_property_name(uint32_t id) { return property_names().names.at(id); }

void UDM_PROPERTY_TABLE::set(uint32_t id, UDM_PROPERTY_VALUE value) {
  // The table is null until its first set; drop destroys the vector and gives the block back.
  if (!m_entries) m_entries = new (GEN_SMALL_POOL::take(sizeof(ENTRIES))) ENTRIES();
  for (ENTRY& entry : *m_entries)
    if (entry.first == id) {
      // Setting an id already present replaces its value, so each id appears at most once.
      entry.second = std::move(value);
      return;
    }
  m_entries->emplace_back(id, std::move(value));
}

const UDM_PROPERTY_VALUE* UDM_PROPERTY_TABLE::find(std::string_view name) const {
  uint32_t id;
  // A name that was never registered cannot be in any table.
  return known_name(name, &id) ? find(id) : nullptr;
}

const UDM_PROPERTY_VALUE* UDM_PROPERTY_TABLE::find(uint32_t id) const {
  for (const ENTRY& entry : entries())
    if (entry.first == id) return &entry.second;
  return nullptr;
}

bool UDM_PROPERTY_TABLE::remove(std::string_view name) {
  uint32_t id;
  if (!m_entries || !known_name(name, &id)) return false;
  for (auto at = m_entries->begin(); at != m_entries->end(); ++at)
    if (at->first == id) {
      m_entries->erase(at);
      return true;
    }
  return false;
}

const UDM_PROPERTY_TABLE::ENTRIES& UDM_PROPERTY_TABLE::entries() const {
  static const ENTRIES none;
  // A table with no storage reads as one shared empty vector.
  return m_entries ? *m_entries : none;
}

void UDM_PROPERTY_TABLE::copy_from(const UDM_PROPERTY_TABLE& other) {
  // Copying an empty table frees this one's storage rather than keeping an empty vector.
  if (!other.size()) {
    drop();
    return;
  }
  if (!m_entries) m_entries = new (GEN_SMALL_POOL::take(sizeof(ENTRIES))) ENTRIES();
  *m_entries = *other.m_entries;
}

void UDM_PROPERTY_TABLE::drop() {
  if (!m_entries) return;
  m_entries->~ENTRIES();
  GEN_SMALL_POOL::give_back(m_entries, sizeof(ENTRIES));
  m_entries = nullptr;
}

const UDM_PROPERTY_VALUE& UDM_PROPERTY_HOLDER::get_property(std::string_view name) const {
  // A missing property reads as false.
  static const UDM_PROPERTY_VALUE absent = false;
  const UDM_PROPERTY_VALUE* value = m_properties.find(name);
  return value ? *value : absent;
}
