/*
 * Tests the IP-XACT printer and the stub-file writer of the same printer class by what they leave
 * on disk and in the host's messages. The first fixture analyses small VHDL, Verilog and
 * SystemVerilog files in the test directory, then asks for one XML document per source file and
 * checks its name, library, components and file type. It also covers a non-HDL file, outputs
 * blocked by a directory or read by the run, and a null file. The second fixture points the dump
 * directory into the test directory and makes a two-level netlist the current top before each stub
 * is written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/cfg/cfg.h"
#include "host/hdb/khd_partition.h"
#include "host/msg/msg_internal_error.h"
#include "support/golden.h"
#include "support/run_command.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "verific/database/Primitives.h"
#include "zelt2/support/analysis_fixture.h"
#include "side_outputs/zelt2_ipxact_printer.h"

using namespace Verific;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The ASSERT below returns only from this helper, so the calling test goes on after a missing
// file. The XML lint is skipped, not failed, when xmllint is not on the path.
void expect_well_formed(const std::string& path) {
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) return;
  // The path is single-quoted so the shell takes it as one word even when the test directory's
  // path has spaces.
  const RUN lint = run_command("xmllint --noout '" + path + "'");
  EXPECT_EQ(lint.status, 0) << lint.output;
}

class IpxactPrinter : public AnalysisTest {
 protected:
  new_verific::ZELT2_IPXACT_PRINTER printer;
};

// One document per source file, in the current directory, named after the
// file; its components are the units of the file's library read from it.
TEST_F(IpxactPrinter, WritesOneDocumentPerSourceFile) {
  std::filesystem::create_directories(dir() / "lib");
  std::filesystem::create_directories(dir() / "rtl");
  dir().write("lib/alu.vhd",
              "entity alu is port (a : in bit; y : out bit_vector(3 downto 0)); end entity alu;\n"
              "architecture rtl of alu is begin end architecture rtl;\n");
  dir().write("rtl/top.v", "module top(input clk, output [7:0] q); endmodule\nmodule helper; endmodule\n");
  dir().write("rtl/bus.sv", "module bus_if(input logic [1:0][3:0] data); endmodule\n");
  HDB_SOURCE_FILE* vhdl = add_file("lib/alu.vhd", "core");
  HDB_SOURCE_FILE* verilog = add_file("rtl/top.v");
  HDB_SOURCE_FILE* sv = add_file("rtl/bus.sv");
  new_verific::ZELT2_ANALYZER analyzer(false);
  ASSERT_TRUE(analyze(analyzer)) << ::testing::PrintToString(message_lines());
  // The analysis's own messages are dropped so that only the printer's messages are compared
  // below.
  msg_get_default_report()->clear_log();

  for (HDB_SOURCE_FILE* file : {vhdl, verilog, sv}) EXPECT_TRUE(printer.print_ipxact(file));
  // The documents are named after the file with ".xml" appended, and the expected messages follow
  // the order of the calls above.
  EXPECT_EQ(message_lines(), (std::vector<std::string>{"Info 19886: Saving IP-XACT for \"lib/alu.vhd\" in \"alu.vhd.xml\"",
                                                       "Info 19886: Saving IP-XACT for \"rtl/top.v\" in \"top.v.xml\"",
                                                       "Info 19886: Saving IP-XACT for \"rtl/bus.sv\" in \"bus.sv.xml\""}));
  for (const char* name : {"alu.vhd.xml", "top.v.xml", "bus.sv.xml"}) expect_well_formed(dir() / name);

  const std::string alu = read_file(dir() / "alu.vhd.xml");
  for (const char* part : {"<ipxact:component xmlns:ipxact=\"http://www.accellera.org/XMLSchema/IPXACT/1685-2014\"",
                           "xmlns:vauldry=\"http://www.vauldry.com/XMLSchema/IPXact/extensions\"",
                           "<ipxact:vendor>vauldry</ipxact:vendor>", "<ipxact:library>core</ipxact:library>",
                           "<ipxact:name>alu</ipxact:name>", "<ipxact:version>1.0</ipxact:version>",
                           "<ipxact:typeName>bit_vector</ipxact:typeName>", "<ipxact:architectureName>rtl<"})
    EXPECT_TRUE(contains(alu, part)) << part << "\n" << alu;
  const std::string top = read_file(dir() / "top.v.xml");
  EXPECT_TRUE(contains(top, "<vauldry:components")) << "two modules share the file";
  // rtl/top.v was added without a library, so its components carry the default work library
  // instead of "core".
  EXPECT_TRUE(contains(top, "<ipxact:library>vauldry_work</ipxact:library>")) << "a file without library";
  EXPECT_TRUE(contains(top, "<ipxact:name>helper</ipxact:name>"));
  // bus_if is read from another file, so it does not appear in this document.
  EXPECT_FALSE(contains(top, "bus_if"));
  EXPECT_TRUE(contains(read_file(dir() / "bus.sv.xml"), "<ipxact:fileType>systemVerilogSource</ipxact:fileType>"));
}

TEST_F(IpxactPrinter, OtherFilesAndUnwritableOutputsFail) {
  dir().write("data.hex", "00\n");
  // m.v includes n.v.xml, so the analysis reads that file; this is why the printer must not
  // overwrite it for n.v.
  dir().write("m.v", "`include \"n.v.xml\"\nmodule m; endmodule\n");
  dir().write("n.v.xml", "// read by m.v\n");
  dir().write("n.v", "module n; endmodule\n");
  HDB_SOURCE_FILE* data = ns.create_source_file("data.hex", HDB_SOURCE_FILE::MEMORY_INIT_FILE);
  HDB_SOURCE_FILE* verilog = add_file("m.v");
  HDB_SOURCE_FILE* included = add_file("n.v");
  new_verific::ZELT2_ANALYZER analyzer(false);
  ASSERT_TRUE(analyze(analyzer)) << ::testing::PrintToString(message_lines());
  msg_get_default_report()->clear_log();

  // A memory initialisation file gets no document, and the refusal posts no message.
  EXPECT_FALSE(printer.print_ipxact(data));
  EXPECT_FALSE(std::filesystem::exists(dir() / "data.hex.xml"));
  EXPECT_TRUE(message_lines().empty());

  // Something that is no file stands where the document goes, or the run
  // reads the file there: it stays, and the user is told why, at the unit
  // the document describes.
  std::filesystem::create_directory(dir() / "m.v.xml");
  EXPECT_FALSE(printer.print_ipxact(verilog));
  EXPECT_TRUE(std::filesystem::is_directory(dir() / "m.v.xml"));
  EXPECT_FALSE(printer.print_ipxact(included));
  EXPECT_EQ(read_file(dir() / "n.v.xml"), "// read by m.v\n");
  EXPECT_EQ(message_lines(),
            (std::vector<std::string>{
                "Error 13224: Verilog HDL or VHDL error at m.v(2): cannot write file '" + (dir() / "m.v.xml") +
                    "': Is a directory",
                "Error 13224: Verilog HDL or VHDL error at n.v(1): cannot write file '" + (dir() / "n.v.xml") +
                    "': the run reads that file (as n.v.xml), so it is left as it was"}));

  EXPECT_THROW(printer.print_ipxact(nullptr), MSG_INTERNAL_ERROR_EXCEPTION);
}

// The dump directory is set and created before each test, so stubs land under dir()/dump.
class StubFile : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    cfg_set_value("synth_dump_directory", dir() / "dump");
    std::filesystem::create_directory(dir() / "dump");
  }
  void TearDown() override {
    // Clears the current top so that a netlist from one test is not seen by the next.
    Netlist::SetCurrentTopNetlist(nullptr);
    AnalysisTest::TearDown();
  }

  // top instantiates sub as u1.
  static void make_design() {
    NetlistBuilder sub("sub");
    sub.netlist()->AddParameter("W", "4");
    sub.Input("d", 4).Output("q");
    sub.Gate(PRIM_AND, "g", "q", {"d[0]", "d[1]"});
    NetlistBuilder top("top");
    top.Input("a", 4).Output("y");
    top.Add("u1", sub.netlist(), {{"d", "a"}, {"q", "y"}});
    Netlist::SetCurrentTopNetlist(top.netlist());
  }

  // Two units that differ only in kind, both named sub in library work; only the Verilog one gets
  // a stub.
  HDB_ENTITY verilog_unit{nullptr, nullptr, "sub", nullptr, HDB_DESIGN_UNIT::VERILOG_MODULE, "work"};
  HDB_ENTITY vhdl_unit{nullptr, nullptr, "sub", nullptr, HDB_DESIGN_UNIT::VHDL_UNIT, "work"};
  new_verific::ZELT2_IPXACT_PRINTER printer;
};

TEST_F(StubFile, IsTheModuleDeclarationOfThePartitionsNetlist) {
  make_design();
  KHD_PARTITION partition("p1", "u1");
  EXPECT_TRUE(printer.write_stub_file(partition, &verilog_unit));
  // The stub is sub's module declaration with its default, W = 4, and the 4-bit input written as
  // [3:0].
  EXPECT_EQ(read_file(dir() / "dump/p1_stub.v"),
            "module sub #(parameter W = 4) (d, q);\n  input [3:0] d;\n  output q;\nendmodule\n");

  // A partition name never leads out of the dump directory.
  KHD_PARTITION climbing("../up", "");
  // Here the slash in "../up" is written as an underscore, giving ".._up_stub.v" inside the dump
  // directory.
  EXPECT_TRUE(printer.write_stub_file(climbing, &verilog_unit));
  EXPECT_TRUE(std::filesystem::exists(dir() / "dump/.._up_stub.v"));
  EXPECT_FALSE(std::filesystem::exists(dir() / "up_stub.v"));
}

TEST_F(StubFile, VhdlUnitsMissingDesignsAndUnwritableFiles) {
  KHD_PARTITION partition("p1", "u1");
  // make_design has not run yet, so there is no current top netlist.
  EXPECT_FALSE(printer.write_stub_file(partition, &verilog_unit)) << "no elaborated design";
  EXPECT_FALSE(std::filesystem::exists(dir() / "dump/p1_stub.v")) << "no empty file either";
  ASSERT_EQ(message_lines().size(), 1u);
  EXPECT_TRUE(contains(message_lines()[0], "Error 13223: Verilog HDL or VHDL error: Can't write stub file \"" +
                                               dir() / "dump/p1_stub.v\": there is no elaborated design"))
      << message_lines()[0];

  make_design();
  // A VHDL unit returns true but writes nothing.
  EXPECT_TRUE(printer.write_stub_file(partition, &vhdl_unit));
  EXPECT_FALSE(std::filesystem::exists(dir() / "dump/p1_stub.v")) << "only Verilog modules get stubs";

  std::filesystem::create_directory(dir() / "dump/p1_stub.v");
  // A directory at the stub's path makes the write fail and is left in place; with the first
  // failure this gives two 13223 errors.
  EXPECT_FALSE(printer.write_stub_file(partition, &verilog_unit));
  EXPECT_TRUE(std::filesystem::is_directory(dir() / "dump/p1_stub.v"));
  EXPECT_EQ(message_ids(), (std::vector<unsigned>{13223, 13223}));
}

TEST_F(StubFile, AnUnknownInstanceStopsTheWalkWhereItIs) {
  make_design();
  // The path's segments are separated by "|"; "nothing" is not found under u1, so the walk stops
  // at u1 and the stub is still of sub.
  KHD_PARTITION partition("p2", "u1|nothing");
  EXPECT_TRUE(printer.write_stub_file(partition, &verilog_unit));
  EXPECT_TRUE(contains(read_file(dir() / "dump/p2_stub.v"), "module sub "));
}

}  // namespace
