/*
 * Checks, for each standard library version folder, that its packages analyse without any
 * diagnostic and end up as primary units of the std and ieee libraries, and that small designs
 * using those packages then analyse into work. Each test pairs a version folder with the dialect
 * code given to every analysis call. Messages are read back through a MessageCapture made before
 * the analysis, and the unit lookups run only after it.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/kit_test_support.h"
#include "support/vhdl_test_support.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"

using namespace Verific;
using namespace kit_test;
using namespace vhdl_test;

namespace {

// One test parameter: the version folder and the dialect code that goes with it; the code is
// handed on unchanged.
struct VERSION_CASE {
  const char* directory;
  unsigned dialect;
};

// Test names read as "v" plus the folder, for example v1987, v1993 and v2008.
std::string VersionName(const ::testing::TestParamInfo<VERSION_CASE>& info) {
  return std::string("v") + info.param.directory;
}

const auto kVersions =
    ::testing::Values(VERSION_CASE{"1987", 1}, VERSION_CASE{"1993", 0}, VERSION_CASE{"2008", 3});

class VhdlStandardLibraries : public FreshSorterTest, public ::testing::WithParamInterface<VERSION_CASE> {};

TEST_P(VhdlStandardLibraries, EveryVersionAnalysesWithoutDiagnostics) {
  MessageCapture messages;
  EXPECT_TRUE(AnalyzeStandardLibraries(GetParam().directory, GetParam().dialect));
  // The streamed text is evaluated only when the expectation fails, so front() is called only when
  // at least one message exists; only that first message is shown.
  EXPECT_TRUE(messages.All().empty()) << messages.All().front().id << " " << messages.All().front().text
                                           << " line " << messages.All().front().line;
  for (const char* name : {"standard", "textio"})
    EXPECT_NE(vhdl_file::LookupLibrary("std")->LookupPrimaryUnit(name), nullptr) << name;
  for (const char* name : {"std_logic_1164", "numeric_std", "numeric_bit", "math_real"})
    EXPECT_NE(vhdl_file::LookupLibrary("ieee")->LookupPrimaryUnit(name), nullptr) << name;
}

// The whole tree of a version, ordered by the sorter as the host orders it:
// the packages that use others through the library's own name (ieee.x)
// come after them.
TEST_P(VhdlStandardLibraries, EveryPackageOfTheTreeAnalysesInSortedOrder) {
  // The 2008 tree holds more packages than the older ones: env in std, plus numeric_std_unsigned
  // and the fixed and float packages in ieee.
  const bool v2008 = std::string(GetParam().directory) == "2008";
  std::vector<std::string> std_units{"standard", "textio"};
  std::vector<std::string> ieee_units{"std_logic_1164", "numeric_std",      "numeric_bit",
                                      "math_real",      "math_complex",     "std_logic_textio",
                                      "std_logic_arith", "std_logic_unsigned", "std_logic_signed",
                                      "std_logic_misc"};
  if (v2008) {
    std_units.push_back("env");
    for (const char* name : {"numeric_std_unsigned", "fixed_float_types", "fixed_generic_pkg", "fixed_pkg",
                             "float_generic_pkg", "float_pkg"})
      ieee_units.push_back(name);
  }
  MessageCapture messages;
  EXPECT_TRUE(AnalyzeStandardLibraryTree(GetParam().directory, GetParam().dialect));
  // Each captured message becomes its own failure, so every diagnostic is reported, not just the
  // first.
  for (const KitMessage& m : messages.All()) ADD_FAILURE() << m.id << " " << m.text << " line " << m.line;
  for (const std::string& name : std_units)
    EXPECT_NE(vhdl_file::LookupLibrary("std")->LookupPrimaryUnit(name.c_str()), nullptr) << name;
  for (const std::string& name : ieee_units)
    EXPECT_NE(vhdl_file::LookupLibrary("ieee")->LookupPrimaryUnit(name.c_str()), nullptr) << name;
}

INSTANTIATE_TEST_SUITE_P(Versions, VhdlStandardLibraries, kVersions, VersionName);

// A design that uses a package of the tree analyses against it without a
// diagnostic; the fixture's entity is named after the file.
struct DESIGN_CASE {
  const char* directory;
  unsigned dialect;
  const char* design;
};

// Lets gtest print a parameter readably in failure output, for example "2008/env_user".
void PrintTo(const DESIGN_CASE& c, std::ostream* out) { *out << c.directory << "/" << c.design; }

class VhdlStandardPackageUsers : public FreshSorterTest, public ::testing::WithParamInterface<DESIGN_CASE> {};

TEST_P(VhdlStandardPackageUsers, AnalyseWithoutDiagnostics) {
  const DESIGN_CASE& c = GetParam();
  // A failed tree analysis ends the test here, since the design cannot analyse without the
  // packages it uses.
  ASSERT_TRUE(AnalyzeStandardLibraryTree(c.directory, c.dialect));
  // For {"1993", 0, "numeric_std_user"} this gives the fixture
  // vhdl/standard_packages/1993/numeric_std_user.vhd.
  const std::string path =
      FixturePath(std::string("vhdl/standard_packages/") + c.directory + "/" + c.design + ".vhd");
  MessageCapture messages;
  // The capture starts after the tree is analysed, so only messages from the design's own analysis
  // count.
  EXPECT_EQ(vhdl_file::AnalyzeSourceFile(path.c_str(), "work", c.dialect), 1u);
  for (const KitMessage& m : messages.All()) ADD_FAILURE() << m.id << " " << m.text << " line " << m.line;
  // The entity is expected under the design's name, since each fixture's entity is named after its
  // file.
  EXPECT_NE(vhdl_file::LookupLibrary("work", true)->LookupPrimaryUnit(c.design), nullptr);
}

// Thirteen 2008 designs, eight 1993 and seven 1987; the 1987 list has no std_logic_1164_user, and
// numeric_std_user is not in the 2008 list.
constexpr DESIGN_CASE kDesigns[] = {
    {"2008", 3, "numeric_std_unsigned_user"},
    {"2008", 3, "numeric_bit_user"},
    {"2008", 3, "fixed_pkg_user"},
    {"2008", 3, "float_pkg_user"},
    {"2008", 3, "generic_pkg_user"},
    {"2008", 3, "math_complex_user"},
    {"2008", 3, "env_user"},
    {"2008", 3, "std_logic_textio_user"},
    {"2008", 3, "std_logic_arith_user"},
    {"2008", 3, "std_logic_unsigned_user"},
    {"2008", 3, "std_logic_signed_user"},
    {"2008", 3, "std_logic_misc_user"},
    {"2008", 3, "std_logic_1164_user"},
    {"1993", 0, "math_complex_user"},
    {"1993", 0, "std_logic_textio_user"},
    {"1993", 0, "std_logic_arith_user"},
    {"1993", 0, "std_logic_unsigned_user"},
    {"1993", 0, "std_logic_signed_user"},
    {"1993", 0, "std_logic_misc_user"},
    {"1993", 0, "std_logic_1164_user"},
    {"1993", 0, "numeric_std_user"},
    {"1987", 1, "math_complex_user"},
    {"1987", 1, "std_logic_textio_user"},
    {"1987", 1, "std_logic_arith_user"},
    {"1987", 1, "std_logic_unsigned_user"},
    {"1987", 1, "std_logic_signed_user"},
    {"1987", 1, "std_logic_misc_user"},
    {"1987", 1, "numeric_std_user"},
};

// Names join folder and design, for example v2008_fixed_pkg_user.
INSTANTIATE_TEST_SUITE_P(Designs, VhdlStandardPackageUsers, ::testing::ValuesIn(kDesigns), [](const auto& info) {
  return std::string("v") + info.param.directory + "_" + info.param.design;
});

}  // namespace
