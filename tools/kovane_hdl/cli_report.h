// What kovane_hdl prints besides the host's messages (which the report shows
// as they are posted): the registered design units and the library's message
// catalogue.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "analysis/zelt2_vhdl_packages.h"
#include "elaboration/zelt2_netlist_summary.h"

class HDB_ENTITY;
struct MSG_LOG_ENTRY;

// A posted message as the tool prints it: "Error 20952: <text>", followed by
// " (FILE(LINE))" when the message is located and its text does not already
// name that place (kit messages carry "at FILE(LINE)" in their text).
std::string cli_message_line(const MSG_LOG_ENTRY& entry);

// One line per unit: library, name, language, file and line; a VHDL
// package or context then says so.
void print_units(const std::list<HDB_ENTITY*>& units, const std::vector<new_verific::ZELT2_PACKAGE_UNIT>& packages);
// One warning line per black box of the elaborated netlists, naming each
// place it is instantiated: "Warning: black box X (no file defines it),
// instantiated as u1 in top (rtl/top.v(12))".
std::vector<std::string> cli_black_box_lines(const std::vector<new_verific::ZELT2_NETLIST_SUMMARY>& netlists);
// Every message number the library registers: id, kind, symbolic name, text.
void print_message_catalogue();
