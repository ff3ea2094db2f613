// Every kit id of the three kit-id maps, raised by the kit with arguments of
// the kit's own format, reaches the host as the message of its number, built
// by that number's factory with the arguments where its text shows them; and
// each section's dispatch has a branch for exactly the numbers its map yields.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "zelt2/support/kit_msg_raise.h"
#include "zelt2_msg_handler_auto.h"

namespace {

struct SECTION {
  const char* name;
  ZELT2_KIT_MSG_SECTION section;
  const ZELT2_KIT_ID_MAP* map;
  Verific::msg_type_t types[2];  // raised in turn
};

using Verific::VERIFIC_ERROR;
using Verific::VERIFIC_INFO;
using Verific::VERIFIC_PROGRAM_ERROR;
using Verific::VERIFIC_WARNING;

const SECTION kSections[] = {
    {"error", ZELT2_KIT_MSG_SECTION_ERROR, &kit_error_id_map, {VERIFIC_ERROR, VERIFIC_PROGRAM_ERROR}},
    {"warning", ZELT2_KIT_MSG_SECTION_WARNING, &kit_warning_id_map, {VERIFIC_WARNING, VERIFIC_WARNING}},
    {"info", ZELT2_KIT_MSG_SECTION_INFO, &kit_info_id_map, {VERIFIC_INFO, VERIFIC_INFO}},
};

// Every kit id the maps can hold: those the kit has a format for, and those
// the catalogue's converted messages name.
std::set<std::string> known_kit_ids() {
  std::set<std::string> ids;
  for (unsigned i = 0; i < Verific::KitMessageFormatCount(); ++i) ids.insert(Verific::KitMessageIdAt(i));
  size_t count = 0;
  const ZELT2_MSG_ROW* rows = zelt2_msg_catalogue(&count);
  for (size_t i = 0; i < count; ++i)
    if (rows[i].kit_id) ids.insert(rows[i].kit_id);
  return ids;
}

// One argument per conversion of the kit's format, each distinct, and the
// text each shows in a host message (by the placeholder's letter).
struct KIT_VALUES {
  KIT_ARGS args;
  std::vector<std::map<char, std::string>> shown;
};

KIT_VALUES kit_values(const char* format) {
  static const std::regex conversion("%[-+ #0-9.]*([a-zA-Z%])");
  KIT_VALUES values;
  if (!format) return values;
  const std::string text(format);
  for (std::sregex_iterator it(text.begin(), text.end(), conversion), end; it != end; ++it) {
    const char letter = (*it)[1].str()[0];
    const int n = int(values.args.size()) + 1;
    char hex[16];
    switch (letter) {
      case '%':
        continue;
      case 's':
        values.args.push_back("k" + std::to_string(n));
        values.shown.push_back({{'s', "k" + std::to_string(n)}});
        break;
      case 'd':
        values.args.push_back(-100 - n);
        values.shown.push_back({{'d', std::to_string(-100 - n)}});
        break;
      case 'u':
      case 'x':
        std::snprintf(hex, sizeof hex, "%x", 0xA0u + unsigned(n));
        values.args.push_back(0xA0u + unsigned(n));
        values.shown.push_back({{'u', std::to_string(0xA0 + n)}, {'x', hex}});
        break;
      case 'c':
        values.args.push_back(int('a' + n - 1));
        values.shown.push_back({{'c', std::string(1, char('a' + n - 1))}});
        break;
      default:  // a floating-point value, shown as text in the "%G" form
        values.args.push_back(1e20 * n);
        values.shown.push_back({{'s', std::to_string(n) + "E+20"}});
        break;
    }
  }
  return values;
}

// The catalogue text filled as the message must show it: the location where
// the text names it ("at" or "in" and the placeholder), the kit's values at
// the other placeholders in number order.
std::string expected_text(const ZELT2_MSG_ROW& row, const KIT_VALUES& values, const std::string& location) {
  static const std::regex placeholder("%([0-9]+)!([a-z])!");
  static const std::regex named_location("\\b(?:at|in) %([0-9]+)!s!");
  const std::string format = zelt2_msg_row_text(row);
  std::smatch at;
  if (!std::regex_search(format, at, named_location)) return "no location in " + format;
  const unsigned location_number = unsigned(std::stoul(at[1]));

  std::string text;
  auto from = format.cbegin();
  for (std::sregex_iterator it(format.begin(), format.end(), placeholder), end; it != end; ++it) {
    text.append(from, format.cbegin() + it->position());
    const unsigned number = unsigned(std::stoul((*it)[1]));
    const unsigned kit_index = number - 1 - (number > location_number ? 1 : 0);
    if (number == location_number)
      text += location;
    else if (kit_index < values.shown.size() && values.shown[kit_index].count((*it)[2].str()[0]))
      text += values.shown[kit_index].at((*it)[2].str()[0]);
    else
      text += "<no kit value for " + it->str() + ">";
    from = format.cbegin() + it->position() + it->length();
  }
  text.append(from, format.cend());
  return text;
}

// The kit's own printf rendering of its format. The format comes from the
// message table under test, so it cannot be a literal.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-security"
#endif
std::string kit_printf(const char* format, const KIT_ARGS& args) {
  std::string text;
  call_with_kit_args(
      [&](auto... passed) {
        char buffer[1024];
        std::snprintf(buffer, sizeof buffer, format, passed...);
        text = buffer;
      },
      args);
  return text;
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

MSG_POST* make_host_message(ZELT2_KIT_MSG_SECTION section, int number, ...) {
  va_list args;
  va_start(args, number);
  MSG_POST* message = zelt2_make_host_message(section, number, args, "top.v(1)", nullptr);
  va_end(args);
  return message;
}

using KitMsgDispatchWalk = KIT_MSG_TRANSLATION_TEST;

TEST_F(KitMsgDispatchWalk, EveryMappedKitIdReachesItsNumbersMessage) {
  const std::set<std::string> kit_ids = known_kit_ids();
  for (const SECTION& s : kSections) {
    SCOPED_TRACE(s.name);
    size_t rows_seen = 0;
    std::set<unsigned> reached;
    for (const std::string& id : kit_ids) {
      const int* value = s.map->find(id.c_str());
      if (!value) continue;
      ++rows_seen;
      if (*value < 0) continue;  // debug notes, shown elsewhere
      SCOPED_TRACE(id + " -> " + std::to_string(*value));
      const unsigned number = unsigned(*value);
      const ZELT2_MSG_ROW* row = zelt2_msg_row(number);
      ASSERT_NE(row, nullptr);
      ASSERT_NE(row->format, nullptr);

      // A kit id without a format of its own passes no argument.
      const char* format = Verific::KitMessageFormat(id.c_str());
      const KIT_VALUES values = kit_values(format);
      report()->clear_log();
      raise_kit_message(s.types[rows_seen % 2], id.c_str(), lf_, values.args, format ? format : "kit text");
      ASSERT_EQ(report()->entries().size(), 1u);
      const MSG_LOG_ENTRY& entry = report()->entries().front();
      EXPECT_EQ(entry.id, number);
      EXPECT_EQ(entry.kind, row->type);
      EXPECT_EQ(entry.text, expected_text(*row, values, "top.v(12)"));
      EXPECT_EQ(entry.hierarchy_path, row->shape == ZELT2_MSG_SHAPE_INSTANCE ? "top" : "");
      EXPECT_EQ(entry.file, absolute_file_);
      if (row->text == ZELT2_MSG_TEXT_RULE) {
        EXPECT_TRUE(entry.text.ends_with(" at top.v(12): " + kit_printf(format, values.args))) << entry.text;
      }
      reached.insert(number);
    }
    EXPECT_EQ(rows_seen, s.map->size()) << "kit ids of the map that no table of kit ids holds";

    size_t count = 0;
    const ZELT2_KIT_DISPATCH_ROW* rows = zelt2_kit_dispatch_rows(s.section, &count);
    std::set<unsigned> branches;
    for (size_t i = 0; i < count; ++i) branches.insert(rows[i].id);
    EXPECT_EQ(branches.size(), count);
    EXPECT_EQ(branches, reached);
  }
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::lines().empty());
}

TEST(KitMsgDispatchRows, EveryBranchCallsAFactoryOfItsNumber) {
  for (const SECTION& s : kSections) {
    size_t count = 0;
    const ZELT2_KIT_DISPATCH_ROW* rows = zelt2_kit_dispatch_rows(s.section, &count);
    ASSERT_GT(count, 0u);
    for (size_t i = 0; i < count; ++i) {
      SCOPED_TRACE(std::string(s.name) + " " + std::to_string(rows[i].id));
      const ZELT2_MSG_ROW* message = zelt2_msg_row(rows[i].id);
      ASSERT_NE(message, nullptr);
      // Errors take no instance context; every warning and information factory does.
      const bool error = message->type == MSG_POST_TYPE_ERROR;
      EXPECT_EQ(message->shape, error ? ZELT2_MSG_SHAPE_ERROR : ZELT2_MSG_SHAPE_INSTANCE);
      EXPECT_EQ(rows[i].instance, !error);
      EXPECT_LE(std::string(rows[i].kit_args).size(), 4u);
      EXPECT_EQ(std::string(rows[i].kit_args).size() + 1, std::string(message->params).size());
      if (i > 0) {
        EXPECT_LT(rows[i - 1].id, rows[i].id);
      }
    }
  }
}

TEST(KitMsgDispatchRows, ANumberWithoutABranchInItsSectionMakesNothing) {
  const struct {
    ZELT2_KIT_MSG_SECTION section;
    int number;
  } cases[] = {{ZELT2_KIT_MSG_SECTION_ERROR, 13267},    {ZELT2_KIT_MSG_SECTION_ERROR, 13804},
               {ZELT2_KIT_MSG_SECTION_WARNING, 13808},  {ZELT2_KIT_MSG_SECTION_INFO, 13805},
               {ZELT2_KIT_MSG_SECTION_INFO, -1},        {ZELT2_KIT_MSG_SECTION_WARNING, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(make_host_message(c.section, c.number, "an argument"), nullptr) << c.number;
}

}  // namespace
