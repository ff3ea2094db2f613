/*
 * Builds the library search order for elaboration into two of the caller's outputs: the order
 * vector and a "; "-separated text for display. The names from the LIBRARY_SEARCH_ORDER synthesis
 * setting come first, each shown and placed. Then every analysed Verilog library and every VHDL
 * library follows, once each and never "work". Libraries in the built-in list are placed in the
 * order but left out of the text.
 */
#include "elaboration/zelt2_top_down_search_order.h"

#include <array>
#include <set>
#include <string_view>

#include "analysis/zelt2_utility.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/gen/gen_string.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_option.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"

namespace {

// The names zelt2_is_built_in_library accepts; the array size must match the number of entries.
constexpr std::array<std::string_view, 51> kBuiltInLibraries = {
    "std",
    "ieee",
    "work",
    "vauldry_work",
    "vauldry",
    "vauldry_mf",
    "vauldry_mf_components",
    "vauldry_lnsim",
    "vauldry_lnsim_components",
    "vauldry_prim",
    "vauldry_primitives",
    "vauldry_components",
    "vauldry_syn_attributes",
    "vauldry_ver",
    "vauldry_hssi",
    "vauldry_pcie",
    "vauldry_iopll",
    "vauldry_dsp",
    "vauldry_ram",
    "vauldry_sim",
    "vauldry_internal",
    "vauldry_ip",
    "vauldry_hps",
    "vauldry_xcvr",
    "corvane",
    "corvane_components",
    "corvane_atoms",
    "corvane_hssi",
    "corvane_pcie",
    "corvane_ver",
    "corvane_lp",
    "corvane_lp_components",
    "corvane_lp_atoms",
    "corvane_lp_ver",
    "tessaly_10",
    "tessaly_10_components",
    "tessaly_10_atoms",
    "tessaly_10_hssi",
    "tessaly_10_pcie",
    "tessaly_10_ver",
    "sgate",
    "sgate_pack",
    "lpm",
    "lpm_components",
    "kov_mf",
    "kov_lnsim",
    "kov_prim",
    "kov_atoms",
    "kov_ver",
    "kov_hssi",
    "kov_pcie",
};

const std::set<std::string, std::less<>>& built_in_libraries() {
  // Built once, on first use.
  static const std::set<std::string, std::less<>> names(kBuiltInLibraries.begin(), kBuiltInLibraries.end());
  return names;
}

// What the search order is being built into.
struct SEARCH_ORDER {
  std::string& text;
  std::vector<std::string>& order;
  // Names already in the order; later analysed libraries with these names are skipped.
  std::set<std::string> placed;
  bool shown_any = false;

  void show(const std::string& name) {
    if (shown_any) text += "; ";
    text += name;
    shown_any = true;
  }
  void place(const std::string& name) {
    order.push_back(name);
    placed.insert(name);
  }
};

// The option's names, cut at semicolons: a run of semicolons is one
// separator and trailing ones add nothing, but a leading one gives an empty
// first name, as a name of blanks only gives an empty name.
void add_user_libraries(SEARCH_ORDER& search, const std::string& value) {
  size_t start = 0;
  size_t end = value.find(';');
  // For "a;;b;" this yields "a" (end 1), then start 3 and end 4 yield "b", and then no
  // non-semicolon is left, so the loop stops. For ";a" the first name is empty, because start 0 is
  // below the size.
  while (start < value.size() || (end != std::string::npos && end < value.size())) {
    // When end is npos, the substring runs to the end of the value.
    const std::string name = gen_remove_leading_and_trailing_white_spaces(value.substr(start, end - start));
    search.show(name);
    // User names are not checked against earlier ones, so a name the user repeats is placed twice.
    search.place(name);
    if (end == std::string::npos) break;
    start = value.find_first_not_of(';', end);
    if (start == std::string::npos) break;
    end = value.find(';', start);
  }
}

void add_analysed_library(SEARCH_ORDER& search, const std::string& name) {
  // A library both languages know is placed once, and so is one the user already named.
  if (name == "work" || search.placed.count(name)) return;
  if (!zelt2_is_built_in_library(name)) search.show(name);
  search.place(name);
}

}  // namespace

bool zelt2_is_built_in_library(const std::string& name) { return built_in_libraries().count(name) != 0; }

void zelt2_build_library_search_order(std::string& text, std::vector<std::string>& order, BASEX_ELABORATE_INFO* info) {
  SEARCH_ORDER search{text, order, {}, false};
  std::string value;
  // Only the synthesis-settings section is read; no option, or an empty value, adds no user names.
  if (const HDB_OPTION* option = info->get_option(HDB_SECTION_SYNTHESIS_SETTINGS, LIBRARY_SEARCH_ORDER)) {
    value = option->get_value_str();
    zelt2_debug_print(2, "Found user-specified LIBRARY_SEARCH_ORDER assignment value %s", value.c_str());
  }
  if (!value.empty()) add_user_libraries(search, value);
  // Verilog libraries are placed before VHDL ones, each in the order its table gives.
  for (const auto& entry : Verific::veri_file::AllLibraries()) add_analysed_library(search, entry.value->Name());
  for (const auto& entry : Verific::vhdl_file::LibraryTable()) add_analysed_library(search, entry.value->Name());
}
