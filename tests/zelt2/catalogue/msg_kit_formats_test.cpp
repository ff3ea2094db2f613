// The kit's message formats and the catalogue agree: a message converted from a
// kit message shows the text the conversion rule makes from the kit's format.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "test_paths.h"
#include "verific/util/MessageHandler.h"
#include "zelt2_msg_handler_auto.h"

namespace {

// Rows whose text departs from the rule, and why.
const std::map<unsigned, const char*> kDepartures = {
    {16817, "shows the kit's two arguments in reverse order"},
    {16839, "shows the kit's two arguments in reverse order"},
    {17068, "a warning whose text says \"error\""},
    {19590, "shows \"%c\" literally; the kit's character is not shown"},
    {19591, "shows \"%c\" literally; the kit's character is not shown"},
    {21222, "shows the kit's floating-point value through a text placeholder"},
};

// Matches the printf conversions s, d, c, x and u of a kit format; the letter is group 1.
const std::regex kConversion("%([sdcxu])");
// Single quotes directly around a group of characters that holds a placeholder.
const std::regex kQuotedGroup("'([^'\\s]*%[0-9]+![sdcxu]![^'\\s]*)'");

// Applies the conversion rule. For a kit id "VERI-1518" and a kit format such as "library '%s' is
// empty", it gives "Verilog HDL warning at %2!s!: library '%1!s!' is empty". The kit's conversions
// are numbered in order, and the location takes the next number.
std::string rule_text(const ZELT2_MSG_ROW& row, const std::string& kit_format) {
  static const std::map<std::string, std::string> languages = {
      {"VERI", "Verilog HDL"}, {"VHDL", "VHDL"}, {"VDB", "Netlist"}};
  // The family is the kit id up to its first '-'. languages.at throws std::out_of_range for a
  // family other than VERI, VHDL or VDB.
  const std::string family(row.kit_id, std::string(row.kit_id).find('-'));
  const char* word = row.type == MSG_POST_TYPE_ERROR ? "error" : row.type == MSG_POST_TYPE_WARNING ? "warning" : "info";
  std::string body;
  unsigned number = 0;
  auto at = kit_format.cbegin();
  // Copies the text between matches unchanged and replaces each conversion by %n!letter!, counting
  // n from 1.
  for (std::sregex_iterator it(kit_format.begin(), kit_format.end(), kConversion), end; it != end; ++it) {
    body.append(at, kit_format.cbegin() + it->position());
    body += "%" + std::to_string(++number) + "!" + (*it)[1].str() + "!";
    at = kit_format.cbegin() + it->position() + it->length();
  }
  body.append(at, kit_format.cend());
  // The location placeholder is numbered one past the kit's last argument.
  return languages.at(family) + " " + word + " at %" + std::to_string(number + 1) + "!s!: " + body;
}

// The text with every choice of the quote pairs around placeholder groups kept or left out.
std::vector<std::string> with_quotes_dropped(const std::string& text) {
  std::vector<std::string> variants = {""};
  auto at = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), kQuotedGroup), end; it != end; ++it) {
    const std::string before(at, text.cbegin() + it->position());
    std::vector<std::string> next;
    for (const std::string& v : variants) {
      next.push_back(v + before + it->str());
      next.push_back(v + before + (*it)[1].str());
    }
    variants = next;
    at = text.cbegin() + it->position() + it->length();
  }
  for (std::string& v : variants) v.append(at, text.cend());
  return variants;
}

// Drops every quote pair around a placeholder group at once, keeping only the group.
std::string all_quotes_dropped(const std::string& text) { return std::regex_replace(text, kQuotedGroup, "$1"); }

bool contains(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts)
    if (t == text) return true;
  return false;
}

// Every catalogue row with a kit id must match the rule text of the kit's format, allowing only
// the listed departures and the quote-dropping variants.
TEST(MsgKitFormats, ConvertedMessagesShowTheRuleTextOfTheKitFormat) {
  size_t count = 0;
  const ZELT2_MSG_ROW* rows = zelt2_msg_catalogue(&count);
  size_t converted = 0;
  for (size_t i = 0; i < count; ++i) {
    const ZELT2_MSG_ROW& row = rows[i];
    if (!row.kit_id) continue;
    ++converted;
    SCOPED_TRACE(row.name);
    const std::string text = zelt2_msg_row_text(row);
    const char* kit_format = Verific::KitMessageFormat(row.kit_id);
    // This row is expected to find no kit format; any other converted row without one stops the
    // test at the assertion below.
    if (row.id == 16820) {  // the kit has no format of its own for VERI-1223
      EXPECT_EQ(kit_format, nullptr);
      continue;
    }
    ASSERT_NE(kit_format, nullptr);
    const std::string rule = rule_text(row, kit_format);
    // A departure must really differ from the rule, so a listed row whose text comes to match the
    // rule fails until it is taken off the list.
    if (kDepartures.count(row.id)) {
      EXPECT_NE(text, rule) << kDepartures.at(row.id);
      continue;
    }
    switch (row.text) {
      case ZELT2_MSG_TEXT_GIVEN:
      case ZELT2_MSG_TEXT_RULE:
        EXPECT_EQ(text, rule);
        break;
      case ZELT2_MSG_TEXT_GIVEN_QUOTES_DROPPED:
        // Must differ from the rule, so at least one pair of quotes has been dropped, though not
        // necessarily all.
        EXPECT_NE(text, rule);
        EXPECT_TRUE(contains(with_quotes_dropped(rule), text)) << text << "\n" << rule;
        break;
      case ZELT2_MSG_TEXT_RULE_QUOTES_DROPPED:
        EXPECT_EQ(text, all_quotes_dropped(rule));
        break;
      case ZELT2_MSG_TEXT_NONE:
        ADD_FAILURE() << "a converted message without text";
    }
  }
  // The converted rows must total 1641, split as the three summed counts.
  EXPECT_EQ(converted, 1055u + 528u + 58u);
}

// Every row of the kit's table reads back by its id, text for text.
TEST(MsgKitFormats, EveryFormatOfTheTableReadsBack) {
  // Reads the kit's table as one id, a tab, then the format. The first line is a heading; blank
  // lines and lines starting with '#' are skipped.
  std::ifstream table(std::string(ZELT2_SOURCE_DIR) + "/synth/zelt2/verific/util/kit_message_formats.tsv");
  std::string line;
  std::getline(table, line);  // the heading
  unsigned rows = 0;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string id = line.substr(0, tab);
    const char* format = Verific::KitMessageFormat(id.c_str());
    ASSERT_NE(format, nullptr) << id;
    // Comparing a const char* with a std::string compares contents.
    EXPECT_EQ(format, line.substr(tab + 1)) << id;
    ++rows;
  }
  // Every table id was found, and the table's row count must equal the kit's count, so the kit
  // holds no format the table lacks, provided the table repeats no id.
  EXPECT_EQ(rows, Verific::KitMessageFormatCount());
}

}  // namespace
