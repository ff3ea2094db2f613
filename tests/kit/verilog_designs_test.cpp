// Two realistic designs analyse without any diagnostic, and what analysis
// keeps of them is what the sources say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/verilog_test_fixture.h"
#include "verific/verilog/VeriTokens.h"

using namespace Verific;

namespace {

// Joins a fixture name under the verilog folder of ZELT2_FIXTURES_DIR; for example,
// "cpu/cpu_alu.v" becomes that directory plus "/verilog/cpu/cpu_alu.v".
std::string fixture(const std::string& name) { return std::string(ZELT2_FIXTURES_DIR) + "/verilog/" + name; }

// Returns the keys of a library's unit table in the order the table iterates them. The soc list
// below is not alphabetical, so the expected lists depend on that order following the order the
// files were analysed.
std::vector<std::string> unit_names(const char* library) {
  std::vector<std::string> names;
  for (auto& entry : *veri_file::LibraryModuleTable(library)) names.push_back(entry.key);
  return names;
}

// Returns the names of the units that a unit refers to, in the order References() yields them.
std::vector<std::string> reference_names(const VeriModule* unit) {
  std::vector<std::string> names;
  for (const VeriUnitReference& r : unit->References()) names.push_back(r.name);
  return names;
}

class VerilogDesignTest : public VerilogTest {
 protected:
  // The base SetUp runs first. Clearing the stream factory afterwards means the design files are
  // opened from disk, as the original comment says.
  void SetUp() override {
    VerilogTest::SetUp();
    veri_file::SetStreamFactory(nullptr);  // the fixtures are real files
  }
};

}  // namespace

TEST_F(VerilogDesignTest, SmallProcessorInVerilog2005) {
  // The cpu sources include a file from this directory. The last check of the test counts exactly
  // one included file.
  veri_file::AppendIncludeDirectory(fixture("cpu").c_str());
  for (const char* file : {"cpu_alu.v", "cpu_regfile.v", "cpu_top.v"})
    EXPECT_EQ(veri_file::AnalyzeSourceFile(fixture(std::string("cpu/") + file).c_str(), veri_file::VERILOG_2K, "cpu_lib",
                                           veri_file::SFCU),
              1u)
        << file;
  EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(messages.IdsAndLines());
  EXPECT_EQ(unit_names("cpu_lib"), (std::vector<std::string>{"cpu_alu", "cpu_regfile", "cpu_top"}));

  // The library argument matters here: the units were analysed into cpu_lib.
  VeriModule* top = Unit("cpu_top", "cpu_lib");
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top->PortList(), nullptr);
  ASSERT_EQ(top->PortList()->Size(), 7u);
  // Port 2 is mem_addr. Its range bound is kept as source text, "ADDR_WIDTH - 1", and is not
  // folded to a number.
  VeriIdDef* mem_addr = top->PortList()->At(2);
  EXPECT_STREQ(mem_addr->Name(), "mem_addr");
  EXPECT_TRUE(mem_addr->IsOutputPort());
  ASSERT_NE(mem_addr->DeclaredDataType(), nullptr);
  EXPECT_EQ(ExpressionText(mem_addr->DeclaredDataType()->PackedRange()->LeftBound()), "ADDR_WIDTH - 1");
  EXPECT_EQ(mem_addr->DeclaredDataType()->Type(), unsigned(VK_REG));  // completed by "reg mem_addr"
  EXPECT_TRUE(top->PortList()->At(4)->IsInputPort());

  std::vector<std::string> parameters;
  for (VeriIdDef* p : top->GetParameters()) parameters.push_back(p->Name());
  EXPECT_EQ(parameters, (std::vector<std::string>{"WIDTH", "ADDR_WIDTH"}));
  // GetParameters gives only the two header parameters, while AllParameters adds the five declared
  // in the body.
  EXPECT_EQ(top->AllParameters().Size(), 7u);  // with PC_RESET and the four states
  EXPECT_EQ(ExpressionText(top->FindParameter("WIDTH")->InitialValue()), "16");  // the configuration macro

  // Instantiations keep source order: the register file comes first and the ALU second. The
  // reference list below follows the same order.
  ASSERT_EQ(top->Instantiations().Size(), 2u);
  const VeriModuleInstantiation* regs = top->Instantiations().At(0);
  EXPECT_STREQ(regs->ModuleName(), "cpu_regfile");
  ASSERT_EQ(regs->ParamValues().Size(), 2u);
  EXPECT_EQ(regs->ParamValues().At(1)->FormalName(), "COUNT");
  EXPECT_EQ(ExpressionText(regs->ParamValues().At(1)->Actual()), "8");
  ASSERT_EQ(regs->Instances().Size(), 1u);
  EXPECT_STREQ(regs->Instances().At(0)->Name(), "u_regs");
  EXPECT_EQ(regs->Instances().At(0)->PortConnects().Size(), 9u);
  // Port connection 3 keeps its actual as written, with $clog2 left unevaluated.
  EXPECT_EQ(ExpressionText(regs->Instances().At(0)->PortConnects().At(3)->Actual()), "rd[$clog2(8) - 1:0]");
  const VeriModuleInstantiation* alu = top->Instantiations().At(1);
  // An empty formal name means the ALU's first parameter value is given by position, not by name.
  EXPECT_EQ(alu->ParamValues().At(0)->FormalName(), "");
  EXPECT_EQ(alu->Instances().At(0)->PortConnects().Size(), 6u);
  EXPECT_EQ(reference_names(top), (std::vector<std::string>{"cpu_regfile", "cpu_alu"}));  // no divider

  // One memory-load file is recorded, and it is marked as a hex read.
  ASSERT_EQ(top->ReadmemFiles().size(), 1u);
  EXPECT_EQ(top->ReadmemFiles()[0].file_name, "cpu_program.hex");
  EXPECT_TRUE(top->ReadmemFiles()[0].hex);
  EXPECT_STREQ(top->Timescale(), "1ns / 1ps");

  // Across all three files, exactly one include was read.
  EXPECT_EQ(veri_file::IncludedFiles().Size(), 1u);
}

TEST_F(VerilogDesignTest, SystemVerilogSystemWithPackagesAndInterfaces) {
  for (const char* file : {"soc_pkg.sv", "soc_bus_if.sv", "soc_fifo.sv", "soc_memory.sv", "soc_top.sv"})
    EXPECT_EQ(veri_file::AnalyzeSourceFile(fixture(std::string("soc/") + file).c_str(), veri_file::SYSTEM_VERILOG,
                                           "soc", veri_file::SFCU),
              1u)
        << file;
  EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(messages.IdsAndLines());
  // The expected order is the order of the file list above, not alphabetical order.
  EXPECT_EQ(unit_names("soc"), (std::vector<std::string>{"soc_pkg", "soc_bus_if", "soc_fifo", "soc_memory", "soc_top"}));

  VeriModule* pkg = Unit("soc_pkg", "soc");
  EXPECT_TRUE(pkg->IsPackage());
  EXPECT_EQ(pkg->AllParameters().Size(), 3u);

  VeriModule* bus = Unit("soc_bus_if", "soc");
  EXPECT_TRUE(bus->IsInterface());
  EXPECT_EQ(reference_names(bus), (std::vector<std::string>{"soc_pkg"}));

  VeriModule* fifo = Unit("soc_fifo", "soc");
  // The first parameter is a type parameter and the third is local. GetParameters leaves out the
  // local one, so it returns two.
  ASSERT_EQ(fifo->AllParameters().Size(), 3u);
  EXPECT_TRUE(fifo->AllParameters().At(0)->IsTypeParam());
  EXPECT_EQ(ExpressionText(fifo->AllParameters().At(0)->InitialValue()), "logic [7:0]");
  EXPECT_TRUE(fifo->AllParameters().At(2)->IsLocalParam());
  EXPECT_EQ(fifo->GetParameters().Size(), 2u);
  VeriIdDef* din = fifo->FindPort("din");
  ASSERT_NE(din, nullptr);
  // din is declared with the type parameter's name T, kept as a named type rather than resolved to
  // logic [7:0].
  EXPECT_EQ(din->DeclaredDataType()->Type(), unsigned(VERI_TYPE_NAMED));
  EXPECT_EQ(din->DeclaredDataType()->TypeName(), "T");

  VeriModule* memory = Unit("soc_memory", "soc");
  ASSERT_EQ(memory->PortList()->Size(), 1u);
  VeriIdDef* port = memory->PortList()->At(0);
  // The sole port is an interface port. Both the interface name and the modport name are kept.
  EXPECT_TRUE(port->IsInterfacePort());
  EXPECT_EQ(port->DeclaredDataType()->TypeName(), "soc_bus_if");
  EXPECT_EQ(port->DeclaredDataType()->ModportName(), "slave");
  EXPECT_EQ(reference_names(memory), (std::vector<std::string>{"soc_pkg", "soc_bus_if", "soc_fifo"}));

  VeriModule* top = Unit("soc_top", "soc");
  EXPECT_EQ(reference_names(top), (std::vector<std::string>{"soc_pkg", "soc_bus_if", "soc_memory"}));
  ASSERT_EQ(top->Instantiations().Size(), 2u);
  EXPECT_STREQ(top->Instantiations().At(1)->ModuleName(), "soc_memory");  // inside the generate loop
  // The first instantiation is an instance array whose left bound is kept as the name N_MEM.
  EXPECT_EQ(ExpressionText(top->Instantiations().At(0)->Instances().At(0)->InstanceRange()->LeftBound()), "N_MEM");
}
