#include <gtest/gtest.h>

#include "support/kit_test_support.h"
#include "support/vhdl_test_support.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"

using namespace Verific;
using namespace kit_test;
using namespace vhdl_test;

namespace {

struct VERSION_CASE {
  const char* directory;
  unsigned dialect;
};

class VhdlStandardLibraries : public ::testing::TestWithParam<VERSION_CASE> {
 protected:
  void SetUp() override { ResetKit(); }
  void TearDown() override { ResetKit(); }
};

TEST_P(VhdlStandardLibraries, EveryVersionAnalysesWithoutDiagnostics) {
  MessageCapture messages;
  EXPECT_TRUE(AnalyzeStandardLibraries(GetParam().directory, GetParam().dialect));
  EXPECT_TRUE(messages.All().empty()) << messages.All().front().id << " " << messages.All().front().text
                                           << " line " << messages.All().front().line;
  for (const char* name : {"standard", "textio"})
    EXPECT_NE(vhdl_file::LookupLibrary("std")->LookupPrimaryUnit(name), nullptr) << name;
  for (const char* name : {"std_logic_1164", "numeric_std", "numeric_bit", "math_real"})
    EXPECT_NE(vhdl_file::LookupLibrary("ieee")->LookupPrimaryUnit(name), nullptr) << name;
}

INSTANTIATE_TEST_SUITE_P(Versions, VhdlStandardLibraries,
                         ::testing::Values(VERSION_CASE{"1987", 1}, VERSION_CASE{"1993", 0}, VERSION_CASE{"2008", 3}),
                         [](const auto& info) { return std::string("v") + info.param.directory; });

}  // namespace
