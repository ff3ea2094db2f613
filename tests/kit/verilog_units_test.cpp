// Design units, their ports, parameters and instantiations, and the
// libraries that hold them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/verilog_test_fixture.h"
#include "verific/util/SourceFileTable.h"
#include "verific/verilog/VeriTokens.h"

using namespace Verific;

namespace {

std::string range_image(const VeriRange* r) {
  std::string text;
  if (r) r->Print(text);
  return text;
}

std::vector<std::string> table(const char* library = "work") {
  std::vector<std::string> names;
  if (auto* units = veri_file::LibraryModuleTable(library))
    for (auto& entry : *units) names.push_back(entry.key);
  return names;
}

// A unit text's mark: the text from it to its line's end, and where that is.
struct MARK {
  std::string at;
  std::string file;
  unsigned line;
  bool operator==(const MARK&) const = default;
  friend void PrintTo(const MARK& m, std::ostream* os) { *os << m.file << ':' << m.line << " \"" << m.at << '"'; }
};

}  // namespace

TEST_F(VerilogTest, EveryUnitKindIsKeptWithItsNameAndPosition) {
  const char* source =
      "module a; endmodule\n"
      "macromodule b; endmodule\n"
      "primitive c (q, d);\n  output q; input d;\n  table 0 : 1; 1 : 0; endtable\nendprimitive\n"
      "interface d; logic x; modport mp (input x); endinterface\n"
      "program e; initial begin end endprogram\n"
      "package f; typedef int t; endpackage\n"
      "checker g; endchecker\n"
      "config h; design work.a; default liblist work; endconfig\n";
  EXPECT_EQ(Analyze(source, veri_file::SYSTEM_VERILOG_2009), 1u) << ::testing::PrintToString(messages.IdsAndLines());
  EXPECT_EQ(table(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"}));
  const veri_unit_kind kinds[] = {VERI_UNIT_MODULE, VERI_UNIT_MACROMODULE, VERI_UNIT_PRIMITIVE, VERI_UNIT_INTERFACE,
                                  VERI_UNIT_PROGRAM, VERI_UNIT_PACKAGE, VERI_UNIT_CHECKER, VERI_UNIT_CONFIG};
  const unsigned lines[] = {1, 2, 3, 7, 8, 9, 10, 11};
  for (unsigned i = 0; i < 8; ++i) {
    VeriModule* unit = Unit(table()[i].c_str());
    EXPECT_EQ(unit->UnitKind(), kinds[i]) << i;
    EXPECT_EQ(SourceFileTable::LineNumber(unit->Linefile()), lines[i]) << i;
    EXPECT_EQ(unit->GetLibrary(), veri_file::LookupLibrary("work"));
  }
  EXPECT_EQ(Unit("h")->References().front().name, "a");
}

TEST_F(VerilogTest, AnsiPortsWithDirectionsTypesAndRanges) {
  EXPECT_EQ(Analyze("module m (input wire clk, input logic [7:0][3:0] a, b, output reg signed [15:0] y,\n"
                    "  inout tri [1:0] z, output logic o [4], input int n);\nendmodule\n"),
            1u)
      << ::testing::PrintToString(messages.IdsAndLines());
  Array<VeriIdDef*>* ports = Unit("m")->PortList();
  ASSERT_NE(ports, nullptr);
  ASSERT_EQ(ports->Size(), 7u);
  struct {
    const char* name;
    veri_port_dir dir;
    unsigned type;
    const char* packed;
    const char* unpacked;
  } expected[] = {
      {"clk", VERI_DIR_INPUT, VERI_TYPE_IMPLICIT, "", ""},
      {"a", VERI_DIR_INPUT, VK_LOGIC, "[7:0][3:0]", ""},
      {"b", VERI_DIR_INPUT, VK_LOGIC, "[7:0][3:0]", ""},
      {"y", VERI_DIR_OUTPUT, VK_REG, "[15:0]", ""},
      {"z", VERI_DIR_INOUT, VERI_TYPE_IMPLICIT, "[1:0]", ""},
      {"o", VERI_DIR_OUTPUT, VK_LOGIC, "", "[4]"},
      {"n", VERI_DIR_INPUT, VK_INT, "", ""},
  };
  for (unsigned i = 0; i < 7; ++i) {
    VeriIdDef* port = ports->At(i);
    EXPECT_STREQ(port->Name(), expected[i].name);
    EXPECT_EQ(port->Dir(), expected[i].dir) << expected[i].name;
    ASSERT_NE(port->DeclaredDataType(), nullptr) << expected[i].name;
    EXPECT_EQ(port->DeclaredDataType()->Type(), expected[i].type) << expected[i].name;
    EXPECT_EQ(range_image(port->DeclaredDataType()->PackedRange()), expected[i].packed) << expected[i].name;
    EXPECT_EQ(range_image(port->UnpackedRange()), expected[i].unpacked) << expected[i].name;
  }
  EXPECT_EQ(ports->At(0)->DeclaredDataType()->NetType(), unsigned(VK_WIRE));
  EXPECT_TRUE(ports->At(3)->DeclaredDataType()->IsSigned());
  EXPECT_EQ(ports->At(1)->DeclaredDataType()->PackedRange()->LeftBound()->IntegerValue(), 7);
}

TEST_F(VerilogTest, NonAnsiPortsTakeTheirDeclarationsFromTheBody) {
  EXPECT_EQ(Analyze("module m (a, b, c, .d(x[1]));\n  input [3:0] a;\n  output b;\n  reg [7:0] b;\n"
                    "  inout c;\n  output d;\n  wire [1:0] x;\nendmodule\n",
                    veri_file::VERILOG_2K),
            1u)
      << ::testing::PrintToString(messages.IdsAndLines());
  Array<VeriIdDef*>* ports = Unit("m")->PortList();
  ASSERT_EQ(ports->Size(), 4u);
  EXPECT_TRUE(ports->At(0)->IsInputPort());
  EXPECT_EQ(range_image(ports->At(0)->DeclaredDataType()->PackedRange()), "[3:0]");
  EXPECT_TRUE(ports->At(1)->IsOutputPort());
  EXPECT_EQ(ports->At(1)->DeclaredDataType()->Type(), unsigned(VK_REG));
  EXPECT_EQ(range_image(ports->At(1)->DeclaredDataType()->PackedRange()), "[7:0]");
  EXPECT_TRUE(ports->At(2)->IsInoutPort());
  EXPECT_EQ(ports->At(2)->DeclaredDataType(), nullptr);  // a plain one-bit port
  EXPECT_STREQ(ports->At(3)->Name(), "d");
  EXPECT_TRUE(ports->At(3)->IsOutputPort());
}

TEST_F(VerilogTest, PortListsAreOptionalAndPortDeclarationsMustNamePorts) {
  EXPECT_EQ(Analyze("module a; endmodule\nmodule b (); endmodule\nmodule c (x); input x; input y; endmodule\n"), 0u);
  EXPECT_EQ(Unit("a")->PortList(), nullptr);
  ASSERT_NE(Unit("b")->PortList(), nullptr);
  EXPECT_EQ(Unit("b")->PortList()->Size(), 0u);
  EXPECT_EQ(messages.IdsAndLines(), std::vector<std::string>{"VERI-1125@3"});
}

TEST_F(VerilogTest, ParametersWithTypesDefaultsAndLocality) {
  EXPECT_EQ(Analyze("module m #(parameter int W = 8, D = W * 2, localparam L = 1, parameter type T = logic [3:0])\n"
                    "  (input [W-1:0] a);\n  parameter B = 3;\n  localparam C = 4'hA;\nendmodule\n"
                    "module n;\n  parameter X = 1, Y = \"s\";\n  localparam Z = X;\nendmodule\n"),
            1u)
      << ::testing::PrintToString(messages.IdsAndLines());
  VeriModule* m = Unit("m");
  std::vector<std::string> all, overridable;
  for (VeriIdDef* p : m->AllParameters()) all.push_back(p->Name());
  for (VeriIdDef* p : m->GetParameters()) overridable.push_back(p->Name());
  EXPECT_EQ(all, (std::vector<std::string>{"W", "D", "L", "T", "B", "C"}));
  EXPECT_EQ(overridable, (std::vector<std::string>{"W", "D", "T"}));  // B is local beside a parameter port list
  EXPECT_EQ(m->FindParameter("D")->DeclaredDataType()->Type(), unsigned(VK_INT));  // shares W's type
  EXPECT_EQ(ExpressionText(m->FindParameter("D")->InitialValue()), "W * 2");
  EXPECT_TRUE(m->FindParameter("T")->IsTypeParam());
  EXPECT_EQ(ExpressionText(m->FindParameter("T")->InitialValue()), "logic [3:0]");
  EXPECT_EQ(ExpressionText(m->FindParameter("C")->InitialValue()), "4'hA");
  std::vector<std::string> n_overridable;
  for (VeriIdDef* p : Unit("n")->GetParameters()) n_overridable.push_back(p->Name());
  EXPECT_EQ(n_overridable, (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(ExpressionText(Unit("n")->FindParameter("Y")->InitialValue()), "\"s\"");
}

TEST_F(VerilogTest, InstantiationsKeepUnitInstancesParametersAndConnections) {
  EXPECT_EQ(Analyze("module m;\n  wire a, b, c;\n"
                    "  sub #(.W(4), .T(logic [1:0])) u1 (.x(a), .y(), .z), u2 (.*);\n"
                    "  sub #(4, 5) u3 [3:0] (a, , c);\n"
                    "  other #8 u4 (b);\n"
                    "  and g1 (a, b, c);\n"
                    "  generate if (1) begin : g\n    deep u5 ();\n  end endgenerate\n"
                    "endmodule\n"),
            1u)
      << ::testing::PrintToString(messages.IdsAndLines());
  VeriModule* m = Unit("m");
  ASSERT_EQ(m->Instantiations().Size(), 5u);
  const VeriModuleInstantiation* first = m->Instantiations().At(0);
  EXPECT_STREQ(first->ModuleName(), "sub");
  ASSERT_EQ(first->ParamValues().Size(), 2u);
  EXPECT_EQ(first->ParamValues().At(0)->FormalName(), "W");
  EXPECT_EQ(ExpressionText(first->ParamValues().At(1)->Actual()), "logic [1:0]");
  ASSERT_EQ(first->Instances().Size(), 2u);
  const VeriInstance* u1 = first->Instances().At(0);
  EXPECT_STREQ(u1->Name(), "u1");
  ASSERT_EQ(u1->PortConnects().Size(), 3u);
  EXPECT_EQ(ExpressionText(u1->PortConnects().At(0)->Actual()), "a");
  EXPECT_EQ(u1->PortConnects().At(1)->Actual(), nullptr);
  EXPECT_EQ(ExpressionText(u1->PortConnects().At(2)->Actual()), "z");  // .z connects z
  EXPECT_TRUE(first->Instances().At(1)->PortConnects().At(0)->IsWildcard());
  const VeriModuleInstantiation* second = m->Instantiations().At(1);
  EXPECT_EQ(second->ParamValues().At(1)->FormalName(), "");
  EXPECT_EQ(range_image(second->Instances().At(0)->InstanceRange()), "[3:0]");
  EXPECT_EQ(second->Instances().At(0)->PortConnects().At(1)->Actual(), nullptr);
  EXPECT_EQ(ExpressionText(m->Instantiations().At(2)->ParamValues().At(0)->Actual()), "8");
  EXPECT_TRUE(m->Instantiations().At(3)->IsGatePrimitive());
  EXPECT_STREQ(m->Instantiations().At(4)->ModuleName(), "deep");
  std::vector<std::string> references;
  for (const VeriUnitReference& r : m->References()) references.push_back(r.name);
  EXPECT_EQ(references, (std::vector<std::string>{"sub", "other", "deep"}));
}

// Names and expression texts are kept in place up to 15 characters and on
// the heap beyond: lengths around that edge must come back whole.
TEST_F(VerilogTest, NamesAndTextsOfEveryLengthAreKeptWhole) {
  const std::string names[] = {"a", std::string(14, 'b'), std::string(15, 'c'), std::string(16, 'd'),
                               std::string(40, 'e')};
  std::string source = "module sub #(parameter P = 0) (input x); endmodule\nmodule m (";
  for (size_t i = 0; i < std::size(names); ++i)
    source += std::string(i ? ", " : "") + "input [" + names[i] + " - 1:0] " + names[i];
  source += ");\n";
  for (const std::string& name : names) {
    source += "  localparam " + name + "_p = " + name + ";\n";
    source += "  sub #(." + std::string(name.size(), 'P') + "(" + name + ")) " + name + "_i (." +
              name + "(" + name + "));\n";
  }
  source += "endmodule\n";
  ASSERT_EQ(Analyze(source), 1u) << ::testing::PrintToString(messages.IdsAndLines());
  VeriModule* m = Unit("m");
  ASSERT_EQ(m->PortList()->Size(), std::size(names));
  for (size_t i = 0; i < std::size(names); ++i) {
    const std::string& name = names[i];
    const VeriIdDef* port = m->PortList()->At(i);
    EXPECT_EQ(port->Name(), name);
    const VeriRange* range = port->DeclaredDataType()->PackedRange();
    EXPECT_EQ(range_image(range), "[" + name + " - 1:0]");
    EXPECT_EQ(range->LeftBound(), range->LeftBound()) << "a bound is parsed once and kept";
    const VeriIdDef* parameter = m->FindParameter((name + "_p").c_str());
    ASSERT_NE(parameter, nullptr) << name;
    EXPECT_EQ(ExpressionText(parameter->InitialValue()), name);
    const VeriModuleInstantiation* inst = m->Instantiations().At(i);
    EXPECT_EQ(std::string(inst->Instances().At(0)->Name()), name + "_i");
    EXPECT_EQ(inst->ParamValues().At(0)->FormalName().size(), name.size());
    const VeriPortConnect* connect = inst->Instances().At(0)->PortConnects().At(0);
    EXPECT_EQ(connect->FormalName(), name);
    EXPECT_EQ(ExpressionText(connect->Actual()), name);
  }
}

// A lone name or number kept as a bound, a default or an actual is kept as
// text without making its tree: it must read back as its tree prints, at its
// own line and with its value, wherever it stands.
TEST_F(VerilogTest, LoneNamesAndNumbersReadBackAsTheirTreesPrint) {
  struct CASE {
    const char* written;
    const char* image;
    long long value;  // of a number; -1 for a name
  };
  const CASE cases[] = {
      {"W", "W", -1},
      {"\\w+1 ", "\\w+1 ", -1},  // escaped: printed with its backslash and blank
      {"\\plain ", "plain", -1},  // needlessly escaped: printed plain
      {"16'hFF_FF", "16'hFFFF", 0xFFFF},
      {"8 'h 1f", "8'h1f", 0x1F},  // blanks inside a based literal
      {"`SIZE", "12", 12},          // from a macro
      {"1_000", "1000", 1000},
      {"'d7", "'d7", 7},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.written);
    const std::string op = c.written;
    const std::string source = "`define SIZE 12\n"
                               "module sub #(parameter P = 0) (input x); endmodule\n"
                               "module m #(parameter W = 4) (input [" + op + ":" + op + "] a, input b = " + op + ");\n"
                               "  parameter p = " + op + ";\n"
                               "  sub #(.P(" + op + "), " + op + ") u (.x(" + op + "));\n"
                               "  sub #(" + op + ") v (" + op + ");\n"
                               "endmodule\n";
    messages.Clear();
    ASSERT_EQ(Analyze(source), 1u) << ::testing::PrintToString(messages.IdsAndLines());
    VeriModule* m = Unit("m");
    const VeriRange* range = m->PortList()->At(0)->DeclaredDataType()->PackedRange();
    const VeriExpression* parameter = m->FindParameter("p")->InitialValue();
    const VeriModuleInstantiation* u = m->Instantiations().At(0);
    const VeriModuleInstantiation* v = m->Instantiations().At(1);
    const VeriExpression* kept[] = {range->LeftBound(),
                                    range->RightBound(),
                                    m->PortList()->At(1)->InitialValue(),
                                    parameter,
                                    u->ParamValues().At(0)->Actual(),
                                    u->ParamValues().At(1)->Actual(),
                                    u->Instances().At(0)->PortConnects().At(0)->Actual(),
                                    v->ParamValues().At(0)->Actual(),
                                    v->Instances().At(0)->PortConnects().At(0)->Actual()};
    for (const VeriExpression* e : kept) {
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(ExpressionText(e), c.image);
      if (c.value >= 0) {
        EXPECT_EQ(e->IntegerValue(), c.value);
      }
    }
    EXPECT_EQ(LineOf(range->LeftBound()->Linefile()), 3u);
    EXPECT_EQ(LineOf(parameter->Linefile()), 4u);
    EXPECT_EQ(LineOf(v->ParamValues().At(0)->Actual()->Linefile()), 6u);
    veri_file::ResetFrontEnd();
  }
}

// "input [3:0] a, b" gives b a's type; c keeps a type of its own.
TEST_F(VerilogTest, PortsShareTheTypeOfTheirDeclarationAndKeepTheirOwn) {
  ASSERT_EQ(Analyze("module m (a, b, c);\n  input [7:0] c;\n  input [3:0] a, b;\nendmodule\n",
                    veri_file::VERILOG_2K),
            1u)
      << ::testing::PrintToString(messages.IdsAndLines());
  Array<VeriIdDef*>* ports = Unit("m")->PortList();
  EXPECT_EQ(ports->At(1)->DeclaredDataType(), ports->At(0)->DeclaredDataType());
  EXPECT_EQ(range_image(ports->At(1)->DeclaredDataType()->PackedRange()), "[3:0]");
  EXPECT_EQ(range_image(ports->At(2)->DeclaredDataType()->PackedRange()), "[7:0]");
}

// A port has one declaration: a second one (alone, shared with other ports,
// or of a port declared in the header) is refused where it stands.
TEST_F(VerilogTest, APortDeclaredTwiceIsRefusedAtItsSecondDeclaration) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"module m (a, b);\n  input [3:0] a, b;\n  input [7:0] a;\nendmodule\n", "VERI-2167@3"},
      {"module m (a, b, c);\n  input [7:0] c;\n  input [3:0] a, b,\n    c;\nendmodule\n", "VERI-2167@4"},
      {"module m (a);\n  input a;\n  output a;\nendmodule\n", "VERI-2167@3"},
      {"module m (input a);\n  input a;\nendmodule\n", "VERI-2167@2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    messages.Clear();
    EXPECT_EQ(Analyze(c.text, veri_file::VERILOG_2K), 0u);
    EXPECT_EQ(messages.IdsAndLines(), std::vector<std::string>{c.message});
  }
}

// Past a few dozen references the unit switches how it keeps names once.
TEST_F(VerilogTest, ManyReferencesAreKeptOnceInFirstUseOrder) {
  std::string source = "module top;\n";
  std::vector<std::string> expected;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 100; ++i) {
      source += "  leaf_" + std::to_string(i) + " u" + std::to_string(round) + "_" + std::to_string(i) + " ();\n";
      if (round == 0) expected.push_back("leaf_" + std::to_string(i));
    }
  source += "  top_helper h ();\n  leaf_0 again ();\nendmodule\n";
  expected.push_back("top_helper");
  ASSERT_EQ(Analyze(source), 1u);
  std::vector<std::string> references;
  for (const VeriUnitReference& r : Unit("top")->References()) references.push_back(r.name);
  EXPECT_EQ(references, expected);
}

TEST_F(VerilogTest, ReadmemFilesAreKept) {
  EXPECT_EQ(Analyze("module m;\n  reg [7:0] mem [0:3];\n  initial begin\n    $readmemb(\"bits.txt\", mem);\n"
                    "    $readmemh(\"data/hex.txt\", mem, 0, 3);\n    $readmemh(name, mem);\n  end\nendmodule\n"),
            1u);
  const auto& files = Unit("m")->ReadmemFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].file_name, "bits.txt");
  EXPECT_FALSE(files[0].hex);
  EXPECT_EQ(files[1].file_name, "data/hex.txt");
  EXPECT_TRUE(files[1].hex);
  EXPECT_EQ(SourceFileTable::LineNumber(files[1].linefile), 5u);
}

TEST_F(VerilogTest, AUnitWithASyntaxErrorIsDroppedAndTheOthersKept) {
  EXPECT_EQ(Analyze("module good1; endmodule\nmodule bad; wire ; endmodule\nmodule good2; endmodule\n"), 0u);
  EXPECT_EQ(table(), (std::vector<std::string>{"good1", "good2"}));
}

TEST_F(VerilogTest, SystemVerilogUnitsInAVerilogDialectAreRefused) {
  EXPECT_EQ(Analyze("package p; endpackage\nmodule m; endmodule\n", veri_file::VERILOG_2K), 0u);
  ASSERT_EQ(messages.Count("VERI-1385"), 1u);
  EXPECT_EQ(messages.Find("VERI-1385")->text, "package not allowed in this dialect. Use system verilog mode");
  EXPECT_EQ(table(), std::vector<std::string>{"m"});
}

namespace {

std::vector<std::string>& stack_seen() {
  static std::vector<std::string> seen;
  return seen;
}

void record_stack(msg_type_t, const char*, linefile_type, const char*, va_list) {
  const char* top = DesignStack::TopVerilogUnitName();
  stack_seen().push_back(top ? top : "<none>");
}

}  // namespace

TEST_F(VerilogTest, TheUnitBeingAnalysedIsOnTheDesignStack) {
  stack_seen().clear();
  MessageHandler::RegisterMessageCallback(record_stack);
  Analyze("module outer;\n  localparam P = 1 `NOPE;\nendmodule\npackage p;\n  localparam Q = 1 `NOPE;\nendpackage\n"
          "localparam R = 1 `NOPE;\n");
  EXPECT_EQ(stack_seen(), (std::vector<std::string>{"outer", "<none>", "<none>"}));
  EXPECT_EQ(DesignStack::Depth(), 0u);

  // A callback that throws out of the reader leaves no entry naming the
  // unit that is gone with it.
  MessageHandler::RegisterMessageCallback(
      [](msg_type_t, const char*, linefile_type, const char*, va_list) { throw 1; });
  EXPECT_THROW(Analyze("module gone;\n  localparam P = 1 `NOPE;\nendmodule\n"), int);
  MessageHandler::RegisterMessageCallback(nullptr);
  EXPECT_EQ(DesignStack::Depth(), 0u);
}

TEST_F(VerilogTest, LibrariesLookupAndSearchOrder) {
  EXPECT_EQ(veri_file::LookupLibrary("lib_a"), nullptr);
  EXPECT_EQ(Analyze("module shared; localparam P = 1; endmodule\n", veri_file::SYSTEM_VERILOG, "a.sv", "lib_a"), 1u);
  EXPECT_EQ(Analyze("module shared; localparam P = 2; endmodule\nmodule only_b; endmodule\n",
                    veri_file::SYSTEM_VERILOG, "b.sv", "lib_b"),
            1u);
  EXPECT_NE(veri_file::LookupLibrary("lib_a"), nullptr);
  EXPECT_EQ(veri_file::LookupModule("shared", "lib_b")->FindParameter("P")->InitialValue()->IntegerValue(), 2);
  EXPECT_EQ(veri_file::LookupModule("shared")->GetLibrary(), veri_file::LookupLibrary("lib_a"));
  veri_file::AppendSearchLibrary("lib_b");
  veri_file::AppendSearchLibrary("lib_b");
  EXPECT_EQ(veri_file::NumSearchLibraries(), 1u);
  EXPECT_EQ(veri_file::LookupModule("shared")->GetLibrary(), veri_file::LookupLibrary("lib_b"));
  EXPECT_EQ(veri_file::LookupModule("only_b", "lib_a"), nullptr);
  veri_file::ClearSearchLibraries();
  EXPECT_EQ(veri_file::NumSearchLibraries(), 0u);
  std::vector<std::string> libraries;
  for (auto& entry : veri_file::AllLibraries()) libraries.push_back(entry.key);
  EXPECT_EQ(libraries, (std::vector<std::string>{"lib_a", "lib_b"}));
  // What a lookup finds follows units analysed, replaced and removed after it.
  EXPECT_EQ(veri_file::LookupModule("late"), nullptr);
  EXPECT_EQ(Analyze("module late; endmodule\n", veri_file::SYSTEM_VERILOG, "c.sv", "lib_b"), 1u);
  EXPECT_EQ(veri_file::LookupModule("late")->GetLibrary(), veri_file::LookupLibrary("lib_b"));
  EXPECT_EQ(Analyze("module other; endmodule\n", veri_file::SYSTEM_VERILOG, "a.sv", "lib_a"), 1u);
  EXPECT_EQ(veri_file::LookupModule("shared")->GetLibrary(), veri_file::LookupLibrary("lib_b"));
  EXPECT_TRUE(veri_file::RemoveLibrary("lib_b"));
  EXPECT_EQ(veri_file::LookupModule("shared"), nullptr);
  EXPECT_EQ(veri_file::LookupModule("other")->GetLibrary(), veri_file::LookupLibrary("lib_a"));
}

TEST_F(VerilogTest, ReanalysisReplacesAFilesUnitsWithNewObjects) {
  EXPECT_EQ(Analyze("module a; endmodule\nmodule b; endmodule\nmodule c; endmodule\n", veri_file::SYSTEM_VERILOG, "f.sv"), 1u);
  VeriModule* old_a = Unit("a");
  VeriModule* old_c = Unit("c");
  EXPECT_EQ(Analyze("module c; endmodule\nmodule a; endmodule\n", veri_file::SYSTEM_VERILOG, "f.sv"), 1u);
  EXPECT_NE(Unit("a"), old_a);
  EXPECT_NE(Unit("c"), old_c);
  EXPECT_EQ(table(), (std::vector<std::string>{"c", "a"}));  // b left the file
  EXPECT_EQ(messages.Count("VERI-1206"), 0u);
  // Twice in one file: the second wins, with a warning; c left the file.
  EXPECT_EQ(Analyze("module a; endmodule\nmodule a; endmodule\n", veri_file::SYSTEM_VERILOG, "f.sv"), 1u);
  EXPECT_EQ(table(), std::vector<std::string>{"a"});
  EXPECT_EQ(messages.Count("VERI-1206"), 1u);
  messages.Clear();
  // A unit of the same name from another file replaces it too, with a warning.
  EXPECT_EQ(Analyze("module a; endmodule\n", veri_file::SYSTEM_VERILOG, "g.sv"), 1u);
  ASSERT_EQ(messages.Count("VERI-1206"), 1u);
  EXPECT_EQ(messages.Find("VERI-1206")->text, "overwriting previous definition of module a");
  EXPECT_EQ(Unit("a")->GetLibrary(), veri_file::LookupLibrary("work"));
  EXPECT_EQ(SourceFileTable::FileName(Unit("a")->Linefile()), std::string("g.sv"));
  // Raised to an error by the program, the collision fails the analysis.
  MessageHandler::SetIdType("VERI-1206", VERIFIC_ERROR);
  EXPECT_EQ(Analyze("module a; endmodule\n", veri_file::SYSTEM_VERILOG, "h.sv"), 0u);
}

TEST_F(VerilogTest, ReanalysisAlsoReplacesUnitsReadThroughIncludesAndLineDirectives) {
  // The units belong to the analysed file, wherever their text came from.
  kit_test::SetMemoryFile("parts.vh", "module from_include; endmodule\n");
  const std::string text = "`include \"parts.vh\"\n`line 7 \"gen.v\" 0\nmodule moved; endmodule\n";
  EXPECT_EQ(Analyze(text, veri_file::SYSTEM_VERILOG, "f.sv"), 1u);
  EXPECT_EQ(Analyze(text, veri_file::SYSTEM_VERILOG, "f.sv"), 1u);
  EXPECT_EQ(messages.Count("VERI-1206"), 0u);
  kit_test::SetMemoryFile("parts.vh", "");
  EXPECT_EQ(Analyze("module kept; endmodule\n", veri_file::SYSTEM_VERILOG, "f.sv"), 1u);
  EXPECT_EQ(table(), std::vector<std::string>{"kept"});
  EXPECT_EQ(messages.Count("VERI-1206"), 0u);
}

TEST_F(VerilogTest, DiscardAndResetEmptyTheFrontEnd) {
  veri_file::DefineUserMacro("W", "1", nullptr);
  veri_file::AppendSearchLibrary("work");
  EXPECT_EQ(Analyze("module a; endmodule\n"), 1u);
  veri_file::DiscardAllModules();
  EXPECT_NE(veri_file::LookupLibrary("work"), nullptr);
  EXPECT_EQ(Unit("a"), nullptr);
  EXPECT_EQ(Analyze("module a; endmodule\n"), 1u);
  veri_file::ResetFrontEnd();
  EXPECT_EQ(veri_file::LookupLibrary("work"), nullptr);
  EXPECT_EQ(veri_file::NumSearchLibraries(), 0u);
  EXPECT_EQ(veri_file::UserMacroValue("W"), nullptr);
  EXPECT_EQ(veri_file::IncludedFiles().Size(), 0u);
}

// The unit texts elaboration reads keep views of the scanned text: tokens
// from macro expansions and included files (whose texts the lexer drops
// between units) must read back as they were, in every unit of the file
// (macro text stands apart by blanks; attributes go on one line).
TEST_F(VerilogTest, UnitTextsKeepTokensFromMacrosIncludesAndAttributes) {
  kit_test::SetMemoryFile("ports.vh", "input wire [`W-1:0] d,\n");
  const char* source =
      "`define W 4\n"
      "`define BODY(n) assign q = d + n;\n"
      "module a (\n"
      "`include \"ports.vh\"\n"
      "  output wire [`W-1:0] q);\n"
      "  `BODY(8 'h 1)\n"
      "endmodule\n"
      "(* keep,\n   note = \"x\" *)\n"
      "module b (input \\a+b , output \\c );\n"
      "  assign \\c = \\a+b ;\n"
      "endmodule\n"
      "module c; a u (.d(`W), .q()); endmodule\n";
  ASSERT_EQ(Analyze(source), 1u) << ::testing::PrintToString(messages.IdsAndLines());
  const struct {
    const char* unit;
    const char* text;
  } cases[] = {
      {"a", "module a (\ninput wire [ 4 -1:0] d,\noutput wire [ 4 -1:0] q);\nassign q = d + 8'h1;\nendmodule"},
      {"b", "(* keep,    note = \"x\" *)\n\nmodule b (input \\a+b  , output c );\nassign c = \\a+b  ;\nendmodule"},
      {"c", "module c; a u (.d( 4 ), .q()); endmodule"},
  };
  for (const auto& c : cases) {
    VeriModule* unit = Unit(c.unit);
    ASSERT_TRUE(unit && unit->ElabText()) << c.unit;
    EXPECT_EQ(unit->ElabText()->Text(), c.text) << c.unit;
  }
}

// Macro expansions of a unit that fill several of the scanner's chunks, one
// longer than a chunk, and expansions next to each other on one line give
// the unit the text of the same source written out by hand.
TEST_F(VerilogTest, UnitTextsOfManyAndLongMacroExpansionsReadAsWrittenOut) {
  std::string big;
  for (int i = 0; i < 2000; ++i) big += "wire b" + std::to_string(i) + "; ";
  std::string with_macros = "`define BIG " + big + "\n`define S(x) wire x;\nmodule a;\n";
  std::string written = "\n\nmodule a;\n";
  for (int i = 0; i < 1500; ++i) {
    with_macros += "`S(s" + std::to_string(i) + ")\n";
    written += "wire s" + std::to_string(i) + ";\n";
  }
  with_macros += "`BIG\nendmodule\nmodule b; `S(t)`BIG endmodule\n";
  written += big + "\nendmodule\nmodule b; wire t; " + big + " endmodule\n";
  std::vector<std::string> texts[2];
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(Analyze(pass ? written : with_macros), 1u) << ::testing::PrintToString(messages.IdsAndLines());
    for (const char* name : {"a", "b"}) {
      VeriModule* unit = Unit(name);
      ASSERT_TRUE(unit && unit->ElabText()) << name;
      texts[pass].emplace_back(unit->ElabText()->Text());
    }
  }
  EXPECT_EQ(texts[0], texts[1]);
}

// Each unit text carries the positions of its tokens: a mark at its start
// (the line of its first token, or of the attribute before it) and one
// wherever the text jumps (an included file and back, a line far on). A
// unit that starts on the line where the one before ends, tokens read ahead
// across a unit's end and lines of many tokens must keep their lines.
TEST_F(VerilogTest, UnitTextsMarkTheLinesTheirTokensComeFrom) {
  kit_test::SetMemoryFile("inc.vh", "wire w;\n");
  const char* source =
      "module a; wire x; endmodule module b;\n"
      "  wire [7:0] y = 8'd1 + 8'd2 + 8'd3 + 8'd4 + 8'd5 + 8'd6 + 8'd7 + 8'd8 + 8'd9;\n"
      "endmodule\n"
      "\n"
      "(* keep *) module c;\n"
      "`include \"inc.vh\"\n"
      "  wire z;\n"
      "\n\n\n\n\n\n\n\n\n\n"
      "  wire far;\n"
      "endmodule\n";
  ASSERT_EQ(Analyze(source), 1u) << ::testing::PrintToString(messages.IdsAndLines());
  const struct {
    const char* unit;
    const char* text;
    std::vector<MARK> marks;
  } cases[] = {
      {"a", "module a; wire x; endmodule", {{"module a; wire x; endmodule", "test.sv", 1}}},
      {"b",
       "module b;\nwire [7:0] y = 8'd1 + 8'd2 + 8'd3 + 8'd4 + 8'd5 + 8'd6 + 8'd7 + 8'd8 + 8'd9;\nendmodule",
       {{"module b;", "test.sv", 1}}},
      {"c",
       "(* keep *) module c;\nwire w;\nwire z;\nwire far;\nendmodule",
       {{"(* keep *) module c;", "test.sv", 5}, {"wire w;", "inc.vh", 1}, {"wire z;", "test.sv", 7},
        {"wire far;", "test.sv", 18}}},
  };
  for (const auto& c : cases) {
    VeriModule* unit = Unit(c.unit);
    ASSERT_TRUE(unit && unit->ElabText()) << c.unit;
    const std::string_view text = unit->ElabText()->Text();
    EXPECT_EQ(text, c.text) << c.unit;
    std::vector<MARK> marks;
    for (const VeriTextMark& mark : unit->ElabText()->Marks()) {
      const std::string at(text.substr(mark.offset, text.find('\n', mark.offset) - mark.offset));
      const char* file = SourceFileTable::FileName(mark.linefile);
      marks.push_back({at, file ? file : "", LineOf(mark.linefile)});
    }
    EXPECT_EQ(marks, c.marks) << c.unit;
  }
}

// The first token of a line comes after as many line ends as the source has
// between (a new mark past eight), and is written as any token is: an
// escaped name, a name a later dialect reserves, a number with blanks inside
// and a long name at a line start read as they do elsewhere.
TEST_F(VerilogTest, UnitTextsWriteEveryKindOfTokenAtALineStart) {
  const struct {
    const char* source;
    const char* text;
  } cases[] = {
      {"module a;\nwire x;\n\n\nwire y;\n\n\n\n\n\n\n\nwire z;\n\n\n\n\n\n\n\n\nendmodule\n",
       "module a;\nwire x;\n\n\nwire y;\n\n\n\n\n\n\n\nwire z;\nendmodule"},
      {"module a;\nwire\n\\x+y ;\nwire\n\\w ;\nendmodule\n", "module a;\nwire\n\\x+y  ;\nwire\nw ;\nendmodule"},
      {"module a;\nwire\nlogic;\nendmodule\n", "module a;\nwire\n\\logic ;\nendmodule"},
      {"module a;\nwire [7:0] w =\n8 'h 1;\nendmodule\n", "module a;\nwire [7:0] w =\n8'h1;\nendmodule"},
      {"module a;\nwire\nname_longer_than_sixteen;\nendmodule\n", "module a;\nwire\nname_longer_than_sixteen;\nendmodule"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Analyze(c.source, veri_file::VERILOG_2K), 1u) << c.source;
    VeriModule* unit = Unit("a");
    ASSERT_TRUE(unit && unit->ElabText()) << c.source;
    EXPECT_EQ(unit->ElabText()->Text(), c.text) << c.source;
  }
}

// A token longer than the room the recorder made for a run of tokens, amid
// short ones, after a file with a long comment (as kovane_hdl d.v e.v): the
// tokens after it are written into the grown text, not past it.
TEST_F(VerilogTest, UnitTextsKeepTheTokensAfterAVeryLongOne) {
  const std::string comment = "module d; localparam P = 1; // " + std::string(1 << 20, 'x') + "\nendmodule\n";
  const std::string text = "module e; wire " + std::string(100000, 'w') + ", a; assign a = 1'b1; endmodule";
  for (const unsigned dialect : {veri_file::VERILOG_2K, veri_file::SYSTEM_VERILOG}) {
    ASSERT_EQ(Analyze(comment, dialect, "d.v"), 1u) << ::testing::PrintToString(messages.IdsAndLines());
    ASSERT_EQ(Analyze(text + "\n", dialect, "e.v"), 1u) << ::testing::PrintToString(messages.IdsAndLines());
    VeriModule* unit = Unit("e");
    ASSERT_TRUE(unit && unit->ElabText()) << dialect;
    // Compared apart: a failure would print the long name whole.
    const std::string_view kept = unit->ElabText()->Text();
    const auto differ = std::mismatch(kept.begin(), kept.end(), text.begin(), text.end());
    EXPECT_TRUE(kept == text) << dialect << ": differs at " << (differ.first - kept.begin()) << " of " << kept.size();
  }
}

// Scanners and recorders hand their lists on from file to file: whatever
// the reading before left in them (a unit cut off, an include or a macro
// still open, many lines and marks), the next file's unit text and marks
// come from that file alone.
TEST_F(VerilogTest, AUnitTextComesFromItsOwnFileWhateverTheFileBeforeLeft) {
  kit_test::SetMemoryFile("open.vh", "module inner;\n\n\n\n\n\n\n\n\n\n  wire i;\n");
  const char* firsts[] = {
      "module a;\n  wire x;\n\n\n\n\n\n\n\n\n\n\n  wire y;\n",
      "module a; endmodule\n`include \"open.vh\"\n",
      "`define M(x) x\nmodule a; wire w = `M(\n",
      "module a;\n`ifdef NEVER\n  wire x;\n",
  };
  for (const char* first : firsts) {
    SCOPED_TRACE(first);
    Analyze(first, veri_file::SYSTEM_VERILOG, "a.sv");
    messages.Clear();
    ASSERT_EQ(Analyze("module b;\n  wire w;\nendmodule\n", veri_file::SYSTEM_VERILOG, "b.sv"), 1u);
    VeriModule* unit = Unit("b");
    ASSERT_TRUE(unit && unit->ElabText());
    EXPECT_EQ(unit->ElabText()->Text(), "module b;\nwire w;\nendmodule");
    std::vector<MARK> marks;
    for (const VeriTextMark& mark : unit->ElabText()->Marks()) {
      const char* file = SourceFileTable::FileName(mark.linefile);
      marks.push_back({"", file ? file : "", LineOf(mark.linefile)});
    }
    EXPECT_EQ(marks, (std::vector<MARK>{{"", "b.sv", 1}}));
  }
}

// A big file's text is given back page by page as the scanner passes it:
// what comes after, a token read ahead across a unit's end, and the units'
// texts and messages must read as they stand in the file, to its last line.
TEST_F(VerilogTest, ABigFileReadsTheSameToItsEnd) {
  std::string source = "`define WIDTH 12\n";
  unsigned lines = 1, units = 0;
  const std::string padding = "  // " + std::string(70, '-') + "\n";
  while (source.size() < (size_t(3) << 20)) {
    const std::string n = std::to_string(units++);
    source += "module m" + n + " (input [7:0] a, output [7:0] y);\n";
    for (int i = 0; i < 8; ++i) source += padding;
    source += "  assign y = a + 8'd" + n.substr(0, 2) + ";\nendmodule\n";
    lines += 11;
  }
  source += "module last (input [`WIDTH-1:0] a); endmodule module bad; wire ; endmodule\n";
  ASSERT_EQ(Analyze(source), 0u);
  EXPECT_EQ(messages.IdsAndLines(), std::vector<std::string>{"VERI-1137@" + std::to_string(lines + 1)});
  ASSERT_TRUE(messages.Find("VERI-1137"));
  EXPECT_EQ(messages.Find("VERI-1137")->text, "syntax error near ;");
  const std::string first = "module m0 (input [7:0] a, output [7:0] y);\nassign y = a + 8'd0;\nendmodule";
  const std::string tail = std::to_string(units - 1);
  const struct {
    std::string unit;
    std::string text;
  } cases[] = {
      {"m0", first},
      {"m" + tail, "module m" + tail + " (input [7:0] a, output [7:0] y);\nassign y = a + 8'd" +
                       tail.substr(0, 2) + ";\nendmodule"},
      {"last", "module last (input [ 12 -1:0] a); endmodule"},
  };
  for (const auto& c : cases) {
    VeriModule* unit = Unit(c.unit.c_str());
    ASSERT_TRUE(unit && unit->ElabText()) << c.unit;
    EXPECT_EQ(unit->ElabText()->Text(), c.text) << c.unit;
  }
  EXPECT_EQ(Unit("bad"), nullptr);
}

// The scanner reads plain tokens in runs, ahead of the parser: the text
// given back behind it must stop before the first token read and not taken,
// also after an item with nothing looked at past its semicolon. Each item
// here ends just before a step of the text given back, the unit after it
// on both sides.
TEST_F(VerilogTest, TextGivenBackStopsBeforeTokensReadAhead) {
  constexpr size_t kStep = size_t(256) << 10;
  const std::string comment = "// " + std::string(60, '-') + "\n";
  std::string source;
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    const std::string item = "typedef logic t" + n + "; module m" + n;
    while (source.size() + comment.size() + item.size() < kStep * size_t(i) - 4) source += comment;
    source.append(kStep * size_t(i) - 4 - item.size() - source.size() - 1, ' ').append("\n");
    source += item + "; wire w" + n + "; endmodule module n" + n + "; endmodule\n";
  }
  ASSERT_EQ(Analyze(source), 1u) << ::testing::PrintToString(messages.IdsAndLines());
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    VeriModule* unit = Unit(("m" + n).c_str());
    ASSERT_TRUE(unit && unit->ElabText()) << n;
    EXPECT_EQ(unit->ElabText()->Text(), "module m" + n + "; wire w" + n + "; endmodule");
    EXPECT_NE(Unit(("n" + n).c_str()), nullptr) << n;
  }
}

// A package named before "::" or imported is looked for once every file of
// the request is analysed: a later file may hold it; classes the unit or a
// package declares (or their typedefs and type parameters) and the scopes
// every design has are no packages.
TEST_F(VerilogTest, PackagesNoLibraryHoldsAreReportedOnceAtTheirFirstUse) {
  struct CASE {
    const char* source;
    std::vector<std::string> expected;  // "id@line" of the messages
  };
  const CASE cases[] = {
      {"module m(output [7:0] y);\n  assign y = missing_pkg::C;\n  assign y = missing_pkg::D;\nendmodule\n",
       {"VERI-1677@2"}},
      {"module m;\n  import missing_pkg::*;\nendmodule\n", {"VERI-1677@2"}},
      {"import missing_pkg::*;\nmodule m;\nendmodule\n", {"VERI-1677@1"}},
      {"module m(output [7:0] y);\n  later_pkg::word_t w;\n  assign y = later_pkg::C;\nendmodule\n", {}},
      {"module m(output [7:0] y);\n  import later_pkg::*;\n  assign y = later_pkg::Holder::C;\nendmodule\n", {}},
      {"module m(output [7:0] y);\n  import later_pkg::*;\n  assign y = Holder::C;\nendmodule\n", {}},
      {"module m(output [7:0] y);\n  class Local; static int C = 1; endclass\n  assign y = Local::C;\nendmodule\n", {}},
      {"module m(output [7:0] y);\n  assign y = std::C;\nendmodule\n", {}},
      // typedefs and type parameters may name classes
      {"module m #(parameter type T = int) (output [7:0] y);\n  assign y = T::C;\nendmodule\n", {}},
      {"module m(output [7:0] y);\n  class Local; static int C = 1; endclass\n  typedef Local alias_t;\n"
       "  assign y = alias_t::C;\nendmodule\n", {}},
      {"typedef later_pkg::Holder unit_t;\nmodule m(output [7:0] y);\n  assign y = unit_t::C;\nendmodule\n", {}},
      {"module m(output [7:0] y);\n  import later_pkg::*;\n  assign y = holder_t::C;\nendmodule\n", {}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.source);
    veri_file::ResetFrontEnd();
    ASSERT_EQ(Analyze(c.source), 1u) << ::testing::PrintToString(messages.IdsAndLines());
    ASSERT_EQ(Analyze("package later_pkg;\n  typedef logic [7:0] word_t;\n  localparam word_t C = 8'd5;\n"
                      "  class Holder; static int C = 1; endclass\n  typedef Holder holder_t;\nendpackage\n",
                      veri_file::SYSTEM_VERILOG, "later.sv"),
              1u);
    messages.Clear();
    EXPECT_EQ(veri_file::ReportUnknownPackages(), c.expected.size());
    EXPECT_EQ(messages.IdsAndLines(), c.expected);
    // Checked once: a later request reports the unit again only when it is analysed again.
    messages.Clear();
    EXPECT_EQ(veri_file::ReportUnknownPackages(), 0u);
  }
}

namespace {

// Expressions kept by analysis, tokens separated by blanks, and the token
// that is the root of their tree (whose position the kept expression has).
struct KEPT_SHAPE {
  const char* text;
  unsigned root;
};

const KEPT_SHAPE kKeptShapes[] = {
    {"W", 0}, {"4'b1010", 0}, {"W - 1", 1}, {"a + b * c - d", 5}, {"a * b + c", 3}, {"a << 1 >= b | c & d", 5},
    {"- W", 0}, {"~ & a", 0}, {"( a + b ) * c", 5}, {"( ( a ) )", 2}, {"( - ( a ) )", 1}, {"( { a } )", 1},
    {"( ( { a } ) )", 2}, {"$clog2 ( COUNT ) - 1", 4}, {"f ( a , b + 1 )", 1}, {"f ( )", 1},
    {"a [ 3 ] [ 2 : 1 ]", 4}, {"a [ i +: 2 ] [ j -: 1 ]", 6}, {"{ a , b }", 0}, {"{ W { 1'b0 } }", 0},
    {"{ 2 { { 3 { a } } } }", 0}, {"a && & b", 1}, {"a == b ~^ c", 3}, {"1_000 + 2", 1},
    // Shapes that only the tree reads.
    {"a ** b ** c", 1}, {"a ? b : c", 1}, {"p :: x + 1", 3}, {"a . b", 2}, {"f ( a ) [ 1 ]", 4},
    {"a inside { 1 , 2 }", 1}, {"{ }", 0}, {"{ << { a } }", 0}, {"a ++", 1}, {"W '( b )", 1}, {"{ a } [ 1 ]", 3},
    {"$unit :: x", 0}, {"( a : b : c )", 1},
};

// The expression with one token a line: the line of its root tells it.
std::string one_token_a_line(const std::string& shape) {
  std::string text = shape;
  for (char& c : text)
    if (c == ' ') c = '\n';
  return text;
}

}  // namespace

// A kept expression's text and position are those of its tree, however it is
// read: a parameter's default, a dimension's bound, an actual.
TEST_F(VerilogTest, KeptExpressionsPrintAndStandAsTheirTreeWould) {
  for (const KEPT_SHAPE& shape : kKeptShapes) {
    SCOPED_TRACE(shape.text);
    const std::string expression = one_token_a_line(shape.text);
    std::unique_ptr<VeriExpression> tree(veri_file::AnalyzeExpressionText(expression.c_str(), veri_file::SYSTEM_VERILOG));
    ASSERT_NE(tree, nullptr);
    const std::string text = "module m #(parameter P =\n" + expression + "\n) (input [\n" + expression +
                             "\n: 0] x);\nendmodule\nmodule t;\nsub #(.Q(\n" + expression + "\n)) u ();\nendmodule\n";
    ASSERT_EQ(Analyze(text), 1u) << ::testing::PrintToString(messages.IdsAndLines());
    const unsigned lines = unsigned(std::count(expression.begin(), expression.end(), '\n')) + 1;
    const VeriExpression* kept[] = {
        Unit("m")->FindParameter("P")->InitialValue(),
        Unit("m")->FindPort("x")->DeclaredDataType()->PackedRange()->LeftBound(),
        Unit("t")->Instantiations().At(0)->ParamValues().At(0)->Actual(),
    };
    const unsigned first_lines[] = {2, lines + 3, 2 * lines + 7};
    for (size_t i = 0; i < 3; ++i) {
      ASSERT_NE(kept[i], nullptr) << i;
      EXPECT_EQ(ExpressionText(kept[i]), ExpressionText(tree.get())) << i;
      EXPECT_EQ(LineOf(kept[i]->Linefile()), first_lines[i] + shape.root) << i;
    }
  }
}

// A kept expression far longer than the parser reads ahead at once keeps its
// value, and one that turns out to need the tree (a condition after a million
// terms) is read by the tree from its start; the unit's text stays whole.
TEST_F(VerilogTest, LongKeptExpressionsKeepTheirValueAndTheUnitItsText) {
  const auto terms = [](int n) {
    std::string chain = "1";
    for (int i = 1; i < n; ++i) chain += "+1";
    return chain;
  };
  const std::string source = "module m #(parameter P = " + terms(300000) + " > 5 ? 3 : 4, parameter Q = (" +
                             terms(300001) + ") % 1000) (output y);\n  localparam R = Q + 1;\n  assign y = 1'b1;\n" +
                             "endmodule\nmodule after; endmodule\n";
  ASSERT_EQ(Analyze(source), 1u) << ::testing::PrintToString(messages.IdsAndLines());
  ASSERT_NE(Unit("after"), nullptr);
  VeriModule* m = Unit("m");
  EXPECT_EQ(m->FindParameter("P")->InitialValue()->ToInteger(), 3);
  EXPECT_EQ(m->FindParameter("Q")->InitialValue()->ToInteger(), 1);
  EXPECT_EQ(ExpressionText(m->FindParameter("R")->InitialValue()), "Q + 1");
  ASSERT_TRUE(m->ElabText());
  const std::string_view text = m->ElabText()->Text();
  EXPECT_EQ(text.substr(text.size() - std::string_view("endmodule").size()), "endmodule");
  EXPECT_NE(text.find("assign y = 1'b1;"), std::string_view::npos);
}
