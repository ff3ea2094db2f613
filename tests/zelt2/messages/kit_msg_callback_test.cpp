// Kit diagnostics raised through the kit's message handler reach the host as
// the right message, with its text, location and hierarchy path; or as a
// debug line, or not at all.
#include <gtest/gtest.h>

#include <cstdarg>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/msg/msg_internal_error.h"
#include "zelt2/support/kit_msg_raise.h"
#include "messages/zelt2_kit_msg_tables.h"

namespace {

using Verific::VERIFIC_COMMENT;
using Verific::VERIFIC_ERROR;
using Verific::VERIFIC_INFO;
using Verific::VERIFIC_PROGRAM_ERROR;
using Verific::VERIFIC_WARNING;

// One kit message and what the host must post for it: the kit type, id, arguments and optional
// format go in; the host number, kind, text, hierarchy path and severity level come out.
struct KIT_ROW {
  const char* what;
  Verific::msg_type_t type;
  const char* id;
  KIT_ARGS args;
  const char* format;  // null: the kit's own format of the id
  bool with_file;
  unsigned number;
  // The kind follows the host message, not the kit type: VHDL-1263 raised as an error posts a
  // warning, and VERI-1029 raised as a warning posts an error. In these rows the path is "top"
  // only for warnings and information with a mapped id.
  MSG_POST_TYPE kind;
  const char* text;
  const char* hierarchy;  // the root's name when the factory got the instance context
  // -1 in every row except VERI-1209 and VERI-1136, which carry 3 and 1.
  int level;
};

constexpr bool kFile = true;
constexpr bool kNoFile = false;

// Built once, on the first call, and shared by every pass over the table.
const std::vector<KIT_ROW>& kit_rows() {
  // VERI-1177 posts 13803, 13804 or 13805 by kit type; 1e20 prints as 1E+20; 0x141 keeps its low 8
  // bits, 0x41, shown as 'A'; 0xbeefu prints in hex. VHDL-1509, mapped only among errors, falls to
  // the generic warning 13228 when raised as a warning, as does a null id even when the format
  // matches a known message. A "%" inside an argument is copied, not read as a format.
  static const std::vector<KIT_ROW> rows = {
      {"location first in the text", VERIFIC_ERROR, "VHDL-1509", {"work", "ent"}, nullptr, kFile, 17643,
       MSG_POST_TYPE_ERROR,
       "VHDL error at top.v(12): Registering Dependencies Error: Type of design unit 'work.ent'", "", -1},
      {"location first in the text", VERIFIC_ERROR, "VHDL-1511", {"mylib"}, nullptr, kFile, 17645,
       MSG_POST_TYPE_ERROR,
       "VHDL error at top.v(12): Registering Dependencies Error: The library 'mylib' is not defined", "", -1},
      {"location first in the text", VERIFIC_WARNING, "VERI-1229", {"alu"}, nullptr, kFile, 16742,
       MSG_POST_TYPE_WARNING, "Verilog HDL warning at top.v(12): module alu instantiation should have an instance name",
       "top", -1},
      {"location first in the text", VERIFIC_WARNING, "VERI-1612", {"p", "m"}, nullptr, kFile, 17201,
       MSG_POST_TYPE_WARNING,
       "Verilog HDL warning at top.v(12): port p should exactly match its corresponding port in extern module m", "top",
       -1},
      {"location first in the text", VERIFIC_WARNING, "VERI-1617", {"d", "m"}, nullptr, kFile, 17206,
       MSG_POST_TYPE_WARNING,
       "Verilog HDL warning at top.v(12): direction of port d does not match that in extern module m declaration",
       "top", -1},
      {"location first in the text", VERIFIC_WARNING, "VERI-1673", {"state_t"}, nullptr, kFile, 17252,
       MSG_POST_TYPE_WARNING, "Verilog HDL warning at top.v(12): enum state_t without type violates IEEE 1800 syntax",
       "top", -1},
      {"a kit error that becomes a warning", VERIFIC_ERROR, "VHDL-1263", {}, nullptr, kFile, 13808,
       MSG_POST_TYPE_WARNING,
       "VHDL Signal Assignment Statement warning at top.v(12): ignored all but the first waveform in Signal "
       "Assignment Statement",
       "top", -1},
      {"a program error takes the error road", VERIFIC_PROGRAM_ERROR, "VHDL-1263", {}, nullptr, kFile, 13808,
       MSG_POST_TYPE_WARNING,
       "VHDL Signal Assignment Statement warning at top.v(12): ignored all but the first waveform in Signal "
       "Assignment Statement",
       "top", -1},
      {"a kit warning that becomes an error", VERIFIC_WARNING, "VERI-1029", {}, nullptr, kFile, 13324,
       MSG_POST_TYPE_ERROR, "Verilog HDL unsupported feature error at top.v(12): event triggers are not supported for "
       "synthesis", "", -1},
      {"the kit's character is not read", VERIFIC_WARNING, "VERI-2274", {int('q')}, nullptr, kFile, 19590,
       MSG_POST_TYPE_WARNING, "Verilog HDL warning at top.v(12): formatting with \"%c\" ignored", "top", -1},
      {"the kit's character is not read", VERIFIC_ERROR, "VERI-2275", {int('q')}, nullptr, kFile, 19591,
       MSG_POST_TYPE_ERROR, "Verilog HDL error at top.v(12): missing argument for format specifier \"%c\"", "", -1},
      {"a floating-point value as text", VERIFIC_ERROR, "VERI-1284", {1.5}, nullptr, kFile, 21222,
       MSG_POST_TYPE_ERROR, "Verilog HDL error at top.v(12): value 1.5 is out of range", "", -1},
      {"a floating-point value as text", VERIFIC_ERROR, "VERI-1284", {1e20}, nullptr, kFile, 21222,
       MSG_POST_TYPE_ERROR, "Verilog HDL error at top.v(12): value 1E+20 is out of range", "", -1},
      {"a kit id without a format", VERIFIC_WARNING, "VERI-1223", {}, "hierarchical identifier in a constant",
       kFile, 16820, MSG_POST_TYPE_WARNING,
       "Verilog HDL warning at top.v(12): constant expression cannot contain a hierarchical identifier", "top", -1},
      {"signed values and a severity level", VERIFIC_WARNING, "VERI-1209", {40, 32}, nullptr, kFile, 13469,
       MSG_POST_TYPE_WARNING,
       "Verilog HDL assignment warning at top.v(12): truncated value with size 40 to match size of target (32)", "top",
       3},
      {"a severity level", VERIFIC_WARNING, "VERI-1136", {"mem"}, nullptr, kFile, 13409, MSG_POST_TYPE_WARNING,
       "Verilog HDL warning at top.v(12): the port and data declarations for array port \"mem\" do not specify the "
       "same range for each dimension",
       "top", 1},
      {"a character keeps its low 8 bits", VERIFIC_WARNING, "VHDL-1285", {0x141}, nullptr, kFile, 13828,
       MSG_POST_TYPE_WARNING, "VHDL warning at top.v(12): used 'X' for unrecognized character 'A' in enumerated type",
       "top", -1},
      {"an unsigned value in hex", VERIFIC_ERROR, "VHDL-1416", {0xbeefu}, nullptr, kFile, 17569, MSG_POST_TYPE_ERROR,
       "VHDL error at top.v(12): 0xbeef", "", -1},
      {"text and unsigned", VERIFIC_WARNING, "VHDL-1463", {"\\id\\", 7u}, nullptr, kFile, 17609,
       MSG_POST_TYPE_WARNING,
       "VHDL warning at top.v(12): extended identifier \\id\\ contains non-graphic character 0x7", "top", -1},
      {"four arguments", VERIFIC_WARNING, "VERI-1216", {5, 7, 0, "mem"}, nullptr, kFile, 17854, MSG_POST_TYPE_WARNING,
       "Verilog HDL warning at top.v(12): index 5 falls outside the bounds [7:0] of array \"mem\"", "top", -1},
      {"texts and a signed value", VERIFIC_ERROR, "VERI-1185", {"m", "u1", 3}, nullptr, kFile, 13453,
       MSG_POST_TYPE_ERROR,
       "Verilog HDL Module Instantiation error at top.v(12): module \"m\" \"u1\" does not have 3 parameters", "", -1},
      {"information with signed values", VERIFIC_INFO, "VHDL-1805", {"a", -1, 2}, nullptr, kFile, 21897,
       MSG_POST_TYPE_INFO, "VHDL info at top.v(12): a, -1, 2", "top", -1},
      {"one kit id, three sections", VERIFIC_INFO, "VERI-1177", {"x"}, nullptr, kFile, 13803, MSG_POST_TYPE_INFO,
       "HDL info at top.v(12): see declaration for object \"x\"", "top", -1},
      {"one kit id, three sections", VERIFIC_WARNING, "VERI-1177", {"x"}, nullptr, kFile, 13804,
       MSG_POST_TYPE_WARNING, "HDL warning at top.v(12): see declaration for object \"x\"", "top", -1},
      {"one kit id, three sections", VERIFIC_ERROR, "VERI-1177", {"x"}, nullptr, kFile, 13805, MSG_POST_TYPE_ERROR,
       "HDL error at top.v(12): see declaration for object \"x\"", "", -1},
      {"a known id without a file", VERIFIC_WARNING, "VERI-1673", {"e"}, nullptr, kNoFile, 17252,
       MSG_POST_TYPE_WARNING, "Verilog HDL warning at : enum e without type violates IEEE 1800 syntax", "top", -1},
      {"generic error with a file", VERIFIC_ERROR, nullptr, {"50% of %d"}, "%s", kFile, 13224, MSG_POST_TYPE_ERROR,
       "Verilog HDL or VHDL error at top.v(12): 50% of %d", "", -1},
      {"generic error without a file", VERIFIC_ERROR, "VERI-9999", {"oops"}, "%s", kNoFile, 13223,
       MSG_POST_TYPE_ERROR, "Verilog HDL or VHDL error: oops", "", -1},
      {"generic warning with a file", VERIFIC_WARNING, "VERI-9999", {7}, "size %d", kFile, 13228,
       MSG_POST_TYPE_WARNING, "Verilog HDL or VHDL warning at top.v(12): size 7", "", -1},
      {"generic warning without a file", VERIFIC_WARNING, nullptr, {}, "plain", kNoFile, 13227,
       MSG_POST_TYPE_WARNING, "Verilog HDL or VHDL warning: plain", "", -1},
      {"generic information with a file", VERIFIC_INFO, nullptr, {"a"}, "%s", kFile, 13230, MSG_POST_TYPE_INFO,
       "Verilog HDL or VHDL information at top.v(12): a", "", -1},
      {"generic information without a file", VERIFIC_INFO, "VERI-9999", {"b"}, "%s", kNoFile, 13229,
       MSG_POST_TYPE_INFO, "Verilog HDL or VHDL information: b", "", -1},
      {"an id that only another section maps", VERIFIC_WARNING, "VHDL-1509", {"work", "ent"}, nullptr, kFile, 13228,
       MSG_POST_TYPE_WARNING,
       "Verilog HDL or VHDL warning at top.v(12): Registering Dependencies Error: Type of design unit 'work.ent'", "",
       -1},
      {"no id, though the text is a known message's", VERIFIC_WARNING, nullptr, {"state_t"},
       "enum %s without type violates IEEE 1800 syntax", kFile, 13228, MSG_POST_TYPE_WARNING,
       "Verilog HDL or VHDL warning at top.v(12): enum state_t without type violates IEEE 1800 syntax", "", -1},
  };
  return rows;
}

using KitMsgCallback = KIT_MSG_TRANSLATION_TEST;

TEST_F(KitMsgCallback, EachKitMessageBecomesItsHostMessage) {
  for (const KIT_ROW& row : kit_rows()) {
    // The trace names the row's purpose, its id and its expected number, since several rows share
    // a purpose.
    SCOPED_TRACE(std::string(row.what) + ": " + (row.id ? row.id : "no id") + " -> " + std::to_string(row.number));
    // Clearing the log before each row lets every raise be checked as the single entry.
    report()->clear_log();
    raise_kit_message(row.type, row.id, row.with_file ? lf_ : Verific::MakeLineFile(0, 12), row.args, row.format);
    ASSERT_EQ(report()->entries().size(), 1u);
    const MSG_LOG_ENTRY& entry = report()->entries().front();
    EXPECT_EQ(entry.id, row.number);
    EXPECT_EQ(entry.kind, row.kind);
    EXPECT_EQ(entry.text, row.text);
    EXPECT_EQ(entry.hierarchy_path, row.hierarchy);
    EXPECT_EQ(entry.severity_level, row.level);
    EXPECT_EQ(entry.file, row.with_file ? absolute_file_ : "");
    // Without a file the posted line is 0 although the location holds 12, and a known id's text
    // reads "at : ".
    EXPECT_EQ(entry.line, row.with_file ? 12 : 0);
  }
  // No row in the table is routed to the debug output.
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::lines().empty());
}

TEST_F(KitMsgCallback, DisabledMessagesComeBackAsNullTwinsAndShowNothing) {
  // The project root hides 17252 and 13808, which VERI-1673 and VHDL-1263 post. The index hides
  // 13228 and 13229, which the generic warning with a file and the generic information without one
  // post.
  project_.root().disable_message(17252);
  project_.root().disable_message(13808);
  MSG_INDEX::get_default_index()->disable_id(13228);
  MSG_INDEX::get_default_index()->disable_id(13229);
  raise_kit_message(VERIFIC_WARNING, "VERI-1673", lf_, {"state_t"});
  raise_kit_message(VERIFIC_ERROR, "VHDL-1263", lf_);
  raise_kit_message(VERIFIC_WARNING, nullptr, lf_, {"w"}, "%s");
  raise_kit_message(VERIFIC_INFO, nullptr, 0, {"i"}, "%s");
  EXPECT_TRUE(report()->entries().empty());

  // The index does not touch the messages the dispatch builds, nor the others.
  MSG_INDEX::get_default_index()->disable_id(17201);
  // VERI-1612 still posts 17201 after the index disables it, and the generic warning without a
  // file posts 13227, which the index never listed.
  raise_kit_message(VERIFIC_WARNING, "VERI-1612", lf_, {"p", "m"});
  raise_kit_message(VERIFIC_WARNING, nullptr, 0, {"w"}, "%s");
  ASSERT_EQ(report()->entries().size(), 2u);
  EXPECT_EQ(report()->entries()[0].id, 17201u);
  EXPECT_EQ(report()->entries()[1].id, 13227u);
}

// Entity top lists six numbers. Of the six raises at its file, only the generic error 13224 and
// the generic information 13230 still post. VERI-1673 raised at another entity's file or at no
// file posts 17252 twice.
TEST_F(KitMsgCallback, EntityTestSparesOnlyGenericErrorsAndInformation) {
  HDB_SECTION* assignments = project_.name_space().create_source_component("top")->create_section(37, "");
  for (const char* number : {"17252", "13805", "13803", "13228", "13224", "13230"})
    assignments->add_assignment(150, number);
  use_linefile_entity = true;  // "rtl/top.v" is the entity top

  raise_kit_message(VERIFIC_WARNING, "VERI-1673", lf_, {"e"});
  raise_kit_message(VERIFIC_ERROR, "VERI-1177", lf_, {"x"});
  raise_kit_message(VERIFIC_INFO, "VERI-1177", lf_, {"x"});
  raise_kit_message(VERIFIC_WARNING, nullptr, lf_, {"w"}, "%s");
  raise_kit_message(VERIFIC_ERROR, nullptr, lf_, {"e"}, "%s");
  raise_kit_message(VERIFIC_INFO, nullptr, lf_, {"i"}, "%s");
  // Another entity, and no file at all: nothing is disabled.
  raise_kit_message(VERIFIC_WARNING, "VERI-1673", Verific::SourceFileTable::Make("rtl/alu.v", 3), {"e"});
  raise_kit_message(VERIFIC_WARNING, "VERI-1673", 0, {"e"});

  std::vector<unsigned> posted;
  for (const MSG_LOG_ENTRY& entry : report()->entries()) posted.push_back(entry.id);
  EXPECT_EQ(posted, (std::vector<unsigned>{13224, 13230, 17252, 17252}));
}

TEST_F(KitMsgCallback, EntityIsTheVerilogUnitOnTopOfTheDesignStack) {
  project_.name_space().create_source_component("top")->create_section(37, "")->add_assignment(150, "17252");
  std::vector<size_t> posted;
  // Clears the log, raises VERI-1673 once and records how many entries it posted.
  auto raise = [&] {
    report()->clear_log();
    raise_kit_message(VERIFIC_WARNING, "VERI-1673", lf_, {"e"});
    posted.push_back(report()->entries().size());
  };
  raise();  // nothing on the stack
  Verific::DesignStack::Push("top", true);
  raise();
  Verific::DesignStack::Push("top", false);  // a VHDL unit of the same name
  raise();
  Verific::DesignStack::Pop();
  raise();
  // Only a Verilog unit on top of the stack names the entity: an empty stack posts, Verilog top
  // hides the message, a VHDL top above it lets it through, and popping back to the Verilog top
  // hides it again.
  EXPECT_EQ(posted, (std::vector<size_t>{1, 0, 1, 0}));
}

// Debug rows and comments become debug lines tagged ZELT2 at level 2, with the kit's text kept as
// is, "%d" and "%s" included. A raise with no file ends in "at " with nothing after; a map entry
// set to KIT_MSG_DEBUG_TEXT leaves the location off; KIT_MSG_DROP writes nothing.
TEST_F(KitMsgCallback, DebugRowsAndCommentsWriteTheKitTextUnchanged) {
  raise_kit_message(VERIFIC_WARNING, "VDB-1006", lf_, {"p%d"});
  raise_kit_message(VERIFIC_INFO, "VERI-1018", 0, {"m"});
  raise_kit_message(VERIFIC_COMMENT, nullptr, lf_, {"100% of %s"}, "%s");
  kit_info_id_map.set("VERI-1018", KIT_MSG_DEBUG_TEXT);
  raise_kit_message(VERIFIC_INFO, "VERI-1018", lf_, {"n"});
  kit_info_id_map.set("VERI-1018", KIT_MSG_DROP);
  raise_kit_message(VERIFIC_INFO, "VERI-1018", lf_, {"dropped"});

  EXPECT_TRUE(report()->entries().empty());
  std::vector<std::string> lines;
  for (const MSG_DEBUG_LINE& line : MSG_DEBUG_CAPTURE::lines()) {
    EXPECT_EQ(line.tag, "ZELT2");
    EXPECT_EQ(line.level, 2u);
    lines.push_back(line.text);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"port 'p%d' added to existing netlist at top.v(12)",
                                             "compiling module 'm' at ", "100% of %s", "compiling module 'n'"}));
}

// The first raise's location is not carried into the third, whose debug line ends in "at "; only
// the generic second raise posts.
TEST_F(KitMsgCallback, ConsecutiveMessagesShareNothing) {
  raise_kit_message(VERIFIC_WARNING, "VDB-1006", lf_, {"first"});
  raise_kit_message(VERIFIC_WARNING, nullptr, 0, {"second"}, "%s");
  raise_kit_message(VERIFIC_WARNING, "VDB-1006", 0, {"third"});
  ASSERT_EQ(report()->entries().size(), 1u);
  EXPECT_EQ(report()->entries()[0].text, "Verilog HDL or VHDL warning: second");
  EXPECT_EQ(report()->entries()[0].file, "");
  ASSERT_EQ(MSG_DEBUG_CAPTURE::lines().size(), 2u);
  EXPECT_EQ(MSG_DEBUG_CAPTURE::lines()[1].text, "port 'third' added to existing netlist at ");
}

TEST_F(KitMsgCallback, IgnoredKitMessagesNeverArrive) {
  // Marking one id, or a whole type, as ignored in the kit's handler stops both the post and any
  // debug line.
  Verific::MessageHandler::SetIdType("VERI-1673", Verific::VERIFIC_IGNORE);
  Verific::MessageHandler::RemapType(VERIFIC_INFO, Verific::VERIFIC_IGNORE);
  raise_kit_message(VERIFIC_WARNING, "VERI-1673", lf_, {"e"});
  raise_kit_message(VERIFIC_INFO, "VERI-1177", lf_, {"x"});
  EXPECT_TRUE(report()->entries().empty());
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::lines().empty());
}

// The callback called as the kit would, with a type the kit never passes.
void call_callback(int type, const char* id, Verific::linefile_type lf, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The va_list is ended on both the normal path and the throwing path, since the callback may
  // throw.
  try {
    zelt2_msg_handler_callback(Verific::msg_type_t(type), id, lf, format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

TEST_F(KitMsgCallback, BadTypeOrNumberIsAnInternalError) {
  // Each of these types throws an internal error that names the type and is tagged ZELT2, with a
  // fixed file and line.
  for (int type : {0, 3, 7, -1}) {
    try {
      call_callback(type, "VERI-1673", lf_, "enum %s", "e");
      ADD_FAILURE() << "type " << type << " was accepted";
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
      EXPECT_EQ(error.condition(), "Bad Verific message type: " + std::to_string(type));
      EXPECT_EQ(error.tag(), "ZELT2");
      EXPECT_EQ(error.file(), "synth/zelt2/zelt2_msg_handler_auto");
      EXPECT_EQ(error.line(), 19188);
    }
  }

  // A number with no branch in the section (some have one in another).
  const struct {
    ZELT2_KIT_ID_MAP* map;
    Verific::msg_type_t type;
    const char* id;
    int number;
    int line;
  } bad_numbers[] = {{&kit_error_id_map, VERIFIC_ERROR, "VERI-1177", 13267, 13614},
                     {&kit_warning_id_map, VERIFIC_WARNING, "VERI-1177", 13805, 18555},
                     {&kit_info_id_map, VERIFIC_INFO, "VERI-1177", 13804, 19149}};
  for (const auto& bad : bad_numbers) {
    // Setting a map entry to a number its section has no branch for makes the next raise throw an
    // error naming that number and the kit id, and nothing is posted.
    bad.map->set(bad.id, bad.number);
    try {
      raise_kit_message(bad.type, bad.id, lf_, {"x"});
      ADD_FAILURE() << bad.number << " was accepted";
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
      EXPECT_EQ(error.condition(),
                "Bad Vauldry ID " + std::to_string(bad.number) + " for ZELT2 message ID VERI-1177 found.");
      EXPECT_EQ(error.file(), "synth/zelt2/zelt2_msg_handler_auto");
      EXPECT_EQ(error.line(), bad.line);
    }
  }
  EXPECT_TRUE(report()->entries().empty());

  // The callback stays usable.
  init_kit_msg_tables();
  raise_kit_message(VERIFIC_ERROR, "VERI-1177", lf_, {"x"});
  EXPECT_EQ(report()->count_id(13805), 1u);
}

// A model that is not the hierarchy database's.
class OTHER_MODEL : public KHD_MODEL {
 public:
  const char* get_model_type_string() const override { return "HDB_MODEL_OTHER"; }
};

TEST_F(KitMsgCallback, WithoutANamesModelMessagesCarryNoInstance) {
  // The setups are not undone between passes: the names model is removed, then replaced by another
  // model, and then the project is closed.
  const std::vector<std::function<void()>> setups = {
      [&] { project_.models()->remove_model("names"); },
      [&] { project_.models()->add_model("names", std::make_unique<OTHER_MODEL>()); },
      [] { KHD_ROOT::get()->close_project("kit_msg_test"); },
  };
  for (size_t i = 0; i < setups.size(); ++i) {
    SCOPED_TRACE(i);
    report()->clear_log();
    setups[i]();
    // Each pass still posts 17252 with an empty hierarchy path, and the comment raise still writes
    // a debug line.
    raise_kit_message(VERIFIC_WARNING, "VERI-1673", lf_, {"e"});
    raise_kit_message(VERIFIC_COMMENT, nullptr, lf_, {}, "still traced");
    ASSERT_EQ(report()->entries().size(), 1u);
    EXPECT_EQ(report()->entries()[0].id, 17252u);
    EXPECT_EQ(report()->entries()[0].hierarchy_path, "");
  }
  // One debug line per pass, each from the comment raise.
  EXPECT_EQ(MSG_DEBUG_CAPTURE::lines().size(), setups.size());
}

// A file name may hold a line end or a terminal's escape: shown escaped, it
// neither splits the message nor reaches the terminal; the location keeps
// the real path.
TEST_F(KitMsgCallback, ControlCharactersOfFileNamesAreShownEscaped) {
  // The path holds a line end and an escape character.
  const std::string path = "/p/odd\nname\x1b[31m.v";
  const Verific::linefile_type lf = Verific::MakeLineFile(Verific::SourceFileTable::Register(path.c_str()), 3);
  report()->clear_log();
  raise_kit_message(VERIFIC_ERROR, "VERI-1137", lf, {";"});
  ASSERT_EQ(report()->entries().size(), 1u);
  // The text shows only the base name, with each control character written as \x and two uppercase
  // hex digits (the line end as \x0A, the escape as \x1B); the entry's file keeps the raw path.
  EXPECT_EQ(report()->entries()[0].text, "Verilog HDL syntax error at odd\\x0Aname\\x1B[31m.v(3) near text ;");
  EXPECT_EQ(report()->entries()[0].file, path);
}

// The cast returns the model itself for the hierarchy database's model, and null for any other
// model or for a null pointer.
TEST(KitMsgModelCast, OnlyTheHierarchyDatabasesModelCasts) {
  HDB_MODEL model(nullptr);
  OTHER_MODEL other;
  EXPECT_EQ(cast_to_hdb_model(&model), &model);
  EXPECT_EQ(cast_to_hdb_model(&other), nullptr);
  EXPECT_EQ(cast_to_hdb_model(nullptr), nullptr);
}

}  // namespace
