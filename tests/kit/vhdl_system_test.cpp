/*
 * Analyses a fifteen-file fixture system, one file at a time in the listed dependency order, into
 * soc_lib under the 1993 and 2008 dialects. The fixture resets the kit and analyses the standard
 * libraries before each case and resets again afterwards. The test then checks the library's
 * entities, the top's architecture, the configuration and the package's secondary unit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/kit_test_support.h"
#include "support/vhdl_test_support.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"

using namespace Verific;
using namespace kit_test;
using namespace vhdl_test;

namespace {

// The small system of tests/fixtures/vhdl/system in dependency order.
const std::vector<std::string> kSystemFiles = {
    "soc_pkg", "util_pkg", "reg_file", "alu",      "fifo", "uart_tx",  "uart_rx", "timer",
    "gpio",    "bus_arbiter", "debounce", "pwm", "cpu_core", "soc_top", "soc_cfg"};

struct DIALECT_CASE {
  const char* directory;
  unsigned dialect;
};

class VhdlSystem : public ::testing::TestWithParam<DIALECT_CASE> {
 protected:
  void SetUp() override {
    ResetKit();
    // A failure here stops the case before any system file is analysed.
    ASSERT_TRUE(AnalyzeStandardLibraries(GetParam().directory, GetParam().dialect));
  }
  // Resetting again keeps one dialect's units out of the next case.
  void TearDown() override { ResetKit(); }
};

TEST_P(VhdlSystem, AnalysesWithoutAnyDiagnostic) {
  MessageCapture messages;
  for (const std::string& name : kSystemFiles) {
    const std::string path = FixturePath("vhdl/system/" + name + ".vhd");
    EXPECT_EQ(vhdl_file::AnalyzeSourceFile(path.c_str(), "soc_lib", GetParam().dialect), 1u) << name;
  }
  for (const KitMessage& m : messages.All()) ADD_FAILURE() << m.file << ":" << m.line << " " << m.id << " " << m.text;

  // Looked up in upper case, although the files were analysed into "soc_lib"; the test expects the
  // library to be found anyway.
  const VhdlLibrary* library = vhdl_file::LookupLibrary("SOC_LIB");
  ASSERT_NE(library, nullptr);
  std::vector<std::string> entities;
  for (const auto& entry : library->PrimaryUnitTable())
    if (entry.value->KindCode() == VhdlKind::ENTITY_DECL) entities.push_back(entry.value->UnitName());
  // Fifteen files minus soc_pkg, util_pkg and the configuration soc_cfg leaves twelve entities.
  EXPECT_EQ(entities.size(), 12u);
  const VhdlPrimaryUnit* top = library->LookupPrimaryUnit("soc_top");
  ASSERT_NE(top, nullptr);
  EXPECT_NE(top->GetSecondaryUnit("STRUCTURAL"), nullptr);
  EXPECT_EQ(library->LookupPrimaryUnit("soc_cfg")->KindCode(), VhdlKind::CONFIGURATION_DECL);
  EXPECT_NE(library->LookupPrimaryUnit("soc_pkg")->GetSecondaryUnit("soc_pkg"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Dialects, VhdlSystem,
                         ::testing::Values(DIALECT_CASE{"1993", 0}, DIALECT_CASE{"2008", 3}),
                         [](const auto& info) { return std::string("v") + info.param.directory; });

}  // namespace
