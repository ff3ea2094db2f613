// The host's assignment variables (ACF types): for each variable number its
// name, value kind, the sections it may stand in, whether a section keeps one
// value or a list, and for enumerations the values with their user texts.
#pragma once

#include <string>
#include <vector>

// An enumeration value of an assignment variable; -1 is no value.
using ACF_ENUM = int;
constexpr ACF_ENUM ACF_ENUM_INVALID = -1;

// Value kinds, the same numbers as the option kinds: 1 boolean, 2 text,
// 3 integer, 6 enumeration value.
enum ACF_VALUE_KIND : int { ACF_KIND_BOOLEAN = 1, ACF_KIND_STRING = 2, ACF_KIND_INTEGER = 3, ACF_KIND_ENUM = 6 };

// The variables the front end reads.
enum ACF_VARIABLE : int {
  DISABLED_MSG_NUMBER = 150,
  VERILOG_INPUT_VERSION = 367,
  VHDL_INPUT_VERSION = 369,
  LOOP_LIMIT = 399,
  NON_CONSTANT_LOOP_LIMIT = 400,
  VERILOG_MACRO_DEFINITIONS = 378,
  IGNORE_TRANSLATE_OFF = 538,
  MESSAGE_LEVEL = 549,
  AUTO_DISCOVERY_AND_SORT = 614,
  COMPILATION_UNIT_MODE = 615,
  LIBRARY_SEARCH_ORDER = 618,
  IOPLL_BOOTSTRAP = 619,
  ONE_HOT_STATE_MACHINES = 627,
  QUICK_ELAB_TILE_IP = 638,  // on a design entity: it is a tile IP of that tile type
};

// The variables HDL attributes set on design entities and their nodes (also
// through assignment texts); they stand in entity assignment sections.
enum ACF_ATTRIBUTE_VARIABLE : int {
  LOCATION = 202,
  FAST_INPUT_REGISTER = 210,
  FAST_OUTPUT_REGISTER = 211,
  FAST_OUTPUT_ENABLE_REGISTER = 212,
  ALLOW_REGISTER_RETIMING = 329,
  STATE_MACHINE_PROCESSING = 394,
  SAFE_STATE_MACHINE = 395,
  MULTIPLIER_STYLE = 404,
  PRESERVE_REGISTER = 443,
  PRESERVE_REGISTER_SYN_ONLY = 444,
  ALLOW_REGISTER_DUPLICATION = 463,
  IMPLEMENT_AS_CLOCK_ENABLE = 483,
  MAXIMUM_FANOUT = 522,
  PRESERVE_FANOUT_FREE_NODE = 552,
  DONT_MERGE_REGISTER = 572,
  RAM_BLOCK_TYPE = 598,
  KEEP_LUT_SYN_ONLY = 634,
  IGNORE_POWER_UP = 637,
};

// Kinds of the parameter values the host hands an elaboration (its
// ACF_VARIABLE_TYPE_ENUM values for them).
enum ACF_PARAMETER_KIND : unsigned {
  ACF_PARAM_UNSIGNED_INTEGER = 490,
  ACF_PARAM_SIGNED_INTEGER = 491,
  ACF_PARAM_BOOLEAN = 492,
  ACF_PARAM_HEX = 493,
  ACF_PARAM_SIGNED_HEX = 494,
  ACF_PARAM_BINARY = 495,
  ACF_PARAM_SIGNED_BINARY = 496,
  ACF_PARAM_OCTAL = 497,
  ACF_PARAM_SIGNED_OCTAL = 498,
  ACF_PARAM_STRING = 499,
  ACF_PARAM_CHARACTER = 500,
  ACF_PARAM_UNSIGNED_REAL = 501,
  ACF_PARAM_NOT_CONVERTIBLE = 502,
  ACF_PARAM_REAL = 503,
  ACF_PARAM_ENUMERATION = 504,
  ACF_PARAM_AGGREGATE = 505,
  ACF_PARAM_PHYSICAL = 506,
  ACF_PARAM_UNTYPED = 507,  // the kind is taken from the text
};

// Section types that hold assignments.
enum HDB_SECTION_TYPE : int {
  HDB_SECTION_SYNTHESIS_SETTINGS = 12,
  HDB_SECTION_PROJECT_SETTINGS = 14,
  HDB_SECTION_ENTITY_ASSIGNMENTS = 37,
};

struct ACF_VARIABLE_INFO {
  int id;
  const char* name;
  ACF_VALUE_KIND kind;
  bool is_list;        // every assignment adds a value; otherwise the last one holds
  int section_type;  // the one section type the variable is allowed in
};

// The variable of that number, or null.
const ACF_VARIABLE_INFO* acf_find_variable(int id);
// The variable of that name (case ignored), or null.
const ACF_VARIABLE_INFO* acf_find_variable_by_name(const std::string& name);
// The variable's name; empty for an unknown number.
std::string acf_variable_type_to_string(int id);

// The user text of an enumeration value; empty for an unknown value.
std::string acf_enum_type_to_user_string(ACF_ENUM value);
// The text the host stores for an enumeration value; this host spells every
// value one way, so it is the user text.
std::string acf_enum_type_to_string(ACF_ENUM value);
// The enumeration value of a user text (case ignored), among the values of
// every variable; ACF_ENUM_INVALID when no value has that text.
ACF_ENUM acf_string_to_enum_type_enum(const std::string& text);
// The values a variable may take for a device family. The middle argument
// selects the host's value subset; 0 is every value.
std::vector<ACF_ENUM> acf_get_variable_enum_value_types(int variable, int subset, int family);
// The current spelling of a value written the way an older release spelled
// it; empty when the text is not an old spelling of one of the variable's values.
std::string acf_convert_old_value_to_new(int variable, const std::string& text, int family);
bool acf_is_variable_allowed_in_section_type(int variable, int section_type);

// A boolean value text: "on", "off", "true", "false" (case ignored). False
// when the text is none of them.
bool acf_parse_boolean(const std::string& text, bool* value);

// ---- Assignment variables of source-level assignments ----
enum ACF_ASSIGNMENT_VARIABLE : int {
  KEEP_COMBINATIONAL_NODE = 393,
  REMOVE_REDUNDANT_USER_CELLS = 409,
  IGNORE_LCELL = 416,
};
// The name users write for an assignment variable; empty for one without.
std::string acf_get_variable_user_name(int id);

// The value text as the host keeps it for the variable ("on" / "off" for a
// boolean, an enumeration value's own text, a decimal integer as written, any
// text); false when the text is not a value of the variable.
bool acf_normalize_value(const ACF_VARIABLE_INFO& variable, const std::string& text, std::string* value);
