// The quick elaboration's side outputs: the IP instance report (where the
// design's tile IPs sit, their files and parameters, and which tile-IP and
// top-level ports each marked port's net reaches) and the check that the
// host knows every unit the design leaves as a black box.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class BASEX_ELABORATE_INFO;
class CMP_FACADE;
class HDB_NAMESPACE;
class HDB_SOURCE_FILE;

namespace Verific {
class Instance;
class Netlist;
class Port;
}  // namespace Verific

namespace new_verific {
class ZELT2_ENTITY_EXISTENCE_CHECKER;
}

// Writes "<output base name>_tile_ip_instances.json" for the design below top
// (inside the profiler section "zelt2_extract_tile_ip_hip_info"). Changes
// nothing in the kit netlists or the host's databases.
void zelt2_extract_tile_ip_hip_info(BASEX_ELABORATE_INFO* elaborate_info, Verific::Netlist* top);

// Asks the host about every black box below the netlist, once per unit, and
// posts error 21718 at the first instance of each unit it does not know.
// True when it knows them all; false, with a message, without a checker.
// A null context or netlist is an internal error.
bool check_undefined_entities(BASEX_ELABORATE_INFO* elaborate_info, Verific::Netlist* verific_netlist,
                              new_verific::ZELT2_ENTITY_EXISTENCE_CHECKER* entity_checker);

// How the report works; from the configuration by default.
struct ZELT2_IP_INFO_SETTINGS {
  bool write_kit_netlist = false;   // "zelt2_write_verific_netlist"
  bool kip_file_names = true;       // "zelt2_ip_info_extract_kip_file_names"
  bool hip_file_names = false;      // "zelt2_ip_info_extract_hip_file_names"
  bool verbose = false;             // "zelt2_ip_info_extract_verbose", as the driver reads it
  bool walk_verbose = false;        // the same key, as the hard-IP walk read it first
  bool find_all_file_names = true;  // "zelt2_ip_info_find_all_file_names"
  bool use_ksf = true;              // "zelt2_tile_ip_use_ksf": assignments, else HDL attributes
  int random_count = 0;             // "zelt2_ip_info_extract_random_count"

  // Keys read at each call now, the others as the process first read them.
  static ZELT2_IP_INFO_SETTINGS from_configuration();
};

// The pass behind zelt2_extract_tile_ip_hip_info, for one call.
class ZELT2_IP_INFO_EXTRACTION {
 public:
  ZELT2_IP_INFO_EXTRACTION(HDB_NAMESPACE* ns, CMP_FACADE* facade, const ZELT2_IP_INFO_SETTINGS& settings);
  ~ZELT2_IP_INFO_EXTRACTION();
  // Walks the design below top and writes the report.
  void run(Verific::Netlist* top);

 private:
  struct WALK_RECORD {
    Verific::Instance* instance;  // null for the top
    std::string path;             // instance names from the top joined with "|"
    Verific::Netlist* netlist;
    size_t parent;
  };
  struct MARKED_PORT {
    Verific::Port* port;
    size_t record;
  };
  struct TILE {
    bool is_tile = false;
    std::string type;
  };
  class NET_TRACE;

  void write_kit_netlist(Verific::Netlist* top) const;
  void build_kip_table();
  TILE tile_test(Verific::Netlist* netlist, bool want_type);
  TILE tile_test_by_assignment(Verific::Netlist* netlist, bool want_type);
  static TILE tile_test_by_attribute(const Verific::Netlist* netlist, bool want_type);
  bool random_pick(const Verific::Netlist* netlist);
  bool draw(unsigned modulus) const;
  void add_instance_entry(size_t record, const std::string& tile_type, bool picked);
  std::vector<std::string> source_files(const WALK_RECORD& record, const std::string& source_name,
                                        const std::string& kip_path, bool picked);
  std::vector<std::string> hard_ip_file_names(Verific::Netlist* tile, bool picked);
  void trace_marked_port(const MARKED_PORT& marked, nlohmann::json& reached);
  void write_report();

  HDB_NAMESPACE* m_ns;
  CMP_FACADE* m_facade;
  ZELT2_IP_INFO_SETTINGS m_settings;
  std::unordered_map<std::string, TILE> m_tile_cache;
  std::unordered_map<std::string, std::vector<HDB_SOURCE_FILE*>> m_kip_source_file_hash;
  std::vector<WALK_RECORD> m_records;
  std::vector<MARKED_PORT> m_marked_ports;
  std::unordered_set<std::string> m_visited_ports;
  int m_random_left = 0;
  unsigned m_tile_count = 0;
  std::unique_ptr<nlohmann::json> m_document;  // the report; held apart so its users need not parse JSON
};
