/*
 * Tests dump_xml, which analyses a list of HDL files apart from the project and writes their
 * units' ports into one XML file, comparing results with golden files from the side_outputs
 * fixture. Its result follows the last analysed file. The cases cover range bounds folded from
 * parameter and generic defaults, the kit's modules, libraries, macros and message settings before
 * and after a dump, failed outputs that leave nothing behind, analysis of missing VHDL standard
 * libraries from the installation directory, and parser messages that reach the host only when a
 * setting is on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "host/cfg/cfg.h"
#include "host/msg/msg_report.h"
#include "zelt2/support/analysis_fixture.h"
#include "support/golden.h"
#include "verific/util/MessageHandler.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"
#include "side_outputs/zelt2_dump_hdl_port_interface.h"

namespace {

using FILE_LIST = std::vector<std::pair<std::string, FIO_FILE_TYPE>>;

class PortInterfaceDump : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // The fixture's files are placed in the test directory; the entry count at the end of the
    // unwritable-output test relies on this.
    use_fixture("side_outputs");
    cfg_set_value("regtest_mode", "on");  // a fixed generation time
  }

  // Dumps the files into ports.xml; answers the result and the text.
  std::pair<bool, std::string> dump(const FILE_LIST& files) {
    // The output name is relative and ends up in the test directory, where it is read back.
    const bool result = ZELT2_DUMP_HDL_PORT_INTERFACE::dump_xml(files, "ports.xml");
    return {result, read_file(dir() / "ports.xml")};
  }
};

TEST_F(PortInterfaceDump, OutputsMatchTheirGoldenFiles) {
  struct CASE {
    const char* golden;
    FILE_LIST files;
    bool result;
  };
  // Each case rewrites ports.xml; ansi.v appears twice, the second time read as SystemVerilog.
  const CASE cases[] = {
      {"empty.xml", {}, true},
      {"verilog.xml",
       {{"ansi.v", FIO_FILE_TYPE_VERILOG},
        {"non_ansi.v", FIO_FILE_TYPE_VERILOG},
        {"adder.v", FIO_FILE_TYPE_VERILOG},
        {"ansi.v", FIO_FILE_TYPE_SYSTEMVERILOG}},
       true},
      // The VHDL file with a two-dimensional port fails after its opening
      // line, and its elements are closed all the same.
      {"vhdl.xml", {{"vec.vhd", FIO_FILE_TYPE_VHDL}, {"matrix.vhd", FIO_FILE_TYPE_VHDL}}, false},
      // A missing file leaves no trace, another type an empty element; names
      // with XML's special characters are escaped.
      {"other.xml",
       {{"missing.v", FIO_FILE_TYPE_VERILOG}, {"notes.txt", FIO_FILE_TYPE_TEXT}, {"a&b.v", FIO_FILE_TYPE_VERILOG}},
       true},
      // The last analysed file decides: here the one whose module is named
      // differently, after a file that succeeded.
      {"misnamed.xml", {{"ansi.v", FIO_FILE_TYPE_VERILOG}, {"misnamed.v", FIO_FILE_TYPE_VERILOG}}, false},
  };
  // EXPECT rather than ASSERT, so every case is checked and reported even after one fails.
  for (const CASE& c : cases) {
    const auto [result, text] = dump(c.files);
    EXPECT_EQ(result, c.result) << c.golden;
    EXPECT_TRUE(matches_golden(text, kSideOutputsExpected + c.golden));
  }
}

// Bounds written with parameters or generics list the range the unit has
// with its defaults, not [0:0]; a bound that does not fold keeps 0.
TEST_F(PortInterfaceDump, BoundsFoldWithTheParameterDefaults) {
  // Worked bounds: W = 8 gives [7:0]; 4+A = 5; B = W-1 = 7; L = $clog2(20) = 5, so [4:0]; W/2 = 4
  // gives [0:4]; the string parameter S cannot fold, so s keeps 0.
  dir().write("bounds.v", R"(module bounds #(parameter W = 8, A = 1, B = W - 1, D = 20, L = $clog2(D), S = "s") (
  input [W-1:0] w, input [4+A:0] a, input [B:0] b, output [L-1:0] l, input [3+2:0] e, input [0:W/2] up,
  input [S:0] s, input [7:0] lit);
endmodule
)");
  // HALF defaults to WIDTH / 2 = 4, so vh is 0 to 4 and vw is 7 downto 0.
  dir().write("vbounds.vhd", R"(library ieee;
use ieee.std_logic_1164.all;
entity vbounds is
  generic (WIDTH : integer := 8; HALF : natural := WIDTH / 2);
  port (vw : in std_logic_vector(WIDTH - 1 downto 0); vh : out std_logic_vector(0 to HALF);
        vlit : in std_logic_vector(3 downto 0));
end entity vbounds;
architecture rtl of vbounds is
begin
  vh <= vw(HALF downto 0);
end architecture rtl;
)");
  const struct {
    const char* port;
    const char* left;
    const char* right;
  } cases[] = {{"w", "7", "0"},  {"a", "5", "0"},  {"b", "7", "0"},   {"l", "4", "0"},    {"e", "5", "0"},
               {"up", "0", "4"}, {"s", "0", "0"},  {"lit", "7", "0"}, {"vw", "7", "0"},   {"vh", "0", "4"},
               {"vlit", "3", "0"}};
  const auto [result, text] = dump({{"bounds.v", FIO_FILE_TYPE_VERILOG}, {"vbounds.vhd", FIO_FILE_TYPE_VHDL}});
  ASSERT_TRUE(result);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    // Captures the first range after the port's opening tag; a minus sign is allowed in case a
    // bound folds below zero.
    const std::regex port(std::string("<port name=\"") + c.port +
                          "\"[^>]*>\\s*<range left_index=\"(-?\\d+)\" right_index=\"(-?\\d+)\"");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, port)) << text;
    EXPECT_EQ(match[1], c.left);
    EXPECT_EQ(match[2], c.right);
  }
}

TEST_F(PortInterfaceDump, TheLastAnalysedFileDecides) {
  // misnamed.v fails, but adder.v is analysed after it and succeeds; the missing file and the text
  // file are not analysed, so the result is true.
  EXPECT_TRUE(dump({{"ansi.v", FIO_FILE_TYPE_VERILOG},
                    {"misnamed.v", FIO_FILE_TYPE_VERILOG},
                    {"adder.v", FIO_FILE_TYPE_VERILOG},
                    {"missing.v", FIO_FILE_TYPE_VERILOG},
                    {"notes.txt", FIO_FILE_TYPE_TEXT}})
                  .first);
  // matrix.vhd is analysed last and fails, so the result is false even though adder.v succeeded.
  EXPECT_FALSE(dump({{"adder.v", FIO_FILE_TYPE_VERILOG}, {"matrix.vhd", FIO_FILE_TYPE_VHDL}}).first);
}

// A dump between the project's analysis and its elaboration changes nothing
// of what the project analysed or set in the kit.
TEST_F(PortInterfaceDump, LeavesTheProjectsKitStateAlone) {
  add_file("ansi.v");
  add_file("vec.vhd");
  new_verific::ZELT2_ANALYZER analyzer(false);
  ASSERT_TRUE(analyze(analyzer));
  // Set before the dump and checked after it, to show the dump keeps the kit's message settings.
  Verific::MessageHandler::SetIdType("VERI-9999", Verific::VERIFIC_IGNORE);
  // The include count and the module's address are taken now and compared once the dump is done.
  const size_t included = Verific::veri_file::IncludedFiles().Size();
  const Verific::VeriModule* module = Verific::veri_file::LookupModule("ansi", "vauldry_work");
  ASSERT_NE(module, nullptr);

  dir().write("inc.vh", "`define WIDTH 3\n");
  dir().write("with_include.v", "`include \"inc.vh\"\nmodule with_include(input [`WIDTH:0] a); endmodule\n");
  EXPECT_TRUE(dump({{"with_include.v", FIO_FILE_TYPE_VERILOG},
                    {"non_ansi.v", FIO_FILE_TYPE_VERILOG},
                    {"vec.vhd", FIO_FILE_TYPE_VHDL}})
                  .first);

  EXPECT_EQ(Verific::veri_file::LookupModule("ansi", "vauldry_work"), module);
  // Modules read only by the dump are gone from the kit afterwards, and so is the macro from
  // inc.vh.
  EXPECT_EQ(Verific::veri_file::LookupModule("non_ansi"), nullptr);
  EXPECT_EQ(Verific::veri_file::LookupModule("with_include"), nullptr);
  EXPECT_NE(Verific::vhdl_file::LookupLibrary("vauldry_work")->LookupPrimaryUnit("vec"), nullptr);
  EXPECT_EQ(Verific::veri_file::IncludedFiles().Size(), included);
  EXPECT_EQ(Verific::veri_file::UserMacroValue("WIDTH"), nullptr);
  EXPECT_EQ(Verific::MessageHandler::ResolveType("VERI-9999", Verific::VERIFIC_ERROR), Verific::VERIFIC_IGNORE);
  EXPECT_EQ(Verific::MessageHandler::ResolveType(nullptr, Verific::VERIFIC_WARNING), Verific::VERIFIC_WARNING);
  EXPECT_FALSE(Verific::MessageHandler::IsMuted());
  size_t libraries = 0;
  // Counts the VHDL libraries whose name contains "zelt2".
  for (const auto& library : Verific::vhdl_file::LibraryTable()) libraries += std::string(library.key).find("zelt2") != std::string::npos;
  EXPECT_EQ(libraries, 0u) << "the dump's own library is gone";
}

TEST_F(PortInterfaceDump, AnOutputThatCannotBeCreatedWritesNothingAndKeepsTheKitUnmuted) {
  // The parent directory does not exist, so the file cannot be created and the failure shows only
  // as a debug line.
  EXPECT_FALSE(ZELT2_DUMP_HDL_PORT_INTERFACE::dump_xml({{"ansi.v", FIO_FILE_TYPE_VERILOG}}, "no/such/dir/ports.xml"));
  EXPECT_FALSE(Verific::MessageHandler::IsMuted());
  EXPECT_TRUE(debug_line("Error - Can't create file no/such/dir/ports.xml "));
  // A failed write leaves what stood at the output's place as it was.
  std::filesystem::create_directory(dir() / "taken.xml");
  dir().write("taken.xml/inside", "kept");
  // taken.xml is a directory, so the write fails and the directory with its file stays as it was.
  EXPECT_FALSE(ZELT2_DUMP_HDL_PORT_INTERFACE::dump_xml({}, "taken.xml"));
  EXPECT_EQ(read_file(dir() / "taken.xml/inside"), "kept");
  // Only taken.xml is added to the fixture's entries, so the dump leaves no temporary file in the
  // directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir().path()), {}),
            std::distance(std::filesystem::directory_iterator(std::string(ZELT2_FIXTURES_DIR) + "/projects/side_outputs"), {}) + 1)
      << "no temporary file is left behind";
}

// Without standard libraries in the kit the dump analyses the installation's
// VHDL-93 ones, once: a missing file is reported and the others are used.
TEST_F(PortInterfaceDump, AnalysesTheStandardLibrariesTheKitLacks) {
  // The installation directory is the test directory, so the standard libraries are looked up
  // under vhdl_libraries/std here.
  cfg_set_value("kovane_install_dir", dir().path());
  std::filesystem::create_directories(dir() / "vhdl_libraries/std/1993");
  std::filesystem::create_directories(dir() / "vhdl_libraries/std/2008");
  dir().write("vhdl_libraries/std/1993/standard.vhd",
              "package standard is type bit is ('0', '1'); type integer is range -2147483647 to 2147483647; "
              "end package standard;\n");
  dir().write("vhdl_libraries/std/2008/later.vhd", "package later is end package later;\n");
  // A dangling link that stands in the 1993 folder gives the missing-file error while standard.vhd
  // is still analysed.
  std::filesystem::create_symlink(dir() / "nowhere.vhd", dir() / "vhdl_libraries/std/1993/gone.vhd");
  dir().write("plain.vhd", "entity plain is port (a : in bit; b : out bit); end entity plain;\n");

  EXPECT_TRUE(dump({{"plain.vhd", FIO_FILE_TYPE_VHDL}}).first);
  EXPECT_EQ(message_lines(), (std::vector<std::string>{"Error 13257: Can't find standard library file \"" +
                                                       dir() / "vhdl_libraries/std/1993/gone.vhd\""}));
  EXPECT_EQ(msg_get_default_report()->entries()[0].name, "EZELT2_VHDL_STANDARD_LIBRARY_MISSING");
  const Verific::VhdlLibrary* std_library = Verific::vhdl_file::LookupLibrary("std");
  ASSERT_NE(std_library, nullptr);
  EXPECT_NE(std_library->LookupPrimaryUnit("standard"), nullptr);
  EXPECT_EQ(std_library->LookupPrimaryUnit("later"), nullptr) << "only the VHDL-93 files";

  // The kit keeps the std library from the first dump, so the message count stays at one.
  EXPECT_TRUE(dump({{"plain.vhd", FIO_FILE_TYPE_VHDL}}).first);
  EXPECT_EQ(message_lines().size(), 1u) << "the kit keeps them: no second analysis";
}

TEST_F(PortInterfaceDump, ParserMessagesReachTheHostOnlyWhenAsked) {
  dir().write("broken.v", "module broken(input a;\nendmodule\n");
  EXPECT_FALSE(dump({{"broken.v", FIO_FILE_TYPE_VERILOG}}).first);
  // By default the broken file's parser errors are not posted to the host's report, though the
  // dump still fails.
  EXPECT_EQ(msg_get_default_report()->count(MSG_POST_TYPE_ERROR), 0u);
  cfg_set_value("zelt2_pdiff_enable_parser_messages", "on");
  EXPECT_FALSE(dump({{"broken.v", FIO_FILE_TYPE_VERILOG}}).first);
  EXPECT_GT(msg_get_default_report()->count(MSG_POST_TYPE_ERROR), 0u);
  EXPECT_FALSE(Verific::MessageHandler::IsMuted());
}

}  // namespace
