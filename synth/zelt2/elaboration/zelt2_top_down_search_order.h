// The library search order of an elaboration: the libraries the project's
// LIBRARY_SEARCH_ORDER names, then every other library the kit analysed,
// Verilog libraries before VHDL ones; and the text of it shown to the user,
// which leaves out the built-in standard, vendor and device libraries.
#pragma once

#include <string>
#include <vector>

class BASEX_ELABORATE_INFO;

// text and order are passed empty. order may hold duplicates and empty names
// when the option's value does.
void zelt2_build_library_search_order(std::string& text, std::vector<std::string>& order, BASEX_ELABORATE_INFO* info);

// A library of the installation (never shown in the search order's text).
bool zelt2_is_built_in_library(const std::string& name);
