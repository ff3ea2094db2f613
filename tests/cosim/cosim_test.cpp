// Gate netlists simulated against their sources: each case runs the
// co-simulation runner (tests/cosim/cosim.py) on a fixture of
// tests/fixtures/cosim/ and expects the traces to agree, or, for a netlist
// broken on purpose, to differ.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace {

struct COSIM_CASE {
  const char* name;
  const char* top;
  std::vector<const char*> files;  // "LIBRARY=FILE" for a library of its own
  std::vector<const char*> options;  // further runner options
  bool vhdl = false;                 // the source runs in GHDL
  const char* skip = nullptr;        // why the case waits, while it does
};

constexpr const char* kVhdl2008[] = {"--kovane-arg=--vhdl-version", "--kovane-arg=2008"};

const std::vector<COSIM_CASE>& cases() {
  static const std::vector<COSIM_CASE> table = {
      {"Combinational", "comb", {"comb.v"}, {}},
      {"FlipFlopsAndLatches", "regs", {"regs.v"}, {}},
      {"TriStateBuses", "tristate", {"tristate.v"}, {}},
      {"StateMachineAsLogic", "fsm", {"fsm.v"}, {}},
      {"StateMachineExtracted", "fsm", {"fsm.v"}, {"--kovane-arg=--state-machines"}},
      {"Operators", "ops", {"ops.v"}, {}},
      {"VariablePartSelects", "part_selects", {"part_selects.v"}, {}},
      {"RamReadDuringWrite", "ram", {"ram.v"}, {}},
      // Set first and reset first, 1 to 16 bits, mixed constants, three controls.
      {"AsyncControlsInSourceOrder", "async_order", {"async_order.v"}, {}},
      {"AsyncControlsInSourceOrderSv", "async_order_sv", {"async_order_sv.sv"}, {}},
      {"AsyncControlsInLoopsAndJoined", "async_tests", {"async_tests.v"}, {}},
      {"RamFilledByInitialLoops", "loopram", {"loopram.v"}, {}},
      // Indexes of packed arrays of several dimensions in their own width.
      {"NarrowIndexesWrap", "narrow_index", {"narrow_index.sv"}, {}},
      // Indexed at both ends of the integers; compared from the start for
      // the initial word.
      {"RamsIndexedFarFromZero", "bigindex", {"bigindex.v"}, {"--from-start"}},
      {"InitialValuesTheKitGives", "initial_values", {"initial_values.v"}, {}},
      {"InitialValuesTheKitGivesOtherBranches", "initial_values", {"initial_values.v"},
       {"--generic=INIT=0", "--generic=USE=1"}},
      // Compared from the first sample: every word starts as the source
      // sets it last, $readmemh calls and statements in one block and in two.
      {"MemoryInitialValuesInSourceOrder", "meminit_order", {"meminit_order.v"}, {"--from-start"}},
      {"OverrideValuesAsTheSourceTakesThem", "overrides", {"overrides.v"},
       {"--generic=R=2.5E-3", "--generic=W=1e3", "--generic=I=-2.5e1", "--generic=N=2000000"}},
      // Real values instances hand on in the source, past six decimals.
      {"RealParametersBetweenModules", "real_params", {"real_params.v"}, {}},
      {"RealParametersBetweenModulesFromOverrides", "real_params", {"real_params.v"},
       {"--generic=G=0.3333333333333333", "--generic=H=7.0e-9"}},
      {"VerilogOverVhdl", "vparent", {"vparent.v", "vchild.vhd"}, {"--netlist-for=vchild"}},
      // Bounded recursions through values the kit does not fold, in each
      // language and from a Verilog parent into VHDL.
      {"RecursionsThroughLoopsAndFunctions", "rectree", {"rectree.v"}, {}},
      {"VhdlRecursionsThroughFunctions", "vrectree", {"vrectree.vhd"}, {"--from-start"}, true},
      {"VerilogOverRecursiveVhdl", "vrecparent", {"vrecparent.v", "vrectree.vhd"},
       {"--netlist-for=vxortree", "--netlist-for=vstages"}},
      {"VhdlPartialDefault", "v4", {"v4.vhd"}, {}, true},
      {"VhdlPartialDefaultCase", "v4case", {"v4case.vhd"}, {}, true},
      // Cases of many choices: one bit tested per choice.
      {"VhdlWideCases", "vcase_wide", {"vcase_wide.vhd"}, {}, true},
      {"VhdlUnderVerilog", "vchild", {"vchild.vhd"}, {}, true},
      {"VhdlStateMachine", "vfsm", {"vfsm.vhd"}, {"--kovane-arg=--state-machines"}, true},
      // A machine of many states: its case tests the state itself, also
      // where the machine is extracted.
      {"VhdlStateMachineOfManyStates", "vfsm_wide", {"vfsm_wide.vhd"}, {"--kovane-arg=--state-machines"}, true},
      {"VhdlStateMachineOfManyStatesAsLogic", "vfsm_wide", {"vfsm_wide.vhd"}, {}, true},
      // Compared from the first sample: registers start at their initial
      // values, of every kind, and the machine in its first state.
      {"VhdlInitialValues", "vinit", {"vinit.vhd"}, {"--from-start"}, true},
      {"VhdlStateMachinePowerUp", "vfsm", {"vfsm.vhd"}, {"--from-start", "--kovane-arg=--state-machines"}, true},
      // A record register whose counter's range only the engine computes:
      // its state fields start at their first literals all the same.
      {"VhdlRecordFieldRangedThroughAFunction", "vrecord_fill", {"vrecord_fill.vhd"},
       {"--from-start", kVhdl2008[0], kVhdl2008[1]}, true},
      {"VhdlRamWithAttribute", "vram_attr", {"vram_attr.vhd"}, {}, true},
      {"VhdlWriteFirstRam", "vram", {"vram.vhd"}, {}, true},
      {"VhdlRomOf64KibitFilledByAFunction", "vbigrom", {"vbigrom.vhd"}, {}, true},
      {"VhdlRomAndRamOfOneBitWords", "vbitrom", {"vbitrom.vhd"}, {"--from-start"}, true},
      {"VhdlConstantOf100000BitsIndexedBySignal", "vbigconst", {"vbigconst.vhd"}, {}, true},
      {"VhdlRamWeakInitialValues", "vram_weak", {"vram_weak.vhd"}, {}, true},
      // A RAM node of each order: read-during-write codes 1 and 0.
      {"VhdlRamNodeWriteBeforeRead", "spram", {"../vhdl_ram/spram.vhd"}, {"--generic='MODE=\"WBR\"'"}, true},
      {"VhdlRamNodeReadBeforeWrite", "spram", {"../vhdl_ram/spram.vhd"}, {"--generic='MODE=\"RBW\"'"}, true},
      // Reads and writes of one process in the order it runs them.
      {"VhdlRamReadWriteRead", "vram_rwr", {"vram_rwr.vhd"}, {}, true},
      {"VhdlRamReadsInBothBranches", "vram_branch", {"vram_branch.vhd"}, {}, true},
      {"VhdlRamTwoWritesOneProcess", "vram_2w", {"vram_2w.vhd"}, {}, true},
      // RAMs in child instances, the reads asynchronous before a pipeline.
      {"VhdlWriteFirstChildRamByteLanes", "vram_lanes", {"vram_lanes.vhd"}, {}, true},
      {"VhdlWriteFirstChildRamWord", "vram_lanes", {"vram_lanes.vhd"}, {"--generic=ByteEnables=false"}, true},
      {"VhdlReadFirstChildRamByteLanes", "vram_lanes", {"vram_lanes.vhd"}, {"--generic='Behavior=\"RBW\"'"}, true},
      // SystemVerilog that Icarus 11 cannot read, run in Verilator.
      // Packed dimensions after a type parameter or a typedef the kit
      // writes out (parameters, ports, localparams, types given by an
      // instance, an interface's types) are the outer ones.
      {"TypeParameterWithPackedDimensions", "typeparam_dims", {"typeparam_dims.sv"}, {"--verilator"}},
      // Type parameters beside interface ports, two of them in one
      // declaration; assignment patterns into part-selects.
      {"TypeParameterAndInterfacePorts", "typeparam_ifport", {"typeparam_ifport.sv"}, {"--verilator"}},
      {"AssignmentPatternsIntoPartSelects", "pattern_slices", {"pattern_slices.sv"}, {"--verilator"}},
      // '1 fills its context also where the value is a constant:
      // parameters of every type, values instances give, functions.
      {"FillLiteralsInConstants", "fill_literals", {"fill_literals.sv"}, {"--verilator"}},
      // Constants of functions the kit works out, sized as the language
      // sizes them (carries kept, fills filling), and fills as arguments.
      {"ConstantsSizedByTheirContext", "const_sizing", {"const_sizing.sv"}, {}},
      // Parameters typed by a type parameter bound to a struct; a type an
      // instance gives from a struct parameter's member.
      {"TypeParameterStructsAsParameterTypes", "typeparam_struct_params", {"typeparam_struct_params.sv"}, {"--verilator"}},
      // A package's table of structs read by its own functions.
      {"PackageTablesReadByPackageFunctions", "package_tables", {"package_tables.sv"}, {"--verilator"}},
      // Types written as attributes ('subtype of an object and of a record
      // element, 'element).
      {"VhdlTypesWrittenAsAttributes", "vsubtype", {"vsubtype.vhd"}, {kVhdl2008[0], kVhdl2008[1]}, true},
      // Tables of operators as VHDL defines them, one output per operator
      // and operand types, negative values and differing widths.
      {"VhdlNumericStdOperators", "vops_nstd", {"vops_nstd.vhd"}, {kVhdl2008[0], kVhdl2008[1]}, true},
      {"VhdlStdLogicArithOperators", "vops_arith", {"vops_slv.vhd"}, {kVhdl2008[0], kVhdl2008[1]}, true},
      {"VhdlStdLogicUnsignedOperators", "vops_unsigned", {"vops_slv.vhd"}, {kVhdl2008[0], kVhdl2008[1]}, true},
      {"VhdlStdLogicSignedOperators", "vops_signed", {"vops_slv.vhd"}, {kVhdl2008[0], kVhdl2008[1]}, true},
      {"VhdlNumericStdUnsignedOperators", "vops_nsu", {"vops_slv.vhd"}, {kVhdl2008[0], kVhdl2008[1]}, true},
      {"VhdlNumericBitShiftsAndRotations", "vops_nbit", {"vops_nbit.vhd"}, {kVhdl2008[0], kVhdl2008[1]}, true},
      // Several asynchronous controls, each loading all or part of a vector,
      // a record or an enumeration.
      {"VhdlRegistersWithSeveralAsyncControls", "vasync_regs", {"vasync_regs.vhd"}, {}, true},
      // RAMs of records and of arrays written and read field by field.
      {"VhdlRamsWrittenAndReadInParts", "vram_parts", {"vram_parts.vhd"}, {}, true},
      // Matching cases and selected assignments: a choice's '-' bits match
      // anything, also where the elaboration runs the case on a constant.
      {"VhdlMatchingCases", "vcase_match", {"vcase_match.vhd"}, {kVhdl2008[0], kVhdl2008[1]}, true},
      {"VhdlMatchingCaseOnAConstant", "vcase_match", {"vcase_match.vhd"},
       {kVhdl2008[0], kVhdl2008[1], "--generic='MODE=\"011\"'"}, true},
      // One entity with a generic type instanced with three types.
      {"VhdlGenericTypes", "vgeneric_type", {"vgeneric_type.vhd"}, {kVhdl2008[0], kVhdl2008[1]}, true},
      // A bidirectional port compared from the first sample.
      {"VhdlBidirectionalPortFromStart", "vtristate", {"vtristate.vhd"}, {"--from-start"}, true},
      // A child's ports named input and output, two instances on slices.
      {"VhdlPortsNamedLikeVerilogKeywords", "vkeyword_ports", {"vkeyword_ports.vhd"}, {}, true},
      // Entities of one name in three libraries, each its own function, in
      // a chain; one library's architecture analysed after the others.
      {"VhdlEntitiesOfOneNameInThreeLibraries", "vlib_top",
       {"l1=vlib_l1.vhd", "l2=vlib_l2.vhd", "l3=vlib_l3.vhd", "l2=vlib_l2_arch.vhd", "vlib_top.vhd"}, {}, true},
  };
  return table;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Runs the runner; answers its status and report.
RUN cosimulate(const COSIM_CASE& c, const TEMP_DIR& work, const std::string& extra = "") {
  const std::string fixtures = std::string(ZELT2_FIXTURES_DIR) + "/cosim/";
  for (const char* data : {"ram_init.hex", "initial_values.hex", "meminit_order.hex", "meminit_order_at.hex"})
    std::filesystem::copy_file(fixtures + data, work / data);
  std::string command = quoted(ZELT2_PYTHON) + " " + quoted(std::string(ZELT2_SOURCE_DIR) + "/tests/cosim/cosim.py") +
                        " --kovane " + quoted(KOVANE_HDL_PATH) + " --ghdl " + quoted(ZELT2_GHDL_PATH) +
                        " --top " + c.top + " --work " + quoted(work.path()) + (c.vhdl ? " --vhdl" : "") + extra;
  for (const char* option : c.options) command += std::string(" ") + option;
  for (const std::string file : c.files) {
    const size_t library = file.find('=');
    command += " " + quoted(library == std::string::npos ? fixtures + file
                                                         : file.substr(0, library + 1) + fixtures + file.substr(library + 1));
  }
  return run_command(command, work.path());
}

bool skipped(const COSIM_CASE& c, std::string* why) {
  if (c.skip) *why = c.skip;
  return !why->empty();
}

class CosimTest : public testing::TestWithParam<size_t> {};

TEST_P(CosimTest, NetlistSimulatesAsItsSource) {
  const COSIM_CASE& c = cases()[GetParam()];
  std::string why;
  if (skipped(c, &why)) GTEST_SKIP() << why;
  TEMP_DIR work;
  const RUN result = cosimulate(c, work);
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find(" 0 mismatching samples"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CosimTest, testing::Range(size_t(0), cases().size()),
                         [](const testing::TestParamInfo<size_t>& info) { return std::string(cases()[info.param].name); });

// The check must notice a netlist that differs from its source by one
// inversion or by one multiplexer's swapped data inputs.
class CosimCorruptionTest : public testing::TestWithParam<const char*> {};

TEST_P(CosimCorruptionTest, BrokenNetlistMismatches) {
  const COSIM_CASE c{"Combinational", "comb", {"comb.v"}, {}};
  std::string why;
  if (skipped(c, &why)) GTEST_SKIP() << why;
  TEMP_DIR work;
  const RUN result = cosimulate(c, work, std::string(" --corrupt ") + GetParam());
  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_NE(result.output.find("source"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Corruptions, CosimCorruptionTest, testing::Values("invert", "swap_mux"));

// The first node of this netlist is an inverter: flipping its input term's
// inversion once gave `~~x`, which no simulator reads, instead of a mismatch.
TEST(CosimCorruptionTest, InvertedTermIntoInverterMismatches) {
  const COSIM_CASE c{"Inverter", "inv", {"inv.v"}, {}};
  TEMP_DIR work;
  const RUN result = cosimulate(c, work, " --corrupt invert");
  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_NE(result.output.find("source"), std::string::npos) << result.output;
}

}  // namespace
