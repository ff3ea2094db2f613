#include "host/hdb/hdb_acf.h"

#include <array>
#include <strings.h>

namespace {

constexpr std::array<ACF_VARIABLE_INFO, 14> kVariables = {{
    {DISABLED_MSG_NUMBER, "DISABLED_MSG_NUMBER", ACF_KIND_STRING, true, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {VERILOG_INPUT_VERSION, "VERILOG_INPUT_VERSION", ACF_KIND_ENUM, false, HDB_SECTION_PROJECT_SETTINGS},
    {VHDL_INPUT_VERSION, "VHDL_INPUT_VERSION", ACF_KIND_ENUM, false, HDB_SECTION_PROJECT_SETTINGS},
    {LOOP_LIMIT, "SYNTH_LOOP_LIMIT", ACF_KIND_INTEGER, false, HDB_SECTION_SYNTHESIS_SETTINGS},
    {NON_CONSTANT_LOOP_LIMIT, "SYNTH_NON_CONSTANT_LOOP_LIMIT", ACF_KIND_INTEGER, false, HDB_SECTION_SYNTHESIS_SETTINGS},
    {VERILOG_MACRO_DEFINITIONS, "VERILOG_MACRO", ACF_KIND_STRING, true, HDB_SECTION_PROJECT_SETTINGS},
    {IGNORE_TRANSLATE_OFF, "IGNORE_TRANSLATE_OFF", ACF_KIND_BOOLEAN, false, HDB_SECTION_PROJECT_SETTINGS},
    {MESSAGE_LEVEL, "MESSAGE_LEVEL", ACF_KIND_ENUM, false, HDB_SECTION_PROJECT_SETTINGS},
    {AUTO_DISCOVERY_AND_SORT, "AUTO_DISCOVERY_AND_SORT", ACF_KIND_BOOLEAN, false, HDB_SECTION_PROJECT_SETTINGS},
    {COMPILATION_UNIT_MODE, "COMPILATION_UNIT_MODE", ACF_KIND_ENUM, false, HDB_SECTION_PROJECT_SETTINGS},
    {LIBRARY_SEARCH_ORDER, "LIBRARY_SEARCH_ORDER", ACF_KIND_STRING, false, HDB_SECTION_SYNTHESIS_SETTINGS},
    {IOPLL_BOOTSTRAP, "IOPLL_BOOTSTRAP", ACF_KIND_BOOLEAN, false, HDB_SECTION_PROJECT_SETTINGS},
    {ONE_HOT_STATE_MACHINES, "ONE_HOT_STATE_MACHINES", ACF_KIND_BOOLEAN, false, HDB_SECTION_SYNTHESIS_SETTINGS},
    {QUICK_ELAB_TILE_IP, "QUICK_ELAB_TILE_IP", ACF_KIND_STRING, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
}};

struct ENUM_VALUE {
  int variable;
  ACF_ENUM value;
  const char* text;
  const char* old_text;  // how older releases spelled it, or null
};

constexpr std::array<ENUM_VALUE, 13> kEnumValues = {{
    {VERILOG_INPUT_VERSION, 52, "VERILOG_2001", "VERILOG2001"},
    {VERILOG_INPUT_VERSION, 53, "VERILOG_1995", "VERILOG1995"},
    {VERILOG_INPUT_VERSION, 54, "SYSTEMVERILOG_2005", "SYSTEMVERILOG"},
    {VERILOG_INPUT_VERSION, 55, "SYSTEMVERILOG_2009", nullptr},
    {VERILOG_INPUT_VERSION, 56, "SYSTEMVERILOG_2012", nullptr},
    {VHDL_INPUT_VERSION, 57, "VHDL_1993", "VHDL93"},
    {VHDL_INPUT_VERSION, 58, "VHDL_1987", "VHDL87"},
    {VHDL_INPUT_VERSION, 59, "VHDL_2008", "VHDL2008"},
    {MESSAGE_LEVEL, 99, "LOW", nullptr},
    {MESSAGE_LEVEL, 100, "MEDIUM", nullptr},
    {MESSAGE_LEVEL, 101, "HIGH", nullptr},
    {COMPILATION_UNIT_MODE, 121, "SFCU", nullptr},
    {COMPILATION_UNIT_MODE, 122, "MFCU", nullptr},
}};

bool same_text(const char* a, const std::string& b) { return a && strcasecmp(a, b.c_str()) == 0; }

}  // namespace

const ACF_VARIABLE_INFO* acf_find_variable(int id) {
  for (const ACF_VARIABLE_INFO& info : kVariables)
    if (info.id == id) return &info;
  return nullptr;
}

std::string acf_enum_type_to_user_string(ACF_ENUM value) {
  for (const ENUM_VALUE& entry : kEnumValues)
    if (entry.value == value) return entry.text;
  return {};
}

ACF_ENUM acf_string_to_enum_type_enum(const std::string& text) {
  for (const ENUM_VALUE& entry : kEnumValues)
    if (same_text(entry.text, text)) return entry.value;
  return ACF_ENUM_INVALID;
}

// Every family of this host takes every value of a variable.
std::vector<ACF_ENUM> acf_get_variable_enum_value_types(int variable, int, int) {
  std::vector<ACF_ENUM> values;
  for (const ENUM_VALUE& entry : kEnumValues)
    if (entry.variable == variable) values.push_back(entry.value);
  return values;
}

std::string acf_convert_old_value_to_new(int variable, const std::string& text, int) {
  for (const ENUM_VALUE& entry : kEnumValues)
    if (entry.variable == variable && same_text(entry.old_text, text)) return entry.text;
  return {};
}

bool acf_is_variable_allowed_in_section_type(int variable, int section_type) {
  const ACF_VARIABLE_INFO* info = acf_find_variable(variable);
  return info && info->section_type == section_type;
}

bool acf_parse_boolean(const std::string& text, bool* value) {
  for (const char* on : {"on", "true"})
    if (same_text(on, text)) return *value = true, true;
  for (const char* off : {"off", "false"})
    if (same_text(off, text)) return *value = false, true;
  return false;
}

// ---- Assignment variables of source-level assignments ----
namespace {
struct ASSIGNMENT_NAME {
  int id;
  const char* name;
};
constexpr ASSIGNMENT_NAME kAssignmentNames[] = {{REMOVE_REDUNDANT_USER_CELLS, "REMOVE_REDUNDANT_USER_CELLS"},
                                                {IGNORE_LCELL, "IGNORE_LCELL"}};
}  // namespace

std::string acf_get_variable_user_name(int id) {
  for (const ASSIGNMENT_NAME& entry : kAssignmentNames)
    if (entry.id == id) return entry.name;
  return {};
}
