// What elaboration reports: the engine's messages under kit ids with their
// positions, the engine's own failures, and what the kit refuses to hand
// over; and units resolved through the libraries.
#include <gtest/gtest.h>

#include <chrono>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>

#include "kit/support/elaboration_fixture.h"
#include "support/process_state.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/elaborate/EngineMessages.h"
#include "verific/elaborate/EngineProcess.h"
#include "verific/elaborate/GhdlOutput.h"
#include "verific/elaborate/VeriElaborate.h"
#include "verific/elaborate/VhdlText.h"
#include "verific/util/RuntimeVariables.h"

using namespace Verific;

using ElaborationMessages = ElaborationTest;

namespace {

std::vector<std::string> names_of(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

namespace {

struct ENGINE_MESSAGE_CASE {
  const char* name;
  const char* source;
  std::vector<std::string> reported;  // "id@line"
  bool elaborated;
};

}  // namespace

TEST_F(ElaborationMessages, EngineMessagesReachTheKitWithTheirIdsAndLines) {
  const ENGINE_MESSAGE_CASE cases[] = {
      {"unknown function", "module top(input a, output y);\n  assign y = f(a);\nendmodule\n", {"VERI-1128@2"}, false},
      {"port width", "module s(input [3:0] a, output [3:0] y);\n  assign y = a;\nendmodule\n"
                     "module top(input [7:0] a, output [7:0] y);\n  s u(.a(a), .y(y));\nendmodule\n",
       {"VERI-1330@5", "VERI-1330@5"}, true},
      {"unknown port", "module s(input a, output y);\n  assign y = a;\nendmodule\n"
                       "module top(input a, output y);\n  s u(.a(a), .q(y));\nendmodule\n",
       {"VERI-1010@5"}, true},
      {"two drivers", "module top(input a, input b, output y);\n  assign y = a;\n  assign y = b;\nendmodule\n",
       {"VDB-1000@1"}, true},
      // tri-state drivers share their net; a plain driver beside one does not
      {"two tri-state drivers", "module top(input a, input b, input ea, input eb, output y);\n"
                                "  assign y = ea ? a : 1'bz;\n  assign y = eb ? b : 1'bz;\nendmodule\n",
       {}, true},
      {"a tri-state driver and a plain one", "module top(input a, input b, input ea, output y);\n"
                                             "  assign y = ea ? a : 1'bz;\n  assign y = b;\nendmodule\n",
       {"VDB-1000@1"}, true},
      {"hierarchical reference", "module s(input a, output y);\n  reg r;\n  assign y = a;\nendmodule\n"
                                 "module top(input a, output y, output z);\n  s u(.a(a), .y(y));\n"
                                 "  assign z = u.nosuch;\nendmodule\n",
       {"VERI-9230@7"}, false},
      // a package left out of the files: named once per unit, where first used
      {"unknown package", "module top(input [3:0] a, output [3:0] y, output [3:0] z);\n  import nopkg::*;\n"
                          "  assign y = a + other::K;\n  assign z = a + other::L;\nendmodule\n",
       {"VERI-1677@2", "VERI-1677@3"}, false},
      // the engine names only the cells and wires of the loop
      {"logic loop", "module top(input a, output y);\n  wire b, c;\n  assign b = a & c;\n  assign c = ~b;\n"
                     "  assign y = c;\nendmodule\n",
       {"VERI-1931@3"}, true},
      // nothing connects a top's interface ports: the engine would drop them
      // and the logic behind them
      {"interface ports of the top", "interface bus_if;\n  logic [7:0] data;\n  modport m(output data);\n"
                                     "  modport s(input data);\nendinterface\n"
                                     "module top(input clk, bus_if.s in, bus_if.m out);\n"
                                     "  always_ff @(posedge clk) out.data <= in.data;\nendmodule\n",
       {"VERI-9211@6", "VERI-9211@6"}, false},
      // The engine takes the interface type for the first name only.
      {"two interface ports in one declaration",
       "interface bus_if;\n  logic [7:0] data;\n  modport m(output data);\n  modport s(input data);\nendinterface\n"
       "module pass(bus_if.s a, b, bus_if.m y);\n  assign y.data = a.data ^ b.data;\nendmodule\n"
       "module top(input [7:0] p, q, output [7:0] r);\n  bus_if x();\n  bus_if z();\n  bus_if w();\n"
       "  assign x.data = p;\n  assign z.data = q;\n  assign r = w.data;\n  pass u(.a(x), .b(z), .y(w));\nendmodule\n",
       {}, true},
      // The engine reads the array as a wire and crashes on its elements.
      {"an array of interface instances",
       "interface bus_if;\n  logic x;\n  modport m(output x);\nendinterface\n"
       "module leaf(bus_if.m b, input a, output y);\n  assign b.x = ~a;\n  assign y = b.x;\nendmodule\n"
       "module top(input [1:0] a, output [1:0] y);\n  bus_if b[2]();\n"
       "  for (genvar i = 0; i < 2; i++) begin : g\n    leaf u(.b(b[i]), .a(a[i]), .y(y[i]));\n  end\nendmodule\n",
       {"VERI-9211@10"}, false},
      // The engine takes the net type that holds at the end of its file for
      // every module in it: here `wire', set again for the next module.
      {"an undeclared name under `default_nettype none",
       "`default_nettype none\nmodule top(input wire a, output wire y);\n  c u(.a(a), .y(y));\n  assign z = a;\n"
       "endmodule\n`default_nettype wire\nmodule c(input a, output y);\n  assign w = a;\n  assign y = w;\nendmodule\n",
       {"VERI-1128@4"}, false},
      {"implicit nets after a module under `default_nettype none",
       "`default_nettype none\nmodule top(input wire a, output wire y);\n  c u(.a(a), .y(y));\nendmodule\n"
       "`default_nettype wire\nmodule c(input a, output y);\n  assign w = a;\n  assign y = w;\nendmodule\n",
       {}, true},
      {"interface port of the top after a directed port",
       "interface bus_if;\n  logic [7:0] data;\nendinterface\n"
       "module top(input clk, input logic [7:0] d, bus_if out);\n"
       "  always_ff @(posedge clk) out.data <= d;\nendmodule\n",
       {"VERI-9211@4"}, false},
  };
  for (const ENGINE_MESSAGE_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    Netlist* top = Elaborate(c.source, "top");
    std::vector<std::string> reported = Reported();
    // Warnings about undriven wires follow some of these; they are not the point.
    reported.erase(std::remove_if(reported.begin(), reported.end(),
                                  [](const std::string& r) { return r.rfind("VDB-1002", 0) == 0; }),
                   reported.end());
    EXPECT_EQ(reported, c.reported);
    EXPECT_EQ(top != nullptr, c.elaborated);
    for (const kit_test::KitMessage& m : messages.All()) {
      if (m.type == VERIFIC_ERROR) {
        EXPECT_EQ(m.file, "test.sv");
      }
    }
    TearDown();
    SetUp();
  }
}

// Every line of the engine's text keeps its source line, also where the kit
// writes lines of its own or leaves package items out: an error the engine
// finds lands on the line the user wrote.
TEST_F(ElaborationMessages, EngineErrorsKeepTheirLinesAroundTheKitsOwnText) {
  const ENGINE_MESSAGE_CASE cases[] = {
      {"in a package after a package whose items are left out",
       "package q;\n  localparam int X =\n    1;\nendpackage\npackage p;\n  localparam int A = 1;\n\n"
       "  parameter string S;\n  localparam int B = 2;\nendpackage\n"
       "module top(input [7:0] a, output [7:0] y);\n  assign y = a + p::A;\nendmodule\n",
       {"VERI-1137@8"}, false},
      {"in a module after a package whose last item is left out",
       "package p;\n  localparam int A = 1;\n  localparam int B =\n\n    2;\nendpackage\n"
       "module top(input [7:0] a, output [7:0] y);\n  parameter string T;\n  assign y = a + p::A;\nendmodule\n",
       {"VERI-1137@8"}, false},
      {"in a module after one with a default net type of its own",
       "`default_nettype none\nmodule top(input wire [7:0] a, output wire [7:0] y);\n  c u(.a(a), .y(y));\n"
       "endmodule\n`default_nettype wire\nmodule c(input [7:0] a, output [7:0] y);\n  parameter string T;\n"
       "  assign y = a;\nendmodule\n",
       {"VERI-1137@7"}, false},
      // The engine says so past the unit's end, at the next unit's first line.
      {"a port the header names and no declaration directs",
       "module c(a, b,\n  y);\n  input a;\n  output y;\n  assign y = a;\nendmodule\n"
       "module top(input a, output y);\n  c u(.a(a), .b(), .y(y));\nendmodule\n",
       {"VERI-9206@1"}, false},
      // The header of a unit with type parameters is written anew: its
      // parameters and ports keep their lines.
      {"in the header of a unit with type parameters",
       "module c #(parameter type T = logic [7:0],\n  parameter int N = 2,\n  parameter string S = \"x\")\n"
       "  (input T a,\n  output T y);\n  assign y = a;\nendmodule\n"
       "module top(input [7:0] a, output [7:0] y);\n  c u(.a(a), .y(y));\nendmodule\n",
       {"VERI-1137@3"}, false},
  };
  for (const ENGINE_MESSAGE_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    Netlist* top = Elaborate(c.source, "top");
    EXPECT_EQ(Reported(), c.reported);
    EXPECT_EQ(top != nullptr, c.elaborated);
    TearDown();
    SetUp();
  }
}

// The engine's $readmem runs without end into a memory indexed at 2^30 or
// beyond (and near the top of the integers loads other words): such a call
// is refused where it stands; below that index, or with other initial
// values, a memory far from 0 elaborates.
TEST_F(ElaborationMessages, AReadmemTheEngineCannotLoadIsRefusedAtTheCall) {
  const struct {
    const char* name;
    const char* range;
    const char* initial;
    std::vector<std::string> reported;
  } cases[] = {
      {"near the top of the integers", "2147483640:2147483647", "$readmemh(\"FILE\", m)", {"VERI-9211@3"}},
      {"at 2**30", "1073741831:1073741824", "$readmemh(\"FILE\", m)", {"VERI-9211@3"}},
      {"below 2**30", "1073741816:1073741823", "$readmemh(\"FILE\", m)", {}},
      {"at the negative end", "-2147483648:-2147483641", "$readmemh(\"FILE\", m)", {}},
      {"a word set on its own", "2147483640:2147483647", "m[2147483641] = 8'h5a", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TEMP_DIR dir;
    const std::string file = dir.write("w.mem", "11\n22\n");
    std::string initial = c.initial;
    if (initial.find("FILE") != std::string::npos) initial.replace(initial.find("FILE"), 4, file);
    messages.Clear();
    Netlist* top = Elaborate(std::string("module top(input clk, input [2:0] a, output reg [7:0] q);\n  reg [7:0] m [") +
                                 c.range + "];\n  initial " + initial + ";\n"
                                 "  always @(posedge clk) q <= m[a];\nendmodule\n",
                             "top");
    EXPECT_EQ(Reported(), c.reported);
    EXPECT_EQ(top != nullptr, c.reported.empty());
    TearDown();
    SetUp();
  }
}

// What is wrong with a $readmem data file goes to the call that read the file
// and names the file and the word's line, also where one unit reads two
// files; a literal of the source keeps its own place. A word that is no
// number of its base stops the run before the engine, which would take a
// character no digit of the base without a word.
TEST_F(ElaborationMessages, DataFileMessagesArePlacedAtTheirReadmemCall) {
  struct DATA_FILE_CASE {
    const char* name;
    const char* hex_words;     // read by $readmemh on line 5
    const char* binary_words;  // read by $readmemb on line 6
    std::vector<std::string> reported;
    const char* file;  // the data file named
    unsigned line;     // the word's line in it
    bool elaborated;
  };
  const DATA_FILE_CASE cases[] = {
      {"a word wider than the memory", "11\n// note\n1FF\n", "0\n", {"VERI-1208@4", "VERI-9236@5"}, "h.mem", 3, true},
      {"a binary word wider than the memory", "11\n", "0\n101010101\n", {"VERI-1208@4", "VERI-9236@6"}, "b.mem", 2, true},
      {"a digit the base lacks", "11\n", "0\n1\n/* two\nlines */ 12\n", {"VERI-9236@6"}, "b.mem", 4, false},
      {"a letter no hexadecimal digit", "11\n2g\n", "0\n", {"VERI-9236@5"}, "h.mem", 2, false},
      {"a letter no binary digit", "11\n", "0\n1g\n", {"VERI-9236@6"}, "b.mem", 2, false},
      {"an address that is no number", "11\n@1x\n22\n", "0\n", {"VERI-9236@5"}, "h.mem", 2, false},
      {"an address of no digits", "11\n@\n22\n", "0\n", {"VERI-9236@5"}, "h.mem", 2, false},
      {"a comment inside a word ends it", "11//x\n22\n", "0\n", {"VERI-1208@4"}, "", 0, true},
      {"too few and too many words", "1 2\n", "0 1 0 1 0 1 0 1 0 1 0 1\n", {"VERI-1208@4"}, "", 0, true},
  };
  for (const DATA_FILE_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    TEMP_DIR dir;
    const std::string hex = dir.write("h.mem", c.hex_words), binary = dir.write("b.mem", c.binary_words);
    messages.Clear();
    Netlist* top = Elaborate("module top(input clk, input [2:0] a, output reg [7:0] q, output reg [7:0] r);\n"
                             "  reg [7:0] m [0:7];\n"
                             "  reg [7:0] n [0:7];\n"
                             "  wire [7:0] k = 8'h1FF;\n"
                             "  initial $readmemh(\"" + hex + "\", m);\n"
                             "  initial $readmemb(\"" + binary + "\", n);\n"
                             "  always @(posedge clk) begin q <= m[a]; r <= n[a]; end\n"
                             "endmodule\n",
                             "top");
    EXPECT_EQ(Reported(), c.reported);
    EXPECT_EQ(top != nullptr, c.elaborated);
    for (const kit_test::KitMessage& m : messages.All()) {
      if (m.id != "VERI-9236") continue;
      EXPECT_EQ(m.file, "test.sv");
      EXPECT_NE(m.text.find("data file '" + (dir / c.file) + "', line " + std::to_string(c.line) + ": "),
                std::string::npos) << m.text;
    }
    TearDown();
    SetUp();
  }
}

// A file the instance's parameters name is read by the kit itself: its
// words are checked alike, and one wider than the memory's words is warned
// of, as the engine warns of it where it reads the file.
TEST_F(ElaborationMessages, DataFilesTheKitReadsAreCheckedAlike) {
  struct KIT_FILE_CASE {
    const char* name;
    const char* words;
    bool hex;
    std::vector<std::string> reported;
    unsigned line;  // of the word the message names
  };
  const KIT_FILE_CASE cases[] = {
      {"good words", "11\n@4 2_2\nxZ\n", true, {}, 0},
      {"a letter no hexadecimal digit", "11\n2g\n", true, {"VERI-9236@4"}, 2},
      {"a digit the base lacks", "1\n12\n", false, {"VERI-9236@4"}, 2},
      {"an address that is no number", "11\n@0x4\n", true, {"VERI-9236@4"}, 2},
      {"a word wider than the memory", "11\n1FF\n", true, {"VERI-9236@4"}, 2},
  };
  for (const KIT_FILE_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    TEMP_DIR dir;
    const std::string file = dir.write("w.mem", c.words);
    messages.Clear();
    Elaborate(std::string("module top #(parameter FILE = \"") + file + "\") (input clk, input [2:0] a,\n"
              "    output reg [7:0] q);\n"
              "  reg [7:0] m [0:7];\n"
              "  initial " + (c.hex ? "$readmemh" : "$readmemb") + "(FILE, m);\n"
              "  always @(posedge clk) q <= m[a];\n"
              "endmodule\n",
              "top");
    EXPECT_EQ(Reported(), c.reported);
    for (const kit_test::KitMessage& m : messages.All())
      EXPECT_NE(m.text.find("data file '" + file + "', line " + std::to_string(c.line) + ": "), std::string::npos)
          << m.text;
    TearDown();
    SetUp();
  }
}

// The engine places no member of an interface instance: a warning about an
// undriven member goes to the instance.
TEST_F(ElaborationMessages, AnUndrivenInterfaceMemberIsPlacedAtItsInstance) {
  Netlist* top = Elaborate(R"(interface link_if;
  logic clk;
  logic [3:0] data;
  modport s(input clk, input data);
endinterface
module sink(link_if.s in, output logic [3:0] q);
  always_ff @(posedge in.clk) q <= in.data;
endmodule
module top(input logic [3:0] d, output logic [3:0] q);
  link_if link();
  assign link.data = d;
  sink u(.in(link), .q(q));
endmodule
)", "top");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(Reported(), std::vector<std::string>{"VDB-1002@10"});
}

// A variable driven by a continuous assignment is a fault in Verilog but
// legal in SystemVerilog, where real designs drive some members or bits of a
// packed variable with assign and the rest from a process.
TEST_F(ElaborationMessages, VariablesDrivenByAssignAreWarnedOnlyInVerilog) {
  const char* whole = "module top(input a, output y);\n  reg r;\n  assign r = a;\n  assign y = r;\nendmodule\n";
  const char* split = R"(module top(input clk, input [3:0] d, output [3:0] q);
  reg [3:0] r;
  genvar i;
  for (i = 0; i < 4; i = i + 1) begin : g
    if (i == 1) begin : tie
      assign r[i] = 1'b0;
    end else begin : ff
      always @(posedge clk) r[i] <= d[i];
    end
  end
  assign q = r;
endmodule
)";
  const struct {
    const char* name;
    const char* source;
    unsigned dialect;
    const char* path;
    std::vector<std::string> reported;
    unsigned flip_flops;
  } cases[] = {
      {"verilog, whole reg", whole, veri_file::VERILOG_2K, "test.v", {"VERI-1195@3"}, 0},
      {"verilog, bits by assign and process", split, veri_file::VERILOG_2K, "test.v", {"VERI-1195@6"}, 3},
      {"systemverilog, whole reg", whole, veri_file::SYSTEM_VERILOG, "test.sv", {}, 0},
      {"systemverilog, bits by assign and process", split, veri_file::SYSTEM_VERILOG, "test.sv", {}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    Analyze(c.source, c.dialect, c.path);
    Netlist* top = ElaborateTops({{"top", "work"}});
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Reported(), c.reported);
    EXPECT_EQ(Count(top, PRIM_DFFRS) + Count(top, PRIM_DFF), c.flip_flops);
    TearDown();
    SetUp();
  }
}

// Severity tasks outside assertions: in a generate region they act for the
// branches the parameters select, each with its own message and place; in
// procedural code they make no hardware and never reach the engine.
TEST_F(ElaborationMessages, SeverityTasksActInTheGenerateBranchesTheParametersSelect) {
  const char* source = R"(module top #(parameter W = 4) (input clk, input [W-1:0] a, output reg [W-1:0] y);
  if (W > 8) begin : g
    $fatal(1, "W too big: %0d", W);
  end else begin : ok
    $warning("W is %0d", W);
  end
  generate if (W == 4) $info("four"); endgenerate
  if (W == 6) $error("six");
  always @(posedge clk) begin
    if (a == 0) $fatal(1, "zero");
    else if (a == 1) $error("one");
    y <= a;
  end
endmodule
)";
  const struct {
    const char* width;
    std::vector<std::string> reported;  // errors and warnings, "id@line"
    const char* text;                   // of the last one
    bool elaborated;
  } cases[] = {
      {"4", {"VERI-9233@5"}, "$warning : W is W", true},
      {"6", {"VERI-9233@5", "VERI-2468@8"}, "$error : six", false},
      {"9", {"VERI-9232@3"}, "$fatal : W too big: W", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    messages.Clear();
    Netlist* top = Elaborate(source, "top", {{"W", c.width}});
    EXPECT_EQ(Reported(), c.reported);
    EXPECT_EQ(top != nullptr, c.elaborated);
    ASSERT_FALSE(messages.All().empty());
    std::string last;
    bool info = false;
    for (const kit_test::KitMessage& m : messages.All()) {
      if (m.type != VERIFIC_INFO) last = m.text;
      info |= m.type == VERIFIC_INFO && m.id == "VERI-9234" && m.line == 7 && m.text == "$info : four";
    }
    EXPECT_EQ(last, c.text);
    EXPECT_EQ(info, std::string(c.width) == "4");
    TearDown();
    SetUp();
  }
}

// The engine prints a severity task's text as it is: a line break in it
// (written as \n, in octal or in hex) would start a line that passes for
// one of the engine's own messages, placed anywhere. The text reaches the
// engine with its control characters shown as escapes, on one line.
TEST_F(ElaborationMessages, SeverityTextsCannotPassForTheEnginesOwnMessages) {
  const char* source = R"(module top (input a, output y);
  $info("one\nk1:1: ERROR: syntax error, unexpected forged");
  $warning("two\012Warning: Resizing cell port top.u.y from 8 bits to 4 bits.");
  $warning("three\x0aERROR: Module `\\x' referenced in module `\\top' in cell `\\u' is not part of the design.");
  assign y = a;
endmodule
)";
  Netlist* top = Elaborate(source, "top");
  EXPECT_NE(top, nullptr);
  EXPECT_EQ(Reported(), (std::vector<std::string>{"VERI-9233@3", "VERI-9233@4"}));
  std::vector<std::string> texts;
  for (const kit_test::KitMessage& m : messages.All()) texts.push_back(m.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "$info : one\\nk1:1: ERROR: syntax error, unexpected forged",
                       "$warning : two\\nWarning: Resizing cell port top.u.y from 8 bits to 4 bits.",
                       "$warning : three\\nERROR: Module `\\x' referenced in module `\\top' in cell `\\u' is not part "
                       "of the design."}));
}

// Parameter checks written for simulators in initial blocks act at
// elaboration, with their own text and line; $finish beside them makes no
// hardware, and checks of signals stay run-time checks.
TEST_F(ElaborationMessages, ParameterChecksInInitialBlocksActAtElaboration) {
  const char* source = R"SV(module top #(parameter W = 4, parameter D = 2) (input [W-1:0] a, output [W-1:0] y);
  localparam N = W * D;
  initial begin
    if (N % 8 != 0) begin
      $error("Error: %0d bits not whole bytes (instance %m)", N);
      $finish;
    end
    if (a == 0) $display("a is zero");
    if (W > 32)
      $warning("wide");
  end
  initial if (D == 0) $fatal(1, "no depth");
  assign y = a;
endmodule
)SV";
  const struct {
    const char* width;
    const char* depth;
    std::vector<std::string> reported;  // errors and warnings, "id@line"
    const char* text;                   // of the first one
    bool elaborated;
  } cases[] = {
      {"4", "2", {}, "", true},
      {"4", "3", {"VERI-2468@5"}, "$error : Error: N bits not whole bytes (instance %m)", false},
      {"40", "1", {"VERI-9233@10"}, "$warning : wide", true},
      {"8", "0", {"VERI-9232@12"}, "$fatal : no depth", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.width) + "/" + c.depth);
    messages.Clear();
    Netlist* top = Elaborate(source, "top", {{"W", c.width}, {"D", c.depth}});
    EXPECT_EQ(Reported(), c.reported);
    EXPECT_EQ(top != nullptr, c.elaborated);
    std::string first;
    for (const kit_test::KitMessage& m : messages.All())
      if (m.type != VERIFIC_INFO && first.empty()) first = m.text;
    EXPECT_EQ(first, c.text);
    TearDown();
    SetUp();
  }
}

TEST_F(ElaborationMessages, AMissingEngineIsAnErrorNamingIt) {
  RuntimeVariables::AssignString("veri_elaboration_engine", "/nonexistent/engine");
  EXPECT_EQ(Elaborate("module top(input a, output y);\n  assign y = a;\nendmodule\n", "top"), nullptr);
  ASSERT_EQ(messages.Ids(), std::vector<std::string>{"VERI-9200"});
  EXPECT_NE(messages.All()[0].text.find("/nonexistent/engine"), std::string::npos);
  EXPECT_EQ(MessageHandler::NumErrorsReported(), 1u);
}

// An always block whose asynchronous controls no register can take stops
// at the block, with what to change: an edge that the block's if/else chain
// does not test, a condition that joins a control with a signal it does not
// wait on or with &&, and a variable assigned outside the controls' branches
// (also in a loop that tests its control per turn). A loop or a || of
// controls alone is taken (the co-simulation checks what they compute).
TEST_F(ElaborationMessages, AsynchronousControlsNoRegisterTakesArePlacedAtTheirBlock) {
  struct ASYNC_CASE {
    const char* name;
    const char* block;  // on lines 4 and 5
    const char* message;  // a part of the text; null: elaborated
  };
  const ASYNC_CASE cases[] = {
      {"an edge no condition tests", "always @(posedge clk or posedge r1)\n    q <= d;",
       "always block waits on posedge clk, posedge r1: each edge but its clock's must be"},
      {"a signal the block does not wait on", "always @(posedge clk or posedge r1)\n    if (r1 || x) q <= 0; else q <= d;",
       "always block waits on posedge clk, posedge r1:"},
      {"controls joined by &&", "always @(posedge clk or posedge r1 or posedge r2)\n    if (r1 && r2) q <= 0; else q <= d;",
       "always block waits on posedge clk, posedge r1, posedge r2:"},
      {"a variable outside the branches",
       "always @(posedge clk or posedge r1)\n    for (i = 0; i < 4; i = i + 1) begin t = d[i]; if (r1) q[i] <= 0; else q[i] <= t; end",
       "'t' takes no constant value while asynchronous control 'r1' acts"},
      {"a loop testing its control per turn",
       "always @(posedge clk or posedge r1)\n    for (i = 0; i < 4; i = i + 1) if (r1) q[i] <= 0; else q[i] <= d[i];", nullptr},
      {"controls joined by ||", "always @(posedge clk or posedge r1 or negedge r2)\n    if (r1 || !r2) q <= 0; else q <= d;",
       nullptr},
  };
  for (const ASYNC_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    Netlist* top = Elaborate(std::string("module top(input clk, input r1, input r2, input x, input [3:0] d,\n"
                                         "           output reg [3:0] q);\n"
                                         "  integer i; reg t;\n  ") + c.block + "\nendmodule\n",
                             "top");
    EXPECT_EQ(top != nullptr, c.message == nullptr);
    if (!c.message) {
      EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
    } else {
      ASSERT_EQ(messages.All().size(), 1u) << ::testing::PrintToString(Reported());
      EXPECT_EQ(messages.All()[0].line, 4u);
      EXPECT_NE(messages.All()[0].text.find(c.message), std::string::npos) << messages.All()[0].text;
    }
    TearDown();
    SetUp();
  }
}

// An engine named in place of the default loads no plugin of the kit and
// orders a register's asynchronous controls itself; its warning about that
// names the register's wire alone, and arrives at the wire's line when one
// module has a wire so named.
TEST_F(ElaborationMessages, AnotherEnginesWarningOnAsynchronousControlsIsPlacedAtTheRegister) {
  TEMP_DIR dir;
  const std::string engine = dir.write("engine.sh", "#!/bin/sh\nexec yosys \"$@\"\n");
  std::filesystem::permissions(engine, std::filesystem::perms::owner_all);
  RuntimeVariables::AssignString("veri_elaboration_engine", engine.c_str());
  const char* const source =
      "module top(input clk, input s, input r, input d, input e,\n"
      "           output reg q, output y);\n"
      "  always @(posedge clk or posedge s or posedge r)\n"
      "    if (s) q <= 1'b1; else if (r) q <= 1'b0; else q <= d;\n"
      "  sub u(.clk(clk), .s(s), .r(r), .d(e), .p(y));\n"
      "endmodule\n"
      "module sub(input clk, input s, input r, input d,\n"
      "           output reg p);\n"
      "  always @(posedge clk or posedge s or posedge r)\n"
      "    if (s) p <= 1'b1; else if (r) p <= 1'b0; else p <= d;\n"
      "endmodule\n";
  ASSERT_NE(Elaborate(source, "top"), nullptr);
  std::vector<std::string> reported = Reported();
  std::sort(reported.begin(), reported.end());
  EXPECT_EQ(reported, (std::vector<std::string>{"VERI-9207@2", "VERI-9207@8"}));
}

TEST_F(ElaborationMessages, AnEngineThatFailsOrHangsIsStopped) {
  TEMP_DIR dir;
  const std::string crashing = dir.write("crash.sh", "#!/bin/sh\nkill -SEGV $$\n");
  const std::string hanging = dir.write("hang.sh", "#!/bin/sh\nexec sleep 30\n");
  const std::string silent = dir.write("silent.sh", "#!/bin/sh\nexit 3\n");
  const std::string garbage = dir.write("garbage.sh", "#!/bin/sh\necho 'not json' > design.json\n");
  const std::string asserting =
      dir.write("assert.sh", "#!/bin/sh\necho \"ERROR: Assert \\`w == o' failed in kernel/rtlil.cc:3858.\"\nexit 1\n");
  // Closes its output and keeps running: the limit covers the engine's whole life.
  const std::string closing = dir.write("closing.sh", "#!/bin/sh\nexec >/dev/null 2>&1\nexec sleep 30\n");
  // One message line of 200 KB.
  const std::string long_line =
      dir.write("long.sh", "#!/bin/sh\nprintf 'ERROR: '\nhead -c 200000 /dev/zero | tr '\\0' x\necho\nexit 1\n");
  for (const std::string& script : {crashing, hanging, silent, garbage, asserting, closing, long_line})
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  struct CASE {
    std::string engine;
    const char* id;
  };
  RuntimeVariables::Assign("veri_elaboration_engine_timeout", 1);
  for (const CASE& c : {CASE{crashing, "VERI-9202"}, CASE{hanging, "VERI-9203"}, CASE{silent, "VERI-9204"},
                        CASE{garbage, "VERI-9205"}, CASE{asserting, "VERI-9215"}, CASE{closing, "VERI-9203"},
                        CASE{long_line, "VERI-9206"}}) {
    SCOPED_TRACE(c.engine);
    messages.Clear();
    RuntimeVariables::AssignString("veri_elaboration_engine", c.engine.c_str());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Elaborate("module top(input a, output y);\n  assign y = a;\nendmodule\n", "top"), nullptr);
    EXPECT_EQ(messages.Ids(), std::vector<std::string>{c.id});
    // Not the engine's own 30 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    // A message's text is bounded, whatever the engine wrote.
    for (const kit_test::KitMessage& m : messages.All()) EXPECT_LT(m.text.size(), 8192u);
  }
}

// An engine that fails without an error line of its own still gives its
// reason: its last line with text, bounded.
TEST_F(ElaborationMessages, AFailedEnginesLastWordsAreItsReason) {
  TEMP_DIR dir;
  const struct {
    const char* name;
    const char* script;
    std::string text;
  } kCases[] = {
      {"silent", "exit 3\n", "failed with exit status 3"},
      {"reason", "echo 'reading units.sv'\necho '  identifier too long  '\necho\nexit 2\n",
       "failed with exit status 2: identifier too long"},
      {"long reason", "head -c 200000 /dev/zero | tr '\\0' x\necho\nexit 2\n",
       "failed with exit status 2: " + std::string(kEngineReasonBytes, 'x') + "..."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string engine = dir.write(std::string(c.name) + ".sh", std::string("#!/bin/sh\n") + c.script);
    std::filesystem::permissions(engine, std::filesystem::perms::owner_all);
    RuntimeVariables::AssignString("veri_elaboration_engine", engine.c_str());
    messages.Clear();
    EXPECT_EQ(Elaborate("module top(input a, output y);\n  assign y = a;\nendmodule\n", "top"), nullptr);
    ASSERT_EQ(messages.Ids(), std::vector<std::string>{"VERI-9204"});
    EXPECT_EQ(messages.All()[0].text, "elaboration engine '" + engine + "' " + c.text);
  }
}

// An engine started ahead serves the next elaboration that asks for the same
// engine, in its folder, which stays when the host asks to keep it; asked
// for another engine, the elaboration runs that one.
TEST_F(ElaborationMessages, AnEngineStartedAheadServesTheNextElaboration) {
  TEMP_DIR temporary;
  const char* previous = std::getenv("TMPDIR");
  const std::string saved = previous ? previous : "";
  setenv("TMPDIR", temporary.path().c_str(), 1);
  const char* design = "module top(input a, output y);\n  assign y = ~a;\nendmodule\n";
  StartVerilogEngineAhead();
  ASSERT_EQ(names_of(temporary.path()).size(), 1u);
  RuntimeVariables::Assign("veri_elaboration_keep_files", 1);
  EXPECT_NE(Elaborate(design, "top"), nullptr) << ::testing::PrintToString(Reported());
  RuntimeVariables::Assign("veri_elaboration_keep_files", 0);
  const std::vector<std::string> kept = names_of(temporary.path());
  ASSERT_EQ(kept.size(), 1u);  // the folder made ahead, kept
  EXPECT_TRUE(std::filesystem::exists(temporary / (kept[0] + "/design.json")));
  // The kept folder replays as it stands: its script loads the kit's passes.
  std::filesystem::remove(temporary / (kept[0] + "/design.json"));
  const RUN replay = run_command("yosys -q -s run.ys", temporary / kept[0]);
  EXPECT_EQ(replay.status, 0) << replay.output;
  EXPECT_TRUE(std::filesystem::exists(temporary / (kept[0] + "/design.json")));
  std::filesystem::remove_all(temporary / kept[0]);

  const std::string silent = temporary.write("silent.sh", "#!/bin/sh\nexit 3\n");
  std::filesystem::permissions(silent, std::filesystem::perms::owner_all);
  StartVerilogEngineAhead();
  RuntimeVariables::AssignString("veri_elaboration_engine", silent.c_str());
  messages.Clear();
  EXPECT_EQ(Elaborate(design, "top"), nullptr);
  EXPECT_EQ(messages.Ids(), std::vector<std::string>{"VERI-9204"});
  EXPECT_EQ(names_of(temporary.path()), std::vector<std::string>{"silent.sh"});
  if (previous) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
}

// A tool killed while its engine runs leaves no engine behind. A forked
// tester stands as the tool's parent and takes the orphaned engine as its
// own child, so it learns how the engine ended (killed, or, were it left
// running, its normal end 30 seconds on).
TEST(EngineProcess, EndsWhenTheToolThatStartedItIsKilled) {
  TEMP_DIR dir;
  const std::string engine = dir.write("engine.sh", "#!/bin/sh\necho $$ > pid.tmp && mv pid.tmp pid\nexec sleep 30\n");
  std::filesystem::permissions(engine, std::filesystem::perms::owner_all);
  const pid_t tester = fork();
  ASSERT_GE(tester, 0);
  if (tester == 0) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t tool = fork();
    if (tool == 0) {
      RunEngineProcess({engine}, dir.path(), 60);
      _exit(0);
    }
    pid_t started = 0;
    while (!(std::ifstream(dir / "pid") >> started)) {
      if (waitpid(tool, nullptr, WNOHANG) != 0) _exit(2);  // the engine never started
      usleep(10000);
    }
    kill(tool, SIGKILL);
    waitpid(tool, nullptr, 0);
    int status = 0;
    if (waitpid(started, &status, 0) != started) _exit(3);
    _exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(tester, &status, 0), tester);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// An engine started ahead of its script gets the whole script, however
// large, once the kit has it; one never handed its script goes, with what it
// started, when the kit drops it; the time limit runs from the hand-over.
TEST(EngineProcess, AnEngineStartedAheadGetsItsScriptOrIsEnded) {
  TEMP_DIR dir;
  const std::string copying = dir.write("copy.sh", "#!/bin/sh\ncat > got.ys\n");
  const std::string waiting =
      dir.write("wait.sh", "#!/bin/sh\nsleep 30 &\necho $! > child.tmp && mv child.tmp child\nwait\n");
  const std::string deaf = dir.write("deaf.sh", "#!/bin/sh\nexec sleep 30\n");
  for (const std::string& script : {copying, waiting, deaf})
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

  std::string script;
  for (int line = 0; script.size() < (4u << 20); ++line) script += "read_verilog -defer unit" + std::to_string(line) + ".v\n";
  {
    ENGINE_START started({copying}, dir.path());
    const ENGINE_RUN run = started.Finish(script, 60);
    EXPECT_EQ(run.outcome, ENGINE_RUN::EXITED);
    EXPECT_EQ(run.status, 0);
  }
  std::ifstream got(dir / "got.ys", std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(got), {}) == script);

  pid_t left = 0;
  {
    ENGINE_START started({waiting}, dir.path());
    while (!(std::ifstream(dir / "child") >> left)) usleep(10000);
  }
  // The engine's own child went with it (a zombie at most, until its new parent reaps it).
  EXPECT_TRUE(process_state::ends_within(left, std::chrono::seconds(30)));

  ENGINE_START deaf_start({deaf}, dir.path());
  usleep(1200000);  // longer than its limit, before the hand-over
  const auto handed = std::chrono::steady_clock::now();
  EXPECT_EQ(deaf_start.Finish(script, 1).outcome, ENGINE_RUN::TIMED_OUT);
  const auto waited = std::chrono::steady_clock::now() - handed;
  EXPECT_GE(waited, std::chrono::milliseconds(900));
  EXPECT_LT(waited, std::chrono::seconds(20));
}

// An engine that writes its done line has done its work: Finish answers at
// once with the output before that line, and the engine goes without taking
// itself apart. The line counts on a line of its own only, and only once the
// engine has all its script; else the engine's end tells.
TEST(EngineProcess, AnEngineAtItsDoneLineHasDoneItsWork) {
  TEMP_DIR dir;
  const struct {
    const char* body;
    bool done;  // Finish answers at the done line
    const char* output;
  } cases[] = {
      {"cat > got.ys\necho $$ > pid\necho 'Warning: w'\necho done_line >&2\nexec sleep 30\n", true,
       "Warning: w\n"},
      {"cat > got.ys\necho 'x done_line'\necho done_line_not\nexit 3\n", false, "x done_line\ndone_line_not\n"},
      {"cat > got.ys\nprintf done_line\nexit 3\n", false, "done_line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    std::filesystem::remove(dir / "pid");
    const std::string engine = dir.write("engine.sh", std::string("#!/bin/sh\n") + c.body);
    std::filesystem::permissions(engine, std::filesystem::perms::owner_all);
    const auto handed = std::chrono::steady_clock::now();
    ENGINE_RUN run;
    {
      ENGINE_START started({engine}, dir.path());
      run = started.Finish("script\n", 60, "done_line");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - handed, std::chrono::seconds(10));
    EXPECT_EQ(run.work_done, c.done);
    EXPECT_EQ(run.output, c.output);
    if (!c.done) {
      EXPECT_EQ(run.outcome, ENGINE_RUN::EXITED);
      EXPECT_EQ(run.status, 3);
      continue;
    }
    // The engine is gone (reaped: no zombie either).
    pid_t pid = 0;
    std::ifstream(dir / "pid") >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_NE(kill(pid, 0), 0);
  }
}

// The engine's directory goes with its run, unless the host keeps it or a
// developer names a directory for kept runs in the environment.
TEST(EngineProcess, DirectoriesAreRemovedUnlessKept) {
  TEMP_DIR kept_under;
  struct CASE {
    bool keep;
    const char* environment;  // null: unset
    bool stays;
    bool under_named;
  };
  const std::string named = kept_under.path();
  for (const CASE& c : {CASE{false, nullptr, false, false}, CASE{true, nullptr, true, false},
                        CASE{false, named.c_str(), true, true}, CASE{false, "", false, false}}) {
    SCOPED_TRACE(std::to_string(c.keep) + (c.environment ? std::string(" env '") + c.environment + "'" : " no env"));
    if (c.environment) setenv("KOVANE_ENGINE_FILES", c.environment, 1);
    else unsetenv("KOVANE_ENGINE_FILES");
    std::string path;
    {
      ENGINE_DIRECTORY directory(c.keep);
      ASSERT_TRUE(directory.Made());
      path = directory.Path();
      std::string failure;
      ASSERT_TRUE(directory.Write("run.ys", "read_verilog units.sv\n", &failure)) << failure;
    }
    unsetenv("KOVANE_ENGINE_FILES");
    EXPECT_EQ(std::filesystem::exists(std::filesystem::path(path) / "run.ys"), c.stays);
    EXPECT_EQ(std::filesystem::path(path).parent_path() == std::filesystem::path(named), c.under_named);
    if (c.stays && !c.under_named) std::filesystem::remove_all(path);
  }
}

// What keeps the engine's files from being made names the folder or file
// and the system's reason.
TEST(EngineProcess, FailuresNameThePlaceAndTheReason) {
  TEMP_DIR temporary;
  const std::string file = temporary.write("a_file", "");
  const char* previous = std::getenv("TMPDIR");
  const std::string saved = previous ? previous : "";
  unsetenv("KOVANE_ENGINE_FILES");
  const struct {
    std::string under;
    std::string failure;
  } kCases[] = {
      {temporary / "absent", "cannot make a private directory in " + temporary / "absent" + ": No such file or directory"},
      {file, "cannot make a private directory in " + file + ": Not a directory"},
      {std::string(5000, 'd'), "cannot make a private directory in " + std::string(5000, 'd') + ": File name too long"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.under.substr(0, 100));
    setenv("TMPDIR", c.under.c_str(), 1);
    const ENGINE_DIRECTORY directory;
    EXPECT_FALSE(directory.Made());
    EXPECT_EQ(directory.Failure(), c.failure);
    std::string failure;
    EXPECT_FALSE(directory.Write("x", "y", &failure));
    EXPECT_EQ(failure, c.failure);
  }
  setenv("TMPDIR", temporary.path().c_str(), 1);
  {
    const ENGINE_DIRECTORY directory;
    ASSERT_TRUE(directory.Made());
    EXPECT_EQ(directory.Failure(), "");
    std::string failure;
    EXPECT_FALSE(directory.Write("no_folder/x", "y", &failure));
    EXPECT_EQ(failure, "cannot write " + directory.File("no_folder/x") + ": No such file or directory");
  }
  if (previous) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_EQ(names_of(temporary.path()), std::vector<std::string>{"a_file"});
}

// What a signal handler calls: the directories in use go with all they hold
// (the engine's own folders among it); one kept for a developer stays.
TEST(EngineProcess, SignalCleanupRemovesTheDirectoriesInUse) {
  unsetenv("KOVANE_ENGINE_FILES");
  ENGINE_DIRECTORY removed;
  ENGINE_DIRECTORY kept(true);
  ASSERT_TRUE(removed.Made() && kept.Made());
  std::string failure;
  ASSERT_TRUE(removed.Write("units.sv", "module m; endmodule\n", &failure) && kept.Write("run.ys", "\n", &failure));
  std::filesystem::create_directories(removed.File("work/deeper"));
  std::ofstream(removed.File("work/deeper/lib.cf")) << "x";
  for (int i = 0; i < 300; ++i) std::ofstream(removed.File("work/file" + std::to_string(i))) << i;
  CleanupEnginesOnSignal();
  EXPECT_FALSE(std::filesystem::exists(removed.Path()));
  EXPECT_TRUE(std::filesystem::exists(kept.File("run.ys")));
  std::filesystem::remove_all(kept.Path());
}

TEST_F(ElaborationMessages, TwoLibrariesMayEachHoldAModuleOfOneName) {
  Analyze("module leaf(input a, output y);\n  assign y = ~a;\nendmodule\n"
          "module left(input a, output y);\n  leaf u(.a(a), .y(y));\nendmodule\n",
          veri_file::SYSTEM_VERILOG, "a.sv", "liba");
  Analyze("module leaf(input a, output y);\n  assign y = a;\nendmodule\n"
          "module right(input a, output y);\n  leaf u(.a(a), .y(y));\nendmodule\n",
          veri_file::SYSTEM_VERILOG, "b.sv", "libb");
  Netlist* left = ElaborateTops({{"left", "liba"}, {"right", "libb"}});
  ASSERT_NE(left, nullptr) << ::testing::PrintToString(Reported());
  Netlist* right = (*Netlists())[1];
  Netlist* left_leaf = left->FindInstance("u")->View();
  Netlist* right_leaf = right->FindInstance("u")->View();
  ASSERT_NE(left_leaf, right_leaf);
  EXPECT_STREQ(left_leaf->GetLibrary()->Name(), "liba");
  EXPECT_STREQ(right_leaf->GetLibrary()->Name(), "libb");
  EXPECT_EQ(Count(left_leaf, PRIM_INV), 1u);
  EXPECT_EQ(Count(right_leaf, PRIM_INV), 0u);
  EXPECT_STREQ(right_leaf->AttributeValue(" cell_name"), "leaf");
  EXPECT_EQ(Netlist::CurrentTopNetlist(), left);
}

// A class named through a typedef or a type parameter is no missing
// package: whatever the engine says of the class, the kit adds nothing.
TEST_F(ElaborationMessages, ClassesNamedThroughTypedefsOrTypeParametersAreNoMissingPackages) {
  const char* sources[] = {
      "class c #(parameter int W = 4);\n  localparam int N = W;\nendclass\ntypedef c #(8) c8;\n"
      "module top(output logic [31:0] z);\n  assign z = c8::N;\nendmodule\n",
      "package p;\n  class c;\n    localparam int N = 2;\n  endclass\n  typedef c alias_t;\nendpackage\n"
      "module leaf #(parameter type T = p::alias_t) (output logic [31:0] z);\n  assign z = T::N;\nendmodule\n"
      "module top(output logic [31:0] z);\n  import p::*;\n  leaf u(.z());\n  assign z = alias_t::N;\nendmodule\n",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    messages.Clear();
    Elaborate(source, "top");
    for (const std::string& reported : Reported()) EXPECT_EQ(reported.rfind("VERI-1677", 0), std::string::npos) << reported;
    TearDown();
    SetUp();
  }
}

// The VHDL engine stopping on an internal error: said at the place in the
// user's file that its last words name (its own copy of the text is named
// after the kit's file N, with the run's token), else with what its report
// says it raised (a note or warning just before it is no such place), and
// where it says nothing of a place, at the unit it was elaborating (its
// crash on a runaway recursion).
TEST(VhdlEngineMessages, AnInternalErrorIsSaidWhereTheEngineStopped) {
  const std::string bug = "\n******************** GHDL Bug occurred ***************************\nPlease report\n";
  const std::string k63 = VhdlEngineFileName(63, 0), k7 = VhdlEngineFileName(7, 1);
  const struct {
    const char* name;
    std::string output;
    unsigned line;
    std::string text;
    unsigned unit_line = 0;  // the line of the unit elaborated, when given
  } cases[] = {
      {"place after the words", "exec_name_subtype: cannot handle IIR_KIND_INDEXED_NAME (" + k63 + ":378:26)" + bug,
       378, "exec_name_subtype: cannot handle IIR_KIND_INDEXED_NAME"},
      {"place before the words", k7 + ":45:3: unhandled function: F" + bug, 45, "unhandled function: F", 9},
      {"no place but the unit's", bug + "Exception information:\nraised STORAGE_ERROR : stack overflow\n", 9,
       "raised STORAGE_ERROR : stack overflow", 9},
      {"no place", "something odd" + bug, 0, "something odd"},
      {"nothing said first", bug + "Exception information:\nraised ADA.ASSERTIONS.ASSERTION_ERROR : n.adb:794\n",
       0, "raised ADA.ASSERTIONS.ASSERTION_ERROR : n.adb:794"},
      {"a remark said first", k7 + ":286:18:note: found RAM \"m\", width: 32 bits, depth: 32" + bug +
           "Exception information:\nraised CONSTRAINT_ERROR : o.adb:565 access check failed\n",
       0, "raised CONSTRAINT_ERROR : o.adb:565 access check failed"},
      {"a design's banner before the crash", VhdlEngineFileName(1, 0) + ":5:5:(report note): a" + bug + k7 +
           ":45:3: unhandled function: F" + bug,
       45, "unhandled function: F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit_test::MessageCapture messages;
    EXPECT_GE(ReportGhdlMessages(c.output, "ghdl", true, c.unit_line ? MakeLineFile(1, c.unit_line) : 0), 1u);
    std::vector<const kit_test::KitMessage*> stopped;
    for (const kit_test::KitMessage& m : messages.All())
      if (m.id == "VHDL-9209") stopped.push_back(&m);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0]->line, c.line);
    EXPECT_EQ(stopped[0]->text, "VHDL elaboration engine 'ghdl' stopped on an internal error: " + c.text);
  }
}

// What the design's reports and assertions say keeps its severity and every
// line of its text, a line shaped like one of the engine's own messages too
// (another name of a copy, an absolute path, the program's name, the crash
// banner of a run that did not crash): only the engine's next message
// placed in one of the kit's copies, whose names carry a token no design
// can foresee, ends it.
TEST(VhdlEngineMessages, ReportsKeepTheirSeverityAndEveryLine) {
  const std::string k1 = VhdlEngineFileName(1, 0), k2 = VhdlEngineFileName(2, 0);
  const std::string k20_2 = VhdlEngineFileName(20, 1);
  // k20-TOKEN.vhd as a design might spell it without the token, or with another.
  const std::string forged = "k20_2" + k20_2.substr(k20_2.find('-'), 1) + "0123456789abcdef.vhd";
  const struct {
    const char* name;
    std::string output;
    unsigned errors;
    std::vector<std::pair<Verific::msg_type_t, std::string>> said;
  } cases[] = {
      {"a note of a function evaluated for a constant", k1 + ":5:5:(report note): computing width 3\n", 0,
       {{VERIFIC_INFO, "computing width 3"}}},
      {"lines of a warning", k1 + ":6:5:(report warning): line one\nline two\n\nx.vhd:1:1: error: not an error\n" + k1 +
           ":7:5:(report note): next\n",
       0, {{VERIFIC_WARNING, "line one\nline two\n\nx.vhd:1:1: error: not an error"}, {VERIFIC_INFO, "next"}}},
      {"an error", k1 + ":8:5:(report error): bad\n", 1, {{VERIFIC_ERROR, "bad"}}},
      {"a failed assertion of two lines", k2 + ":3:7:(assertion failure): a\n  b\n", 1, {{VERIFIC_ERROR, "a\n  b"}}},
      {"the engine's own error after a note", k1 + ":5:5:(report note): n\n" + k1 + ":9:3: cannot synthesize\n", 1,
       {{VERIFIC_INFO, "n"}, {VERIFIC_ERROR, "cannot synthesize"}}},
      {"lines shaped like the engine's own",
       k1 + ":5:5:(report note): n\nk20.vhd:1:1: error: a\nk20_2.vhd:1:1: error: b\n" + forged +
           ":1:1: error: c\n/usr/lib/ghdl/ieee/v08/numeric_std-body.vhdl:9:7:(assertion error): d\n"
           "ghdl:error: e\nghdl: compilation error\n******************** GHDL Bug occurred ****\n" + k1 +
           ":6:5:(report warning): w\n",
       0,
       {{VERIFIC_INFO, "n\nk20.vhd:1:1: error: a\nk20_2.vhd:1:1: error: b\n" + forged +
                           ":1:1: error: c\n/usr/lib/ghdl/ieee/v08/numeric_std-body.vhdl:9:7:(assertion error): d\n"
                           "ghdl:error: e\nghdl: compilation error\n******************** GHDL Bug occurred ****"},
        {VERIFIC_WARNING, "w"}}},
      {"the program's word and a library's assertion with no report before them",
       "ghdl: compilation error\n/usr/lib/ghdl/ieee/v08/numeric_std-body.vhdl:9:7:(assertion warning): "
       "NUMERIC_STD.TO_UNSIGNED: vector truncated\n",
       1, {{VERIFIC_ERROR, "compilation error"}, {VERIFIC_WARNING, "NUMERIC_STD.TO_UNSIGNED: vector truncated"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit_test::MessageCapture messages;
    EXPECT_EQ(ReportGhdlMessages(c.output, "ghdl", false), c.errors);
    std::vector<std::pair<Verific::msg_type_t, std::string>> said;
    for (const kit_test::KitMessage& m : messages.All()) said.emplace_back(m.type, m.text);
    EXPECT_EQ(said, c.said);
  }
}
