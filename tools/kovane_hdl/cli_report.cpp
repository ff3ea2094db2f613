/*
 * Formats what the tool prints besides the raw message log: message lines with their place
 * appended, the unit listing, black-box warnings grouped by unit, and the message catalogue. File
 * and instance names in messages and warnings pass through printable, so a control character in a
 * name can neither break a line nor reach the terminal.
 */
#include "cli_report.h"

#include <cstdio>
#include <map>
#include <string>

#include "host/gen/gen_project.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/msg/msg_report.h"
#include "zelt2_msg_handler_auto.h"

namespace {

// Control characters of a file name shown as \xHH, as in the messages'
// texts: they neither split a line nor reach the terminal.
std::string printable(const std::string& name) {
  // Bytes below 32 and 127 become \xHH, and every other byte is kept as it is: "a\tb" becomes
  // "a\x09b".
  std::string out;
  for (const char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
    // The unsigned byte keeps UTF-8 bytes (128 and up) out of the control range.
    out += c < 32 || c == 127 ? std::string(escaped) : std::string(1, ch);
  }
  return out;
}

}  // namespace

// Messages without a file come back as msg_log_line gives them.
std::string cli_message_line(const MSG_LOG_ENTRY& entry) {
  std::string line = msg_log_line(entry);
  if (entry.file.empty()) return line;
  // Line 0 places a message at the whole file (one that cannot be read, say).
  const std::string line_number = entry.line > 0 ? "(" + std::to_string(entry.line) + ")" : "";
  const size_t slash = entry.file.find_last_of('/');
  const std::string base = printable(slash == std::string::npos ? entry.file : entry.file.substr(slash + 1));
  if (entry.text.find(base + line_number) != std::string::npos) return line;
  // Otherwise the place is appended in the form gen_get_relative_path_if_starts_with_project_dir
  // gives, for example " (rtl/top.v(12))".
  return line + " (" + printable(gen_get_relative_path_if_starts_with_project_dir(entry.file)) + line_number + ")";
}

// Units print first, in list order, then packages with their kind.
void print_units(const std::list<HDB_ENTITY*>& units, const std::vector<new_verific::ZELT2_PACKAGE_UNIT>& packages) {
  for (const HDB_ENTITY* unit : units) {
    const auto* location = dynamic_cast<const MSG_TEXT_LOCATION_SCHEMA*>(unit->get_location());
    const std::string file = location ? gen_get_relative_path_if_starts_with_project_dir(location->get_file()) : "";
    std::printf("unit %-14s %-20s %-7s %s:%d\n", unit->get_library().c_str(), unit->get_name().c_str(),
                unit->get_type() == HDB_DESIGN_UNIT::VERILOG_MODULE ? "verilog" : "vhdl", file.c_str(),
                location ? location->get_line() : 0);
  }
  // Every unit that is not a Verilog module prints as vhdl.
  for (const new_verific::ZELT2_PACKAGE_UNIT& package : packages)
    std::printf("unit %-14s %-20s %-7s %s:%d %s\n", package.library.c_str(), package.name.c_str(), "vhdl",
                gen_get_relative_path_if_starts_with_project_dir(package.file).c_str(), package.line, package.kind);
}

std::vector<std::string> cli_black_box_lines(const std::vector<new_verific::ZELT2_NETLIST_SUMMARY>& netlists) {
  // The map yields one line per black-box unit, sorted by name, with its instances in the order of
  // netlists and boxes.
  std::map<std::string, std::string> places;  // by black box, in name order
  for (const new_verific::ZELT2_NETLIST_SUMMARY& netlist : netlists)
    for (const new_verific::ZELT2_BLACK_BOX_INSTANCE& box : netlist.black_boxes) {
      std::string& text = places[box.unit];
      // Places after the first are joined with ", ".
      text += std::string(text.empty() ? "" : ", ") + "as " + printable(box.instance) + " in " + printable(netlist.cell);
      // The file and line are added only when the box has a file.
      if (!box.file.empty())
        text += " (" + printable(gen_get_relative_path_if_starts_with_project_dir(box.file)) + "(" +
                std::to_string(box.line) + "))";
    }
  std::vector<std::string> lines;
  for (const auto& [unit, text] : places)
    lines.push_back("Warning: black box " + printable(unit) + " (no file defines it), instantiated " + text);
  return lines;
}

// The output is tab-separated, and a row with a null name prints an empty name field.
void print_message_catalogue() {
  size_t count = 0;
  const ZELT2_MSG_ROW* rows = zelt2_msg_catalogue(&count);
  for (size_t at = 0; at < count; ++at)
    std::printf("%u\t%s\t%s\t%s\n", rows[at].id, msg_kind_word(rows[at].type), rows[at].name ? rows[at].name : "",
                zelt2_msg_row_text(rows[at]).c_str());
}
