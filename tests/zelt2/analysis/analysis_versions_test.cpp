/*
 * Covers how a file's language version is chosen from the project settings, the file's extension,
 * its -hdl_version argument and the SystemVerilog config keys. It also covers how that version
 * maps to a sorter dialect and its name. Most tests build a PROJECT_VERSIONS over a namespace,
 * then query file_verilog_version, file_vhdl_version, sorter_dialect_of_file or
 * vhdl_version_of_files. The AnalysisVersions helpers create files in the fixture namespace and
 * count illegal-version errors in the default report, so cases clear that log before each query.
 * The last tests check how the standard VHDL library tree is collected and read on demand.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "host/msg/msg_internal_error.h"
#include "zelt2/support/analysis_fixture.h"
#include "analysis/zelt2_analyzer_impl.h"
#include "verific/vhdl/vhdl_file.h"
#include "zelt2_msg_handler_auto.h"

namespace {

class AnalysisVersions : public AnalysisTest {
 protected:
  // The file type comes from the extension through path_to_file_type; a null version leaves the
  // argument unset so the project's setting applies.
  HDB_SOURCE_FILE* file_with(const char* path, const char* version) {
    HDB_SOURCE_FILE* file = ns.create_source_file(path, HDB_SOURCE_FILE::path_to_file_type(path));
    if (version) file->set_argument_value(HDB_SOURCE_FILE::HDL_VERSION_ARGUMENT, version);
    return file;
  }
  // Only EZELT2_ILLEGAL_HDL_VERSION_ARGUMENT entries are counted, so other messages in the log do
  // not disturb the expected error counts.
  static size_t illegal_version_errors() {
    return msg_get_default_report()->count_id(zelt2_msg_id::EZELT2_ILLEGAL_HDL_VERSION_ARGUMENT);
  }
};

// The first pair of queries must answer the defaults without creating any assignment. The second
// pair leaves one assignment per language, flagged as a tool default, holding VERILOG_2001 and
// VHDL_1993.
TEST_F(AnalysisVersions, MissingProjectVersionsAreCreatedWithTheirDefaults) {
  EXPECT_EQ(project_verilog_version(&ns), 1);  // no settings at all: nothing is created
  EXPECT_EQ(project_vhdl_version(&ns), 0);
  EXPECT_EQ(settings()->begin_assignment(), settings()->end_assignment());

  EXPECT_EQ(project_verilog_version(&ns), 1);
  EXPECT_EQ(project_vhdl_version(&ns), 0);
  std::vector<std::string> created;
  for (auto at = settings()->begin_assignment(); at != settings()->end_assignment(); ++at) {
    created.push_back((*at)->get_value_str());
    EXPECT_TRUE((*at)->test_flag(5));
    EXPECT_TRUE((*at)->is_tool_default());
  }
  EXPECT_EQ(created, (std::vector<std::string>{"VERILOG_2001", "VHDL_1993"}));
  EXPECT_TRUE(debug_line("No VHDL_INPUT_VERSION found; creating default setting VHDL_INPUT_VERSION = VHDL93"));
}

// code is the expected file_verilog_version result and errors the expected illegal-version count;
// the sorter dialect is always expected to be code + 1.
struct VERILOG_CASE {
  const char* project;  // VERILOG_INPUT_VERSION
  const char* path;
  const char* argument;  // -hdl_version, or null
  std::vector<const char*> keys;  // SystemVerilog keys switched on
  int code;
  size_t errors;
};

TEST_F(AnalysisVersions, VerilogCodesFromTheProjectTheFileAndTheDialectKeys) {
  // Read from the rows: a SystemVerilog project or .sv file takes the highest key switched on,
  // e.g. SYSTEMVERILOG_2012 with only the 2005 key gives 2, while a VERILOG_2001 .v file ignores
  // the keys. An argument overrides the project case-insensitively ("systemverilog_2012" gives 4).
  // An invalid argument posts one error and gives 1 for .v and 2 for .sv.
  const VERILOG_CASE cases[] = {
      {"VERILOG_1995", "a.v", nullptr, {}, 0, 0},
      {"SYSTEMVERILOG_2012", "a.v", nullptr, {}, 4, 0},
      {"SYSTEMVERILOG_2012", "a.v", nullptr, {"zelt_enable_system_verilog_2005"}, 2, 0},
      {"SYSTEMVERILOG_2012", "a.v", nullptr,
       {"zelt_enable_system_verilog_2005", "zelt_enable_system_verilog_2009", "zelt_enable_system_verilog_2012"}, 4, 0},
      {"VERILOG_2001", "a.v", nullptr, {"zelt_enable_system_verilog_2009"}, 1, 0},
      {"SYSTEMVERILOG_2005", "a.v", nullptr, {"zelt_enable_system_verilog_2009"}, 3, 0},
      {"VERILOG_2001", "a.sv", nullptr, {}, 2, 0},  // a SystemVerilog file is read as SystemVerilog
      {"VERILOG_2001", "a.sv", nullptr, {"zelt_enable_system_verilog_2009"}, 3, 0},
      {"SYSTEMVERILOG_2009", "a.v", "VERILOG_1995", {}, 0, 0},
      {"SYSTEMVERILOG_2009", "a.v", "systemverilog_2012", {}, 4, 0},
      {"SYSTEMVERILOG_2009", "a.v", "VHDL_2008", {}, 1, 1},  // not a Verilog version
      {"SYSTEMVERILOG_2009", "a.sv", "junk", {}, 2, 1},
  };
  for (const VERILOG_CASE& c : cases) {
    HDB_NAMESPACE project;
    project.create_section(14, "")->create_assignment({VERILOG_INPUT_VERSION, c.project, false});
    // Resetting the config drops the keys of the previous case, so each case sees only its own
    // keys.
    cfg_reset();
    for (const char* key : c.keys) cfg_set_value(key, "on");
    // Clearing the log makes the error count belong to this case alone.
    msg_get_default_report()->clear_log();
    HDB_SOURCE_FILE file(c.path, HDB_SOURCE_FILE::path_to_file_type(c.path));
    if (c.argument) file.set_argument_value(HDB_SOURCE_FILE::HDL_VERSION_ARGUMENT, c.argument);
    PROJECT_VERSIONS versions(&project);
    EXPECT_EQ(file_verilog_version(&file, versions), c.code) << c.project << " " << c.path << " " << c.argument;
    EXPECT_EQ(illegal_version_errors(), c.errors) << c.argument;
    // For example code 4 becomes dialect 5, which dialect_name calls "systemverilog_2012/2017".
    EXPECT_EQ(sorter_dialect_of_file(&file, versions), c.code + 1);
  }
}

TEST_F(AnalysisVersions, VhdlCodesFromTheProjectAndTheFileWithOldSpellings) {
  // Per the rows, the argument overrides the project and accepts old spellings such as VHDL87 and
  // vhdl2008. A non-VHDL argument gives code 0 with mode 9 even under a VHDL_2008 project, and
  // code 3 pairs with mode 11, which dialect_name calls VHDL_2008.
  const struct {
    const char* project;
    const char* argument;
    int code;
    int mode;
    size_t errors;
  } cases[] = {
      {"VHDL_2008", nullptr, 3, 11, 0}, {"VHDL_1987", nullptr, 1, 8, 0}, {"VHDL_2008", "VHDL_1993", 0, 9, 0},
      {"VHDL_1993", "VHDL87", 1, 8, 0},  {"VHDL_1993", "vhdl2008", 3, 11, 0}, {"VHDL_2008", "VERILOG_2001", 0, 9, 1},
  };
  for (const auto& c : cases) {
    HDB_NAMESPACE project;
    project.create_section(14, "")->create_assignment({VHDL_INPUT_VERSION, c.project, false});
    msg_get_default_report()->clear_log();
    HDB_SOURCE_FILE file("e.vhd", HDB_SOURCE_FILE::VHDL_FILE);
    if (c.argument) file.set_argument_value(HDB_SOURCE_FILE::HDL_VERSION_ARGUMENT, c.argument);
    PROJECT_VERSIONS versions(&project);
    EXPECT_EQ(file_vhdl_version(&file, versions), c.code) << c.project << " " << c.argument;
    EXPECT_EQ(sorter_dialect_of_file(&file, versions), c.mode);
    // The argument is evaluated, and its error posted, at each question.
    EXPECT_EQ(illegal_version_errors(), 2 * c.errors);
  }
}

// The error text keeps the unnormalised path "rtl/../rtl/a.v", and the invalid VHDL argument on a
// Verilog file still yields code 1.
TEST_F(AnalysisVersions, TheIllegalVersionErrorNamesTheFileAsTheProjectGaveIt) {
  HDB_SOURCE_FILE* file = file_with("rtl/../rtl/a.v", "VHDL_1993");
  PROJECT_VERSIONS versions(&ns);
  EXPECT_EQ(file_verilog_version(file, versions), 1);
  ASSERT_EQ(msg_get_default_report()->entries().size(), 1u);
  EXPECT_EQ(msg_get_default_report()->entries()[0].text, "Invalid -hdl_version argument specified for rtl/../rtl/a.v");
  EXPECT_EQ(msg_get_default_report()->entries()[0].kind, MSG_POST_TYPE_ERROR);
}

// The rows show the ranking follows the standard's year, not the numeric code: VHDL_1987 alone
// gives 1, but adding VHDL_1993 gives 0 in either order, and any VHDL_2008 gives 3; Verilog files
// are ignored.
TEST_F(AnalysisVersions, StandardLibraryVersionIsTheHighestAmongTheVhdlFiles) {
  const struct {
    std::vector<const char*> versions;  // null: a Verilog file
    int code;
  } cases[] = {
      {{"VHDL_1987"}, 1},
      {{"VHDL_1987", "VHDL_1993"}, 0},
      {{"VHDL_1993", "VHDL_1987"}, 0},
      {{nullptr, "VHDL_2008", "VHDL_1987"}, 3},
      {{"VHDL_1993", "VHDL_2008", "VHDL_1993"}, 3},
  };
  for (const auto& c : cases) {
    std::vector<HDB_SOURCE_FILE*> given;
    for (const char* version : c.versions) given.push_back(file_with(version ? "e.vhd" : "m.v", version));
    EXPECT_TRUE(has_vhdl_file(given));
    PROJECT_VERSIONS versions(&ns);
    EXPECT_EQ(vhdl_version_of_files(versions, given), c.code);
  }
  // A list holding only .v and .sv files has no VHDL file.
  EXPECT_FALSE(has_vhdl_file({file_with("m.v", nullptr), file_with("p.sv", nullptr)}));
}

TEST_F(AnalysisVersions, DialectNamesAndBadModesAndValues) {
  const std::pair<int, const char*> names[] = {{1, "verilog_95"}, {5, "systemverilog_2012/2017"}, {8, "VHDL_87"},
                                               {11, "VHDL_2008"}};
  for (const auto& [mode, name] : names) EXPECT_STREQ(dialect_name(mode), name);
  // Mode 10 has no name, so dialect_name raises an internal error instead of returning.
  EXPECT_THROW(dialect_name(10), MSG_INTERNAL_ERROR_EXCEPTION);
  // An option value outside the version table.
  settings()->add_option(std::make_unique<HDB_DERIVED_OPTION<6, 0>>(VERILOG_INPUT_VERSION, 57));
  // A stored value of 57 matches no entry in the version table, so the query raises an internal
  // error rather than falling back to a default.
  EXPECT_THROW(project_verilog_version(&ns), MSG_INTERNAL_ERROR_EXCEPTION);
}

// Only ieee's year directories and std's own .vhd file are collected, with the versions shown; the
// extension matches in any case (a.VHD), while notes.txt, wys_vhdl_def and dir.ext are skipped.
TEST_F(AnalysisVersions, StandardLibraryTreeTakesVersionDirectoriesAndSkipsTheRest) {
  std::filesystem::create_directories(dir() / "tree/ieee/1993");
  std::filesystem::create_directories(dir() / "tree/ieee/2008");
  std::filesystem::create_directories(dir() / "tree/std");
  std::filesystem::create_directories(dir() / "tree/wys_vhdl_def");
  std::filesystem::create_directories(dir() / "tree/dir.ext");
  for (const char* path : {"tree/ieee/1993/a.vhd", "tree/ieee/2008/a.VHD", "tree/std/b.vhd", "tree/std/notes.txt",
                           "tree/wys_vhdl_def/c.vhd", "tree/dir.ext/d.vhd"})
    dir().write(path, "");
  std::list<VHDL_STD_LIBRARY_FILE> found;
  collect_std_library_files(FIO_PATH(dir() / "tree"), found);
  std::vector<std::string> lines;
  for (const VHDL_STD_LIBRARY_FILE& file : found)
    lines.push_back(file.library + " " + std::to_string(file.version) + " " +
                    gen_get_relative_path_if_starts_with_project_dir(file.path.fullpath()));
  // The collection order is not part of the contract, so the lines are sorted before comparison.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"ieee 0 tree/ieee/1993/a.vhd", "ieee 3 tree/ieee/2008/a.VHD",
                                             "std 7 tree/std/b.vhd"}));
}

TEST_F(AnalysisVersions, AMissingStandardLibraryFileIsReportedAndTheOthersAnalysed) {
  // Pointing kovane_install_dir at the temporary directory makes vhdl_libraries/ there the
  // standard library tree.
  cfg_set_value("kovane_install_dir", dir().path());
  std::filesystem::create_directories(dir() / "vhdl_libraries/std/1993");
  dir().write("vhdl_libraries/std/1993/standard.vhd", "package standard is end package standard;\n");
  // The symlink is listed in the directory but its target does not exist, so opening it fails.
  std::filesystem::create_symlink(dir() / "nowhere.vhd", dir() / "vhdl_libraries/std/1993/gone.vhd");
  ZELT2_ANALYZER_IMPL impl(false);
  impl.analyze_std_vhdl_libraries(0);
  // Nothing is read before the kit needs a library of the tree.
  EXPECT_TRUE(message_lines().empty());
  EXPECT_TRUE(ordered_files().empty());
  // Looking up STD is what triggers reading the tree. It posts exactly one error for gone.vhd and
  // orders only standard.vhd.
  ASSERT_NE(Verific::vhdl_file::LookupLibrary("STD"), nullptr);
  ASSERT_EQ(message_lines().size(), 1u);
  EXPECT_EQ(message_lines()[0], "Error 13257: Can't find standard library file \"" + dir() /
                                    "vhdl_libraries/std/1993/gone.vhd\"");
  EXPECT_EQ(ordered_files().size(), 1u);
}

}  // namespace
