/*
 * Builds the tile IP instance report for an elaborated design. run walks the hierarchy
 * breadth-first from the top and records each instance with its "|"-joined path and parent index
 * in m_records. A netlist that tile_test calls a tile IP, or that random picking selects, gets an
 * entry with its parameters and source files, its marked ports are queued, and it is not descended
 * into. tile_test uses project assignments or HDL attributes, as the settings choose. NET_TRACE
 * then follows each queued port through the hierarchy, and the port paths it reaches become the
 * report's nets; m_visited_ports is shared by all of these traces. The document is written as
 * indented JSON at the end.
 */
#include "side_outputs/zelt2_ip_info_extraction.h"

#include <algorithm>
#include <iomanip>
#include <memory>

#include <nlohmann/json.hpp>

#include "host/basex/basex_elaborate_info.h"
#include "host/cfg/cfg.h"
#include "host/dev/cmp_facade.h"
#include "host/gen/gen_profiler.h"
#include "host/gen/gen_project.h"
#include "host/gen/gen_string.h"
#include "host/gen/sutil_synthesis.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_namespace.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/VeriWrite.h"
#include "verific/util/SourceFileTable.h"
#include "analysis/zelt2_output_file.h"
#include "analysis/zelt2_utility.h"
#include "side_outputs/zelt2_side_output_messages.h"

using namespace Verific;
using nlohmann::json;

namespace {

// build_kip_table compares a source file's tag with this value after lowercasing the tag, so any
// case matches. Files carrying this tag are left out of the table, and their tile IPs then get the
// "no project source file is listed" warning in source_files.
constexpr const char* kTagExcludedFromKip = "kovane_tlg";

// Source-file kinds that are HDL (VHDL, Verilog, SystemVerilog).
constexpr HDB_SOURCE_FILE::TYPE kHdlFileTypes[] = {HDB_SOURCE_FILE::VHDL_FILE, HDB_SOURCE_FILE::VERILOG_FILE,
                                                   HDB_SOURCE_FILE::SYSTEMVERILOG_FILE};

// Linear search of the three HDL kinds; any other source-file type is not HDL.
bool is_hdl_file(const HDB_SOURCE_FILE* file) {
  return std::find(std::begin(kHdlFileTypes), std::end(kHdlFileTypes), file->get_type()) != std::end(kHdlFileTypes);
}

// Reports the condition's text with file and line. Because it expands to an unbraced if, an else
// written right after it would bind to this if.
#define IP_INFO_CHECK(condition) \
  if (!(condition)) MSG_INTERNAL_ERROR::report(#condition, "ZELT2", __FILE__, __LINE__)

// May return null, for example when the netlist lacks this attribute; callers pass the result
// through text_of or test it for null.
const char* cell_name(const Netlist* netlist) { return netlist->AttributeValue(" cell_name"); }

// Turns a null C string into an empty std::string, so names can be concatenated without null
// checks.
std::string text_of(const char* text) { return text ? text : ""; }

// The name of the file the design unit of a netlist was read from, or empty.
std::string source_name_of(const Netlist* netlist) { return text_of(SourceFileTable::FileName(netlist->Linefile())); }

// Null-tolerant: a null view counts as not a user netlist, so such instances are neither walked
// nor traced into.
bool is_user_netlist(const Netlist* netlist) { return netlist && netlist->Type() == NETLIST_USER; }

// "tile_type" values may be written with double quotes.
std::string unquoted(const std::string& text) {
  // Whitespace is trimmed before the quote test, so `  "abc" ` becomes abc.
  std::string value = gen_remove_leading_and_trailing_white_spaces(text);
  // Only one enclosing pair is removed. A lone `"` is kept because the size must be above 1, and
  // `""` becomes empty.
  if (value.size() > 1 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

// Each chain instance's name followed by "|", then the name.
std::string port_path(const std::vector<Instance*>& chain, const char* name) {
  // Example: a chain of instances u1 and u2 with name clk gives "u1|u2|clk"; an empty chain gives
  // just "clk".
  std::string path;
  for (const Instance* instance : chain) path += text_of(instance->Name()) + "|";
  return path + text_of(name);
}

}  // namespace

ZELT2_IP_INFO_SETTINGS ZELT2_IP_INFO_SETTINGS::from_configuration() {
  // Function-local statics: these three keys are read only at the first call in the process, while
  // the rest are read again at every call.
  static const bool walk_verbose = cfg_is_on("zelt2_ip_info_extract_verbose", false);
  static const bool find_all_file_names = cfg_is_on("zelt2_ip_info_find_all_file_names", true);
  static const bool use_ksf = cfg_is_on("zelt2_tile_ip_use_ksf", true);
  ZELT2_IP_INFO_SETTINGS settings;
  settings.write_kit_netlist = cfg_is_on("zelt2_write_verific_netlist", false);
  settings.kip_file_names = cfg_is_on("zelt2_ip_info_extract_kip_file_names", true);
  // The default follows the kip setting, so with both keys unset kip names are on and hip names
  // are off.
  settings.hip_file_names = cfg_is_on("zelt2_ip_info_extract_hip_file_names", !settings.kip_file_names);
  settings.verbose = cfg_is_on("zelt2_ip_info_extract_verbose", false);
  settings.walk_verbose = walk_verbose;
  settings.find_all_file_names = find_all_file_names;
  settings.use_ksf = use_ksf;
  settings.random_count = cfg_get_int_value("zelt2_ip_info_extract_random_count", 0);
  return settings;
}

ZELT2_IP_INFO_EXTRACTION::ZELT2_IP_INFO_EXTRACTION(HDB_NAMESPACE* ns, CMP_FACADE* facade,
                                                   const ZELT2_IP_INFO_SETTINGS& settings)
    : m_ns(ns), m_facade(facade), m_settings(settings), m_document(std::make_unique<json>()) {}

ZELT2_IP_INFO_EXTRACTION::~ZELT2_IP_INFO_EXTRACTION() = default;

// --- The walk ---

void ZELT2_IP_INFO_EXTRACTION::run(Netlist* top) {
  // A null top is reported here; run goes on to use top without a further check.
  IP_INFO_CHECK(top);
  if (m_settings.write_kit_netlist) write_kit_netlist(top);
  // The random budget is reset at every run, and each random pick lowers it by one.
  m_random_left = m_settings.random_count;
  if (m_random_left > 0) {
    // Only when random picking is on is sutil_rand_byte first called with true, before any call of
    // draw, which passes false.
    sutil_rand_byte(true, "testing ip extraction");
    zelt2_debug_print(2, "Picking random IPs");
  }
  // The table must exist before the walk, because add_instance_entry reads it through
  // source_files.
  if (m_settings.kip_file_names) build_kip_table();

  // The root record has no instance, an empty path and parent 0. trace_marked_port treats index 0
  // as the end of a parent chain, so the top never adds an instance to a chain.
  m_records.push_back({nullptr, "", top, 0});
  *m_document = {{"instances", nullptr}, {"nets", json::array()}};
  // The loop uses an index because m_records grows inside it, and push_back may reallocate. Each
  // instance gets its own record, so a netlist instantiated twice is visited twice, under two
  // paths.
  for (size_t at = 0; at < m_records.size(); ++at) {
    Netlist* netlist = m_records[at].netlist;
    // A copy: the instances below are appended to m_records, which may move it.
    const std::string path = m_records[at].path;
    if (m_settings.verbose)
      zelt2_debug_print(2, "Visiting netlist %s instance name %s", text_of(cell_name(netlist)).c_str(), path.c_str());
    // The type is wanted here only for the messages and the entry. In the attribute mode a type
    // can come back without is_tile, which the next branch reports.
    TILE tile = tile_test(netlist, true);
    if (tile.is_tile) {
      zelt2_debug_print(2, " -- Found tile IP with instance name %s, type %s", path.c_str(), tile.type.c_str());
      if (tile.type.empty()) zelt2_debug_print(2, " -- tile IP has no type attribute");
    } else if (!tile.type.empty()) {
      zelt2_debug_print(2, " -- found tile type but no tile ip attribute");
    }
    bool picked = false;
    // Random picking is tried only on netlists that are not already tile IPs, and only while the
    // budget lasts. A pick gets the type "rand_pick".
    if (!tile.is_tile && m_random_left > 0 && random_pick(netlist)) {
      tile = {true, "rand_pick"};
      picked = true;
      --m_random_left;
      zelt2_debug_print(2, " -- netlist %s instance name %s is randomly picked tile ip. Tile type = %s",
                        text_of(cell_name(netlist)).c_str(), path.c_str(), tile.type.c_str());
    }
    if (tile.is_tile) {
      add_instance_entry(at, tile.type, picked);
      continue;  // what a tile IP holds is not looked into
    }
    // Children of the top get their bare instance name as path, and deeper ones get the parent
    // path plus "|name". Only user netlists are queued, each with index at as its parent.
    for (Instance* instance : netlist->Instances())
      if (is_user_netlist(instance->View()))
        m_records.push_back({instance, path.empty() ? text_of(instance->Name()) : path + "|" + text_of(instance->Name()),
                             instance->View(), at});
  }

  zelt2_debug_print(2, "Found %d ports with tile_ip_find_net attribute", int(m_marked_ports.size()));
  // Each trace fills its own array. An array left empty, because the port had already been
  // reached, is not added to nets.
  for (const MARKED_PORT& marked : m_marked_ports) {
    json reached = json::array();
    trace_marked_port(marked, reached);
    if (!reached.empty()) (*m_document)["nets"].push_back(std::move(reached));
  }
  write_report();
}

void ZELT2_IP_INFO_EXTRACTION::write_kit_netlist(Netlist* top) const {
  // Example: dump path /d and top cell top give /d/top_before_ip_info_extraction.v.
  const std::string path =
      sutil_get_synth_dump_path() + "/" + text_of(top->DesignCellName()) + "_before_ip_info_extraction.v";
  zelt2_debug_print(2, "Writing verific netlist to file %s", path.c_str());
  VeriWrite().WriteNetlistFile(path.c_str(), top);
}

void ZELT2_IP_INFO_EXTRACTION::build_kip_table() {
  unsigned appended = 0;
  // Groups HDL files by their kip argument value, so several files naming the same kip path share
  // one key. Files without a kip argument are skipped.
  for (const std::unique_ptr<HDB_SOURCE_FILE>& file : m_ns->get_source_files()) {
    std::string kip_path;
    if (!is_hdl_file(file.get()) || !file->get_argument_value(HDB_SOURCE_FILE::KIP_FILE_ARGUMENT, &kip_path))
      continue;
    std::string tag;
    if (file->get_argument_value(HDB_SOURCE_FILE::TAG_ARGUMENT, &tag)) {
      zelt2_debug_print(2, "Tag value = %s", tag.c_str());
      if (gen_tolower(tag) == kTagExcludedFromKip) continue;
    }
    m_kip_source_file_hash[kip_path].push_back(file.get());
    ++appended;
  }
  zelt2_debug_print(2, "Found %d kip files with %d verific files total", int(m_kip_source_file_hash.size()),
                    int(appended));
}

// --- Tile IPs ---

ZELT2_IP_INFO_EXTRACTION::TILE ZELT2_IP_INFO_EXTRACTION::tile_test(Netlist* netlist, bool want_type) {
  // Both modes return the same TILE shape; only tile_test_by_assignment caches its results.
  return m_settings.use_ksf ? tile_test_by_assignment(netlist, want_type) : tile_test_by_attribute(netlist, want_type);
}

ZELT2_IP_INFO_EXTRACTION::TILE ZELT2_IP_INFO_EXTRACTION::tile_test_by_assignment(Netlist* netlist, bool want_type) {
  const char* unit = cell_name(netlist);
  // A netlist without a cell name is no tile IP and is not cached.
  if (!unit) return {};
  // The cache holds the full type. The type is returned only when it is wanted and the unit is a
  // tile IP.
  if (const auto cached = m_tile_cache.find(unit); cached != m_tile_cache.end())
    return {cached->second.is_tile, want_type && cached->second.is_tile ? cached->second.type : std::string()};
  const HDB_SECTION* component = m_ns->get_component(unit, "");
  // The project may keep a VHDL unit's name in lower case.
  if (!component && !netlist->IsVerilogLanguage()) component = m_ns->get_component(gen_tolower(unit), "");
  TILE tile;
  if (component)
    for (const std::unique_ptr<HDB_SECTION>& section : component->get_sections())
      for (auto at = section->begin_assignment(); at != section->end_assignment(); ++at) {
        if ((*at)->get_acf_type(nullptr) != QUICK_ELAB_TILE_IP) continue;
        tile = {true, (*at)->get_value_str()};
        zelt2_debug_print(2, "Found QUICK_ELAB_TILE_IP assignment on entity %s with value %s", unit,
                          want_type ? tile.type.c_str() : "<none>");
        break;
      }
  // Cached with the type before it is cleared, so a later call that wants the type still gets it.
  m_tile_cache[unit] = tile;
  if (!want_type) tile.type.clear();
  return tile;
}

ZELT2_IP_INFO_EXTRACTION::TILE ZELT2_IP_INFO_EXTRACTION::tile_test_by_attribute(const Netlist* netlist,
                                                                                bool want_type) {
  TILE tile;
  // Attribute names are compared case-insensitively. tile_type is read even without tile_ip, which
  // run reports as a type without the attribute.
  for (const Attribute* attribute : netlist->Attributes()) {
    if (gen_stricmp(attribute->Name(), "tile_ip") == 0) tile.is_tile = true;
    if (want_type && gen_stricmp(attribute->Name(), "tile_type") == 0) tile.type = unquoted(text_of(attribute->Value()));
  }
  return tile;
}

// True when the drawn value is divisible by modulus; for example, draw(4) holds for 0, 4, 8 and so
// on.
bool ZELT2_IP_INFO_EXTRACTION::draw(unsigned modulus) const { return sutil_rand_byte(false, nullptr) % modulus == 0; }

bool ZELT2_IP_INFO_EXTRACTION::random_pick(const Netlist* netlist) {
  const std::string name = source_name_of(netlist);
  const HDB_SOURCE_FILE* file = m_ns->find_source_file(name, nullptr);
  if (!file) {
    zelt2_debug_print(2, "Couldn't find HDB_SOURCE_FILE pointer for filename %s", name.c_str());
    return false;
  }
  // draw is evaluated last, so no random value is used up unless the netlist is non-empty and its
  // file has a kip argument.
  return !netlist->IsEmptyNetlist() && file->get_argument_value(HDB_SOURCE_FILE::KIP_FILE_ARGUMENT, nullptr) &&
         draw(50);
}

// --- Instance entries ---

void ZELT2_IP_INFO_EXTRACTION::add_instance_entry(size_t index, const std::string& tile_type, bool picked) {
  // This reference is not invalidated, because nothing in this method appends to m_records.
  const WALK_RECORD& record = m_records[index];
  Netlist* netlist = record.netlist;
  const std::string source_name = source_name_of(netlist);
  // The lookup is skipped for an empty name, which gives the first of the two warnings below.
  const HDB_SOURCE_FILE* file = source_name.empty() ? nullptr : m_ns->find_source_file(source_name, nullptr);
  std::string kip_path;
  if (!file) {
    zelt2_post_side_output_warning(
        source_name.empty() ? "IP instance report: tile IP \"" + record.path + "\" has no source file"
                            : "IP instance report: the source file \"" + source_name + "\" of tile IP \"" +
                                  record.path + "\" is not a source file of the project");
  } else if (file->get_argument_value(HDB_SOURCE_FILE::KIP_FILE_ARGUMENT, &kip_path)) {
    zelt2_debug_print(2, " -- Found kip file %s", kip_path.c_str());
  } else {
    zelt2_debug_print(2, " -- No kip file found");
  }

  // The value stays JSON null when there are no named parameters; the first name turns it into an
  // object.
  json parameters = nullptr;
  for (unsigned i = 0; i < netlist->ParameterCount(); ++i) {
    const NetlistParameter& parameter = netlist->ParameterAt(i);
    if (parameter.Name()) parameters[parameter.Name()] = text_of(parameter.Value());
  }
  const char* unit = cell_name(netlist);
  (*m_document)["instances"][record.path] = {
      {"ip_file", kip_path},
      {"module_name", text_of(unit ? unit : netlist->DesignCellName())},
      {"parameters", parameters},
      {"source_files", source_files(record, source_name, kip_path, picked)},
      {"tile_type", tile_type},
  };
  ++m_tile_count;

  for (Port* port : netlist->Ports()) {
    // Ports with tile_ip_find_net are always marked. On a random pick, the other ports are each
    // marked when draw(20) holds, and draw is called only for ports without the attribute.
    if (!port->FindAttribute("tile_ip_find_net") && !(picked && draw(20))) continue;
    m_marked_ports.push_back({port, index});
    zelt2_debug_print(2, "Found tile_ip_find_net attribute on port %s of netlist %s",
                      (record.path + "|" + text_of(port->Name())).c_str(), text_of(unit).c_str());
  }
}

std::vector<std::string> ZELT2_IP_INFO_EXTRACTION::source_files(const WALK_RECORD& record,
                                                                const std::string& source_name,
                                                                const std::string& kip_path, bool picked) {
  std::vector<std::string> names;
  if (m_settings.kip_file_names) {
    // An empty kip_path skips the lookup, so it falls through to the tile IP's own file.
    const auto listed = kip_path.empty() ? m_kip_source_file_hash.end() : m_kip_source_file_hash.find(kip_path);
    if (listed != m_kip_source_file_hash.end()) {
      for (const HDB_SOURCE_FILE* file : listed->second)
        names.push_back(gen_get_relative_path_if_starts_with_project_dir(file->get_fullpath()));
      zelt2_debug_print(2, " -- Found %d file names from kip", int(names.size()));
      // The table's own order is kept, and there is no sorting or deduplication in this mode.
      return names;
    }
    if (kip_path.empty()) {
      zelt2_debug_print(2, " -- No kip file found  - just use file name of this tile ip");
    } else {
      // Its files were left out of the table by their tag.
      zelt2_post_side_output_warning("IP instance report: no project source file is listed for the KIP file \"" +
                                     kip_path + "\" of tile IP \"" + record.path +
                                     "\"; only the tile IP's own file is reported");
    }
    if (!source_name.empty()) names.push_back(source_name);
    return names;
  }
  // When neither kip nor hip names are on, the list is empty.
  if (!m_settings.hip_file_names) return names;
  if (!source_name.empty()) names.push_back(source_name);
  // hard_ip_file_names starts at the tile itself, so with find_all_file_names its own file appears
  // twice until deduplication.
  for (std::string& name : hard_ip_file_names(record.netlist, picked)) names.push_back(std::move(name));
  const size_t before = names.size();
  std::sort(names.begin(), names.end());
  // Example: own file a.v plus b.v and a.v from the walk sorts to a.v, a.v, b.v and shrinks from 3
  // names to 2.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  zelt2_debug_print(2, "  -- Reduced vector of file names from size %d to size %d", int(before), int(names.size()));
  return names;
}

// Breadth-first below the tile IP, each netlist once: hard IPs give their
// file and are not looked into; other netlists give theirs when all names
// are wanted.
std::vector<std::string> ZELT2_IP_INFO_EXTRACTION::hard_ip_file_names(Netlist* tile, bool picked) {
  std::vector<std::string> names;
  std::vector<Netlist*> queue{tile};
  // The seen set keeps a netlist shared by several instances from being queued twice.
  std::unordered_set<const Netlist*> seen{tile};
  unsigned random_hard_ips = 0;
  for (size_t at = 0; at < queue.size(); ++at) {
    Netlist* netlist = queue[at];
    if (m_settings.walk_verbose)
      zelt2_debug_print(2, "   -- Visiting netlist %s for hip instances", text_of(cell_name(netlist)).c_str());
    bool hard_ip = netlist->FindAttribute("tile_ip_hip") != nullptr;
    // A picked tile can get at most 5 random hard IPs per call, each when draw(4) holds; the tile
    // itself, queue[0], can be one of them.
    if (!hard_ip && picked && random_hard_ips < 5 && draw(4)) {
      hard_ip = true;
      ++random_hard_ips;
    }
    const std::string name = source_name_of(netlist);
    if (hard_ip) {
      zelt2_debug_print(2, "    -- Found hip ip with filename %s", name.c_str());
      if (!name.empty()) names.push_back(name);
      // A hard IP is not descended into, so the files below it are not reported.
      continue;
    }
    if (m_settings.find_all_file_names) {
      zelt2_debug_print(2, "    -- Found netlist with filename %s", name.c_str());
      if (!name.empty()) names.push_back(name);
    }
    for (Instance* instance : netlist->Instances())
      if (is_user_netlist(instance->View()) && seen.insert(instance->View()).second) queue.push_back(instance->View());
  }
  return names;
}

// --- Net traces ---

// Follows a marked port's net through the hierarchy: up through the ports of
// the netlists it lies in, down into instances that are no tile IPs, and
// through buffers; every tile-IP port and top-level port it reaches is
// recorded. Depth-first in the order the nets hold their connections, with
// an explicit stack, so deep hierarchies and long buffer chains cannot
// exhaust the call stack.
class ZELT2_IP_INFO_EXTRACTION::NET_TRACE {
 public:
  NET_TRACE(ZELT2_IP_INFO_EXTRACTION& pass, json& reached) : m_pass(pass), m_reached(reached) {}

  void trace(Net* net, std::vector<Instance*> chain, const void* from) {
    push(net, std::move(chain), from);
    while (!m_frames.empty()) {
      // This reference is used only before run: run may push, and that can reallocate m_frames.
      FRAME& frame = m_frames.back();
      if (frame.next == frame.steps.size()) {
        m_frames.pop_back();
        continue;
      }
      // The step is copied for the same reason: frame may refer to moved storage once run returns.
      const STEP step = frame.steps[frame.next++];
      run(step, frame.chain);  // may push: the new frame runs to its end first
    }
  }

 private:
  // TOP_PORT is a port of the top netlist, reached when the chain is empty. UP leaves a lower
  // netlist through the instance at the chain's end. THROUGH_BUFFER crosses a PRIM_BUF instance,
  // and DOWN enters any other instance.
  enum class STEP_KIND { TOP_PORT, UP, THROUGH_BUFFER, DOWN };
  // port is set for TOP_PORT and UP; connection is set for THROUGH_BUFFER and DOWN.
  struct STEP {
    STEP_KIND kind;
    Port* port;
    PortRef* connection;
  };
  struct FRAME {
    // The instances from the top down to the netlist that owns the frame's net.
    std::vector<Instance*> chain;
    std::vector<STEP> steps;
    size_t next = 0;
  };

  void push(Net* net, std::vector<Instance*> chain, const void* from) {
    // A visit is keyed by net and chain together, so the same net reached under different instance
    // paths is walked again. from, a Port or a PortRef, keeps the trace from stepping back out the
    // way it came.
    if (!net || !m_visited.insert({net, chain}).second) return;
    if (!chain.empty()) IP_INFO_CHECK(chain.back()->View() == net->Owner());
    FRAME frame{std::move(chain), {}, 0};
    for (Port* port : net->Ports())
      if (port != from) frame.steps.push_back({frame.chain.empty() ? STEP_KIND::TOP_PORT : STEP_KIND::UP, port, nullptr});
    for (PortRef* connection : net->PortRefs()) {
      if (connection == from) continue;
      // A connection is a buffer when its instance's view is a PRIM_BUF primitive.
      const bool buffer = connection->GetInst()->View()->Type() == PRIM_BUF;
      frame.steps.push_back({buffer ? STEP_KIND::THROUGH_BUFFER : STEP_KIND::DOWN, nullptr, connection});
    }
    m_frames.push_back(std::move(frame));
  }

  // The chain is copied: pushing a frame may move the frame it belongs to.
  void run(const STEP& step, std::vector<Instance*> chain) {
    switch (step.kind) {
      case STEP_KIND::TOP_PORT:
        // A top-level port is recorded by its bare name, without any instance path.
        m_reached.push_back(text_of(step.port->Name()));
        return;
      case STEP_KIND::UP: {
        Instance* instance = chain.back();
        chain.pop_back();
        // Continues on the net outside the instance. Passing outside as from stops that frame from
        // going DOWN into the same instance again; an unconnected port ends the path here.
        if (PortRef* outside = instance->PortRefAtPort(step.port)) push(outside->GetNet(), std::move(chain), outside);
        return;
      }
      case STEP_KIND::THROUGH_BUFFER:
        // Every other pin of the buffer continues at the same level, for example from its input
        // net to its output net. The chain is copied for each push because the loop reuses it.
        for (PortRef* other : step.connection->GetInst()->PortRefs())
          if (other != step.connection) push(other->GetNet(), chain, other);
        return;
      case STEP_KIND::DOWN:
        enter(step.connection, std::move(chain));
        return;
    }
  }

  void enter(PortRef* connection, std::vector<Instance*> chain) {
    Instance* instance = connection->GetInst();
    Port* port = connection->GetPort();
    IP_INFO_CHECK(port->Owner() == instance->View());
    chain.push_back(instance);
    // For an instance that is not a tile IP, the trace continues on the port's net inside the
    // view, with the port as from so that frame does not step UP through it again.
    if (!m_pass.tile_test(instance->View(), false).is_tile) {
      push(port->GetNet(), std::move(chain), port);
      return;
    }
    const std::string path = port_path(chain, port->Name());
    m_reached.push_back(path);
    // The path goes into the pass-wide set, so a later marked port at this path is skipped. The
    // check requires that each tile-IP port is reached by only one trace.
    const bool inserted = m_pass.m_visited_ports.insert(path).second;
    IP_INFO_CHECK(inserted);
  }

  ZELT2_IP_INFO_EXTRACTION& m_pass;
  json& m_reached;
  std::vector<FRAME> m_frames;
  // Per trace object, and so per marked port; only m_visited_ports carries over between traces.
  std::set<std::pair<const Net*, std::vector<Instance*>>> m_visited;
};

void ZELT2_IP_INFO_EXTRACTION::trace_marked_port(const MARKED_PORT& marked, json& reached) {
  std::vector<Instance*> chain;
  // Climbs the parent links up to the root, which is left out, then reverses the list. Example:
  // record 5 with parent 2, whose parent is 0, gives the chain [instance of 2, instance of 5].
  for (size_t at = marked.record; at != 0; at = m_records[at].parent) chain.push_back(m_records[at].instance);
  std::reverse(chain.begin(), chain.end());
  const std::string path = port_path(chain, marked.port->Name());
  if (!m_visited_ports.insert(path).second) {
    zelt2_debug_print(2, "Port %s was already visited", path.c_str());
    return;
  }
  // Each nets array begins with the marked port's own path.
  reached.push_back(path);
  zelt2_debug_print(2, "Searching from port %s", path.c_str());
  if (chain.empty()) return;  // the top is the tile IP: nothing lies outside it
  Instance* instance = chain.back();
  IP_INFO_CHECK(marked.port->Owner() == instance->View());
  PortRef* outside = instance->PortRefAtPort(marked.port);
  chain.pop_back();
  // Starts in the parent's context on the net outside the tile. outside is passed as from, so the
  // trace does not go back down into the tile.
  if (outside) NET_TRACE(*this, reached).trace(outside->GetNet(), std::move(chain), outside);
}

// --- The report ---

void ZELT2_IP_INFO_EXTRACTION::write_report() {
  // Without a facade the name is just "_tile_ip_instances.json".
  const std::string name = (m_facade ? m_facade->get_output_base_name() : std::string()) + "_tile_ip_instances.json";
  zelt2_debug_print(2, "Writing IP instance output to %s. %d IP instances found. %d nets found", name.c_str(),
                    int(m_tile_count), int((*m_document)["nets"].size()));
  ZELT2_OUTPUT_FILE out(name);
  // With nlohmann json, the stream width sets the indent, so the report is written with 4-space
  // indentation.
  if (out.is_open()) out << std::setw(4) << *m_document << "\n";
  if (!out.commit()) zelt2_post_side_output_error(zelt2_cannot_write_text("IP instance report", name));
}

void zelt2_extract_tile_ip_hip_info(BASEX_ELABORATE_INFO* elaborate_info, Netlist* top) {
  // The profiler object lives until the function returns, so it covers the whole pass.
  GEN_PROFILER profile("ZELT2", "zelt2_extract_tile_ip_hip_info", 0x7fffffff);
  IP_INFO_CHECK(elaborate_info);
  ZELT2_IP_INFO_EXTRACTION pass(elaborate_info->get_namespace(), elaborate_info->get_compiler_facade(),
                                ZELT2_IP_INFO_SETTINGS::from_configuration());
  pass.run(top);
}
