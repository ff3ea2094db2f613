/*
 * Describes the host's assignment variables in two constant tables, one of variables and one of
 * enumeration values, and answers every lookup by a linear scan over them. acf_normalize_value
 * joins the lookups: it checks a value text by the variable's kind and, for an enumeration, maps
 * an old spelling to the current text, finds the value and checks that it belongs to the variable.
 * Text matching is case-blind throughout, and an unknown number or text gives null, the empty text
 * or ACF_ENUM_INVALID.
 */
#include "host/hdb/hdb_acf.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <strings.h>

namespace {

// Lookups scan in order and take the first match, so a repeated id or name would hide the later
// row; the section type here is the only one acf_is_variable_allowed_in_section_type accepts.
constexpr ACF_VARIABLE_INFO kVariables[] = {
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
    // Set from HDL attributes and assignment texts.
    {LOCATION, "LOCATION", ACF_KIND_STRING, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {FAST_INPUT_REGISTER, "FAST_INPUT_REGISTER", ACF_KIND_BOOLEAN, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {FAST_OUTPUT_REGISTER, "FAST_OUTPUT_REGISTER", ACF_KIND_BOOLEAN, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {FAST_OUTPUT_ENABLE_REGISTER, "FAST_OUTPUT_ENABLE_REGISTER", ACF_KIND_BOOLEAN, false,
     HDB_SECTION_ENTITY_ASSIGNMENTS},
    {ALLOW_REGISTER_RETIMING, "ALLOW_REGISTER_RETIMING", ACF_KIND_BOOLEAN, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {STATE_MACHINE_PROCESSING, "STATE_MACHINE_PROCESSING", ACF_KIND_ENUM, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {SAFE_STATE_MACHINE, "SAFE_STATE_MACHINE", ACF_KIND_BOOLEAN, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {MULTIPLIER_STYLE, "MULTIPLIER_STYLE", ACF_KIND_ENUM, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {KEEP_COMBINATIONAL_NODE, "KEEP_COMBINATIONAL_NODE", ACF_KIND_BOOLEAN, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {REMOVE_REDUNDANT_USER_CELLS, "REMOVE_REDUNDANT_USER_CELLS", ACF_KIND_BOOLEAN, false,
     HDB_SECTION_ENTITY_ASSIGNMENTS},
    {IGNORE_LCELL, "IGNORE_LCELL", ACF_KIND_BOOLEAN, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {PRESERVE_REGISTER, "PRESERVE_REGISTER", ACF_KIND_BOOLEAN, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {PRESERVE_REGISTER_SYN_ONLY, "PRESERVE_REGISTER_SYN_ONLY", ACF_KIND_BOOLEAN, false,
     HDB_SECTION_ENTITY_ASSIGNMENTS},
    {ALLOW_REGISTER_DUPLICATION, "ALLOW_REGISTER_DUPLICATION", ACF_KIND_ENUM, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {IMPLEMENT_AS_CLOCK_ENABLE, "IMPLEMENT_AS_CLOCK_ENABLE", ACF_KIND_BOOLEAN, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {MAXIMUM_FANOUT, "MAXIMUM_FANOUT", ACF_KIND_INTEGER, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {PRESERVE_FANOUT_FREE_NODE, "PRESERVE_FANOUT_FREE_NODE", ACF_KIND_BOOLEAN, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {DONT_MERGE_REGISTER, "DONT_MERGE_REGISTER", ACF_KIND_BOOLEAN, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {RAM_BLOCK_TYPE, "RAM_BLOCK_TYPE", ACF_KIND_STRING, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {KEEP_LUT_SYN_ONLY, "KEEP_LUT_SYN_ONLY", ACF_KIND_BOOLEAN, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
    {IGNORE_POWER_UP, "IGNORE_POWER_UP", ACF_KIND_BOOLEAN, false, HDB_SECTION_ENTITY_ASSIGNMENTS},
};

struct ENUM_VALUE {
  int variable;
  ACF_ENUM value;
  const char* text;
  const char* old_text;  // how older releases spelled it, or null
};

// No value number and no text repeats in this table, so each maps back to one variable's value; a
// variable's values reach callers in this order.
constexpr ENUM_VALUE kEnumValues[] = {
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
    {STATE_MACHINE_PROCESSING, 47, "AUTO", nullptr},
    {STATE_MACHINE_PROCESSING, 68, "ONE-HOT", nullptr},
    {STATE_MACHINE_PROCESSING, 69, "MINIMAL BITS", nullptr},
    {STATE_MACHINE_PROCESSING, 70, "USER-ENCODED", nullptr},
    {STATE_MACHINE_PROCESSING, 71, "GRAY", nullptr},
    {STATE_MACHINE_PROCESSING, 72, "JOHNSON", nullptr},
    {STATE_MACHINE_PROCESSING, 73, "SEQUENTIAL", nullptr},
    {MULTIPLIER_STYLE, 75, "DSP BLOCK", nullptr},
    {MULTIPLIER_STYLE, 76, "LOGIC", nullptr},
    {ALLOW_REGISTER_DUPLICATION, 170, "Never Allow", nullptr},
    {ALLOW_REGISTER_DUPLICATION, 171, "Always Allow", nullptr},
};

// A null text never matches, so rows without an old spelling are skipped by
// acf_convert_old_value_to_new.
bool same_text(const char* a, const std::string& b) { return a && strcasecmp(a, b.c_str()) == 0; }

}  // namespace

// The pointer is into the static table and stays valid for the whole run.
const ACF_VARIABLE_INFO* acf_find_variable(int id) {
  for (const ACF_VARIABLE_INFO& info : kVariables)
    if (info.id == id) return &info;
  return nullptr;
}

const ACF_VARIABLE_INFO* acf_find_variable_by_name(const std::string& name) {
  for (const ACF_VARIABLE_INFO& info : kVariables)
    if (same_text(info.name, name)) return &info;
  return nullptr;
}

std::string acf_variable_type_to_string(int id) {
  const ACF_VARIABLE_INFO* info = acf_find_variable(id);
  return info ? info->name : "";
}

// E.g. 57 gives "VHDL_1993"; a number with no row gives the empty text.
std::string acf_enum_type_to_user_string(ACF_ENUM value) {
  for (const ENUM_VALUE& entry : kEnumValues)
    if (entry.value == value) return entry.text;
  return {};
}

std::string acf_enum_type_to_string(ACF_ENUM value) { return acf_enum_type_to_user_string(value); }

// The text is matched against every variable's values, e.g. "one-hot" gives 68 whatever variable
// asked; acf_normalize_value then checks the variable itself.
ACF_ENUM acf_string_to_enum_type_enum(const std::string& text) {
  for (const ENUM_VALUE& entry : kEnumValues)
    if (same_text(entry.text, text)) return entry.value;
  return ACF_ENUM_INVALID;
}

// Every family of this host takes every value of a variable.
std::vector<ACF_ENUM> acf_get_variable_enum_value_types(int variable, int, int) {
  // The subset and family arguments are not read; a variable without enumeration rows, such as
  // LOOP_LIMIT, gets an empty vector.
  std::vector<ACF_ENUM> values;
  for (const ENUM_VALUE& entry : kEnumValues)
    if (entry.variable == variable) values.push_back(entry.value);
  return values;
}

// E.g. VHDL_INPUT_VERSION with "vhdl93" gives "VHDL_1993"; a current spelling, or an old spelling
// of another variable's value, gives the empty text.
std::string acf_convert_old_value_to_new(int variable, const std::string& text, int) {
  for (const ENUM_VALUE& entry : kEnumValues)
    if (entry.variable == variable && same_text(entry.old_text, text)) return entry.text;
  return {};
}

bool acf_is_variable_allowed_in_section_type(int variable, int section_type) {
  const ACF_VARIABLE_INFO* info = acf_find_variable(variable);
  // An unknown variable is allowed nowhere; a known one only in its single listed section type.
  return info && info->section_type == section_type;
}

bool acf_parse_boolean(const std::string& text, bool* value) {
  // The comma expression stores the value and then answers true; with no match the value is left
  // as it was.
  for (const char* on : {"on", "true"})
    if (same_text(on, text)) return *value = true, true;
  for (const char* off : {"off", "false"})
    if (same_text(off, text)) return *value = false, true;
  return false;
}

bool acf_normalize_value(const ACF_VARIABLE_INFO& variable, const std::string& text, std::string* value) {
  switch (variable.kind) {
    case ACF_KIND_BOOLEAN: {
      bool on = false;
      // "TRUE", "On" and the like all come out as the lower-case "on" or "off".
      if (!acf_parse_boolean(text, &on)) return false;
      *value = on ? "on" : "off";
      return true;
    }
    case ACF_KIND_INTEGER: {
      // A leading sign is skipped for the digit check; an empty text or a lone sign has no digits
      // and fails.
      const size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
      // Only digits may follow the sign, so spaces, a decimal point or hex digits are refused
      // before strtoll runs.
      if (text.size() == sign || text.find_first_not_of("0123456789", sign) != std::string::npos) return false;
      errno = 0;
      const long long number = std::strtoll(text.c_str(), nullptr, 10);
      // ERANGE catches texts beyond long long; the bounds keep the number within int, e.g.
      // "2147483648" fails while "-2147483648" passes.
      if (errno == ERANGE || number < INT_MIN || number > INT_MAX) return false;
      *value = text;
      // The text is kept as written, so "+007" stays "+007" rather than becoming "7".
      return true;
    }
    case ACF_KIND_ENUM: {
      // An old spelling is tried first; when the text is none, current is empty and the text
      // itself is looked up.
      const std::string current = acf_convert_old_value_to_new(variable.id, text, 0);
      const ACF_ENUM found = acf_string_to_enum_type_enum(current.empty() ? text : current);
      const std::vector<ACF_ENUM> allowed = acf_get_variable_enum_value_types(variable.id, 0, 0);
      // Rejects an unknown text, since ACF_ENUM_INVALID is never listed, and a text of another
      // variable's value, e.g. "AUTO" for MESSAGE_LEVEL gives 47, not among 99 to 101.
      if (std::find(allowed.begin(), allowed.end(), found) == allowed.end()) return false;
      *value = acf_enum_type_to_user_string(found);
      // The kept text is the table's own spelling, so "one-hot" is kept as "ONE-HOT".
      return true;
    }
    // Any text, the empty one included, is accepted unchanged.
    case ACF_KIND_STRING:
      *value = text;
      return true;
  }
  return false;
}

// ---- Assignment variables of source-level assignments ----
std::string acf_get_variable_user_name(int id) { return acf_variable_type_to_string(id); }
