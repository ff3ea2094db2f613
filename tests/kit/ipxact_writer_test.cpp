/*
 * Tests the IP-XACT writers of the Verilog and VHDL front ends. Each test analyses small sources
 * into a library, writes a document with WriteIpxactFile, then parses it back with pugixml and
 * compares what it holds. ports_of flattens each component's ports into PORT values so a whole
 * port list compares in one EXPECT_EQ, and load parses the file and lints it where xmllint is
 * installed. The writers return 1 when they write a document and 0 when they fail. Several
 * components go under one wrapper root, while a single component becomes the root itself.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "kit/support/kit_test_support.h"
#include "kit/support/vhdl_test_support.h"
#include "support/run_command.h"
#include "verific/verilog/veri_file.h"

using namespace Verific;

namespace {

// The namespace passed to every write; a document with several components must declare it on its
// wrapper root.
constexpr const char* kUri = "http://www.vauldry.com/XMLSchema/IPXact/extensions";

// One port cut down to the fields the tests compare; the defaulted equality lets whole vectors of
// ports compare, and operator<< lets gtest print a mismatch readably.
struct PORT {
  std::string name;
  std::string direction;
  std::string vectors;  // "l:r,l:r" of the vectors
  std::string type;     // the wire type name
  bool operator==(const PORT&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PORT& port) {
  return out << port.name << " " << port.direction << " [" << port.vectors << "] " << port.type;
}

std::string child_text(pugi::xml_node node, const char* name) { return node.child(name).text().as_string(); }

// Walks model, ports and port in document order, so the expected lists must follow declaration
// order; a missing child is a null pugixml node whose text is empty, so a port with no vectors or
// no wire type def gives empty fields.
std::vector<PORT> ports_of(pugi::xml_node component) {
  std::vector<PORT> ports;
  for (pugi::xml_node port : component.child("ipxact:model").child("ipxact:ports").children("ipxact:port")) {
    pugi::xml_node wire = port.child("ipxact:wire");
    std::string vectors;
    for (pugi::xml_node vector : wire.child("ipxact:vectors").children("ipxact:vector"))
      vectors += (vectors.empty() ? "" : ",") + child_text(vector, "ipxact:left") + ":" + child_text(vector, "ipxact:right");
    ports.push_back({child_text(port, "ipxact:name"), child_text(wire, "ipxact:direction"), vectors,
                     wire.child("ipxact:wireTypeDefs").child("ipxact:wireTypeDef").child("ipxact:typeName").text().as_string()});
  }
  return ports;
}

// The document parses, and xmllint finds it well-formed where it is installed.
pugi::xml_node load(pugi::xml_document& document, const std::string& path) {
  EXPECT_TRUE(document.load_file(path.c_str())) << path;
  // When xmllint is absent, command -v exits nonzero and the lint is skipped rather than failed.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    const RUN lint = run_command("xmllint --noout '" + path + "'");
    EXPECT_EQ(lint.status, 0) << lint.output;
  }
  // Returned even when parsing failed; later lookups on it then yield empty values, so the checks
  // that follow fail instead of crashing.
  return document.document_element();
}

// The names of the document's components, whether one (the root) or several.
std::vector<std::string> component_names(const std::string& path) {
  pugi::xml_document document;
  pugi::xml_node root = load(document, path);
  // A lone component is the root; otherwise the components are the wrapper's children, read in
  // order.
  if (std::string(root.name()) == "ipxact:component") return {child_text(root, "ipxact:name")};
  std::vector<std::string> names;
  for (pugi::xml_node component : root.children("ipxact:component")) names.push_back(child_text(component, "ipxact:name"));
  return names;
}

// Vendor and version are fixed because every successful write here passes the same pair.
void expect_vlnv(pugi::xml_node component, const char* library, const char* name) {
  EXPECT_EQ(child_text(component, "ipxact:vendor"), "vauldry");
  EXPECT_EQ(child_text(component, "ipxact:library"), library);
  EXPECT_EQ(child_text(component, "ipxact:name"), name);
  EXPECT_EQ(child_text(component, "ipxact:version"), "1.0");
}

// The fixture supplies WriteFile and TempDirectory for the sources and outputs.
class IpxactWriter : public vhdl_test::VhdlTest {};

TEST_F(IpxactWriter, VerilogModulesOfTheFileBecomeComponents) {
  const std::string source = vhdl_test::WriteFile(
      "rtl/two.sv",
      "typedef logic [7:0] byte_t;\n"
      "module alu #(parameter W = 8, parameter NAME = \"x\") (input clk, input [W-1:0] a, input byte_t b,\n"
      "  output reg [3:0][1:0] y, inout io, output [1:0] mem [0:3]);\nendmodule\n"
      "module other(a, y); input a; output y; endmodule\npackage p; endpackage\n");
  // A module of the same library but from another file, which must stay out of two.sv's document.
  const std::string elsewhere = vhdl_test::WriteFile("rtl/elsewhere.v", "module elsewhere(input a); endmodule\n");
  ASSERT_TRUE(veri_file::AnalyzeSourceFile(source.c_str(), veri_file::SYSTEM_VERILOG, "core", veri_file::SFCU));
  ASSERT_TRUE(veri_file::AnalyzeSourceFile(elsewhere.c_str(), veri_file::VERILOG_2K, "core", veri_file::MFCU));
  const std::string out = vhdl_test::TempDirectory() + "/two.sv.xml";
  // A null unit name writes every unit of the file named by the last argument.
  ASSERT_EQ(veri_file::WriteIpxactFile(out.c_str(), nullptr, "core", "vauldry", "1.0", kUri, source.c_str()), 1u);

  pugi::xml_document document;
  pugi::xml_node root = load(document, out);
  EXPECT_STREQ(root.name(), "vauldry:components") << "two components share one document";
  EXPECT_STREQ(root.attribute("xmlns:vauldry").value(), kUri);
  EXPECT_STREQ(root.attribute("xmlns:ipxact").value(), "http://www.accellera.org/XMLSchema/IPXACT/1685-2014");
  std::vector<pugi::xml_node> components;
  for (pugi::xml_node component : root.children("ipxact:component")) components.push_back(component);
  // The package and the module from the other file are left out, so only alu and other remain, in
  // source order.
  ASSERT_EQ(components.size(), 2u);
  expect_vlnv(components[0], "core", "alu");
  expect_vlnv(components[1], "core", "other");
  // The range of a is kept as the expression "W - 1:0", not evaluated; the typedef port b has a
  // type name and no vectors; the two packed dimensions of y give two vectors; mem keeps only its
  // packed dimension here.
  EXPECT_EQ(ports_of(components[0]), (std::vector<PORT>{{"clk", "in", "", ""},
                                                        {"a", "in", "W - 1:0", ""},
                                                        {"b", "in", "", "byte_t"},
                                                        {"y", "out", "3:0,1:0", ""},
                                                        {"io", "inout", "", ""},
                                                        {"mem", "out", "1:0", ""}}));
  EXPECT_EQ(ports_of(components[1]), (std::vector<PORT>{{"a", "in", "", ""}, {"y", "out", "", ""}}));
  pugi::xml_node instantiation =
      components[0].child("ipxact:model").child("ipxact:instantiations").child("ipxact:componentInstantiation");
  EXPECT_EQ(child_text(instantiation, "ipxact:language"), "systemverilog");
  EXPECT_EQ(child_text(instantiation, "ipxact:moduleName"), "alu");
  // Only the first module parameter is checked: W with its default 8.
  pugi::xml_node parameter = instantiation.child("ipxact:moduleParameters").child("ipxact:moduleParameter");
  EXPECT_EQ(child_text(parameter, "ipxact:name"), "W");
  EXPECT_EQ(child_text(parameter, "ipxact:value"), "8");
  pugi::xml_node file = components[0].child("ipxact:fileSets").child("ipxact:fileSet").child("ipxact:file");
  EXPECT_EQ(child_text(file, "ipxact:name"), source);
  EXPECT_EQ(child_text(file, "ipxact:fileType"), "systemVerilogSource");
  // The unpacked dimension of mem is an array of the port.
  pugi::xml_node mem = components[0].child("ipxact:model").child("ipxact:ports").last_child();
  pugi::xml_node array = mem.child("ipxact:arrays").child("ipxact:array");
  EXPECT_EQ(child_text(array, "ipxact:left") + ":" + child_text(array, "ipxact:right"), "0:3");
}

TEST_F(IpxactWriter, OneUnitIsTheDocumentsRootAndOnlyTheNamedUnitIsWritten) {
  const std::string source = vhdl_test::WriteFile("one.v", "module a(input x); endmodule\nmodule b(output y); endmodule\n");
  ASSERT_TRUE(veri_file::AnalyzeSourceFile(source.c_str(), veri_file::VERILOG_2K, "work", veri_file::MFCU));
  const std::string out = vhdl_test::TempDirectory() + "/b.xml";
  // Naming unit b writes only b, and as the document's root.
  ASSERT_EQ(veri_file::WriteIpxactFile(out.c_str(), "b", "work", "vauldry", "1.0", kUri, source.c_str()), 1u);
  pugi::xml_document document;
  pugi::xml_node root = load(document, out);
  EXPECT_STREQ(root.name(), "ipxact:component");
  expect_vlnv(root, "work", "b");
  // Analysis as Verilog 2001 gives verilogSource where SystemVerilog gave systemVerilogSource.
  EXPECT_EQ(child_text(root.child("ipxact:fileSets").child("ipxact:fileSet").child("ipxact:file"), "ipxact:fileType"),
            "verilogSource");
}

// A file's components are those the library holds when the document is
// written: a module analysed again from another file leaves it, a module
// added joins it.
TEST_F(IpxactWriter, EachDocumentFollowsTheLibraryAsItStands) {
  const std::string one = vhdl_test::WriteFile("one.v", "module a(input x); endmodule\nmodule b(output y); endmodule\n");
  const std::string two = vhdl_test::WriteFile("two.v", "module b(input z); endmodule\n");
  const std::string three = vhdl_test::WriteFile("three.v", "module c(input w); endmodule\n");
  const std::string out = vhdl_test::TempDirectory() + "/one.v.xml";
  // Each call rewrites one.v's document and reads back its names, so each check sees the library
  // as it stands at that moment.
  const auto components = [&] {
    EXPECT_EQ(veri_file::WriteIpxactFile(out.c_str(), nullptr, "work", "vauldry", "1.0", kUri, one.c_str()), 1u);
    return component_names(out);
  };
  ASSERT_TRUE(veri_file::AnalyzeSourceFile(one.c_str(), veri_file::VERILOG_2K, "work", veri_file::MFCU));
  EXPECT_EQ(components(), (std::vector<std::string>{"a", "b"}));
  // two.v redefines b, which then belongs to two.v and leaves one.v's document.
  ASSERT_TRUE(veri_file::AnalyzeSourceFile(two.c_str(), veri_file::VERILOG_2K, "work", veri_file::MFCU));
  EXPECT_EQ(components(), (std::vector<std::string>{"a"}));
  // c comes from three.v, so it never enters one.v's document.
  ASSERT_TRUE(veri_file::AnalyzeSourceFile(three.c_str(), veri_file::VERILOG_2K, "work", veri_file::MFCU));
  // The file on disk changes before its second analysis: d replaces b, and a stays.
  vhdl_test::WriteFile("one.v", "module a(input x); endmodule\nmodule d(output y); endmodule\n");
  ASSERT_TRUE(veri_file::AnalyzeSourceFile(one.c_str(), veri_file::VERILOG_2K, "work", veri_file::MFCU));
  EXPECT_EQ(components(), (std::vector<std::string>{"a", "d"}));
}

// The same for VHDL entities: one analysed again from another file leaves the
// first file's document, one added to the file joins it; packages are no
// components.
TEST_F(IpxactWriter, EachVhdlDocumentFollowsTheLibraryAsItStands) {
  const std::string one = vhdl_test::WriteFile(
      "one.vhd", "package p is end;\nentity a is port (x : in bit); end;\nentity b is port (y : out bit); end;\n");
  const std::string two = vhdl_test::WriteFile("two.vhd", "entity b is port (z : in bit); end;\n");
  const std::string three = vhdl_test::WriteFile("three.vhd", "entity c is port (w : in bit); end;\n");
  const std::string out = vhdl_test::TempDirectory() + "/one.vhd.xml";
  const auto components = [&] {
    EXPECT_EQ(vhdl_file::WriteIpxactFile(out.c_str(), nullptr, "work", "vauldry", "1.0", kUri, one.c_str()), 1u);
    return component_names(out);
  };
  ASSERT_TRUE(vhdl_file::AnalyzeSourceFile(one.c_str(), "work", 0));
  // The package p is analysed with the entities but is not listed as a component.
  EXPECT_EQ(components(), (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(vhdl_file::AnalyzeSourceFile(two.c_str(), "work", 0));
  EXPECT_EQ(components(), (std::vector<std::string>{"a"}));
  ASSERT_TRUE(vhdl_file::AnalyzeSourceFile(three.c_str(), "work", 0));
  vhdl_test::WriteFile("one.vhd", "entity a is port (x : in bit); end;\nentity d is port (y : out bit); end;\n");
  ASSERT_TRUE(vhdl_file::AnalyzeSourceFile(one.c_str(), "work", 0));
  EXPECT_EQ(components(), (std::vector<std::string>{"a", "d"}));
}

TEST_F(IpxactWriter, VhdlEntitiesWithTheirViewsTypesAndRanges) {
  const std::string source = vhdl_test::WriteFile(
      "alu.vhd",
      "library ieee; use ieee.std_logic_1164.all;\n"
      "package grids is type grid is array (0 to 3, 7 downto 0) of bit; end package grids;\n"
      "library ieee; use ieee.std_logic_1164.all; use work.grids.all;\n"
      "entity alu is generic (WIDTH : integer := 8);\n"
      "  port (a, b : in bit; d : in std_logic_vector(WIDTH - 1 downto 0); q : out std_logic_vector(0 to 3);\n"
      "        g : buffer grid; u : in std_logic_vector);\nend entity alu;\n"
      "architecture rtl of alu is begin end architecture rtl;\n"
      "architecture fast of alu is begin end architecture fast;\n");
  // Both architectures of alu are analysed into library core.
  ASSERT_TRUE(vhdl_file::AnalyzeSourceFile(source.c_str(), "core", 0));
  const std::string out = vhdl_test::TempDirectory() + "/alu.vhd.xml";
  ASSERT_EQ(vhdl_file::WriteIpxactFile(out.c_str(), nullptr, "core", "vauldry", "1.0", kUri, source.c_str()), 1u);

  pugi::xml_document document;
  pugi::xml_node root = load(document, out);
  EXPECT_STREQ(root.name(), "ipxact:component");
  expect_vlnv(root, "core", "alu");
  // The generic appears in lower case, as "width"; the buffer port g is written as out; downto
  // gives 7:0 and to gives 0:3; the two index ranges of grid give two vectors; the unconstrained u
  // has none.
  EXPECT_EQ(ports_of(root), (std::vector<PORT>{{"a", "in", "", "bit"},
                                               {"b", "in", "", "bit"},
                                               {"d", "in", "width - 1:0", "std_logic_vector"},
                                               {"q", "out", "0:3", "std_logic_vector"},
                                               {"g", "out", "0:3,7:0", "grid"},
                                               {"u", "in", "", "std_logic_vector"}}));
  std::vector<std::string> architectures;
  // One componentInstantiation per architecture, expected in declaration order.
  for (pugi::xml_node instantiation :
       root.child("ipxact:model").child("ipxact:instantiations").children("ipxact:componentInstantiation")) {
    EXPECT_EQ(child_text(instantiation, "ipxact:language"), "vhdl");
    architectures.push_back(child_text(instantiation, "ipxact:architectureName"));
  }
  EXPECT_EQ(architectures, (std::vector<std::string>{"rtl", "fast"}));
}

TEST_F(IpxactWriter, UnknownLibrariesAndUnwritableFilesFail) {
  // Collects the messages issued during the test so their ids and lines can be checked.
  kit_test::MessageCapture messages;
  const std::string source = vhdl_test::WriteFile("m.v", "module m; endmodule\n");
  ASSERT_TRUE(veri_file::AnalyzeSourceFile(source.c_str(), veri_file::VERILOG_2K, "lib", veri_file::MFCU));
  const std::string out = vhdl_test::TempDirectory() + "/m.xml";
  // An unknown library makes the Verilog writer return 0 and issue exactly this one message.
  EXPECT_EQ(veri_file::WriteIpxactFile(out.c_str(), nullptr, "nolib", "v", "1", kUri, source.c_str()), 0u);
  EXPECT_EQ(messages.Ids(), (std::vector<std::string>{"VERI-1518"}));
  EXPECT_EQ(vhdl_file::WriteIpxactFile(out.c_str(), nullptr, "nolib", "v", "1", kUri, source.c_str()), 0u);
  // The count stays at one, the Verilog message from before.
  EXPECT_EQ(messages.Ids().size(), 1u) << "the VHDL writer says nothing of a missing library";
  // A file that cannot be written says why, at the unit the document describes.
  EXPECT_EQ(veri_file::WriteIpxactFile("/no/such/dir/m.xml", nullptr, "lib", "v", "1", kUri, source.c_str()), 0u);
  EXPECT_EQ(messages.IdsAndLines().back(), "VDB-9200@1");
  EXPECT_NE(messages.All().back().text.find("cannot write file '/no/such/dir/m.xml': No such file or directory"),
            std::string::npos)
      << messages.All().back().text;
}

}  // namespace
