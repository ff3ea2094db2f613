/*
 * Tests the Verilog netlist writer. A two-level design is written to a stream and to a file and
 * compared with exact text, and a file that cannot be opened or flushed must be reported. The
 * tests also check keyword and odd-name escaping, the names given to unnamed nets, and an operator
 * cell's bus pins, open pins and module stub.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kit/support/netlist_fixture.h"
#include "support/temp_dir.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "verific/database/Primitives.h"
#include "verific/database/VeriWrite.h"

using namespace Verific;

namespace {

// top instantiates sub; gates, a flip-flop, a constant, an escaped and an unnamed net.
Netlist* two_levels() {
  NetlistBuilder sub("sub");
  sub.Input("i").Output("o");
  sub.Gate(PRIM_INV, "n1", "o", {"i"});
  NetlistBuilder top("top");
  // This parameter appears in the expected module header as #(parameter WIDTH = 2).
  top.netlist()->AddParameter("WIDTH", "2");
  top.Input("a", 2).Input("en").Output("y");
  top.Gate(PRIM_AND, "g1", "t", {"a[0]", "a[1]"});
  top.Add("u1", sub.netlist(), {{"i", "t"}, {"o", "w"}});
  top.Gate(PRIM_DFF, "r", "y", {"w", "en"});
  // The constant's net x|y needs escaping and is written as an assign of 1'b0.
  top.Gate(PRIM_GND, "zero", "x|y", {});
  // In the expected text this net becomes n1: the name is free in top, although sub has an
  // instance called n1.
  Net* unnamed = top.netlist()->AddNet(new Net(nullptr));
  Instance* b1 = top.Gate(PRIM_BUF, "b1", "", {"x|y"});
  // b1 is built with no output net, then its output port is connected to the unnamed net.
  b1->ConnectPort(b1->View()->OutputPort(), unnamed);
  return top.netlist();
}

const char* const kExpected =
    "module top #(parameter WIDTH = 2) (a, en, y);\n"
    "  input [1:0] a;\n"
    "  input en;\n"
    "  output y;\n"
    "  wire t;\n"
    "  wire w;\n"
    "  wire \\x|y ;\n"
    "  wire n1;\n"
    "  and g1 (t, a[0], a[1]);\n"
    "  sub u1 (.i(t), .o(w));\n"
    "  dff r (.q(y), .d(w), .clk(en));\n"
    "  assign \\x|y  = 1'b0;\n"
    "  buf b1 (n1, \\x|y );\n"
    "endmodule\n"
    "\n"
    "module sub (i, o);\n"
    "  input i;\n"
    "  output o;\n"
    "  not n1 (o, i);\n"
    "endmodule\n";

}  // namespace

using VerilogWriter = NetlistTest;

TEST_F(VerilogWriter, WritesANetlistAndWhatItInstantiates) {
  std::ostringstream out;
  EXPECT_EQ(VeriWrite().WriteNetlist(out, two_levels()), 1);
  EXPECT_EQ(out.str(), kExpected);
}

TEST_F(VerilogWriter, WritesFilesAndReportsThoseItCannotOpen) {
  TEMP_DIR dir;
  const std::string path = dir / "veri_write_test.v";
  EXPECT_EQ(VeriWrite().WriteNetlistFile(path.c_str(), two_levels()), 1);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), kExpected);
  // Both calls fail on the same path, yet only one message is expected below.
  EXPECT_EQ(VeriWrite().WriteNetlistFile("/no/such/dir/x.v", Netlist::CurrentTopNetlist()), 0);
  EXPECT_EQ(VeriWrite().WriteNetlistFile("/no/such/dir/x.v", two_levels()), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"VDB-9200: cannot write file '/no/such/dir/x.v': No such file or directory"});
  // The text fits the stream's buffer: the full device fails only when it goes out.
  if (std::ofstream("/dev/full").is_open()) {
    // /dev/full opens, but the write fails when the buffered text is flushed, so the call must
    // answer 0.
    EXPECT_EQ(VeriWrite().WriteNetlistFile("/dev/full", two_levels()), 0);
  }
}

TEST_F(VerilogWriter, KeywordsAndNamesWithBlanksAreEscapedValidly) {
  const struct {
    const char* name;
    const char* written;
  } cases[] = {
      {"plain_1", "plain_1"},   {"wire", "\\wire "},   {"logic", "\\logic "}, {"a b", "\\a_b "},
      {"tab\there", "\\tab_here "}, {"caf\xc3\xa9", "\\caf__ "}, {"\\", "\\\\ "},  {"x|y", "\\x|y "},
  };
  // Keywords are escaped; blanks and each non-ASCII byte become underscores (the two bytes of é
  // give two); a backslash is doubled; other characters are kept behind an escape.
  for (const auto& c : cases) {
    // Each case starts from an empty database, so one case's netlist cannot affect the next.
    Libset::Reset();
    NetlistBuilder b("top");
    b.Input(c.name).Output("o");
    b.Gate(PRIM_INV, c.name == std::string("plain_1") ? "g" : c.name, "o", {c.name});
    std::ostringstream out;
    VeriWrite().WriteNetlist(out, b.netlist());
    const std::string name = c.written;
    EXPECT_NE(out.str().find("  input " + name + ";\n"), std::string::npos) << out.str();
    // Checks the name in the input declaration and in the inverter's terminal list.
    EXPECT_NE(out.str().find("(o, " + name + ");\n"), std::string::npos) << out.str();
  }
}

TEST_F(VerilogWriter, UnnamedNetsTakeNamesNothingElseHas) {
  NetlistBuilder b("top");
  b.Input("n1", 2).Output("o");
  b.Gate(PRIM_INV, "n2", "n3", {"n1[0]"});
  b.Gate(PRIM_AND, "n4", "o", {"n3", "n1[1]"});
  Instance* buffer = b.Gate(PRIM_BUF, "g", "", {"o"});
  buffer->ConnectPort(buffer->View()->OutputPort(), b.netlist()->AddNet(new Net(nullptr)));
  b.Gate(PRIM_INV, "open", "", {"o"});  // nothing reads its output
  std::ostringstream out;
  VeriWrite().WriteNetlist(out, b.netlist());
  // Written names skip n1 to n4, which the port, the instances and a net already use.
  EXPECT_NE(out.str().find("  buf g (n5, o);\n"), std::string::npos) << out.str();
  // An instance whose output drives nothing still gets a fresh wire declared for it.
  EXPECT_NE(out.str().find("  wire n6;\n  not open (n6, o);\n"), std::string::npos) << out.str();
}

TEST_F(VerilogWriter, BusPinsAndStubs) {
  NetlistBuilder b("top");
  b.Input("x", 2).Input("y", 2).Output("s", 2);
  b.Add("add", Oper::Binary(OPER_ADDER, 2, 2, 2), {{"a", "x"}, {"b", "y"}, {"o", "s"}});
  // In the expected stub this attribute supplies the module name adder_top.
  b.netlist()->PutAttribute(" cell_name", "adder_top");
  std::ostringstream out;
  VeriWrite().WriteNetlist(out, b.netlist());
  // Bus pins are written as concatenations, most significant bit first; unconnected cin and cout
  // are written empty.
  EXPECT_NE(out.str().find("  adder_2_2_2 add (.a({x[1], x[0]}), .b({y[1], y[0]}), .cin(), .o({s[1], s[0]}), "
                           ".cout());\n"),
            std::string::npos)
      << out.str();
  std::ostringstream stub;
  EXPECT_EQ(VeriWrite().WriteModuleStub(stub, b.netlist()), 1);
  EXPECT_EQ(stub.str(),
            "module adder_top (x, y, s);\n  input [1:0] x;\n  input [1:0] y;\n  output [1:0] s;\nendmodule\n");
  // A null netlist gives 0.
  EXPECT_EQ(VeriWrite().WriteModuleStub(stub, nullptr), 0);
}
