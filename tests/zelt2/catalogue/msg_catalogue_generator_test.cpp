// The catalogue generator refuses a table that must not become code, naming
// the fault, so a wrong table stops the build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Columns of the message table; every row handed to generate needs these nine tab-separated
// fields, which the "expected 9 fields" case checks.
const char* kHeader = "id\tkind\tname\tshape\tlevel\tkit_id\tparams\tmode\ttext\n";
// A valid error row with no kit id, one string parameter and a text that uses it as %1!s!; most
// tables start from it.
const char* kGoodRow = "13223\tE\tEZELT2_GENERIC_ERROR\terror\t-\t-\ts\ttext\tVerilog HDL or VHDL error: %1!s!\n";
// Kit formats the generator checks rows against. VERI-1003 and VERI-1004 have no entry here, which
// the refusal cases rely on, and VERI-1005's eight strings feed the too-many-arguments case.
const char* kKitFormats =
    "id\tformat\nVERI-1001\tvalue '%s' of %d\nVERI-1002\tvalue %G\nVERI-1005\t%s %s %s %s %s %s %s %s\n";
// Map rows give a map letter, a kit id, a message value and the name of that message.
const char* kMapsHeader = "map\tkit_id\tvalue\tmessage\n";

// A table with what the generator must say of it.
struct REFUSED {
  const char* rows;
  const char* says;
};

class MsgCatalogueGenerator : public ::testing::Test {
 protected:
  // All three input tables are rewritten and the output directory is removed before each run, so a
  // refusal cannot see files left by an earlier success. The map table is not on the command line:
  // the generator gets only the message table, the kit formats and the output directory.
  RUN generate(const std::string& rows, const std::string& map_rows = "") {
    fs::remove_all(dir_ / "out");
    std::ofstream(dir_ / "messages.tsv") << kHeader << rows;
    std::ofstream(dir_ / "kit_id_maps.tsv") << kMapsHeader << map_rows;
    std::ofstream(dir_ / "kit_formats.tsv") << kKitFormats;
    return run_command(std::string(ZELT2_PYTHON) + " -B " + ZELT2_SOURCE_DIR +
                       "/synth/zelt2/catalogue/gen_msg_handler_auto.py " + dir_ / "messages.tsv" + " " +
                       dir_ / "kit_formats.tsv" + " " + dir_ / "out");
  }
  // The generated source of the last run that succeeded.
  std::string generated_source() const {
    // An absent output file gives an empty string, so the find checks then fail instead of
    // crashing.
    std::ifstream source(dir_ / "out/zelt2_msg_handler_auto.cpp");
    return std::string(std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>());
  }
  // The generator stops with the fault named and writes nothing.
  void expect_refused(const std::string& rows, const std::string& map_rows, const char* says) {
    const RUN result = generate(rows, map_rows);
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.output.find(says), std::string::npos) << result.output;
    // This proves the refusal wrote nothing only because generate removed the earlier output
    // first.
    EXPECT_FALSE(fs::exists(dir_ / "out/zelt2_msg_handler_auto.cpp"));
  }

  TEMP_DIR dir_;
};

TEST_F(MsgCatalogueGenerator, AcceptsAGoodTable) {
  const RUN result =
      generate(std::string(kGoodRow) +
               "13224\tW\tWZELT2_VERI_1001_UNCONVERTED\tinstance\t1\tVERI-1001\tsds\trule-q\t\n"
               "13225\tI\t-\tregistration\t-\t-\t-\t-\t\n"
               "19591\tE\tEZELT2_VERI_2275_UNCONVERTED\terror\t-\tVERI-2275\ts\ttext\t"
               "Verilog HDL error at %1!s!: missing argument for format specifier \"%c\"\n");
  ASSERT_EQ(result.status, 0) << result.output;
  // The warning row has no text of its own and takes it from the VERI-1001 format. "'%s'" becomes
  // %1!s! without its quotes, %d becomes %2!d!, the location goes first as %3!s!, and the message
  // name follows a slash.
  EXPECT_NE(
      generated_source().find("\"Verilog HDL warning at %3!s!: value %1!s! of %2!d!/WZELT2_VERI_1001_UNCONVERTED\""),
      std::string::npos);
}

TEST_F(MsgCatalogueGenerator, RefusesABadTable) {
  // Each row breaks one rule that the generator must name: a repeated id, a name not starting with
  // its kind letter, a shape that does not fit the kind, placeholders with a gap or two letters
  // for one number, a stray percent sign, a parameter list unlike the text, a kit id with no
  // format, a format it cannot convert, a level on an error, and a short row.
  const REFUSED cases[] = {
      {"13223\tE\tEZELT2_A\terror\t-\t-\t-\ttext\tA\n13223\tE\tEZELT2_B\terror\t-\t-\t-\ttext\tB\n", "duplicate id 13223"},
      {"13223\tE\tWZELT2_A\terror\t-\t-\t-\ttext\tA\n", "does not begin with the kind letter E"},
      {"13223\tW\tWZELT2_A\terror\t-\t-\t-\ttext\tA\n", "shape \"error\""},
      {"13223\tE\tEZELT2_A\terror\t-\t-\tss\ttext\tat %1!s! and %3!s!\n", "without gaps"},
      {"13223\tE\tEZELT2_A\terror\t-\t-\ts\ttext\t%1!s! and %1!d!\n", "two letters"},
      {"13223\tE\tEZELT2_A\terror\t-\t-\ts\ttext\t100% of %1!s!\n", "stray \"%\""},
      {"13223\tE\tEZELT2_A\terror\t-\t-\ts\ttext\tformat specifier \"%c\" %1!s!\n", "stray \"%\""},
      {"13223\tE\tEZELT2_A\terror\t-\t-\tsd\ttext\tat %1!s!\n", "the row says \"sd\""},
      {"13223\tE\tEZELT2_VERI_1003_UNCONVERTED\terror\t-\tVERI-1003\ts\trule\t\n", "no format for VERI-1003"},
      {"13223\tE\tEZELT2_VERI_1002_UNCONVERTED\terror\t-\tVERI-1002\tss\trule\t\n", "cannot convert"},
      {"13223\tE\tEZELT2_A\terror\t1\t-\t-\ttext\tA\n", "severity level"},
      {"13223\tE\tEZELT2_A\terror\t-\n", "expected 9 fields"},
  };
  for (const REFUSED& c : cases) {
    // The trace names the offending row when a case fails.
    SCOPED_TRACE(c.rows);
    expect_refused(c.rows, "", c.says);
  }
}

TEST_F(MsgCatalogueGenerator, KitIdMapsTakeRowsFromNamesAndTheMapTable) {
  // 13224 and 13227 carry kit ids, and their names match them. 13225 is named but has no kit id,
  // and 13226 is a registration with no name, so it has no factory.
  const std::string rows = std::string(kGoodRow) +
                           "13224\tW\tWZELT2_VERI_1001_UNCONVERTED\tinstance\t-\tVERI-1001\tsds\trule-q\t\n"
                           "13225\tE\tEZELT2_VERI_NAMED\terror\t-\t-\ts\ttext\tat %1!s!\n"
                           "13226\tE\t-\tregistration\t-\t-\t-\t-\t\n"
                           "13227\tE\tEZELT2_VERI_1004_UNCONVERTED\terror\t-\tVERI-1004\ts\ttext\tat %1!s!\n";
  // A line starting with "#" is skipped. One value is negative and paired with a name that is no
  // catalogue row.
  const RUN good = generate(rows, "# a comment\nE\tVERI-1001\t13225\tEZELT2_VERI_NAMED\n"
                                        "W\tVERI-1002\t13225\tEZELT2_VERI_NAMED\n"
                                        "I\tVHDL-1012\t-2\tKIT_MSG_DEBUG_TEXT_AT\n");
  ASSERT_EQ(good.status, 0) << good.output;
  const std::string text = generated_source();
  // The tables join map-file rows with rows taken from each message's own kit id. VERI-1001
  // therefore appears twice: mapped to 13225, and from 13224's row.
  for (const char* row : {"{\"VERI-1001\", 13225}", "{\"VERI-1001\", 13224}", "{\"VERI-1002\", 13225}",
                          "{\"VERI-1004\", 13227}", "{\"VHDL-1012\", -2}"})
    EXPECT_NE(text.find(row), std::string::npos) << row;

  // Map rows are refused when the kit id already has a row in that map, including one from a
  // message's name. They are also refused when value and name disagree, when the value has no
  // factory, or when they remap a message whose row comes from its name. A malformed value, map
  // letter, kit id or field count is refused too.
  const REFUSED map_cases[] = {
      {"W\tVERI-1001\t13225\tEZELT2_VERI_NAMED\n", "VERI-1001 has a row in kit_warning_id_map already"},
      {"E\tVERI-1003\t13225\tEZELT2_VERI_NAMED\nE\tVERI-1003\t13225\tEZELT2_VERI_NAMED\n", "has a row"},
      {"E\tVERI-1003\t13225\tEZELT2_OTHER\n", "message 13225 is EZELT2_VERI_NAMED, not EZELT2_OTHER"},
      {"E\tVERI-1003\t13226\t-\n", "13226 is not a catalogue message with a factory"},
      {"E\tVERI-1005\t13227\tEZELT2_VERI_1004_UNCONVERTED\n", "EZELT2_VERI_1004_UNCONVERTED has its row by its name only"},
      {"E\tVERI-1003\t-2\tEZELT2_VERI_NAMED\n", "value -2 is named KIT_MSG_DEBUG_TEXT_AT"},
      {"E\tVERI-1003\tx\tEZELT2_VERI_NAMED\n", "value \"x\" is not a number"},
      {"X\tVERI-1003\t13225\tEZELT2_VERI_NAMED\n", "map \"X\""},
      {"E\tveri-1003\t13225\tEZELT2_VERI_NAMED\n", "kit id \"veri-1003\""},
      {"E\tVERI-1003\t13225\n", "expected 4 fields"},
  };
  for (const REFUSED& c : map_cases) {
    SCOPED_TRACE(c.rows);
    expect_refused(rows, c.rows, c.says);
  }
}

TEST_F(MsgCatalogueGenerator, KitMessageDispatchReadsWhatTheKitPasses) {
  // 13224 puts its location second and reads VERI-1002's %G. The other rows try argument types, an
  // uncalled shape, a text with no location, a message taking two kit arguments, and one taking
  // eight.
  const std::string rows = std::string(kGoodRow) +
                           "13224\tE\tEZELT2_VERI_1002_UNCONVERTED\terror\t-\tVERI-1002\tss\ttext\t"
                           "Verilog HDL error at %2!s!: value %1!s!\n"
                           "13225\tW\tWZELT2_NAMED\tinstance\t-\t-\tssd\ttext\tat %1!s!: %2!s! of %3!d!\n"
                           "13226\tW\tWZELT2_INDEXED\tindex\t-\t-\ts\ttext\tat %1!s!\n"
                           "13227\tW\tWZELT2_NO_PLACE\tinstance\t-\t-\ts\ttext\tsomewhere %1!s!\n"
                           "13228\tW\tWZELT2_NUMBERS\tinstance\t-\t-\tdds\ttext\tat %3!s!: %1!d! %2!d!\n"
                           "13229\tI\tIZELT2_TWO\tinstance\t-\t-\tsss\ttext\tin %3!s!: %1!s! %2!s!\n"
                           "13230\tW\tWZELT2_EIGHT\tinstance\t-\t-\tsssssssss\ttext\t"
                           "at %9!s!: %1!s! %2!s! %3!s! %4!s! %5!s! %6!s! %7!s! %8!s!\n";
  // VERI-1001 passes a string and an int, which 13225 reads as %2!s! and %3!d!, with %1!s! as its
  // location.
  const RUN good = generate(rows, "W\tVERI-1001\t13225\tWZELT2_NAMED\n");
  ASSERT_EQ(good.status, 0) << good.output;
  const std::string text = generated_source();
  // Each branch: its row (kit arguments read, location placeholder, instance)
  // and its call of the builder (catalogue row, placeholder kinds, float conversions).
  for (const char* branch : {"{13224u, \"G\", 2u, false}", "kFloats13224[] = {\"%G\"};",
                             "{1u, call_builder<'s', 's'>, kFloats13224}", "{13225u, \"sd\", 1u, true}",
                             "{2u, call_builder<'s', 's', 'd'>, nullptr}"})
    EXPECT_NE(text.find(branch), std::string::npos) << branch;

  // Each mapping would make the dispatch read the kit's arguments wrongly: a type or count unlike
  // the kit's format, a kit id with no format, a text with no location, a shape the dispatch does
  // not call, two kit ids passing different arguments to one message, or more arguments than a
  // dispatch row holds.
  const REFUSED map_cases[] = {
      {"W\tVERI-1001\t13228\tWZELT2_NUMBERS\n",
       "kit argument 1 of VERI-1001 is \"%s\", but 13228 reads it for a \"d\""},
      {"I\tVERI-1002\t13229\tIZELT2_TWO\n", "the format of VERI-1002 supplies 1 argument(s), 13229 takes 2"},
      {"W\tVERI-1004\t13225\tWZELT2_NAMED\n", "the kit has no format for VERI-1004, but 13225 takes 2"},
      {"W\tVERI-1001\t13227\tWZELT2_NO_PLACE\n", "the text of 13227 names no location"},
      {"W\tVERI-1001\t13226\tWZELT2_INDEXED\n", "shape \"index\" is not one the dispatch calls"},
      {"W\tVERI-1001\t13224\tEZELT2_VERI_1002_UNCONVERTED\nW\tVERI-1002\t13224\tEZELT2_VERI_1002_UNCONVERTED\n",
       "the kit ids mapped to 13224 pass different arguments"},
      {"W\tVERI-1005\t13230\tWZELT2_EIGHT\n", "message 13230 reads 8 kit arguments, more than a dispatch row holds (7)"},
  };
  for (const REFUSED& c : map_cases) {
    SCOPED_TRACE(c.rows);
    expect_refused(rows, c.rows, c.says);
  }
}

}  // namespace
