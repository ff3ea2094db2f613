// Macros for the Verilog reader and the file sorter's Verilog scan (the tool
// and device macros and the project's own), and the sorter's table of file
// extensions to dialects.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "host/cfg/cfg.h"
#include "host/dev/cmp_facade.h"
#include "host/gen/gen_string.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_section.h"
#include "host/msg/msg_internal_error.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/verilog/veri_file.h"
#include "analysis/zelt2_analyzer_impl.h"
#include "zelt2_msg_handler_auto.h"
#include "analysis/zelt2_utility.h"

using namespace Verific;

namespace {

// Defines the preprocessor macros a request's Verilog sees, and tells the file sorter which
// dialect each file extension means. define_predefined_and_user_macros first takes back the reader
// macros of the previous request. It then defines the fixed tool macros, an optional
// quick-elaboration macro, device macros from the compiler facade, the project's
// VERILOG_MACRO_DEFINITIONS and an optional IOPLL bootstrap macro. Each definition goes through
// define_macro, which gives it to both the reader and the sorter and records its name for the next
// request's clean-up. parse_user_macro splits and checks each user definition; a rejected one is
// skipped and the rest still apply.
bool is_blank(char c) { return c == ' ' || (c >= 9 && c <= 13); }
// A name may start with a letter, '_' or '$'; both bad_name_character and parse_macro_parameters
// accept digits only after that first character.
bool is_name_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only the end is trimmed: leading blanks stay, and in a macro name they are then reported as an
// illegal character.
std::string without_trailing_blanks(std::string text) {
  while (!text.empty() && is_blank(text.back())) text.pop_back();
  return text;
}

// The names this road defined in the reader. The reader keeps its macros
// from one request to the next (the sorter's go with its reset), so each
// request takes back those of the one before: a macro of an earlier project,
// device or quick-elaboration analyzer must not reach this one's HDL.
std::vector<std::string>& reader_macro_names() {
  static std::vector<std::string> names;
  return names;
}

void undefine_earlier_reader_macros() {
  for (const std::string& name : reader_macro_names()) veri_file::UndefineUserMacro(name.c_str());
  // Clearing after undefining keeps a later request from undefining the same names again.
  reader_macro_names().clear();
}

// Defines the macro for the reader and, identically, for the sorter's scan.
void define_macro(const char* name, const char* value, const char* parameters) {
  veri_file::DefineUserMacro(name, value, parameters);
  hdl_file_sort::DefineMacro(name, value, parameters);
  // The name is recorded even when value and parameters are null, so plain flag macros are taken
  // back later too.
  reader_macro_names().emplace_back(name);
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

void post_bad_parameters(const std::string& parameters, const std::string& name) {
  zelt2_post(make_EZELT2_VERI_BAD_MACRO_PARAM_GUI(parameters, name));
}

// Reads a formal parameter list (the text after "(") into its compact form
// ("a,b"); false, after posting error 13547 once or twice, when it is bad.
bool parse_macro_parameters(const std::string& text, const std::string& name, std::string* compact) {
  // Trace of "a, b1 )": 'a' is kept, and ',' is kept and starts a new parameter. Blanks are
  // skipped, 'b' and '1' are kept, and the final ')' returns true with *compact "a,b1". Blanks are
  // dropped anywhere, so "a b)" gives "ab". The result is appended to *compact, not assigned.
  bool at_parameter_start = true;
  bool failed = false;
  size_t at = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (is_name_letter(c)) {
      compact->push_back(c);
      at_parameter_start = false;
    } else if (is_blank(c)) {
      continue;
    } else if (!at_parameter_start && (is_digit(c) || c == ',')) {
      compact->push_back(c);
      at_parameter_start = c == ',';
    } else if (!at_parameter_start && c == ')' && at + 1 == text.size()) {
      return true;
    } else {
      failed = true;
      // A character that started a parameter is passed before the closing
      // check; any other stays under it.
      if (at_parameter_start) ++at;
      break;
    }
  }
  if (failed) post_bad_parameters(text, name);
  if (at >= text.size() || text[at] != ')') post_bad_parameters(text, name);
  return false;
}

// The first character of a macro name that is not allowed there, or 0.
char bad_name_character(const std::string& name) {
  // Returns the character itself. An empty name yields 0 and passes, "9a" yields '9' and "a-b"
  // yields '-'.
  for (size_t at = 0; at < name.size(); ++at)
    if (!is_name_letter(name[at]) && !(at > 0 && is_digit(name[at]))) return name[at];
  return 0;
}

struct EXTENSION_MODE {
  const char* extension;
  int mode;
};

// The mode of ".sv" files by the project's Verilog code, raised by a key.
struct SV_EXTENSION_MODE {
  int verilog;
  const char* key;
  int mode_with_key;
  int mode;
};

// Rows are keyed by the Verilog code, and sorter modes are the Verilog code plus one. A project on
// code 1 maps ".sv" to mode 3, or to mode 4 when the 2009 key is on. Code 3 maps to 4, or to 5
// with the 2012 key, and code 4 has no key and always gives 5.
constexpr std::array<SV_EXTENSION_MODE, 5> kSvExtensionModes = {{{0, "zelt_enable_system_verilog_2009", 4, 3},
                                                                 {1, "zelt_enable_system_verilog_2009", 4, 3},
                                                                 {2, "zelt_enable_system_verilog_2009", 4, 3},
                                                                 {3, "zelt_enable_system_verilog_2012", 5, 4},
                                                                 {4, nullptr, 5, 5}}};

void define_device_macros() {
  const CMP_FACADE* facade = KCU_FACADE_UTIL::get_instance()->get_facade();
  // Only the SIMGEN bit of the facade's mode matters; the macro is defined with no value.
  if (facade->get_mode() & CMP_MODE_SIMGEN) define_macro("KOVANE__SIMGEN", nullptr, nullptr);

  if (const DEV_FAMILY_ENUM family = facade->get_family(); family != DEV_FAMILY_NONE) {
    // A family whose text is "Ab Cd" defines VAULDRY_RESERVED_KIS_FAMILY and
    // VAULDRY_RESERVED_KIS_FAMILY_ABCD, both valued "Ab Cd" in double quotes. Blanks leave the
    // name but stay in the value.
    const std::string text = dstr_get_user_string(family);
    std::string suffix;
    for (char c : text)
      if (!is_blank(c)) suffix.push_back(c);
    const std::string value = quoted(text);
    define_macro("VAULDRY_RESERVED_KIS_FAMILY", value.c_str(), nullptr);
    define_macro(("VAULDRY_RESERVED_KIS_FAMILY_" + gen_ascii_toupper(suffix)).c_str(), value.c_str(), nullptr);
  }

  const DEV_PART_ENUM part = facade->get_part();
  // An invalid or missing part stops here, after the family macros, so no device, package, speed
  // or engineering-sample macro is defined.
  if (!dstr_is_valid_dev_part_enum(part) || part == DEV_PART_INVALID) return;
  const auto define_text = [](const char* name, const std::string& text) {
    define_macro(name, quoted(text).c_str(), nullptr);
  };
  const DEV_DEVICE_ENUM device = DEV_PART_MANAGER::get_device_of(part);
  if (dstr_is_valid_dev_device_enum(device) && device != DEV_DEVICE_NONE)
    define_text("VAULDRY_RESERVED_KIS_DEVICE", dstr_get_user_string(device));
  define_text("VAULDRY_RESERVED_KIS_PART", dstr_get_user_string(part));
  const DEV_PKG_ENUM package = DEV_PART_MANAGER::get_pkg_of(part);
  if (dstr_is_valid_dev_pkg_enum(package) && package != DEV_PKG_NONE)
    define_text("VAULDRY_RESERVED_KIS_PKG", dstr_get_user_string(package));
  const DEV_SPEED_ENUM speed = DEV_PART_MANAGER::get_speed_of(part);
  if (dstr_is_valid_dev_speed_enum(speed) && speed != DEV_SPEED_NONE)
    define_text("VAULDRY_RESERVED_KIS_SPEED", dstr_get_user_string(speed));
  if (DEV_PART_MANAGER::test_part_trait_of(part, DEV_PART_TRAIT_ENGINEERING_SAMPLE))
    define_text("VAULDRY_RESERVED_KIS_ES", "YES");
}

}  // namespace

std::optional<MACRO_DEFINITION> parse_user_macro(const std::string& definition) {
  MACRO_DEFINITION macro;
  const size_t equals = definition.find('=');
  std::string name_part = definition.substr(0, equals);
  // The split is at the first '=': "W=a=b" has value "a=b", "A=" has an empty value, and "A" has
  // none. Blanks after '=' stay in the value, while blanks before it are trimmed from the name.
  if (equals != std::string::npos) macro.value = definition.substr(equals + 1);
  name_part = without_trailing_blanks(name_part);

  bool parameters_ok = true;
  const size_t open = name_part.find('(');
  if (open != std::string::npos) {
    macro.name = without_trailing_blanks(name_part.substr(0, open));
    macro.parameters.emplace();
    // Parameter errors are posted here, before the name is checked, so one bad definition can post
    // both kinds. For example, "F(a,b)=a+b" gives name F, parameters "a,b" and value "a+b".
    parameters_ok = parse_macro_parameters(name_part.substr(open + 1), macro.name, &*macro.parameters);
  } else {
    macro.name = name_part;
  }

  if (const char bad = bad_name_character(macro.name)) {
    zelt2_post(make_EZELT2_VERI_ILLEGAL_CHAR_IN_MACRO_NAME(bad, macro.name));
    return std::nullopt;
  }
  if (!parameters_ok) return std::nullopt;
  return macro;
}

void define_predefined_and_user_macros(HDB_SECTION* ns, bool quick_elab) {
  // Undefining first keeps the previous request's macros from staying in the reader beside this
  // request's.
  undefine_earlier_reader_macros();
  define_macro("VAULDRY_RESERVED_KIS", nullptr, nullptr);
  define_macro("VAULDRY_RESERVED_KHD", nullptr, nullptr);
  if (quick_elab) {
    zelt2_debug_print(2, "Adding VAULDRY_RESERVED_KIS_QUICK_ELAB_MODE macro for verilog");
    define_macro("VAULDRY_RESERVED_KIS_QUICK_ELAB_MODE", nullptr, nullptr);
  }
  define_device_macros();

  const HDB_SECTION* settings = project_settings(ns);
  for (const HDB_DERIVED_OPTION<2, 0>* option :
       HDB_DERIVED_OPTION<2, 0>::get_all_options(settings, VERILOG_MACRO_DEFINITIONS, true)) {
    const std::optional<MACRO_DEFINITION> macro = parse_user_macro(option->get_value());
    if (!macro) continue;
    define_macro(macro->name.c_str(), macro->value ? macro->value->c_str() : nullptr,
                 macro->parameters ? macro->parameters->c_str() : nullptr);
  }

  const HDB_DERIVED_OPTION<1, 0>* bootstrap =
      HDB_DERIVED_OPTION<1, 0>::get_single_option(settings, IOPLL_BOOTSTRAP, true);
  // Only a true IOPLL_BOOTSTRAP option defines the macro, with value 1.
  if (bootstrap && bootstrap->get_value()) define_macro("VAULDRY_T88_IOPLL_BOOTSTRAP", "1", nullptr);
}

void map_file_extensions_to_dialects(HDB_SECTION* ns) {
  // Clearing first drops the previous request's mappings, which may have come from another project
  // version.
  hdl_file_sort::ClearExtensionModes();
  const int verilog = project_verilog_version(ns);
  const SV_EXTENSION_MODE* sv =
      std::find_if(kSvExtensionModes.begin(), kSvExtensionModes.end(),
                   [verilog](const SV_EXTENSION_MODE& row) { return row.verilog == verilog; });
  if (sv == kSvExtensionModes.end())
    MSG_INTERNAL_ERROR::report("Unexpected System Verilog input version.", "ZELT2", __FILE__, __LINE__);
  const int sv_mode = sv->key && cfg_is_on(sv->key, false) ? sv->mode_with_key : sv->mode;

  const int verilog_mode = verilog_sorter_mode(verilog);
  const int vhdl_mode = vhdl_sorter_mode(project_vhdl_version(ns));

  const std::array<EXTENSION_MODE, 5> extensions = {
      {{".sv", sv_mode}, {".v", verilog_mode}, {".vqm", verilog_mode}, {".vhd", vhdl_mode}, {".vhdl", vhdl_mode}}};
  for (const EXTENSION_MODE& entry : extensions)
    hdl_file_sort::MapExtensionToMode(entry.extension, unsigned(entry.mode));
}
