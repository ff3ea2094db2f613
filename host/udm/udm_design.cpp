/*
 * Holds a design's UDM database with its cache, the process-wide design-model flag, and the
 * building of trait full names.
 */
#include "host/udm/udm_design.h"

#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_library.h"
#include "host/udm/udm_netlist.h"

namespace {

bool& dni_mode() {
  static bool on = false;
  return on;
}

// Words of the trait kinds the host names.
constexpr const char* kTraitKinds[] = {"LIB", "APP", "PARAM", "ATTR", "LPRQ", "LPOP", "ACF", "USER", "FLOW"};

std::string upper(const char* text) {
  std::string result = text ? text : "";
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return result;
}

}  // namespace

DMS_DESIGN::DMS_DESIGN(bool with_udm) {
  if (!with_udm) return;
  m_db = std::make_unique<UDM_DB>("design");
  m_cache = std::make_unique<UDM_DB_CACHE>(m_db.get());
}

DMS_DESIGN::~DMS_DESIGN() {
  // The cache goes first, because its destructor reads the database to unregister itself.
  m_cache.reset();
  m_db.reset();
}

DDM_LIBRARY_MANAGER* dms_get_lib_manager(UDM_DB* db) {
  static DDM_LIBRARY_MANAGER shared;
  // With a null database, every caller gets the same function-local manager.
  return db ? db->library_manager() : &shared;
}

bool DCL_STATE_MANAGER::is_dni_mode() { return dni_mode(); }
void DCL_STATE_MANAGER::set_dni_mode(bool on) { dni_mode() = on; }

DCL_TRAIT_NAME::DCL_TRAIT_NAME(int kind, const char* tool, const char* name) {
  const bool named = kind >= 0 && size_t(kind) < sizeof kTraitKinds / sizeof kTraitKinds[0];
  // Kind 8, tool "kis", name "x" gives "KIS:FLOW:x". A kind outside the table, such as 12, is
  // written as its number: "KIS:12:x".
  m_full_name = upper(tool) + ":" + (named ? kTraitKinds[kind] : std::to_string(kind)) + ":" + (name ? name : "");
}
