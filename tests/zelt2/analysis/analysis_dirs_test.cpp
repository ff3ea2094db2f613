/*
 * Tests how the analyzer reads directory lists and project settings that steer where HDL files are
 * searched for. It covers splitting semicolon-separated lists, the compilation-unit and
 * auto-discovery settings, and registering library, project and user directories. It also checks
 * that search directories do not leak from one request into the next, that backslashes are
 * converted under a config key, and that each library is registered once. Tests drive the
 * AnalysisTest fixture's namespace `ns` through `set`, `add_file` and `analyze`, then inspect
 * captured debug lines. Tests that run a second analyzer first clear the analyzer's static data
 * and the debug capture, so nothing carries over from the first run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "zelt2/support/analysis_fixture.h"
#include "analysis/zelt2_analyzer_impl.h"

namespace {

using strings = std::vector<std::string>;

class AnalysisDirs : public AnalysisTest {};

// The cases show the two different empty-piece rules. In "a;;b" the truly empty piece is skipped
// and both names survive. In "a; \t;b" the middle piece trims to blank and ends the list, so "b"
// is never reached. Only outer blanks are trimmed: "/x y/z" keeps its inner space, and backslashes
// pass through untouched.
TEST_F(AnalysisDirs, DirectoryListsSkipEmptyPiecesTrimAndStopAtABlankPiece) {
  const std::pair<const char*, strings> cases[] = {
      {"a; \t;b", {"a"}},    {"a;;b", {"a", "b"}},  {" a ;\tb\n", {"a", "b"}},
      {"", {}},               {";a;", {"a"}},         {"/x y/z;c:\\lib", {"/x y/z", "c:\\lib"}},
  };
  for (const auto& [list, expected] : cases) {
    strings seen;
    // Each accepted directory reaches the callback in list order, so `seen` also checks order; an
    // empty list calls it zero times.
    for_each_listed_directory(list, [&](const std::string& dir) { seen.push_back(dir); });
    EXPECT_EQ(seen, expected) << list;
  }
}

// The project defaults give single-file mode (1) and discovery on, both before and after
// `settings()`. Only an explicit "MFCU" yields 0, and each explicit mode leaves a debug line
// naming it.
TEST_F(AnalysisDirs, CompilationUnitModeAndAutoDiscoveryFromTheProject) {
  EXPECT_EQ(is_single_file_compilation_unit(&ns), 1);
  EXPECT_TRUE(auto_discovery_enabled(&ns));
  settings();
  EXPECT_EQ(is_single_file_compilation_unit(&ns), 1);
  EXPECT_TRUE(auto_discovery_enabled(&ns));

  set(COMPILATION_UNIT_MODE, "SFCU");
  EXPECT_EQ(is_single_file_compilation_unit(&ns), 1);
  EXPECT_TRUE(debug_line("User has specified SFCU compilation mode."));
  set(COMPILATION_UNIT_MODE, "MFCU");
  EXPECT_EQ(is_single_file_compilation_unit(&ns), 0);
  EXPECT_TRUE(debug_line("User has specified MFCU compilation mode."));

  // A namespace whose option is built directly rather than through `set` still reads as
  // single-file mode.
  HDB_NAMESPACE unknown;
  unknown.create_section(14, "")->add_option(std::make_unique<HDB_DERIVED_OPTION<6, 0>>(COMPILATION_UNIT_MODE, 7));
  EXPECT_EQ(is_single_file_compilation_unit(&unknown), 1);

  set(AUTO_DISCOVERY_AND_SORT, "on");
  EXPECT_TRUE(auto_discovery_enabled(&ns));
  set(AUTO_DISCOVERY_AND_SORT, "off");
  EXPECT_FALSE(auto_discovery_enabled(&ns));
  EXPECT_TRUE(debug_line("Auto-discovery was disabled by the user."));
}

// With discovery false, neither the library's own directory nor the project list is registered;
// with true, both are, and the user directory follows them.
TEST_F(AnalysisDirs, ProjectDirectoriesAreSearchedOnlyWithAutoDiscovery) {
  gen_set_project_library_paths("p1;p2");
  gen_set_user_library_paths("u1");
  register_library_search_dirs("lib", false);
  EXPECT_FALSE(debug_line("Registering " + dir().path() + " for lib lib"));
  EXPECT_FALSE(debug_line("Next, add the project libraries p1;p2"));
  register_library_search_dirs("lib", true);
  EXPECT_TRUE(debug_line("Registering " + dir().path() + " for lib lib"));
  EXPECT_TRUE(debug_line("Next, add the project libraries p1;p2"));
  EXPECT_TRUE(debug_line("Now adding the user library dir u1"));
}

// The readers keep their include and file search directories after a
// request; a later request must not find files in directories it no longer
// lists: neither the Verilog include nor the VHDL file below.
TEST_F(AnalysisDirs, ARequestFindsFilesOnlyInItsOwnDirectories) {
  std::filesystem::create_directory(dir() / "lib");
  dir().write("lib/defs.vh", "`define W 4\n");
  dir().write("lib/e.vhd", "entity e is end entity;\n");
  dir().write("a.v", "`include \"defs.vh\"\nmodule a; endmodule\n");
  add_file("a.v");
  add_file("e.vhd");
  gen_set_project_library_paths("lib");
  // One analyzer serves both requests, because its readers keep search directories between
  // requests and that retained state is what is under test.
  new_verific::ZELT2_ANALYZER analyzer(false);
  ASSERT_TRUE(analyze(analyzer)) << ::testing::PrintToString(message_lines());

  // Emptying the project paths removes lib/, so neither defs.vh (included by a.v) nor e.vhd can be
  // found: one error for each.
  gen_set_project_library_paths("");
  msg_get_default_report()->clear_log();
  EXPECT_FALSE(analyze(analyzer));
  EXPECT_EQ(msg_get_default_report()->count(MSG_POST_TYPE_ERROR), 2u) << ::testing::PrintToString(message_lines());
}

TEST_F(AnalysisDirs, BackSlashesOfSearchDirectoriesBecomeSlashesUnlessTheKeyIsOff) {
  use_fixture("mixed");
  add_file("top.v");
  gen_set_project_library_paths(".\\lib");
  new_verific::ZELT2_ANALYZER analyzer(false);
  analyze(analyzer, "top");
  // The debug line shows ".\\lib" rewritten to "./lib"; finding lib/helper.v proves discovery
  // searched the converted path.
  EXPECT_TRUE(debug_line("Converted path: .\\lib to ./lib"));
  EXPECT_NE(ns.find_source_file("lib/helper.v", nullptr), nullptr);  // discovery looked there

  // Static data and captured lines are cleared so the second analyzer starts without the first
  // run's state or its "Converted path" line.
  new_verific::ZELT2_ANALYZER::delete_all_zelt_static_data();
  MSG_DEBUG_CAPTURE::clear();
  cfg_set_value("zelt2_convert_bslash_to_fslash_in_paths", "off");
  HDB_NAMESPACE other;
  // A fresh namespace lists only top.v. With conversion off the path stays ".\\lib", no conversion
  // line appears, and helper.v is not discovered.
  std::vector<HDB_SOURCE_FILE*> given{other.create_source_file("top.v", HDB_SOURCE_FILE::VERILOG_FILE)};
  new_verific::ZELT2_ANALYZER second(false);
  second.auto_discover_and_analyze_files(nullptr, &other, &given, "top");
  EXPECT_FALSE(debug_line("Converted path: .\\lib to ./lib"));
  EXPECT_EQ(other.find_source_file("lib/helper.v", nullptr), nullptr);
}

// With every library's own search directories, each library is registered
// once, at its first file, however its files interleave with others'; a file
// without a library is in the default one, which a key names.
TEST_F(AnalysisDirs, EachLibraryIsRegisteredOnceAtItsFirstFile) {
  const struct {
    const char* default_work;
    strings expected;
  } cases[] = {{"off", {"b", "a", "vauldry_work"}}, {"on", {"b", "a", "work"}}};
  for (const auto& c : cases) {
    new_verific::ZELT2_ANALYZER::delete_all_zelt_static_data();
    MSG_DEBUG_CAPTURE::clear();
    // With this key off, every library registers its own search directories rather than only the
    // default one.
    cfg_set_value("zelt2_register_search_dirs_to_vauldry_work_only", "off");
    cfg_set_value("zelt2_set_defult_library_work", c.default_work);
    HDB_NAMESPACE project;
    std::vector<HDB_SOURCE_FILE*> given;
    const std::pair<const char*, const char*> listed[] = {
        {"b1.v", "b"}, {"a1.v", "a"}, {"b2.v", "b"}, {"w1.v", nullptr}, {"a2.v", "a"}, {"w2.v", nullptr}};
    for (const auto& [path, library] : listed) {
      // `std::string(path, 2)` keeps the first two characters, so each file declares a distinct
      // module (b1, a1, b2, …).
      dir().write(path, "module " + std::string(path, 2) + "; endmodule\n");
      given.push_back(project.create_source_file(path, HDB_SOURCE_FILE::VERILOG_FILE));
      if (library) given.back()->set_library(library);
    }
    new_verific::ZELT2_ANALYZER analyzer(false);
    EXPECT_TRUE(analyzer.auto_discover_and_analyze_files(nullptr, &project, &given, nullptr))
        << ::testing::PrintToString(message_lines());
    const std::string prefix = "Registering all search directories for lib ";
    strings registered;
    // Only lines with the registration prefix are kept, stripped to the library name and left in
    // log order.
    for (const MSG_DEBUG_LINE& line : MSG_DEBUG_CAPTURE::lines())
      if (line.text.starts_with(prefix)) registered.push_back(line.text.substr(prefix.size()));
    EXPECT_EQ(registered, c.expected) << c.default_work;
  }
}

}  // namespace
