/*
 * Tests the hdl_file_sort API, which orders HDL source files so that each one comes after the
 * files defining the units it uses. A test registers files, or offers candidate files and
 * directories for discovery, each with a library and a mode. It then calls SortFiles,
 * DiscoverFiles or DiscoverFileAt and walks the result with SortedFileAt, comparing base names (a
 * star marks discovered files) against an expected list. Many tests then analyse the files in that
 * order with the VHDL or Verilog reader and require that no message reaches MessageCapture. The
 * sorter's settings persist between calls, so tests start over with ResetAll or
 * ClearRegisteredFiles. The last group serves files from memory to count how many VHDL parses the
 * sorter holds while it hands files out one by one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/kit_test_support.h"
#include "support/vhdl_test_support.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlKeptParse.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"

using namespace Verific;
using namespace kit_test;
using namespace vhdl_test;

namespace {

// Only the last path component is kept, so expected orders do not depend on the temporary or
// fixture directory the files live in.
std::string Base(const char* path) { return std::filesystem::path(path).filename().string(); }

// "file[*]" in sorted order, * marking discovered files.
std::vector<std::string> Sorted() {
  // Built afresh on every call, so each call reflects the latest sort, discovery or clear.
  std::vector<std::string> out;
  const HdlSortedFile* record = nullptr;
  // SortedFileAt fills record and returns true while the index is in range. The first false ends
  // the walk, so an empty or cleared sort yields an empty vector.
  for (unsigned i = 0; hdl_file_sort::SortedFileAt(i, &record); ++i)
    out.push_back(Base(record->Path()) + (record->IsDiscovered() ? "*" : ""));
  return out;
}

// Tests share FreshSorterTest's setup and add only the extension mapping that discovery needs.
class HdlFileSort : public FreshSorterTest {
 protected:
  // Discovered files take their mode from this table (see
  // TheExtensionTableDecidesDiscoveredDialects). The three modes match the ones the tests pass to
  // RegisterFile for files of the same extensions, so listed and discovered files are read alike.
  static void MapUsualExtensions() {
    hdl_file_sort::MapExtensionToMode(".vhd", 9);
    hdl_file_sort::MapExtensionToMode(".v", 2);
    hdl_file_sort::MapExtensionToMode(".sv", 4);
  }
};

TEST_F(HdlFileSort, StandardLibrariesSortIntoDependencyOrderAndAnalyse) {
  // The six files are deliberately listed in an order that is not their dependency order, with
  // standard, which the others rely on, given last.
  const char* files[][2] = {{"ieee", "math_real"}, {"ieee", "numeric_std"}, {"ieee", "std_logic_1164"},
                            {"std", "textio"},     {"ieee", "numeric_bit"}, {"std", "standard"}};
  for (const auto& [library, name] : files)
    hdl_file_sort::RegisterVhdlFile((StandardLibraryRoot() + "/" + library + "/2008/" + name + ".vhd").c_str(), library,
                                    3);
  // Created before the sort so that any diagnostic from sorting or analysis is captured and
  // checked at the end.
  MessageCapture messages;
  // SortFiles returns 1 when every file could be placed without trouble; tests with a cycle or
  // missing units expect 0.
  EXPECT_EQ(hdl_file_sort::SortFiles(), 1u);
  const std::vector<std::string> order = Sorted();
  ASSERT_EQ(order.size(), 6u);
  // std::find returns end() for a missing name, so a missing a compares as not before anything,
  // and the check fails instead of crashing.
  auto before = [&](const char* a, const char* b) {
    return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
  };
  // standard is used by every other standard file, so it must come first whatever the registration
  // order.
  EXPECT_EQ(order.front(), "standard.vhd");
  EXPECT_TRUE(before("std_logic_1164.vhd", "numeric_std.vhd"));
  const HdlSortedFile* record = nullptr;
  for (unsigned i = 0; hdl_file_sort::SortedFileAt(i, &record); ++i) {
    // The mode and the dialect agree with the table in DialectHelpersMapModesToReaderCodes, where
    // mode 11 gives VHDL code 3, so passing VhdlDialectOf to the reader round-trips the dialect
    // given at registration.
    EXPECT_EQ(record->Mode(), 11u);
    EXPECT_EQ(hdl_file_sort::VhdlDialectOf(record), 3u);
    EXPECT_EQ(vhdl_file::AnalyzeSourceFile(record->Path(), record->Library(), hdl_file_sort::VhdlDialectOf(record)), 1u)
        << record->Path();
  }
  EXPECT_TRUE(messages.All().empty());
  // Clearing the registered files also empties the sorted list, so index 0 is then out of range.
  hdl_file_sort::ClearRegisteredFiles();
  EXPECT_FALSE(hdl_file_sort::SortedFileAt(0, &record));
}

TEST_F(HdlFileSort, DiscoveryFindsMissingUnitsAndOrdersTheFiles) {
  // With the standard libraries analysed, their units count as defined, so the ieee uses in the
  // fixture raise no missing-unit message (compare WithoutCandidatesMissingUnitsAreReported, which
  // does not analyse them).
  ASSERT_TRUE(AnalyzeStandardLibraries("1993", 0));
  MapUsualExtensions();
  const std::string project = FixturePath("mixed/project/");
  for (const char* name : {"top_cfg.vhd", "top_arch.vhd", "top.vhd", "top_pkg.vhd"})
    hdl_file_sort::RegisterFile((project + name).c_str(), "work", 9, 2);
  // A directory candidate: a unit used but defined by no registered file is looked for there, and
  // a file found that way is marked discovered.
  hdl_file_sort::AddCandidateFile(FixturePath("mixed/lib").c_str(), "work");
  // A null library with an upper-case name still keeps cell_x, which top_arch.vhd uses, out of the
  // search, as the empty message list shows.
  hdl_file_sort::IgnoreUnit("CELL_X", nullptr);
  // Ignored only in work. The next test leaves counter unignored, and there discovery finds
  // counter.v for it.
  hdl_file_sort::IgnoreUnit("counter", "work");
  hdl_file_sort::RequestUnit("top", "work");
  MessageCapture messages;
  // DiscoverFiles both finds files and sorts them, returning 1 when nothing is left unresolved.
  EXPECT_EQ(hdl_file_sort::DiscoverFiles(), 1u);
  // The package registered last comes first; the entity before its
  // architecture; the file found by discovery before its user; the
  // configuration last; the ignored units are never looked for.
  EXPECT_EQ(Sorted(),
            (std::vector<std::string>{"top_pkg.vhd", "top.vhd", "filter.vhd*", "top_arch.vhd", "top_cfg.vhd"}));
  // Each captured message becomes its own failure, showing its id and text, rather than one bare
  // count.
  for (const KitMessage& m : messages.All()) ADD_FAILURE() << m.id << " " << m.text;
  const HdlSortedFile* record = nullptr;
  // Index 2 is filter.vhd, the only discovered file in the expected order above.
  ASSERT_TRUE(hdl_file_sort::SortedFileAt(2, &record));
  // Mode carries the kDiscovered flag OR-ed onto the extension-table mode, while DialectMode
  // strips it, leaving the 9 that .vhd maps to.
  EXPECT_EQ(record->Mode(), 9u | HdlSortedFile::kDiscovered);
  EXPECT_EQ(record->DialectMode(), 9u);
  // Mode 9 gives VHDL code 0, as in the dialect-helper table, and the discovered file inherits the
  // candidate's library, work.
  EXPECT_EQ(hdl_file_sort::VhdlDialectOf(record), 0u);
  EXPECT_STREQ(record->Library(), "work");
  // Analysing the files in this order gives no diagnostic.
  for (unsigned i = 0; hdl_file_sort::SortedFileAt(i, &record); ++i)
    EXPECT_EQ(vhdl_file::AnalyzeSourceFile(record->Path(), record->Library(), hdl_file_sort::VhdlDialectOf(record)), 1u)
        << record->Path();
  for (const KitMessage& m : messages.All()) ADD_FAILURE() << m.id << " " << m.text;
}

TEST_F(HdlFileSort, DiscoveryAndOrderSpanBothLanguages) {
  ASSERT_TRUE(AnalyzeStandardLibraries("1993", 0));
  MapUsualExtensions();
  const std::string project = FixturePath("mixed/project/");
  for (const char* name : {"top_cfg.vhd", "top_arch.vhd", "top.vhd", "counter_wrap.sv", "top_pkg.vhd"})
    hdl_file_sort::RegisterFile((project + name).c_str(), "work", std::string(name).ends_with(".sv") ? 4 : 9, 2);
  hdl_file_sort::AddCandidateFile(FixturePath("mixed/lib").c_str(), "work");
  hdl_file_sort::IgnoreUnit("CELL_X", nullptr);
  hdl_file_sort::RequestUnit("top", "work");
  MessageCapture messages;
  // Discovery here crosses languages: VHDL uses are satisfied by Verilog files, and a
  // SystemVerilog import by a .sv file.
  EXPECT_EQ(hdl_file_sort::DiscoverFiles(), 1u);
  // The VHDL component counter and the imported package cnt_pkg are found
  // as Verilog files; the package goes before the module that imports it.
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"top_pkg.vhd", "top.vhd", "filter.vhd*", "counter.v*", "top_arch.vhd",
                                                "cnt_pkg.sv*", "counter_wrap.sv", "top_cfg.vhd"}));
  for (const KitMessage& m : messages.All()) ADD_FAILURE() << m.id << " " << m.text;
  // Each file analyses in this order with the reader of its language.
  const HdlSortedFile* record = nullptr;
  for (unsigned i = 0; hdl_file_sort::SortedFileAt(i, &record); ++i) {
    // Every mode of 8 or more has Verilog code 0 in the dialect-helper table, so this threshold
    // sends each file to the reader of its language. The Verilog reader takes the dialect before
    // the library, unlike the VHDL one.
    const unsigned ok = record->DialectMode() >= 8
                            ? vhdl_file::AnalyzeSourceFile(record->Path(), record->Library(),
                                                           hdl_file_sort::VhdlDialectOf(record))
                            : veri_file::AnalyzeSourceFile(record->Path(), hdl_file_sort::VerilogDialectOf(record),
                                                           record->Library(), 2);
    EXPECT_EQ(ok, 1u) << record->Path();
  }
  // The Verilog compilation unit is closed once every file is read, before the messages are
  // checked.
  veri_file::CloseCompilationUnit();
  for (const KitMessage& m : messages.All()) ADD_FAILURE() << m.file << ":" << m.line << " " << m.id << " " << m.text;
  // Index 5 is cnt_pkg.sv. Its mode is the .sv mapping plus the discovered flag, and
  // VerilogDialectOf turns 4 into 3, following the mode-minus-one pattern of the helper table.
  ASSERT_TRUE(hdl_file_sort::SortedFileAt(5, &record));
  EXPECT_EQ(record->Mode(), 4u | HdlSortedFile::kDiscovered);
  EXPECT_EQ(hdl_file_sort::VerilogDialectOf(record), 3u);
}

TEST_F(HdlFileSort, VerilogScansSeeTheSortersMacrosAndIncludeDirectories) {
  MapUsualExtensions();
  // The include file lives only under inc, so the scan of top.v can expand `CHILD to leaf only
  // through the include directory added below.
  WriteFile("inc/units.vh", "`define CHILD leaf\n");
  const std::string leaf = WriteFile("leaf.v", "module leaf; endmodule\n");
  const std::string other = WriteFile("other.v", "module other; endmodule\n");
  // top.v depends on leaf through a macro from an included file, and on other only when USE_OTHER
  // is defined.
  const std::string top = WriteFile("top.v", "`include \"units.vh\"\nmodule top;\n`ifdef USE_OTHER\n  other u2();\n"
                                             "`endif\n  `CHILD u1();\nendmodule\n");
  for (const std::string* path : {&leaf, &top, &other}) hdl_file_sort::RegisterFile(path->c_str(), "work", 2, 2);
  hdl_file_sort::AppendIncludeDirectory((TempDirectory() + "/inc").c_str());
  MessageCapture messages;
  hdl_file_sort::SortFiles();
  // Without USE_OTHER, top.v needs only leaf.v, and other.v keeps its place after top.v from the
  // registration order.
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"leaf.v", "top.v", "other.v"}));
  // Defining the macro and sorting again rescans the files with the new definition, so other.v now
  // has to precede top.v. A sort can be repeated after the settings change.
  hdl_file_sort::DefineMacro("USE_OTHER", nullptr, nullptr);
  hdl_file_sort::SortFiles();
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"leaf.v", "other.v", "top.v"}));
  EXPECT_TRUE(messages.All().empty());
}

// A discovered file is read with the macros of every listed file, also of
// one listed after discovery ran: what it uses may change.
TEST_F(HdlFileSort, ADiscoveredFileSeesTheMacrosOfEveryListedFile) {
  MapUsualExtensions();
  // leaf.v names late_child only when LATE is defined, so what discovery must find depends on
  // macros from other files.
  WriteFile("lib/leaf.v", "module leaf;\n`ifdef LATE\n  late_child u();\n`endif\nendmodule\n");
  WriteFile("lib/late_child.v", "module late_child; endmodule\n");
  hdl_file_sort::AddCandidateFile((TempDirectory() + "/lib").c_str(), "work");
  hdl_file_sort::RegisterFile(WriteFile("top.v", "module top; leaf u(); endmodule\n").c_str(), "work", 2, 2);
  MessageCapture messages;
  // At first nothing defines LATE, so only leaf.v is discovered, for top.v's instance.
  EXPECT_EQ(hdl_file_sort::DiscoverFiles(), 1u);
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"leaf.v*", "top.v"}));
  // Listing a file that defines LATE after the first discovery must make the next run re-read
  // leaf.v with it.
  hdl_file_sort::RegisterFile(WriteFile("late.v", "`define LATE\n").c_str(), "work", 2, 2);
  EXPECT_EQ(hdl_file_sort::DiscoverFiles(), 1u);
  // late_child.v is now discovered, and late.v ends up first although it was registered last.
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"late.v", "late_child.v*", "leaf.v*", "top.v"}));
  EXPECT_TRUE(messages.All().empty());
}

// The last listed file's macros are let go once nothing can read them; a
// file listed after that still sees them.
TEST_F(HdlFileSort, AFileListedAfterASortSeesTheMacrosOfTheLastOne) {
  MapUsualExtensions();
  WriteFile("lib/late_child.v", "module late_child; endmodule\n");
  hdl_file_sort::AddCandidateFile((TempDirectory() + "/lib").c_str(), "work");
  // The only listed file merely defines LATE, so the first discovery has nothing to find.
  hdl_file_sort::RegisterFile(WriteFile("defs.v", "`define LATE\n").c_str(), "work", 2, 2);
  MessageCapture messages;
  EXPECT_EQ(hdl_file_sort::DiscoverFiles(), 1u);
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"defs.v"}));
  // top.v is listed after that sort and uses LATE. The expected late_child.v shows that defs.v's
  // definition still reaches it.
  hdl_file_sort::RegisterFile(
      WriteFile("top.v", "module top;\n`ifdef LATE\n  late_child u();\n`endif\nendmodule\n").c_str(), "work", 2, 2);
  EXPECT_EQ(hdl_file_sort::DiscoverFiles(), 1u);
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"defs.v", "late_child.v*", "top.v"}));
  EXPECT_TRUE(messages.All().empty());
}

TEST_F(HdlFileSort, RequestedUnitsAndCandidateFilesLeadDiscovery) {
  MapUsualExtensions();
  // Nothing of the fixture registered: the requested unit alone brings its
  // file, which brings the package it uses; a candidate given as a file
  // belongs to its own library and serves a unit used without a library.
  hdl_file_sort::AddCandidateFile(FixturePath("mixed/lib/").c_str(), "work");
  // A single file as candidate: it serves only the units it defines, here top_pkg, which
  // filter.vhd uses.
  hdl_file_sort::AddCandidateFile(FixturePath("mixed/project/top_pkg.vhd").c_str(), "work");
  // The candidate's own library, cells, differs from the user's library, mine. The component use
  // names no library, yet this file serves it and keeps library cells (checked at index 0).
  hdl_file_sort::AddCandidateFile(WriteFile("cells/cell_y.vhd", "entity cell_y is end;").c_str(), "cells");
  // Requested in upper case while the fixture file defines filter, so the requested name is
  // matched without regard to case.
  hdl_file_sort::RequestUnit("FILTER", "work");
  const std::string user = WriteFile("user.vhd", "entity user is end;\narchitecture a of user is\n"
                                                 "component cell_y end component;\nbegin u : cell_y; end;");
  hdl_file_sort::RegisterFile(user.c_str(), "mine", 9, 2);
  MessageCapture messages;
  EXPECT_EQ(hdl_file_sort::DiscoverFiles(), 1u);
  // cell_y.vhd goes right before its user, and top_pkg.vhd before filter.vhd, which needs it. The
  // requested file, having no user, goes last.
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"cell_y.vhd*", "user.vhd", "top_pkg.vhd*", "filter.vhd*"}));
  const HdlSortedFile* record = nullptr;
  ASSERT_TRUE(hdl_file_sort::SortedFileAt(0, &record));
  EXPECT_STREQ(record->Library(), "cells");
  // ieee and std are not registered here: their units are reported missing.
  std::vector<std::string> missing;
  for (const KitMessage& m : messages.All()) missing.push_back(m.text);
  std::sort(missing.begin(), missing.end());
  EXPECT_EQ(missing, (std::vector<std::string>{"unit 'standard' is used but no file defines it",
                                               "unit 'std_logic_1164' is used but no file defines it"}));
}

TEST_F(HdlFileSort, UnitNamesNeverLeadDiscoveryOutOfTheCandidateDirectories) {
  MapUsualExtensions();
  WriteFile("outside.v", "module outside; endmodule\n");
  WriteFile("lib/sub/inner.v", "module inner; endmodule\n");
  // A file literally named .v is one that an empty unit name could otherwise map onto.
  WriteFile("lib/.v", "module dot; endmodule\n");
  hdl_file_sort::AddCandidateFile((TempDirectory() + "/lib").c_str(), "work");
  // An escaped Verilog name and names the program requests.
  hdl_file_sort::RegisterFile(WriteFile("top.v", "module top; \\../outside  u(); endmodule\n").c_str(), "work", 2, 2);
  // Every name carries a path separator or is empty, including a Windows-style one that climbs two
  // levels. None may open a file inside or outside lib.
  for (const char* name : {"../outside", "sub/inner", "sub\\..\\..\\outside", ""}) hdl_file_sort::RequestUnit(name, "work");
  MessageCapture messages;
  // Nothing is found, so discovery returns 0 and only top.v is sorted.
  EXPECT_EQ(hdl_file_sort::DiscoverFiles(), 0u);
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"top.v"}));
  // Five messages are expected, as many as the escaped instance and the four requests together.
  EXPECT_EQ(messages.All().size(), 5u);
}

// Units missed in a candidate directory again and again get it listed (and a
// missing candidate known missing): the units there are still found, each in
// the first candidate that has its file, a file of another case included.
TEST_F(HdlFileSort, DiscoveryFindsTheSameFilesAfterManyMisses) {
  MapUsualExtensions();
  WriteFile("a/both.v", "module both; endmodule\n");
  WriteFile("a/sub/deep.v", "module deep; endmodule\n");
  // b/both.v is named for both but defines both_b, so the search for both may end at a/both.v, the
  // first candidate in the list.
  WriteFile("b/both.v", "module both_b; endmodule\n");
  WriteFile("b/last.v", "module last; endmodule\n");
  // The module UPPER lives in the lower-case upper.v, so the file lookup has to tolerate a
  // difference of case.
  WriteFile("b/upper.v", "module UPPER; endmodule\n");
  // Candidate order a, gone, b, a/sub, where gone does not exist. Each unit's file is expected
  // from the earliest candidate that has one.
  for (const char* dir : {"/a", "/gone", "/b", "/a/sub"})
    hdl_file_sort::AddCandidateFile((TempDirectory() + dir).c_str(), "work");
  std::string top = "module top;\n";
  // Twenty units that no candidate defines make the search miss in every directory many times
  // before the four real units are looked up.
  for (int i = 0; i < 20; ++i) top += "  missing" + std::to_string(i) + " m" + std::to_string(i) + "();\n";
  top += "  both u1(); last u2(); UPPER u3(); deep u4();\nendmodule\n";
  hdl_file_sort::RegisterFile(WriteFile("top.v", top).c_str(), "work", 2, 2);
  MessageCapture messages;
  hdl_file_sort::DiscoverFiles();
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"both.v*", "last.v*", "upper.v*", "deep.v*", "top.v"}));
  std::vector<std::string> dirs;
  const HdlSortedFile* record = nullptr;
  for (unsigned i = 0; hdl_file_sort::SortedFileAt(i, &record); ++i)
    dirs.push_back(std::filesystem::path(record->Path()).parent_path().filename().string());
  // Worked through: both from a, last and upper from b, deep from a/sub (listed as its own
  // candidate), and top from the temporary directory itself.
  EXPECT_EQ(dirs, (std::vector<std::string>{"a", "b", "b", "sub", std::filesystem::path(TempDirectory()).filename().string()}));
}

TEST_F(HdlFileSort, AFileNamedAfterAUnitThatDefinesSomethingElseLeavesTheSearchOpen) {
  MapUsualExtensions();
  // The first candidate holds files of the right names but other units; the
  // second holds the units, for a use and for a request alike.
  WriteFile("a/leaf.v", "module leaf_old; endmodule\n");
  // Both files in a carry the wanted names but define leaf_old and root_old, so neither satisfies
  // its unit.
  WriteFile("a/root.v", "module root_old; endmodule\n");
  WriteFile("b/leaf.v", "module leaf; endmodule\n");
  WriteFile("b/root.v", "module root; endmodule\n");
  hdl_file_sort::AddCandidateFile((TempDirectory() + "/a").c_str(), "work");
  hdl_file_sort::AddCandidateFile((TempDirectory() + "/b").c_str(), "work");
  hdl_file_sort::RegisterFile(WriteFile("top.v", "module top; leaf u(); endmodule\n").c_str(), "work", 2, 2);
  hdl_file_sort::RequestUnit("root", "work");
  MessageCapture messages;
  EXPECT_EQ(hdl_file_sort::DiscoverFiles(), 1u);
  std::vector<std::string> paths;
  const HdlSortedFile* record = nullptr;
  for (unsigned i = 0; hdl_file_sort::SortedFileAt(i, &record); ++i)
    paths.push_back(std::filesystem::relative(record->Path(), TempDirectory()).string());
  // The a files are still discovered and sorted (each comes right before the b file of its name),
  // but the search goes on to b for the real units. The requested root, having no user, comes
  // last.
  EXPECT_EQ(paths, (std::vector<std::string>{"a/leaf.v", "a/root.v", "b/leaf.v", "top.v", "b/root.v"}));
  EXPECT_TRUE(messages.All().empty());
}

TEST_F(HdlFileSort, AnIgnoredUnitIsIgnoredOnlyInItsLibrary) {
  MapUsualExtensions();
  hdl_file_sort::AddCandidateFile(FixturePath("mixed/lib").c_str(), "work");
  // The same directory serves two libraries, and the ignore entry names only the second.
  hdl_file_sort::AddCandidateFile(FixturePath("mixed/lib").c_str(), "other");
  hdl_file_sort::IgnoreUnit("cell_x", "other");
  const std::string user = WriteFile("user.vhd", "entity user is end;\narchitecture a of user is\n"
                                                 "component cell_x end component;\nbegin u : cell_x; end;");
  hdl_file_sort::RegisterFile(user.c_str(), "work", 9, 2);
  hdl_file_sort::DiscoverFiles();
  // cell_x is ignored only in other, so the work user still gets cell_x.vhd discovered for it.
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"cell_x.vhd*", "user.vhd"}));
  // The second half starts from a reset sorter, extension mapping and candidates included, and
  // changes only the ignore entry's library.
  hdl_file_sort::ResetAll();
  MapUsualExtensions();
  hdl_file_sort::AddCandidateFile(FixturePath("mixed/lib").c_str(), "work");
  hdl_file_sort::IgnoreUnit("cell_x", "work");
  hdl_file_sort::RegisterFile(user.c_str(), "work", 9, 2);
  hdl_file_sort::DiscoverFiles();
  // With cell_x ignored in work, the user's own library, nothing is discovered.
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"user.vhd"}));
}

TEST_F(HdlFileSort, WithoutCandidatesMissingUnitsAreReported) {
  MapUsualExtensions();
  hdl_file_sort::RegisterFile(FixturePath("mixed/project/top_arch.vhd").c_str(), "work", 9, 2);
  hdl_file_sort::RequestUnit("nowhere", "work");
  MessageCapture messages;
  // Without candidates every unit no registered file defines is reported, and the result is 0.
  EXPECT_EQ(hdl_file_sort::DiscoverFiles(), 0u);
  std::vector<std::string> texts;
  // Each text gets its line number appended so that both the message and where it points are
  // checked.
  for (const KitMessage& m : messages.All()) texts.push_back(m.id + " " + m.text + " @" + std::to_string(m.line));
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "SORT-1015 unit 'std_logic_1164' is used but no file defines it @2",
                       "SORT-1015 unit 'top_pkg' is used but no file defines it @3",
                       "SORT-1015 unit 'top' is used but no file defines it @5",
                       "SORT-1015 unit 'filter' is used but no file defines it @16",
                       "SORT-1015 unit 'counter' is used but no file defines it @17",
                       "SORT-1015 unit 'cell_x' is used but no file defines it @18",
                       "SORT-1016 requested unit 'nowhere' was not found in library 'work' @0",
                   }));
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"top_arch.vhd"}));
}

TEST_F(HdlFileSort, AnInstanceAsDeepAsTheParserReadsStillOrdersTheFiles) {
  std::string top = "entity top is end;\narchitecture a of top is begin\n";
  // 150 nested if-generates wrap the only instance, so the dependency on leaf sits deep inside the
  // architecture.
  for (int i = 0; i < 150; ++i) top += "g" + std::to_string(i) + " : if true generate\n";
  top += "u : entity work.leaf;\n";
  for (int i = 0; i < 150; ++i) top += "end generate;\n";
  hdl_file_sort::RegisterFile(WriteFile("top.vhd", top + "end;\n").c_str(), "work", 9, 2);
  hdl_file_sort::RegisterFile(WriteFile("leaf.vhd", "entity leaf is end;\n").c_str(), "work", 9, 2);
  EXPECT_EQ(hdl_file_sort::SortFiles(), 1u);
  // leaf.vhd, registered second, must come first, so the sorter still finds the instance at that
  // depth.
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"leaf.vhd", "top.vhd"}));
}

TEST_F(HdlFileSort, UnitsNamedInsideDesignUnitsOrderTheFiles) {
  // Use clauses in nested regions, and expanded names of a package's items.
  const char* users[] = {
      "entity u is end; architecture a of u is begin process use work.helpers.all; begin wait; end process; end;",
      "entity u is begin p : process use work.helpers.all; begin wait; end process; end;",
      "entity u is end; architecture a of u is\n"
      "function f return integer is use work.helpers.all; begin return c; end; begin end;",
      "package u is end; package body u is\n"
      "procedure p is use work.helpers.all; begin end; end;",
      "entity u is end; architecture a of u is package inner is use work.helpers.all; end package; begin end;",
      "entity u is port (p : in work.helpers.word); end;",
      "entity u is end; architecture a of u is signal s : work.helpers.word; begin end;",
      "entity u is end; architecture a of u is type r is record f : work.helpers.word; end record; begin end;",
      "package u is function g return work.helpers.word; end;",
      "entity u is end; architecture a of u is begin x : component work.helpers.comp; end;",
      "entity u is end; architecture a of u is begin x : work.helpers.comp; end;",
      "package u is new work.generic_pkg generic map (size => work.helpers.c);",
      "entity u is end; architecture a of u is package i is new work.generic_pkg generic map (work.helpers.c);\n"
      "begin end;",
  };
  // helpers supplies the three kinds of item the users name: the constant c, the subtype word and
  // the component comp.
  const std::string helpers = WriteFile("helpers.vhd", "package helpers is constant c : integer := 1;\n"
                                                       "subtype word is bit_vector(7 downto 0); component comp end component; end;");
  for (const char* text : users) {
    SCOPED_TRACE(text);
    // Each form starts from a reset sorter, so no earlier user.vhd is left registered.
    hdl_file_sort::ResetAll();
    // The user goes in first, so helpers.vhd coming first in the result shows that the nested use
    // or expanded name was seen as a dependency.
    hdl_file_sort::RegisterFile(WriteFile("user.vhd", text).c_str(), "work", 11, 2);
    hdl_file_sort::RegisterFile(helpers.c_str(), "work", 11, 2);
    EXPECT_EQ(hdl_file_sort::SortFiles(), 1u);
    EXPECT_EQ(Sorted(), (std::vector<std::string>{"helpers.vhd", "user.vhd"}));
  }
}

TEST_F(HdlFileSort, ACycleIsReportedAndBrokenAtItsEarliestFile) {
  // pa and pb use each other, making a cycle, while c.vhd depends only on pb, outside the cycle.
  const std::string a = WriteFile("a.vhd", "use work.pb.all;\npackage pa is end;");
  const std::string b = WriteFile("b.vhd", "use work.pa.all;\npackage pb is end;");
  const std::string c = WriteFile("c.vhd", "use work.pb.all;\nentity c is end;");
  // Registered c, b, a, so b is the earliest file of the cycle in registration order.
  for (const std::string* path : {&c, &b, &a}) hdl_file_sort::RegisterFile(path->c_str(), "work", 9, 2);
  MessageCapture messages;
  // A cycle makes SortFiles return 0, yet a full order is still produced.
  EXPECT_EQ(hdl_file_sort::SortFiles(), 0u);
  // The cycle's earliest file goes first; then c, which needs only b.
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"b.vhd", "c.vhd", "a.vhd"}));
  ASSERT_EQ(messages.All().size(), 1u);
  EXPECT_EQ(messages.All()[0].id, "SORT-1010");
  // The cycle is named once, starting and ending at the file where it was broken.
  EXPECT_EQ(messages.All()[0].text, "dependency cycle between files: b.vhd -> a.vhd -> b.vhd");
  // The same input gives the same order.
  EXPECT_EQ(hdl_file_sort::SortFiles(), 0u);
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"b.vhd", "c.vhd", "a.vhd"}));
}

// A file that uses an interface or package of another goes after it even
// where instances make a cycle; plain instances both ways keep the listed order.
TEST_F(HdlFileSort, AnInterfaceOrPackageOfAnotherFileGoesFirstInACycle) {
  // One pair of SystemVerilog files per case. defs.sv always instantiates b_mod from user.sv, so
  // any dependency of user.sv on defs.sv closes a cycle.
  struct CASE {
    const char* defining;  // also instantiates the module of user.sv
    const char* user;
    std::vector<std::string> order;
  };
  // The first two cases make user.sv need an interface and a package of defs.sv; the third uses
  // only a plain module instance.
  const std::vector<CASE> cases = {
      {"interface bus; logic v; endinterface\nmodule a_mod; b_mod u(); endmodule\n",
       "module b_mod; bus b(); endmodule\n", {"defs.sv", "user.sv"}},
      {"package pk; localparam int W = 2; endpackage\nmodule a_mod; b_mod u(); endmodule\n",
       "module b_mod; logic [pk::W-1:0] x; endmodule\n", {"defs.sv", "user.sv"}},
      {"module c_mod; endmodule\nmodule a_mod; b_mod u(); endmodule\n", "module b_mod; c_mod c(); endmodule\n",
       {"user.sv", "defs.sv"}},
  };
  for (const CASE& c : cases) {
    // Only the registrations are cleared between cases; the rewritten files replace the previous
    // case's texts.
    hdl_file_sort::ClearRegisteredFiles();
    const std::string user = WriteFile("user.sv", c.user);
    const std::string defining = WriteFile("defs.sv", c.defining);
    // user.sv is registered first, so the listed order is user.sv then defs.sv.
    hdl_file_sort::RegisterFile(user.c_str(), "work", 4, 2);
    hdl_file_sort::RegisterFile(defining.c_str(), "work", 4, 2);
    MessageCapture messages;
    hdl_file_sort::SortFiles();
    // Where the cycle involves an interface or package, defs.sv moves first. With instances only,
    // the listed order stands.
    EXPECT_EQ(Sorted(), c.order) << c.defining;
  }
}

TEST_F(HdlFileSort, ComponentsOnlySteerTheOrderAndNeverMakeACycle) {
  // Two entities that instantiate each other's components (legal through a
  // generate that stops the recursion) keep their registration order.
  const std::string x = WriteFile("x.vhd", "entity x is end; architecture a of x is component y end component;\n"
                                           "begin u : y; end;");
  const std::string y = WriteFile("y.vhd", "entity y is end; architecture a of y is component x end component;\n"
                                           "begin u : x; end;");
  // y.vhd is listed first and stays first: mutual components neither force an order nor count as a
  // cycle.
  hdl_file_sort::RegisterFile(y.c_str(), "work", 9, 2);
  hdl_file_sort::RegisterFile(x.c_str(), "work", 9, 2);
  MessageCapture messages;
  // No cycle is reported, so the sort returns 1 and no message is captured.
  EXPECT_EQ(hdl_file_sort::SortFiles(), 1u);
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"y.vhd", "x.vhd"}));
  EXPECT_TRUE(messages.All().empty());
}

TEST_F(HdlFileSort, UnreadableAndBrokenFilesStayInTheOrder) {
  // The explicit length of 14 keeps the embedded NUL byte, which a plain C-string constructor
  // would stop at.
  const std::string junk = WriteFile("junk.vhd", std::string("\x00\xff entity ;;; ((", 14));
  const std::string good = WriteFile("good.vhd", "use work.missing_pkg.all;\nentity good is end;");
  // A path that does not exist is still registered and must keep its place in the order.
  hdl_file_sort::RegisterFile("/no/such/file.vhd", "work", 9, 2);
  hdl_file_sort::RegisterFile(junk.c_str(), "work", 9, 2);
  // good.vhd is registered twice with a null library; it appears only once in the order below.
  hdl_file_sort::RegisterFile(good.c_str(), nullptr, 9, 2);
  hdl_file_sort::RegisterFile(good.c_str(), nullptr, 9, 2);
  MessageCapture messages;
  hdl_file_sort::DiscoverFiles();
  // The missing file and the junk file keep their registration order ahead of good.vhd, whose
  // missing package does not remove it either.
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"file.vhd", "junk.vhd", "good.vhd"}));
  const HdlSortedFile* record = nullptr;
  ASSERT_TRUE(hdl_file_sort::SortedFileAt(2, &record));
  // A null library given at registration stays null on the sorted record.
  EXPECT_EQ(record->Library(), nullptr);
}

TEST_F(HdlFileSort, TheExtensionTableDecidesDiscoveredDialects) {
  // The first mapping uses an upper-case key and is then overwritten by .vhd, so keys ignore case
  // and the last mapping wins: both c.vhd and C.VHD yield 8.
  hdl_file_sort::MapExtensionToMode(".VHD", 11);
  // A key given without its leading dot works the same as one with it, since x.sv maps to 5.
  hdl_file_sort::MapExtensionToMode("sv", 5);
  hdl_file_sort::MapExtensionToMode(".vhd", 8);
  EXPECT_EQ(hdl_file_sort::ExtensionMode("/a/b/c.vhd"), 8u);
  EXPECT_EQ(hdl_file_sort::ExtensionMode("C.VHD"), 8u);
  EXPECT_EQ(hdl_file_sort::ExtensionMode("x.sv"), 5u);
  // An extension that was never mapped gives 0.
  EXPECT_EQ(hdl_file_sort::ExtensionMode("x.v"), 0u);
  // The dot in the directory name is not taken as an extension of noext, so the result is 0.
  EXPECT_EQ(hdl_file_sort::ExtensionMode("dir.d/noext"), 0u);
  // Clearing the table makes every extension unmapped again.
  hdl_file_sort::ClearExtensionModes();
  EXPECT_EQ(hdl_file_sort::ExtensionMode("C.vhd"), 0u);
}

// A file counts once in each library it is registered into, however its
// path is spelled and the library's name is cased.
TEST_F(HdlFileSort, AFileCountsOnceInEachLibraryItIsRegisteredInto) {
  const std::string a = WriteFile("a.v", "module a; endmodule\n");
  const std::filesystem::path path(a);
  // The same file spelled with an extra "." component must still count as that file.
  const std::string spelled = (path.parent_path() / "." / path.filename()).string();
  const struct {
    const std::string* path;
    const char* library;
  } registrations[] = {{&a, "work"},     {&spelled, "WORK"}, {&a, "other"}, {&spelled, "other"},
                       {&a, "third"},    {&spelled, "Third"}, {&a, "other"}};
  for (const auto& r : registrations) hdl_file_sort::RegisterFile(r.path->c_str(), r.library, 2, 2);
  EXPECT_EQ(hdl_file_sort::SortFiles(), 1u);
  std::vector<std::string> libraries;
  const HdlSortedFile* record = nullptr;
  // One record per library remains. The kept names are work and third, the spelling of the first
  // registration in each.
  for (unsigned i = 0; hdl_file_sort::SortedFileAt(i, &record); ++i) libraries.push_back(record->Library());
  // Sorted because only which libraries appear is pinned, not the order of the three identical
  // files.
  std::sort(libraries.begin(), libraries.end());
  EXPECT_EQ(libraries, (std::vector<std::string>{"other", "third", "work"}));
}

// A use without a library finds the latest file of the user's library that
// defines the unit (case ignored), else of the search libraries in their
// order, else the first file read that defines it. That file comes right
// before the user: the other files defining the unit wait for z.v, given last.
TEST_F(HdlFileSort, AUseFindsTheFileItsLibrariesChoose) {
  const struct {
    const char* what;
    // Each definition file defines module u and sits in a directory named after its library, so
    // equal file names in different libraries do not clash.
    std::vector<std::pair<const char*, const char*>> definitions;  // file, library; in the order given
    // Libraries passed to AppendSearchLibrary, searched in this order after the user's own
    // library.
    std::vector<const char*> search;
    const char* chosen;
  } cases[] = {
      {"the last of the user's library", {{"a.v", "work"}, {"b.v", "work"}, {"c.v", "other"}}, {}, "b.v"},
      {"the user's library before a search library", {{"a.v", "work"}, {"b.v", "s1"}}, {"s1"}, "a.v"},
      {"search libraries in their order", {{"a.v", "s2"}, {"b.v", "s1"}, {"c.v", "s1"}}, {"s1", "s2"}, "c.v"},
      {"search libraries in the other order", {{"a.v", "s2"}, {"b.v", "s1"}, {"d.v", "s2"}}, {"s2", "s1"}, "d.v"},
      {"else the first read anywhere", {{"a.v", "x"}, {"b.v", "y"}, {"c.v", "x"}}, {}, "a.v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hdl_file_sort::ResetAll();
    // top.v is in work and instantiates U in upper case, while every definition is module u, so
    // the lookup ignores case.
    hdl_file_sort::RegisterFile(WriteFile("top.v", "module top; U uu(); endmodule\n").c_str(), "work", 2, 2);
    for (const auto& [file, library] : c.definitions) {
      // Every definition file also instantiates z, and z.v is registered last. Files not chosen
      // therefore wait behind z.v, leaving only the chosen one directly before top.v.
      const std::string path = WriteFile(std::string(library) + "/" + file, "module u; z zz(); endmodule\n");
      hdl_file_sort::RegisterFile(path.c_str(), library, 2, 2);
    }
    hdl_file_sort::RegisterFile(WriteFile("z.v", "module z; endmodule\n").c_str(), "work", 2, 2);
    // Worked through case three: s1 comes first and holds b.v and c.v, so the latest of them, c.v,
    // is chosen. In case four s2 comes first, giving d.v.
    for (const char* library : c.search) hdl_file_sort::AppendSearchLibrary(library);
    EXPECT_EQ(hdl_file_sort::SortFiles(), 1u);
    const std::vector<std::string> sorted = Sorted();
    const auto top = std::find(sorted.begin(), sorted.end(), "top.v");
    // top.v must be found and not be first, so top[-1], the element just before it, exists.
    ASSERT_TRUE(top != sorted.begin() && top != sorted.end());
    EXPECT_EQ(top[-1], c.chosen);
  }
}

TEST_F(HdlFileSort, DialectHelpersMapModesToReaderCodes) {
  const struct {
    unsigned mode, verilog, vhdl;
  } cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {5, 4, 0}, {7, 6, 0}, {8, 0, 1}, {9, 0, 0}, {10, 0, 2}, {11, 0, 3}, {12, 0, 4}, {13, 0, 0}};
  for (const auto& c : cases) {
    // A record built directly with the discovered flag set; both helpers must give the same code
    // as without it.
    const HdlSortedFile record("f", nullptr, c.mode | HdlSortedFile::kDiscovered);
    EXPECT_EQ(hdl_file_sort::VerilogDialectOf(&record), c.verilog) << c.mode;
    EXPECT_EQ(hdl_file_sort::VhdlDialectOf(&record), c.vhdl) << c.mode;
  }
  // A null record gives VHDL code 0 instead of failing.
  EXPECT_EQ(hdl_file_sort::VhdlDialectOf(nullptr), 0u);
}

TEST_F(HdlFileSort, TheSmallSystemSortsFromAnyRegistrationOrder) {
  ASSERT_TRUE(AnalyzeStandardLibraries("1993", 0));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(FixturePath("vhdl/system"))) names.push_back(entry.path().string());
  // Reverse-sorted names give an order opposite to the alphabetical one, so the result cannot come
  // from the listing.
  std::sort(names.rbegin(), names.rend());
  for (const std::string& name : names) hdl_file_sort::RegisterFile(name.c_str(), "soc", 9, 2);
  MessageCapture messages;
  EXPECT_EQ(hdl_file_sort::SortFiles(), 1u);
  const HdlSortedFile* record = nullptr;
  for (unsigned i = 0; hdl_file_sort::SortedFileAt(i, &record); ++i)
    EXPECT_EQ(vhdl_file::AnalyzeSourceFile(record->Path(), record->Library(), 0), 1u) << record->Path();
  for (const KitMessage& m : messages.All()) ADD_FAILURE() << m.file << ":" << m.line << " " << m.id << " " << m.text;
  // Only the configuration's place is pinned; it has to end the order.
  EXPECT_EQ(Sorted().back(), "soc_cfg.vhd");
}

}  // namespace

namespace {

// Inside a library compiled under its own name, that name stands for the
// working library: the user file, given first, must follow the file that
// defines what it names, and both analyse in the sorted order.
// A secondary unit sees the library clauses of its primary unit.
TEST_F(HdlFileSort, AnArchitectureUsesTheLibrariesOfItsEntitysContext) {
  // The entity declares library parts, and the architecture in the same file instantiates
  // parts.leaf, linking top.vhd in design to leaf.vhd in parts.
  hdl_file_sort::RegisterFile(WriteFile("top.vhd", "library parts;\nentity top is end;\n"
                                                   "architecture a of top is begin u : entity parts.leaf; end;\n")
                                  .c_str(),
                              "design", 9, 2);
  // leaf.vhd is registered after top.vhd but must come first.
  hdl_file_sort::RegisterFile(WriteFile("leaf.vhd", "entity leaf is end;\n").c_str(), "parts", 9, 2);
  EXPECT_EQ(hdl_file_sort::SortFiles(), 1u);
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"leaf.vhd", "top.vhd"}));
}

// With the primary unit in a file of its own, the secondary unit's file
// still follows what it names through the primary's libraries, also when
// discovery has to find it; a name the primary does not declare as a library
// orders nothing.
TEST_F(HdlFileSort, ASecondaryUnitInItsOwnFileUsesTheLibrariesOfItsPrimary) {
  ASSERT_TRUE(AnalyzeStandardLibraries("1993", 0));
  // One file holds the package and the entity that the secondary units reach through their
  // primary's library clause.
  const std::string parts = "package sync_pkg is constant w : integer := 1; end;\n"
                            "entity sync is port (d : in bit; q : out bit); end;\n"
                            "architecture rtl of sync is begin q <= d; end;\n";
  const struct {
    const char* form;
    const char* primary;
    const char* secondary;
    bool discovered;
    std::vector<std::string> order;
  } cases[] = {
      {"entity instance", "library LR;\nentity top is end;\n",
       "architecture a of top is signal s : bit;\nbegin u : entity Lr.sync port map (s, s); end;\n", false,
       {"top_e.vhd", "sync.vhd", "top_a.vhd"}},
      {"use clause", "library lr, other;\nentity top is end;\n",
       "architecture a of top is use lr.sync_pkg.all; constant c : integer := w; begin end;\n", false,
       {"top_e.vhd", "sync.vhd", "top_a.vhd"}},
      {"package body", "library lr;\npackage top is function f return integer; end;\n",
       "package body top is use lr.sync_pkg.all; function f return integer is begin return w; end; end;\n", false,
       {"top_e.vhd", "sync.vhd", "top_a.vhd"}},
      {"discovered", "library lr;\nentity top is end;\n",
       "architecture a of top is signal s : bit;\nbegin u : entity lr.sync port map (s, s); end;\n", true,
       {"top_e.vhd", "sync.vhd*", "top_a.vhd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    // Each case resets the VHDL front end and re-analyses the standard libraries, so units
    // analysed by the previous case are gone.
    vhdl_file::ResetFrontEnd();
    ASSERT_TRUE(AnalyzeStandardLibraries("1993", 0));
    hdl_file_sort::ResetAll();
    MapUsualExtensions();
    // The primary and the secondary unit sit in separate files of library la, listed primary first
    // with sync.vhd after both.
    hdl_file_sort::RegisterFile(WriteFile("top_e.vhd", c.primary).c_str(), "la", 9, 2);
    hdl_file_sort::RegisterFile(WriteFile("top_a.vhd", c.secondary).c_str(), "la", 9, 2);
    const std::string sync = WriteFile("lr/sync.vhd", parts);
    // In the discovered case, sync.vhd is offered only as a candidate of library lr and must be
    // found for the architecture's use.
    if (c.discovered)
      hdl_file_sort::AddCandidateFile(sync.c_str(), "lr");
    else
      hdl_file_sort::RegisterFile(sync.c_str(), "lr", 9, 2);
    MessageCapture messages;
    // The discovered case needs DiscoverFiles; the others need only SortFiles. Both must succeed.
    EXPECT_EQ(c.discovered ? hdl_file_sort::DiscoverFiles() : hdl_file_sort::SortFiles(), 1u);
    EXPECT_EQ(Sorted(), c.order);
    const HdlSortedFile* record = nullptr;
    for (unsigned i = 0; hdl_file_sort::SortedFileAt(i, &record); ++i)
      EXPECT_EQ(vhdl_file::AnalyzeSourceFile(record->Path(), record->Library(), 0), 1u) << record->Path();
    for (const KitMessage& m : messages.All()) ADD_FAILURE() << m.line << " " << m.id << " " << m.text;
  }
  // lr is no library of this entity: nothing is ordered by it.
  hdl_file_sort::ResetAll();
  // This entity declares no library, so lr in the architecture's use clause orders nothing.
  hdl_file_sort::RegisterFile(WriteFile("top_e.vhd", "entity top is end;\n").c_str(), "la", 9, 2);
  hdl_file_sort::RegisterFile(
      WriteFile("top_a.vhd", "architecture a of top is use lr.sync_pkg.all; begin end;\n").c_str(), "la", 9, 2);
  hdl_file_sort::RegisterFile(WriteFile("lr/sync.vhd", parts).c_str(), "lr", 9, 2);
  EXPECT_EQ(hdl_file_sort::SortFiles(), 1u);
  // sync.vhd keeps its registration place after top_a.vhd.
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"top_e.vhd", "top_a.vhd", "sync.vhd"}));
}

TEST_F(HdlFileSort, TheLibrarysOwnNameOrdersTheFilesLikeWork) {
  ASSERT_TRUE(AnalyzeStandardLibraries("1993", 0));
  const std::string sub = "entity sub is port (a : in bit; y : out bit); end;\n"
                          "architecture rtl of sub is begin y <= a; end;\n";
  const struct {
    const char* form;
    // The user declares the library under its own name, MyLib, in some spelling, and names the
    // defining file's unit through it.
    std::string user;
    std::string definition;
  } cases[] = {
      {"entity instance",
       "library MyLib;\nentity top is end;\narchitecture a of top is signal s : bit;\n"
       "begin u : entity mylib.sub port map (s, s); end;\n",
       sub},
      {"configuration instance",
       "library mylib;\nentity top is end;\narchitecture a of top is signal s : bit;\n"
       "begin u : configuration MYLIB.sub_cfg port map (s, s); end;\n",
       sub + "configuration sub_cfg of sub is for rtl end for; end;\n"},
      {"use clause",
       "library mylib;\nentity top is end;\narchitecture a of top is use mylib.pkg.all; signal w : word;\n"
       "begin end;\n",
       "package pkg is subtype word is bit_vector(7 downto 0); end;\n"},
      {"component binding",
       "library mylib;\nentity top is end;\narchitecture a of top is\n"
       "component c port (a : in bit; y : out bit); end component;\n"
       "for all : c use entity mylib.sub(rtl);\nsignal s : bit;\nbegin u : c port map (s, s); end;\n",
       sub},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    vhdl_file::ResetFrontEnd();
    ASSERT_TRUE(AnalyzeStandardLibraries("1993", 0));
    hdl_file_sort::ResetAll();
    // Both files go into MyLib with the user first, so defs.vhd coming first shows that mylib and
    // MYLIB stand for the file's own library.
    hdl_file_sort::RegisterFile(WriteFile("top.vhd", c.user).c_str(), "MyLib", 9, 2);
    hdl_file_sort::RegisterFile(WriteFile("defs.vhd", c.definition).c_str(), "MyLib", 9, 2);
    MessageCapture messages;
    EXPECT_EQ(hdl_file_sort::SortFiles(), 1u);
    EXPECT_EQ(Sorted(), (std::vector<std::string>{"defs.vhd", "top.vhd"}));
    const HdlSortedFile* record = nullptr;
    for (unsigned i = 0; hdl_file_sort::SortedFileAt(i, &record); ++i)
      EXPECT_EQ(vhdl_file::AnalyzeSourceFile(record->Path(), record->Library(), 0), 1u) << record->Path();
    for (const KitMessage& m : messages.All()) ADD_FAILURE() << m.line << " " << m.id << " " << m.text;
  }
}

}  // namespace

namespace {

// The order handed out while files are read, each VHDL file analysed before
// the next is asked for, as the library's analysis does.
class HdlFileSortWhileReading : public FreshSorterTest {
 protected:
  // The standard libraries are analysed before the memory streams are installed. The sorter and
  // the VHDL reader then both open the same in-memory texts.
  void SetUp() override {
    FreshSorterTest::SetUp();
    ASSERT_TRUE(AnalyzeStandardLibraries("1993", 0));
    ClearMemoryFiles();
    hdl_file_sort::SetStreamFactory(OpenMemoryFile);
    hdl_file_sort::SetVhdlStreamFactory(OpenMemoryFile);
    vhdl_file::SetStreamFactory(OpenMemoryFile);
  }
  // The VHDL reader's stream factory is set back to nullptr and the memory files are dropped
  // before the base fixture tears down.
  void TearDown() override {
    vhdl_file::SetStreamFactory(nullptr);
    ClearMemoryFiles();
    FreshSorterTest::TearDown();
  }
};

// One in-memory project file: the name it is registered and opened under, and its text.
struct PROJECT_FILE {
  const char* name;
  const char* text;
};

struct WHILE_READING_CASE {
  const char* what;
  // The names also select the mode at registration: .v files get 2 and all others 9.
  std::vector<PROJECT_FILE> files;  // in registration order
  // The order, and how many VHDL parses the sorter held when each came.
  std::vector<std::string> order;
  // One count per file handed out, taken just after DiscoverFileAt returns it and before it is
  // analysed.
  std::vector<unsigned> held;
};

// The shared files form the chain p, then u, which uses p's constant, then t, which instantiates
// u. c uses a component m, and cfg configures u.
const PROJECT_FILE kPackage = {"p.vhd", "package p is constant c : integer := 1; end;"};
const PROJECT_FILE kUser = {"u.vhd", "use work.p.all;\nentity u is end;\n"
                                     "architecture a of u is signal s : integer := c; begin end;"};
const PROJECT_FILE kTopEntity = {"t.vhd", "entity t is end;\narchitecture a of t is begin i : entity work.u; end;"};
const PROJECT_FILE kComponentUser = {
    "c.vhd", "entity c is end;\narchitecture a of c is component m end component; begin i : m; end;"};
const PROJECT_FILE kConfiguration = {"cfg.vhd", "configuration cfg of u is for a end for; end;"};

// Worked through the reversed case: to hand out p first all three files must be read, so 3 parses
// are held; then u with 2 (u and t), then t with 1. A 0 means the file's parse was dropped and it
// is parsed again when handed out.
const WHILE_READING_CASE kWhileReadingCases[] = {
    {"listed in dependency order, each file comes as soon as it is read",
     {kPackage, kUser, kTopEntity}, {"p.vhd", "u.vhd", "t.vhd"}, {1, 1, 1}},
    {"listed the other way round, the first file needs them all read",
     {kTopEntity, kUser, kPackage}, {"p.vhd", "u.vhd", "t.vhd"}, {3, 2, 1}},
    {"a later file replaces the package the user reads: the user waits for it",
     {kPackage, kUser, {"p2.vhd", "package p is constant c : integer := 2; end;"}},
     {"p.vhd", "p2.vhd", "u.vhd"}, {1, 2, 1}},
    {"a unit's name in words only (a comment) holds the user up until that file is read",
     {kPackage, kUser, {"x.vhd", "-- package p is\nentity x is end;"}}, {"p.vhd", "u.vhd", "x.vhd"}, {1, 2, 1}},
    {"a unit's name after a comment still counts",
     {kPackage, kUser, {"p2.vhd", "package -- the second\n  P is constant c : integer := 2; end;"}},
     {"p.vhd", "p2.vhd", "u.vhd"}, {1, 2, 1}},
    {"a configuration comes after every other file, parsed again rather than held while they are read",
     {kPackage, kUser, kConfiguration, kTopEntity}, {"p.vhd", "u.vhd", "t.vhd", "cfg.vhd"}, {1, 1, 1, 0}},
    {"a configuration read last keeps its parse",
     {kPackage, kUser, kTopEntity, kConfiguration}, {"p.vhd", "u.vhd", "t.vhd", "cfg.vhd"}, {1, 1, 1, 1}},
    {"of two configurations the one read last keeps its parse",
     {kPackage, kUser, kConfiguration, kTopEntity, {"cfg2.vhd", "configuration cfg2 of t is for a end for; end;"}},
     {"p.vhd", "u.vhd", "t.vhd", "cfg.vhd", "cfg2.vhd"}, {1, 1, 1, 1, 1}},
    {"configurations read early keep parses of no more text than they drop",
     {kPackage, kUser, kConfiguration, {"cf2.vhd", "configuration cf2 of u is for a end for; end;"},
      {"cf3.vhd", "configuration cf3 of u is for a end for; end;"}, kTopEntity},
     {"p.vhd", "u.vhd", "t.vhd", "cfg.vhd", "cf2.vhd", "cf3.vhd"}, {1, 1, 2, 1, 1, 0}},
    {"a component of a later entity waits for it",
     {{"c.vhd", "entity c is end;\narchitecture a of c is component leaf end component; begin i : leaf; end;"},
      {"leaf.vhd", "entity leaf is end;"}},
     {"leaf.vhd", "c.vhd"}, {2, 1}},
    {"a unit no file defines and no discovery looks for holds nothing up",
     {{"m.vhd", "entity m is end;\narchitecture a of m is component gone end component; begin i : gone; end;"},
      kPackage},
     {"m.vhd", "p.vhd"}, {1, 1}},
    {"an empty Verilog file read last holds nothing up",
     {kPackage, kUser, {"e.v", ""}}, {"p.vhd", "u.vhd", "e.v"}, {1, 1, 0}},
    {"a Verilog file read first holds nothing up",
     {{"v.v", "module v; endmodule"}, kPackage, kUser}, {"v.v", "p.vhd", "u.vhd"}, {0, 1, 1}},
    {"a component of a later Verilog module waits for it",
     {kComponentUser, kPackage, {"m.v", "module m; endmodule"}}, {"p.vhd", "m.v", "c.vhd"}, {2, 1, 1}},
    {"a Verilog module named by an earlier Verilog file's macro is known before it is read",
     {{"d.v", "`define NAME m\n"}, kComponentUser, kPackage, {"m.v", "module `NAME; endmodule"}},
     {"d.v", "p.vhd", "m.v", "c.vhd"}, {0, 2, 1, 1}},
    {"a Verilog module read after a VHDL entity of its name replaces it for a component",
     {{"m.vhd", "entity m is end;"}, kComponentUser, {"m.v", "module m; endmodule"}},
     {"m.vhd", "m.v", "c.vhd"}, {1, 1, 1}},
    {"a Verilog instance of a later VHDL entity waits for it",
     {{"top.v", "module top; leaf l(); endmodule"}, {"leaf.vhd", "entity leaf is end;"}},
     {"leaf.vhd", "top.v"}, {1, 0}},
};

TEST_F(HdlFileSortWhileReading, FilesComeInTheWholeSortsOrderAsSoonAsItIsCertain) {
  for (const WHILE_READING_CASE& c : kWhileReadingCases) {
    SCOPED_TRACE(c.what);
    hdl_file_sort::ClearRegisteredFiles();
    // Units analysed into work by the previous case are removed so they cannot satisfy this case's
    // uses.
    vhdl_file::RemoveLibrary("work");
    // Each kept parse is taken out only to count it and put straight back, so counting leaves the
    // sorter's state as it was.
    auto held = [&c] {
      unsigned count = 0;
      for (const PROJECT_FILE& file : c.files)
        if (std::unique_ptr<VhdlKeptParse> parse = TakeVhdlKeptParse(file.name)) {
          ++count;
          KeepVhdlParse(file.name, std::move(parse));
        }
      return count;
    };
    for (const PROJECT_FILE& file : c.files) {
      SetMemoryFile(file.name, file.text);
      hdl_file_sort::RegisterFile(file.name, "work", Base(file.name).ends_with(".v") ? 2 : 9, 2);
    }
    // The whole sort, the files read first.
    EXPECT_EQ(hdl_file_sort::SortFiles(), 1u);
    EXPECT_EQ(Sorted(), c.order);
    // Registrations and memory files are set up again, so the streamed pass starts with nothing
    // read.
    hdl_file_sort::ClearRegisteredFiles();
    ClearMemoryFiles();
    for (const PROJECT_FILE& file : c.files) {
      SetMemoryFile(file.name, file.text);
      hdl_file_sort::RegisterFile(file.name, "work", Base(file.name).ends_with(".v") ? 2 : 9, 2);
    }
    MessageCapture messages;
    std::vector<std::string> order;
    std::vector<unsigned> held_counts;
    const HdlSortedFile* record = nullptr;
    // DiscoverFileAt hands out the file at index i as soon as its place is certain, reading only
    // as far as needed; false ends the walk.
    for (unsigned i = 0; hdl_file_sort::DiscoverFileAt(i, &record); ++i) {
      order.push_back(Base(record->Path()));
      held_counts.push_back(held());
      // Each VHDL file is analysed before the next one is asked for. Mode 9 needs its own test
      // because its VHDL code is 0.
      if (hdl_file_sort::VhdlDialectOf(record) || record->DialectMode() == 9) {
        EXPECT_EQ(vhdl_file::AnalyzeSourceFile(record->Path(), "work", 0), 1u) << record->Path();
      }
    }
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(held_counts, c.held);
    // SORT-1015 is tolerated because some cases use a unit that no file defines.
    for (const KitMessage& m : messages.All())
      if (m.id != "SORT-1015") ADD_FAILURE() << m.id << " " << m.text;
  }
}

// Once the whole order is known the sorter lets go of what it read of each
// file; asking again, however, reads the files anew and gives the same
// order, also after a file is added.
TEST_F(HdlFileSortWhileReading, AskingAgainAfterTheWholeSortGivesTheSameOrder) {
  // Each way of asking answers the VHDL files in order (the Verilog one goes
  // anywhere).
  using ASK = std::vector<std::string> (*)();
  auto vhdl_files = [](std::vector<std::string> order) {
    // v.v is the only Verilog file and may go anywhere, so it is dropped before orders are
    // compared.
    order.erase(std::remove(order.begin(), order.end(), "v.v"), order.end());
    return order;
  };
  // Collects the order handed out one file at a time, to compare with the two whole-sort calls.
  auto streamed = [] {
    std::vector<std::string> order;
    const HdlSortedFile* record = nullptr;
    for (unsigned i = 0; hdl_file_sort::DiscoverFileAt(i, &record); ++i) order.push_back(Base(record->Path()));
    return order;
  };
  const struct {
    const char* what;
    ASK ask;
  } asks[] = {
      {"the whole sort with discovery", [] { return hdl_file_sort::DiscoverFiles(), Sorted(); }},
      {"the sort of the registered files", [] { return hdl_file_sort::SortFiles(), Sorted(); }},
      {"the order handed out while reading", streamed},
  };
  // Both lists give the files in reverse dependency order, the second with v.v appended last.
  const std::vector<PROJECT_FILE> vhdl = {kConfiguration, kTopEntity, kUser, kPackage};
  const std::vector<PROJECT_FILE> mixed = {kConfiguration, kTopEntity, kUser, kPackage, {"v.v", "module v; endmodule"}};
  // Every pair of ways of asking is tried on both lists: 2 × 3 × 3 = 18 runs.
  for (const std::vector<PROJECT_FILE>* files : {&vhdl, &mixed})
    for (const auto& first : asks)
      for (const auto& again : asks) {
        SCOPED_TRACE(std::string(first.what) + ", then " + again.what + ", " + files->back().name + " last");
        hdl_file_sort::ClearRegisteredFiles();
        ClearMemoryFiles();
        for (const PROJECT_FILE& file : *files) {
          SetMemoryFile(file.name, file.text);
          hdl_file_sort::RegisterFile(file.name, "work", Base(file.name).ends_with(".v") ? 2 : 9, 2);
        }
        MessageCapture messages;
        const std::vector<std::string> order = vhdl_files(first.ask());
        // The first answer must be the dependency order, with cfg.vhd last.
        ASSERT_EQ(order, (std::vector<std::string>{"p.vhd", "u.vhd", "t.vhd", "cfg.vhd"}));
        // Asking again, by any of the three ways, must give the same order, even after the parses
        // have been let go.
        EXPECT_EQ(vhdl_files(again.ask()), order);
        // A file added after the sort: its user comes after it.
        SetMemoryFile("q.vhd", "package q is constant d : integer := 2; end;");
        SetMemoryFile("t.vhd",
                      "use work.q.all;\nentity t is end;\narchitecture a of t is begin i : entity work.u; end;");
        hdl_file_sort::RegisterFile("q.vhd", "work", 9, 2);
        EXPECT_EQ(vhdl_files(again.ask()), (std::vector<std::string>{"p.vhd", "u.vhd", "q.vhd", "t.vhd", "cfg.vhd"}));
        for (const KitMessage& m : messages.All()) ADD_FAILURE() << m.id << " " << m.text;
      }
}

// A file found by discovery that defines a unit a file already handed out
// used would have come before that file: the order cannot be kept, which is
// an error rather than a quiet difference.
TEST_F(HdlFileSort, ADiscoveredFileThatReplacesAUsedUnitIsAnError) {
  ASSERT_TRUE(AnalyzeStandardLibraries("1993", 0));
  MapUsualExtensions();
  // The candidate defines p as well as gone, so discovering it for m.vhd also replaces the package
  // that u.vhd already used from p.vhd.
  hdl_file_sort::AddCandidateFile(WriteFile("found/gone.vhd", "package p is end;\nentity gone is end;").c_str(),
                                  "work");
  for (const PROJECT_FILE& file :
       {kPackage, kUser, PROJECT_FILE{"m.vhd", "entity m is end;\narchitecture a of m is\n"
                                               "component gone end component; begin i : gone; end;"}})
    hdl_file_sort::RegisterFile(WriteFile(file.name, file.text).c_str(), "work", 9, 2);
  MessageCapture messages;
  // The conflict makes discovery return 0, though an order is still produced with gone.vhd before
  // m.vhd.
  EXPECT_EQ(hdl_file_sort::DiscoverFiles(), 0u);
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"p.vhd", "u.vhd", "gone.vhd*", "m.vhd"}));
  std::vector<std::string> errors;
  // Only error-type messages are compared, so other messages raised during discovery do not affect
  // the check.
  for (const KitMessage& m : messages.All())
    if (m.type == VERIFIC_ERROR) errors.push_back(m.id + " " + m.text);
  EXPECT_EQ(errors, (std::vector<std::string>{"SORT-1017 'gone.vhd' found by discovery belongs before files analysed "
                                              "already; list it with the project's files"}));
}

}  // namespace
