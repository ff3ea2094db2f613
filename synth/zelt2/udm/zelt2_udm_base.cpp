// The converter base: constant nets, unique module names, post-processing, and
// the process-wide caches of both UDM converters.
#include <climits>
#include <cstdint>

#include "analysis/zelt2_utility.h"
#include "host/cfg/cfg.h"
#include "host/gen/gen_profiler.h"
#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"
#include "udm/zelt2_udm.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/util/SourceFileTable.h"

namespace {

const char* or_empty(const char* text) { return text ? text : ""; }

// Key for the per-database suffix counter: the database address in decimal, a NUL, then the name,
// so equal names in two databases count separately.
std::string suffix_key(const UDM_DB* db, const char* name) {
  return std::to_string(uintptr_t(db)) + '\0' + name;
}

std::string suffixed(const char* name, unsigned suffix) { return std::string(name) + "_" + std::to_string(suffix); }

}  // namespace

const UDM_NAME_STYLE& zelt_udm_name_style() {
  static const UDM_NAME_STYLE style(0, false, '/', ':');
  return style;
}

bool zelt_udm_use_multi_db() {
  static const bool on = cfg_is_on("dni_use_multi_db", false);
  return on;
}

// An inverted box, left and bottom at INT_MAX and right and top at INT_MIN, so it encloses no
// point.
UDM_BOX zelt_udm_empty_box() {
  UDM_BOX box;
  box.left = box.bottom = INT_MAX;
  box.right = box.top = INT_MIN;
  return box;
}

const char* zelt_udm_library_name(const Verific::Netlist* netlist) {
  const Verific::Library* library = netlist->GetLibrary();
  return library ? library->Name() : nullptr;
}

// An inout port becomes bidirectional only; any port that is neither inout nor output is treated
// as an input.
void zelt_udm_set_port_direction(UDM_PORT* port, const Verific::Port* kit_port) {
  if (kit_port->IsInout())
    port->set_bidir(true);
  else if (kit_port->IsOutput())
    port->set_output(true);
  else
    port->set_input(true);
}

// Drops only the first leading backslash, so a name starting with two backslashes keeps one.
std::string zelt_udm_without_backslash(std::string name) {
  if (!name.empty() && name[0] == '\\') name.erase(0, 1);
  return name;
}

ZELT_UDM_CACHES& zelt_udm_caches() {
  static ZELT_UDM_CACHES caches;
  return caches;
}

// Library, cell and netlist names joined by NUL bytes, with a missing library or name as an empty
// field, so cell "c" in libraries "a" and "b" gets two distinct keys.
std::string zelt_udm_netlist_key(const Verific::Netlist* netlist) {
  const Verific::Library* library = netlist->GetLibrary();
  std::string key = library ? or_empty(library->Name()) : "";
  key += '\0';
  key += or_empty(netlist->CellName());
  key += '\0';
  key += or_empty(netlist->Name());
  return key;
}

void zelt_udm_set_source_traits(UDM_PROPERTY_HOLDER* object, Verific::linefile_type linefile) {
  // A zero linefile means no known position, so no source traits are set; a file name the table
  // cannot resolve is stored as an empty string.
  if (!linefile) return;
  // Every positioned object has both: the names are looked up once.
  static const uint32_t kSource = udm_property_name_id("GTN:APP:src");
  static const uint32_t kLine = udm_property_name_id("GTN:APP:src_lineno");
  const char* file = Verific::SourceFileTable::AbsoluteFileName(linefile);
  object->set_property(kSource, std::string(file ? file : ""));
  object->set_property(kLine, int(Verific::SourceFileTable::LineNumber(linefile)));
}

void zelt_udm_clear_cache() {
  // Fresh maps rather than clear(): each starts again with its initial buckets.
  zelt_udm_caches() = ZELT_UDM_CACHES();
}

bool zelt_udm_debug_conversion() {
  static const bool on = cfg_is_on("zelt_debug_udm_conversion", false);
  return on;
}

void ZELT_UDM_BASE::init_created_by_trait() {
  // The trait is found or created on the current database and its id kept for complete_created_by;
  // without a database m_created_by is left as it was.
  if (m_db) m_created_by = UDM_MODULE::find_or_create_string_trait(m_db, "GTN:APP:created_by", "", "", "", "");
}

void ZELT_UDM_BASE::complete_created_by(char converter) {
  std::string value = m_module->get_value(m_created_by);
  // Only a two-character value is changed, its second character becoming the converter letter, so
  // "aB" with 'Z' gives "aZ"; any other value is written back unchanged.
  if (value.size() == 2) value[1] = converter;
  m_module->set_value(m_created_by, value);
}

UDM_NET* ZELT_UDM_BASE::constant_net(UDM_NET** held, const char* name) {
  // Each constant net is allocated on first request and then reused, so all nets tied to it share
  // one UDM net.
  if (!*held) *held = UDM_NET::allocate(m_module, name);
  return *held;
}

UDM_NET* ZELT_UDM_BASE::vdd_net() { return constant_net(&m_vdd_net, "vdd"); }
UDM_NET* ZELT_UDM_BASE::gnd_net() { return constant_net(&m_gnd_net, "gnd"); }

// Probing every suffix from 1 on would make a design with many modules of one
// name quadratic, so the next suffix to try is kept per database and name. It
// is trusted only while the name just below it is still taken; otherwise (a
// new database, removed modules) the search starts at 1 again.
std::string ZELT_UDM_BASE::unique_module_name(const char* name) {
  name = or_empty(name);
  if (!m_db->find_module(name, 0, false)) return name;
  unsigned& next = zelt_udm_caches().m_module_name_suffixes[suffix_key(m_db, name)];
  // Example: "adder" and "adder_1" taken, counter 0: the counter resets to 1, "adder_1" is
  // skipped, "adder_2" is returned and the counter left at 3; the next call sees "adder_2" still
  // exists and starts at 3.
  if (next < 2 || !m_db->find_module(suffixed(name, next - 1).c_str(), 0, false)) next = 1;
  for (; next <= ZELT_UDM_MAX_NAME_SUFFIX; ++next) {
    std::string candidate = suffixed(name, next);
    if (m_db->find_module(candidate.c_str(), 0, false)) continue;
    ++next;
    return candidate;
  }
  MSG_INTERNAL_ERROR::report("Failed to create an unique module name: exceed subfix limit", "ZELT2", __FILE__,
                             __LINE__);
}

void ZELT_UDM_BASE::post_process_udm_netlist() {
  zelt2_debug_print(2, "Post-processing the DDM netlist");
  GEN_PROFILER profile("ZELT2", "ZELT_UDM_BASE::post_process_udm_netlist", 0x7fffffff, nullptr, nullptr);
  uutil_dump_stats(m_module, -1, "");
  dump_udm_netlist(m_module, "before_sweep", true);
  // The dangling-net sweep (mode 0) runs before the full sweep (mode 1), and only the full sweep
  // is followed by a second stats and netlist dump.
  if (cfg_is_on("zelt2_udm_sweep_dangling_nets", false)) uutil_sweep(m_db_cache, m_module, 0);
  if (cfg_is_on("zelt2_udm_sweep", false)) {
    uutil_sweep(m_db_cache, m_module, 1);
    uutil_dump_stats(m_module, -1, "");
    dump_udm_netlist(m_module, "after_sweep", true);
  }}
