// The analysis road behind the exported analyzer: the state of one analyzer,
// the steps of an analysis request, and the design-unit records the road
// registers with the host.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/fio/fio_path.h"
#include "host/hdb/hdb_design_unit.h"

struct BASEX_ANALYZE_INFO;
class HDB_ASSIGNMENT;
class HDB_NAMESPACE;
class HDB_SECTION;
class HDB_SOURCE_FILE;
class ZELT2_MSG_DIRECTIVES;

namespace Verific {
class HdlSortedFile;
class VeriLibrary;
class VeriModule;
class VhdlLibrary;
class VhdlPrimaryUnit;
}  // namespace Verific

class ZELT2_ANALYZER_IMPL {
 public:
  explicit ZELT2_ANALYZER_IMPL(bool quick_elab) : m_quick_elab(quick_elab) {}

  // The analysis road. info null (a re-analysis) registers no design unit.
  bool auto_discover_and_analyze_files(BASEX_ANALYZE_INFO* info, HDB_NAMESPACE* ns,
                                       std::vector<HDB_SOURCE_FILE*>* files, const char* top);
  bool re_analyze_source_file(HDB_SOURCE_FILE* file, HDB_NAMESPACE* ns);

  // Has the kit analyse the installation's standard VHDL libraries in the
  // version (a VHDL reader code) when it first needs a VHDL library: set up
  // once in the analyzer's life, and again after each global clean-up, which
  // takes them out of the kit.
  void analyze_std_vhdl_libraries(int version);

  BASEX_ANALYZE_INFO* m_analyze_info = nullptr;  // the request being served
  bool m_std_libs_analyzed = false;
  unsigned m_std_libs_kit_resets = 0;  // kit_reset_count when they were analysed
  bool m_quick_elab;
};

// How many times the global clean-up has emptied the kit.
extern unsigned kit_reset_count;

// A design unit the front end registers with the host. It owns the
// elaborator the host attaches to it.
class ZELT_ENTITY : public HDB_ENTITY {
 public:
  using HDB_ENTITY::HDB_ENTITY;
  ~ZELT_ENTITY() override;

  bool release_elaborator() override;
  ZELT_ENTITY* dynamic_cast_to_ZELT_ENTITY() override { return this; }
  const ZELT_ENTITY* dynamic_cast_to_ZELT_ENTITY() const override { return this; }
  // A new entity of the same file, location, name, kind and library. The
  // clone gets no elaborator: each entity deletes the one it holds.
  HDB_ENTITY* clone_entity() const override;
};

// --- Message set-up and settings read once per process ---

// Fills the kit-id tables, routes every kit diagnostic to the host and
// applies the project's message level over the record's directives.
void apply_project_message_settings(HDB_SECTION* ns, ZELT2_MSG_DIRECTIVES* directives);
// Whether the kit's debug-only messages stay hidden.
bool use_less_debug_messages();

// --- Versions (reader codes: Verilog 0 1995, 1 2001, 2 SV2005, 3 SV2009,
// 4 SV2012; VHDL 0 1993, 1 1987, 3 2008; sorter modes: Verilog code + 1,
// VHDL 9, 8, 11) ---

int project_verilog_version(HDB_SECTION* ns);
int project_vhdl_version(HDB_SECTION* ns);
// The configuration keys that raise a Verilog code to a SystemVerilog one.
struct DIALECT_KEYS {
  bool sv2005;
  bool sv2009;
  bool sv2012;
  static DIALECT_KEYS read();
};

// The project's two versions, each read from its settings at the first
// question only: a request asks for every file, and the settings hold still
// while it registers and analyses them. A file's own argument is read at
// each question.
class PROJECT_VERSIONS {
 public:
  explicit PROJECT_VERSIONS(HDB_SECTION* ns) : m_ns(ns) {}
  int verilog();
  int vhdl();
  // Read at the first question too: every Verilog file of a request asks.
  const DIALECT_KEYS& dialect_keys();

 private:
  HDB_SECTION* m_ns;
  std::optional<int> m_verilog;
  std::optional<int> m_vhdl;
  std::optional<DIALECT_KEYS> m_dialect_keys;
};
int file_verilog_version(HDB_SOURCE_FILE* file, PROJECT_VERSIONS& project);
int file_vhdl_version(HDB_SOURCE_FILE* file, PROJECT_VERSIONS& project);
int sorter_dialect_of_file(HDB_SOURCE_FILE* file, PROJECT_VERSIONS& project);
// The sorter mode of a reader code; an unknown code is an internal error.
int verilog_sorter_mode(int code);
int vhdl_sorter_mode(int code);
const char* dialect_name(int mode);
// "87", "2002", "2008" or "93" for a VHDL record; empty for a Verilog one.
std::string vhdl_version_text(const Verific::HdlSortedFile* record);
bool has_vhdl_file(const std::vector<HDB_SOURCE_FILE*>& files);
// The highest VHDL version among the files (1987 < 1993 < 2008).
int vhdl_version_of_files(PROJECT_VERSIONS& project, const std::vector<HDB_SOURCE_FILE*>& files);

struct VHDL_STD_LIBRARY_FILE {
  FIO_PATH path;
  std::string library;
  int version;  // 0 "1993", 1 "1987", 3 "2008", 7 any version
};
// The library files below a directory of the standard library tree.
void collect_std_library_files(const FIO_PATH& dir, std::list<VHDL_STD_LIBRARY_FILE>& out);

// --- Project settings and kit settings ---

// The project's settings section (type 14, name ""), or null when it has none.
HDB_SECTION* project_settings(HDB_SECTION* ns);
// A new assignment of the variable in the section, marked as written by the
// tool (flag 5); null when the section refuses it.
HDB_ASSIGNMENT* create_tool_assignment(HDB_SECTION* section, int variable, const std::string& value,
                                       bool is_tool_default);

void set_kit_analysis_flags(HDB_SECTION* ns);
void apply_vhdl_kit_message_type_overrides();
void apply_kit_message_type_overrides();

// --- Compilation units and directories ---

int is_single_file_compilation_unit(HDB_SECTION* ns);
bool auto_discovery_enabled(HDB_SECTION* ns);
// Writes AUTO_DISCOVERY_AND_SORT "off" into the project's settings.
void switch_off_auto_discovery(HDB_SECTION* ns);
void register_verilog_include_dirs();
void register_vhdl_search_dirs();
void register_library_search_dirs(const char* library, bool with_project_dirs);
// Calls visit for each directory of a ';'-separated list: empty pieces are
// skipped, pieces are trimmed, and a piece of white space only ends the list.
void for_each_listed_directory(const std::string& list, const std::function<void(const std::string&)>& visit);
void register_library_search_dir(const char* dir, const char* library);

// --- Macros and extensions ---

struct MACRO_DEFINITION {
  std::string name;
  std::optional<std::string> value;
  std::optional<std::string> parameters;
};
// One VERILOG_MACRO value; posts errors 13546 and 13547 and answers nothing
// for a definition that must not be made.
std::optional<MACRO_DEFINITION> parse_user_macro(const std::string& definition);
void define_predefined_and_user_macros(HDB_SECTION* ns, bool quick_elab);
void map_file_extensions_to_dialects(HDB_SECTION* ns);

// --- Design units ---

// Kit units already registered, per kit library; identity decides.
extern std::map<const Verific::VeriLibrary*, std::set<const Verific::VeriModule*>> registered_verilog_units;
extern std::map<const Verific::VhdlLibrary*, std::set<const Verific::VhdlPrimaryUnit*>> registered_vhdl_units;

void register_new_verilog_units(ZELT2_ANALYZER_IMPL* impl, HDB_NAMESPACE* ns);
void register_new_vhdl_units(ZELT2_ANALYZER_IMPL* impl, HDB_NAMESPACE* ns);
void register_included_files(HDB_NAMESPACE* ns);
// A record for a file the kit read by itself ("cap source file", flag 3).
HDB_SOURCE_FILE* create_cap_source_file(HDB_NAMESPACE* ns, const char* path);
