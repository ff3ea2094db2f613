/*
 * Checks that VHDL designs analyse when they use the standard packages of their language version,
 * and when they name their own library instead of work. The fixture adds has_unit, a prefix search
 * over unit_lines(). Each test registers files with the shared AnalysisTest fixture and runs a
 * fresh ZELT2_ANALYZER through analyze(). It then expects success, an empty message list and every
 * expected unit. The parameterised suite repeats one copy-and-analyse test per version directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "zelt2/support/analysis_fixture.h"
#include "analysis/zelt2_analyzer_impl.h"

namespace {

using new_verific::ZELT2_ANALYZER;
using strings = std::vector<std::string>;

class AnalysisStandardPackages : public AnalysisTest {
 protected:
  // rfind with start position 0 only tests whether the line begins with line_start, so a unit line
  // carrying a file and line after the name still matches.
  bool has_unit(const std::string& line_start) const {
    const strings lines = unit_lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(line_start, 0) == 0; });
  }
};

// directory names both the fixture subdirectory to copy and its destination under dir();
// hdl_version is the -hdl_version value set on every copied file.
struct VERSION_CASE {
  const char* directory;
  const char* hdl_version;
};

class AnalysisStandardPackageUsers : public AnalysisStandardPackages,
                                     public ::testing::WithParamInterface<VERSION_CASE> {};

// The installation's packages are found and analysed with the version of
// the project's files, so designs using them analyse through the road.
TEST_P(AnalysisStandardPackageUsers, DesignsUsingThePackagesOfTheirVersionAnalyse) {
  const VERSION_CASE& c = GetParam();
  strings entities;
  const std::filesystem::path fixtures =
      std::filesystem::path(ZELT2_FIXTURES_DIR) / "vhdl/standard_packages" / c.directory;
  // copy_file does not create parent directories, so the version subdirectory must exist before
  // the loop copies into it.
  std::filesystem::create_directories(dir() / c.directory);
  for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
    // The path stays relative to dir() and keeps the version subdirectory, e.g. "2008/x.vhd", so
    // files of different versions never collide.
    const std::string path = std::string(c.directory) + "/" + entry.path().filename().string();
    std::filesystem::copy_file(entry.path(), dir() / path);
    add_file(path)->set_argument_value(HDB_SOURCE_FILE::HDL_VERSION_ARGUMENT, c.hdl_version);
    // Each fixture file must define an entity named after its stem, since that stem is the unit
    // name expected in vauldry_work.
    entities.push_back("vauldry_work." + entry.path().stem().string() + " vhdl");
  }
  ZELT2_ANALYZER analyzer(false);
  EXPECT_TRUE(analyze(analyzer)) << ::testing::PrintToString(message_lines());
  EXPECT_TRUE(message_lines().empty()) << ::testing::PrintToString(message_lines());
  for (const std::string& entity : entities) EXPECT_TRUE(has_unit(entity)) << entity;
}

// The name generator prefixes the directory, giving instances named v2008 and v1993.
INSTANTIATE_TEST_SUITE_P(Versions, AnalysisStandardPackageUsers,
                         ::testing::Values(VERSION_CASE{"2008", "VHDL_2008"}, VERSION_CASE{"1993", "VHDL_1993"}),
                         [](const auto& info) { return std::string("v") + info.param.directory; });

// Inside library mylib, "mylib.x" names what "work.x" names: each user file,
// given before the file that defines what it uses, still analyses.
TEST_F(AnalysisStandardPackages, TheLibrarysOwnNameOrdersItsFilesLikeWork) {
  const char* users[][2] = {
      {"top1.vhd", "library mylib;\nentity top1 is end;\narchitecture a of top1 is signal s : bit;\n"
                   "begin u : entity mylib.sub port map (s, s); end;\n"},
      {"top2.vhd", "library mylib;\nentity top2 is end;\narchitecture a of top2 is signal s : bit;\n"
                   "begin u : configuration mylib.sub_cfg port map (s, s); end;\n"},
      {"top3.vhd", "library mylib;\nentity top3 is end;\n"
                   "architecture a of top3 is use mylib.pkg.all; signal w : word; begin end;\n"},
      {"top4.vhd", "library mylib;\nentity top4 is end;\narchitecture a of top4 is\n"
                   "component c port (a : in bit; y : out bit); end component;\n"
                   "for all : c use entity mylib.sub(rtl);\nsignal s : bit;\nbegin u : c port map (s, s); end;\n"},
  };
  // All four users are added before defs.vhd, which defines sub, sub_cfg and pkg, so analysis must
  // order them by the mylib references rather than by the given order.
  for (const auto& [name, text] : users) add_file(dir().write(name, text), "mylib");
  add_file(dir().write("defs.vhd", "package pkg is subtype word is bit_vector(7 downto 0); end;\n"
                                   "entity sub is port (a : in bit; y : out bit); end;\n"
                                   "architecture rtl of sub is begin y <= a; end;\n"
                                   "configuration sub_cfg of sub is for rtl end for; end;\n"),
           "mylib");
  ZELT2_ANALYZER analyzer(false);
  EXPECT_TRUE(analyze(analyzer)) << ::testing::PrintToString(message_lines());
  EXPECT_TRUE(message_lines().empty()) << ::testing::PrintToString(message_lines());
  // The trailing space makes the prefix match a whole unit name, so "mylib.top1 " cannot be
  // satisfied by a unit such as mylib.top10.
  for (const char* unit : {"mylib.top1 ", "mylib.top2 ", "mylib.top3 ", "mylib.top4 ", "mylib.sub "})
    EXPECT_TRUE(has_unit(unit)) << unit;
}

}  // namespace
