/*
 * Tests the whole path of an analysis request through ZELT2_ANALYZER on small projects: which
 * units are registered and in what order, which source file records discovery creates, the ordered
 * file list, compilation-unit modes, re-analysis, and when the VHDL standard libraries are read.
 * The AnalysisRoad fixture builds projects from fixture directories or from files written on the
 * spot. Its helpers turn the namespace, the ordered list and the report into strings that the
 * tests compare. Some kit state outlives a single analyzer and is cleared only by
 * delete_all_zelt_static_data, so the order of requests within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/gen/gen_profiler.h"
#include "host/gen/source_file_ordered_list.h"
#include "zelt2/support/analysis_fixture.h"
#include "analysis/zelt2_analyzer_impl.h"
#include "verific/vhdl/vhdl_file.h"
#include "zelt2_msg_handler_auto.h"

namespace {

using new_verific::ZELT2_ANALYZER;
using strings = std::vector<std::string>;

class AnalysisRoad : public AnalysisTest {
 protected:
  // The mixed project: two libraries, Verilog, SystemVerilog and VHDL, an
  // include, and a unit only discovery finds (in the library path "lib").
  void use_mixed_project() {
    use_fixture("mixed");
    // Setting the library path lets discovery find lib/helper.v, which is never added as a project
    // file.
    gen_set_project_library_paths("lib");
    // The only file with an explicit library; the others go to the default library, which appears
    // as vauldry_work in the expectations.
    add_file("alu/alu.v", "alulib");
    add_file("vpkg.vhd");
    add_file("filter.vhd");
    add_file("pkg.sv");
    add_file("core.sv");
    add_file("top.v");
  }
  // Looks up a record by path in the fixture namespace; null means no request created a record for
  // that path.
  const HDB_SOURCE_FILE* record_of(const std::string& path) const { return ns.find_source_file(path, nullptr); }
  // The ordered list without the standard libraries.
  static strings ordered_project_files() {
    strings project;
    // Entries are library:path strings, and those whose library prefix is std: or ieee: are the
    // standard libraries, so they are left out.
    for (const std::string& line : ordered_files())
      if (line.rfind("std:", 0) != 0 && line.rfind("ieee:", 0) != 0) project.push_back(line);
    return project;
  }
  // The standard entries are whatever the filter removed; for example, 9 entries with 7 project
  // files gives 2.
  static size_t ordered_standard_files() { return ordered_files().size() - ordered_project_files().size(); }
  // Counts how often the id was posted to the default report.
  size_t count(unsigned id) const { return msg_get_default_report()->count_id(id); }
  // Returns the first settings assignment of the given variable, or null when none exists; tests
  // use it to see whether the analyzer wrote AUTO_DISCOVERY_AND_SORT.
  const HDB_ASSIGNMENT* assignment_of(int variable) {
    for (auto at = settings()->begin_assignment(); at != settings()->end_assignment(); ++at)
      if ((*at)->get_acf_type(nullptr) == variable) return *at;
    return nullptr;
  }
};

TEST_F(AnalysisRoad, RegistersVerilogUnitsLibraryByLibraryThenVhdlEntitiesAndConfigurations) {
  use_mixed_project();
  ZELT2_ANALYZER analyzer(false);
  EXPECT_TRUE(analyze(analyzer, "top")) << ::testing::PrintToString(message_lines());
  // Verilog units come first, grouped by library with alulib before vauldry_work, then VHDL
  // entities and configurations; helper and shared_cell appear although neither of their files was
  // added.
  EXPECT_EQ(unit_lines(), (strings{"alulib.alu verilog alu/alu.v:1", "alulib.alu_tb verilog alu/alu.v:5",
                                   "vauldry_work.pkg verilog pkg.sv:1", "vauldry_work.core verilog core.sv:1",
                                   "vauldry_work.helper verilog lib/helper.v:1",
                                   "vauldry_work.shared_cell verilog inc/cells.vh:2",
                                   "vauldry_work.top verilog top.v:4", "vauldry_work.filter vhdl filter.vhd:5",
                                   "vauldry_work.filter_cfg vhdl filter.vhd:14"}));
  EXPECT_TRUE(message_lines().empty()) << ::testing::PrintToString(message_lines());
  // Each registered unit is in the namespace exactly as often as it is returned, and every one of
  // them is a ZELT entity.
  ASSERT_EQ(ns.get_entities().size(), units.size());
  for (const HDB_ENTITY* unit : units) EXPECT_NE(unit->dynamic_cast_to_ZELT_ENTITY(), nullptr);
}

TEST_F(AnalysisRoad, FilesTheKitReadByItselfGetRecordsWithTheirFlags) {
  use_mixed_project();
  ZELT2_ANALYZER analyzer(false);
  ASSERT_TRUE(analyze(analyzer, "top"));

  struct RECORD_CASE {
    const char* path;
    const char* library;  // null: none
    int fio_type;
    bool included;
    bool tool_created;
  };
  const RECORD_CASE cases[] = {
      {"top.v", nullptr, HDB_SOURCE_FILE::FIO_OTHER, false, false},  // the project's own
      {"inc/defs.vh", nullptr, HDB_SOURCE_FILE::FIO_INCLUDE, true, true},
      // It holds a unit, so the unit's registration made its record first.
      {"inc/cells.vh", nullptr, HDB_SOURCE_FILE::FIO_VERILOG, false, true},
      {"lib/helper.v", "vauldry_work", HDB_SOURCE_FILE::FIO_VERILOG, false, true},
  };
  for (const RECORD_CASE& c : cases) {
    const HDB_SOURCE_FILE* file = record_of(c.path);
    ASSERT_NE(file, nullptr) << c.path;
    EXPECT_EQ(file->get_library() ? std::string(file->get_library()) : "-", c.library ? c.library : "-") << c.path;
    EXPECT_EQ(file->get_fio_user_type(), c.fio_type) << c.path;
    EXPECT_EQ(file->test_flag(HDB_SOURCE_FILE::INCLUDED_FILE_FLAG), c.included) << c.path;
    EXPECT_EQ(file->test_flag(HDB_SOURCE_FILE::TOOL_CREATED_FLAG), c.tool_created) << c.path;
  }
  // Three records beyond the project's own files: the two include-directory files and the
  // discovered helper.
  EXPECT_EQ(ns.get_source_files().size(), files.size() + 3);
  EXPECT_TRUE(debug_line("Verific auto-discovery found vauldry_work:lib/helper.v"));
}

TEST_F(AnalysisRoad, TheOrderedListHoldsTheStandardLibrariesThenTheProjectInAnalysisOrder) {
  use_mixed_project();
  ZELT2_ANALYZER analyzer(false);
  ASSERT_TRUE(analyze(analyzer, "top"));
  const strings ordered = ordered_files();
  // Every standard entry comes from the 1993 directory here, because no VHDL file asks for a later
  // version.
  ASSERT_GT(ordered_standard_files(), 0u);
  for (size_t at = 0; at < ordered_standard_files(); ++at)
    EXPECT_NE(ordered[at].find("/1993/"), std::string::npos) << ordered[at];
  // The @93 suffix marks a VHDL file with its language version; lib/helper.v is listed although
  // only discovery brought it in, and filter.vhd comes later than the order in which it was added.
  EXPECT_EQ(ordered_project_files(),
            (strings{"alulib:alu/alu.v", "vauldry_work:vpkg.vhd@93", "vauldry_work:pkg.sv", "vauldry_work:core.sv",
                     "vauldry_work:lib/helper.v", "vauldry_work:filter.vhd@93", "vauldry_work:top.v"}));
}

// Configurations go last: files holding them wait for every other file, and
// the sorter parses some of them again at their turn rather than holding
// their parses (here the first). The analysis order, the units and the
// messages (from that file) are those of the sort, as with any other file.
TEST_F(AnalysisRoad, FilesHoldingConfigurationsAreAnalysedLastInTheirOrderWithTheirMessages) {
  dir().write("p.vhd", "package p is constant c : integer := 1; end;\n");
  // cfg_u.vhd holds a configuration and also an entity that uses an undeclared name, so its errors
  // come from the parse at its late turn in the sort.
  dir().write("cfg_u.vhd",
              "use work.p.all;\nentity u is port (x : out integer); end;\n"
              "architecture a of u is begin\n  process begin x <= c; wait; end process;\nend;\n"
              "entity bad is end;\narchitecture a of bad is signal s : integer; begin\n"
              "  process begin s <= not_declared; wait; end process;\nend;\n"
              "configuration u_cfg of u is for a end for; end;\n");
  dir().write("t.vhd", "entity t is end;\narchitecture a of t is begin end;\n");
  dir().write("cfg_t.vhd", "configuration t_cfg of t is for a end for; end;\n");
  dir().write("z.vhd", "use work.p.all;\nentity z is end;\narchitecture a of z is constant k : integer := c; begin end;\n");
  for (const char* file : {"p.vhd", "cfg_u.vhd", "t.vhd", "cfg_t.vhd", "z.vhd"}) add_file(file);
  ZELT2_ANALYZER analyzer(false);
  // The undeclared name makes the request fail, yet every unit is still registered, including bad.
  EXPECT_FALSE(analyze(analyzer));
  // Both configuration files move behind z.vhd, although they were added before it.
  EXPECT_EQ(ordered_project_files(),
            (strings{"vauldry_work:p.vhd@93", "vauldry_work:t.vhd@93", "vauldry_work:z.vhd@93",
                     "vauldry_work:cfg_u.vhd@93", "vauldry_work:cfg_t.vhd@93"}));
  // t is registered before u even though cfg_u.vhd was added earlier, because registration follows
  // the sorted order.
  EXPECT_EQ(unit_lines(), (strings{"vauldry_work.t vhdl t.vhd:1", "vauldry_work.z vhdl z.vhd:2",
                                   "vauldry_work.u vhdl cfg_u.vhd:2", "vauldry_work.bad vhdl cfg_u.vhd:6",
                                   "vauldry_work.u_cfg vhdl cfg_u.vhd:10", "vauldry_work.t_cfg vhdl cfg_t.vhd:1"}));
  // Exactly these two lines, each once, although cfg_u.vhd is parsed more than once.
  EXPECT_EQ(message_lines(),
            (strings{"Error 13786: VHDL error at cfg_u.vhd(8): object \"not_declared\" is used but not declared",
                     "Error 13827: Ignored construct a at cfg_u.vhd(7) due to previous errors"}));
}

TEST_F(AnalysisRoad, AFailedFileMakesTheResultFalseAndTheOtherFilesAreStillAnalysed) {
  use_fixture("broken");
  add_file("bad.v");
  add_file("bad.vhd");
  add_file("good.v");
  ZELT2_ANALYZER analyzer(false);
  EXPECT_FALSE(analyze(analyzer));
  // There are two broken files, so there must be at least two errors.
  EXPECT_GE(msg_get_default_report()->count(MSG_POST_TYPE_ERROR), 2u) << ::testing::PrintToString(message_lines());
  const strings lines = unit_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "vauldry_work.good verilog good.v:1"), lines.end());
  // No unit named bad_entity is registered from the broken files.
  for (const std::string& line : lines) EXPECT_EQ(line.find("bad_entity"), std::string::npos);

  // files[2] is good.v, following the order of add_file above.
  files.assign({files[2]});  // the good file alone
  // Clearing the log first makes the zero count belong only to the second request, showing the
  // same analyzer works again after a failure.
  msg_get_default_report()->clear_log();
  EXPECT_TRUE(analyze(analyzer));
  EXPECT_EQ(msg_get_default_report()->count(MSG_POST_TYPE_ERROR), 0u);
}

TEST_F(AnalysisRoad, ASecondRequestReturnsOnlyUnitsNewToTheKit) {
  use_mixed_project();
  files.assign({files[0], files[3]});  // alu/alu.v, pkg.sv
  ZELT2_ANALYZER analyzer(false);
  ASSERT_TRUE(analyze(analyzer));
  // Clearing units makes unit_lines show only what the second request returns.
  units.clear();
  // Both records already exist from use_mixed_project, so both lookups find them.
  files.assign({ns.find_source_file("pkg.sv", nullptr), ns.find_source_file("core.sv", nullptr)});
  ASSERT_TRUE(analyze(analyzer));
  // pkg.sv was analysed again: a new kit unit, returned again; alu was not.
  EXPECT_EQ(unit_lines(), (strings{"vauldry_work.pkg verilog pkg.sv:1", "vauldry_work.core verilog core.sv:1"}));
  // The first request returned 3 units (alu, alu_tb, pkg) and the second returned 2, giving 5
  // entities; nothing beyond the returned units was added.
  EXPECT_EQ(ns.get_entities().size(), 5u);
}

TEST_F(AnalysisRoad, AUnitTheNamespaceRefusesIsNeitherReturnedNorLeaked) {
  dir().write("first.v", "module dup; endmodule\n");
  dir().write("second.v", "module dup; endmodule\nmodule fresh; endmodule\n");
  add_file("first.v");
  ZELT2_ANALYZER analyzer(false);
  ASSERT_TRUE(analyze(analyzer));
  units.clear();
  // add_file returns the new record, which becomes the only given file.
  files.assign({add_file("second.v")});
  ASSERT_TRUE(analyze(analyzer));
  // The library already holds dup from first.v: the namespace refuses the second.
  EXPECT_EQ(unit_lines(), (strings{"vauldry_work.fresh verilog second.v:2"}));
  // Two entities: dup from first.v and fresh from second.v.
  EXPECT_EQ(ns.get_entities().size(), 2u);
  EXPECT_EQ(ns.find_entity("dup", "vauldry_work")->get_file(), ns.find_source_file("first.v", nullptr));
}

TEST_F(AnalysisRoad, ReAnalysisRegistersNothingAndAnswersForTheFile) {
  use_mixed_project();
  ZELT2_ANALYZER analyzer(false);
  ASSERT_TRUE(analyze(analyzer, "top"));
  const strings before = unit_lines();
  const size_t entities = ns.get_entities().size();
  // Re-analysing an unchanged file returns true and leaves the units and namespace entities as
  // they were.
  EXPECT_TRUE(analyzer.re_analyze_source_file(ns.find_source_file("core.sv", nullptr), &ns));
  EXPECT_EQ(unit_lines(), before);
  EXPECT_EQ(ns.get_entities().size(), entities);
  // The re-analysis is timed under a ZELT2 profiler entry, which exists once it has run.
  EXPECT_NE(GEN_PROFILER::find("ZELT2", "re_analyze_verific_files"), nullptr);

  // A syntax error written into the file makes re-analysis return false, still without changing
  // the entities.
  dir().write("core.sv", "module core(;\n");
  EXPECT_FALSE(analyzer.re_analyze_source_file(ns.find_source_file("core.sv", nullptr), &ns));
  EXPECT_EQ(ns.get_entities().size(), entities);
}

TEST_F(AnalysisRoad, MfcuSwitchesAutoDiscoveryOffAndAnalysesTheGivenFilesAsUnitsPerLibrary) {
  use_fixture("mfcu");
  set(COMPILATION_UNIT_MODE, "MFCU");
  add_file("defs.v", "work");
  add_file("user.v", "work");
  add_file("other_lib.v", "other");
  ZELT2_ANALYZER analyzer(false);
  // The change of library closes the unit that defines the macro.
  EXPECT_FALSE(analyze(analyzer));
  // The warning that MFCU turned discovery off is posted exactly once.
  EXPECT_EQ(count(zelt2_msg_id::WZELT2_MFCU_DISABLED_AUTO_DISCOVERY), 1u);
  EXPECT_GE(msg_get_default_report()->count(MSG_POST_TYPE_ERROR), 1u);
  // Every error names other_lib.v, the only file in the other library, so the two work files
  // analysed cleanly as one unit.
  for (const MSG_LOG_ENTRY& entry : msg_get_default_report()->entries()) {
    if (entry.kind == MSG_POST_TYPE_ERROR) {
      EXPECT_NE(entry.text.find("other_lib.v"), std::string::npos) << entry.text;
    }
  }
  // The analyzer records its choice as an AUTO_DISCOVERY_AND_SORT assignment with value off and
  // flag 5 set.
  const HDB_ASSIGNMENT* discovery = assignment_of(AUTO_DISCOVERY_AND_SORT);
  ASSERT_NE(discovery, nullptr);
  EXPECT_EQ(discovery->get_value_str(), "off");
  EXPECT_TRUE(discovery->test_flag(5));
  EXPECT_FALSE(auto_discovery_enabled(&ns));
  // Files analysed before the sorted walk are not in the ordered list.
  EXPECT_TRUE(ordered_project_files().empty());
}

TEST_F(AnalysisRoad, ForcedMfcuStillWarnsButAnalysesInSortedOrderWithDiscovery) {
  use_fixture("mfcu");
  // With this key, MFCU still posts the warning, but sorting and discovery stay on.
  cfg_set_value("zelt2_force_mfcu_auto", "on");
  set(COMPILATION_UNIT_MODE, "MFCU");
  add_file("defs.v", "work");
  add_file("user.v", "work");
  ZELT2_ANALYZER analyzer(false);
  EXPECT_TRUE(analyze(analyzer)) << ::testing::PrintToString(message_lines());
  EXPECT_EQ(count(zelt2_msg_id::WZELT2_MFCU_DISABLED_AUTO_DISCOVERY), 1u);
  // An AUTO_DISCOVERY_AND_SORT assignment is still written under the forced mode.
  EXPECT_NE(assignment_of(AUTO_DISCOVERY_AND_SORT), nullptr);
  EXPECT_EQ(ordered_project_files(), (strings{"work:defs.v", "work:user.v"}));
}

TEST_F(AnalysisRoad, SfcuReadsEachFileAsItsOwnUnitAndKeepsAutoDiscoveryWithoutAWarning) {
  use_fixture("mfcu");
  add_file("defs.v", "work");
  add_file("user.v", "work");
  ZELT2_ANALYZER analyzer(false);
  // A unit of its own, but the macro of defs.v holds on in user.v.
  EXPECT_TRUE(analyze(analyzer)) << ::testing::PrintToString(message_lines());
  // Under the default SFCU mode there is no warning and no AUTO_DISCOVERY_AND_SORT assignment.
  EXPECT_EQ(count(zelt2_msg_id::WZELT2_MFCU_DISABLED_AUTO_DISCOVERY), 0u);
  EXPECT_EQ(assignment_of(AUTO_DISCOVERY_AND_SORT), nullptr);
}

TEST_F(AnalysisRoad, AKeyCanSwitchAutoDiscoveryOffUnderSfcu) {
  use_mixed_project();
  cfg_set_value("zelt2_disable_auto_discovery", "on");
  ZELT2_ANALYZER analyzer(false);
  // The result is left unchecked; only the disabling and its effect on discovery are tested.
  analyze(analyzer, "top");
  EXPECT_TRUE(debug_line("Auto-discovery was disabled via ini zelt2_disable_auto_discovery"));
  ASSERT_NE(assignment_of(AUTO_DISCOVERY_AND_SORT), nullptr);
  EXPECT_EQ(record_of("lib/helper.v"), nullptr);  // the library paths are not searched without discovery
}

TEST_F(AnalysisRoad, FilesWithoutALibraryGoToTheDefaultLibraryAndTheTopIsRequestedInVauldryWork) {
  use_fixture("mixed");
  add_file("pkg.sv");
  // With this key on, files without a library go to work rather than vauldry_work.
  cfg_set_value("zelt2_set_defult_library_work", "on");
  ZELT2_ANALYZER analyzer(false);
  ASSERT_TRUE(analyze(analyzer, "no_such_top"));
  EXPECT_EQ(unit_lines(), (strings{"work.pkg verilog pkg.sv:1"}));
  // The top is looked for in vauldry_work whatever the default library.
  ASSERT_EQ(msg_get_default_report()->count(MSG_POST_TYPE_WARNING), 1u) << ::testing::PrintToString(message_lines());
  // The single warning names vauldry_work, not work.
  EXPECT_NE(message_lines().front().find("'no_such_top' was not found in library 'vauldry_work'"), std::string::npos)
      << message_lines().front();

  msg_get_default_report()->clear_log();
  ASSERT_TRUE(analyze(analyzer, nullptr));  // no top, nothing requested
  EXPECT_EQ(msg_get_default_report()->count(MSG_POST_TYPE_WARNING), 0u);
}

TEST_F(AnalysisRoad, DiscoveryDoesNotLookForDeviceCellsUnlessAKeySaysSo) {
  // top instantiates kovane_ff, whose module sits in a file that only discovery could find.
  dir().write("top.v", "module top; kovane_ff r(); endmodule\n");
  dir().write("kovane_ff.v", "module kovane_ff; endmodule\n");
  add_file("top.v");
  // The on case runs first: a record made by the off case would stay in the shared namespace and
  // hide what the on case does.
  for (const char* key : {"on", "off"}) {
    cfg_set_value("zelt2_ignore_basic_wys", key);
    ZELT2_ANALYZER analyzer(false);
    analyze(analyzer, "top");
    EXPECT_EQ(record_of("kovane_ff.v") != nullptr, std::string(key) == "off") << key;
  }
}

TEST_F(AnalysisRoad, StandardLibrariesOncePerAnalyzerAndAgainAfterTheCleanUp) {
  use_fixture("mixed");
  add_file("vpkg.vhd");
  ZELT2_ANALYZER analyzer(false);
  // Each call rebuilds the ordered list, so a positive count of standard entries means this very
  // request analysed the standard libraries.
  const auto request_analyses_standard_libraries = [&](ZELT2_ANALYZER& which) {
    SOURCE_FILE_ORDERED_LIST::create_instance();
    EXPECT_TRUE(which.auto_discover_and_analyze_files(nullptr, &ns, &files, nullptr));
    return ordered_standard_files() > 0;
  };
  EXPECT_TRUE(request_analyses_standard_libraries(analyzer));
  // The same analyzer skips them on its second request.
  EXPECT_FALSE(request_analyses_standard_libraries(analyzer));
  // A clone analyses them again on its first request.
  std::unique_ptr<BASEX_ANALYZER> clone(analyzer.clone(nullptr));
  EXPECT_TRUE(request_analyses_standard_libraries(*static_cast<ZELT2_ANALYZER*>(clone.get())));
  // After the clean-up the original analyzer reads them once more, and then skips them again.
  ZELT2_ANALYZER::delete_all_zelt_static_data();
  EXPECT_TRUE(request_analyses_standard_libraries(analyzer));
  EXPECT_FALSE(request_analyses_standard_libraries(analyzer));
}

TEST_F(AnalysisRoad, StandardLibrariesTakeTheHighestVhdlVersionAndNever1987) {
  use_fixture("mixed");
  struct VERSION_CASE {
    std::vector<const char*> versions;  // -hdl_version of each VHDL file
    const char* directory;
  };
  // 1987 alone still gives the 1993 directory; otherwise the highest version among the files
  // decides.
  const VERSION_CASE cases[] = {
      {{"VHDL_1987"}, "/1993/"},
      {{"VHDL_1987", "VHDL_2008", "VHDL_1993"}, "/2008/"},
      {{"VHDL_1993", "VHDL_1987"}, "/1993/"},
  };
  for (const VERSION_CASE& c : cases) {
    // The clean-up makes each case read the standard libraries afresh, so only that case's
    // versions decide the directory.
    ZELT2_ANALYZER::delete_all_zelt_static_data();
    files.clear();
    for (const char* version : c.versions)
      add_file("vpkg.vhd")->set_argument_value(HDB_SOURCE_FILE::HDL_VERSION_ARGUMENT, version);
    ZELT2_ANALYZER analyzer(false);
    SOURCE_FILE_ORDERED_LIST::create_instance();
    analyze(analyzer);
    ASSERT_GT(ordered_standard_files(), 0u);
    for (size_t at = 0; at < ordered_standard_files(); ++at)
      EXPECT_NE(ordered_files()[at].find(c.directory), std::string::npos) << ordered_files()[at];
  }
}

// The standard libraries are analysed when the kit first needs VHDL: never in
// a Verilog-only run, and in time for a VHDL file that discovery, a plain
// multi-file unit or a later request brings.
class StandardLibrariesOnFirstUse : public AnalysisRoad {
 protected:
  // Checks the kit's own VHDL library table for std or ieee, which shows whether the libraries
  // were read independently of the ordered list.
  static bool kit_has_standard_libraries() {
    for (const auto& entry : Verific::vhdl_file::LibraryTable())
      if (std::string(entry.key) == "std" || std::string(entry.key) == "ieee") return true;
    return false;
  }
  void write_project() {
    // top.v needs vent, which exists only as a VHDL file under lib, so vent reaches the analysis
    // only through discovery or by being added.
    dir().write("top.v", "module top(input a, output y); vent u(.a(a), .y(y)); endmodule\n");
    dir().write("plain.v", "module plain(input a, output y); assign y = a; endmodule\n");
    std::filesystem::create_directories(dir() / "lib");
    dir().write("lib/vent.vhd",
                "library ieee; use ieee.std_logic_1164.all;\n"
                "entity vent is port (a : in std_logic; y : out std_logic); end entity;\n"
                "architecture rtl of vent is begin y <= not a; end architecture;\n");
  }
};

TEST_F(StandardLibrariesOnFirstUse, AVerilogOnlyRunLeavesThemUnread) {
  write_project();
  add_file("plain.v");
  ZELT2_ANALYZER analyzer(false);
  EXPECT_TRUE(analyze(analyzer, "plain")) << ::testing::PrintToString(message_lines());
  // A Verilog-only request reads neither library into the kit nor lists them.
  EXPECT_FALSE(kit_has_standard_libraries());
  EXPECT_EQ(ordered_standard_files(), 0u);
  // The next request with VHDL still gets them, from the same analyzer.
  files.assign({add_file("lib/vent.vhd")});
  EXPECT_TRUE(analyze(analyzer)) << ::testing::PrintToString(message_lines());
  EXPECT_TRUE(kit_has_standard_libraries());
  EXPECT_GT(ordered_standard_files(), 0u);
}

TEST_F(StandardLibrariesOnFirstUse, AVhdlFileDiscoveryFindsSeesIeee) {
  write_project();
  gen_set_project_library_paths("lib");
  add_file("top.v");
  ZELT2_ANALYZER analyzer(false);
  EXPECT_TRUE(analyze(analyzer, "top")) << ::testing::PrintToString(message_lines());
  EXPECT_TRUE(message_lines().empty()) << ::testing::PrintToString(message_lines());
  EXPECT_EQ(unit_lines(), (strings{"vauldry_work.top verilog top.v:1", "vauldry_work.vent vhdl lib/vent.vhd:2"}));
  // Analysed before the project's files, as they would have been up front.
  EXPECT_EQ(ordered_project_files(), (strings{"vauldry_work:lib/vent.vhd@93", "vauldry_work:top.v"}));
  // The standard libraries head the list, ahead of the discovered file.
  EXPECT_EQ(ordered_files().front().rfind("std:", 0), 0u) << ordered_files().front();
}

TEST_F(StandardLibrariesOnFirstUse, APlainMultiFileUnitKeepsTheFilesTheSorterHolds) {
  write_project();
  set(COMPILATION_UNIT_MODE, "MFCU");
  add_file("lib/vent.vhd");  // needs the libraries while the sorter holds both files
  add_file("top.v");
  ZELT2_ANALYZER analyzer(false);
  EXPECT_TRUE(analyze(analyzer, "top")) << ::testing::PrintToString(message_lines());
  EXPECT_EQ(count(zelt2_msg_id::WZELT2_MFCU_DISABLED_AUTO_DISCOVERY), 1u);
  // The MFCU warning is the only message, so vent found ieee.
  EXPECT_EQ(message_lines().size(), 1u) << ::testing::PrintToString(message_lines());
  EXPECT_EQ(unit_lines(), (strings{"vauldry_work.top verilog top.v:1", "vauldry_work.vent vhdl lib/vent.vhd:2"}));
  EXPECT_GT(ordered_standard_files(), 0u);
}

// Everything a request leaves in a fresh namespace, as text.
struct REQUEST_RESULT {
  bool result;
  strings units;
  strings messages;
  // Each record as its path and FIO type, with the printed ordered list appended as the last
  // element.
  strings records;
  // The defaulted comparison checks all four members, so a single EXPECT_EQ compares the whole
  // outcome.
  bool operator==(const REQUEST_RESULT&) const = default;
};

TEST_F(AnalysisRoad, TwoAnalysesSeparatedByTheCleanUpGiveIdenticalResults) {
  use_mixed_project();
  // top_copy.v instantiates a unit defined nowhere, so each run has messages to compare.
  dir().write("top_copy.v", "module top_copy; undefined_unit u(); endmodule\n");
  const auto run = [&](ZELT2_ANALYZER& analyzer) {
    // Every run copies the project files' names, types and libraries into a new namespace, so no
    // records from an earlier run carry over.
    HDB_NAMESPACE fresh;
    std::vector<HDB_SOURCE_FILE*> given;
    for (const HDB_SOURCE_FILE* file : files) {
      HDB_SOURCE_FILE* copy = fresh.create_source_file(file->get_unmodified_filename(), file->get_type());
      if (file->get_library()) copy->set_library(file->get_library());
      given.push_back(copy);
    }
    given.push_back(fresh.create_source_file("top_copy.v", HDB_SOURCE_FILE::VERILOG_FILE));
    msg_get_default_report()->clear_log();
    // The log, the ordered list and the collected units are reset before each run, so the outcome
    // reflects that run alone.
    SOURCE_FILE_ORDERED_LIST::create_instance();
    units.clear();
    BASEX_ANALYZE_INFO info;
    info.m_entities = &units;
    REQUEST_RESULT outcome;
    outcome.result = analyzer.auto_discover_and_analyze_files(&info, &fresh, &given, "top");
    outcome.units = unit_lines();
    outcome.messages = message_lines();
    for (const auto& record : fresh.get_source_files())
      outcome.records.push_back(record->get_unmodified_filename() + " " + std::to_string(record->get_fio_user_type()));
    outcome.records.push_back(::testing::PrintToString(ordered_files()));
    units.clear();
    return outcome;
  };
  ZELT2_ANALYZER first(false);
  const REQUEST_RESULT before = run(first);
  EXPECT_FALSE(before.units.empty());
  // The clean-up comes between runs so that both the reused analyzer and a new one start from the
  // same kit state.
  ZELT2_ANALYZER::delete_all_zelt_static_data();
  EXPECT_EQ(run(first), before);  // the same analyzer
  ZELT2_ANALYZER::delete_all_zelt_static_data();
  ZELT2_ANALYZER second(false);
  EXPECT_EQ(run(second), before);  // a new one
}

}  // namespace
