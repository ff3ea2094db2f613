// Where a run's outputs go: into the stream a link leads to, never over an
// input or another output, under any name the system allows, and nothing
// left behind when memory runs out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_command.h"
#include "support/sanitizer_build.h"
#include "support/temp_dir.h"
#include "tools/kovane_hdl_tool.h"

namespace kovane_hdl_outputs_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDesign =
    "module top(input a, output y);\n  sub u1(.a(a), .y(y));\nendmodule\n"
    "module sub(input a, output y);\n  assign y = ~a;\nendmodule\n";

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A folder with the design and the run's own TMPDIR. A run's standard output
// is a pipe to the test; redirections apply to the tool alone.
struct OUTPUT_RUN {
  TEMP_DIR dir;
  std::string temporary = dir / "tmp";

  OUTPUT_RUN() {
    fs::create_directories(temporary);
    dir.write("top.v", kDesign);
  }
  RUN run(const std::string& arguments, const std::string& redirections = "", const std::string& limits = "") const {
    return run_command("{ " + limits + "TMPDIR='" + temporary + "' " + tool(arguments) + " " + redirections + "; }",
                       dir.path());
  }
  // The folder holds only the design, the given names and an empty TMPDIR.
  void expect_only(std::vector<std::string> names) const {
    names.insert(names.end(), {"top.v", "tmp"});
    std::sort(names.begin(), names.end());
    EXPECT_EQ(entries(dir.path()), names);
    EXPECT_TRUE(entries(temporary).empty());
  }
};

bool is_json(const std::string& text) { return nlohmann::json::accept(text); }

// Outputs named through links to the run's own streams (or such a stream's
// /proc name) go down the stream; the links stay. Standard output named any
// way is "-": the JSON alone there, the tool's text on standard error.
TEST(KovaneHdlOutputs, StreamTargetsAreWrittenIntoNeverReplaced) {
  struct CASE {
    const char* arguments;
    const char* link;  // NAME=TARGET made before the run, or empty
    const char* redirections;
    const char* json_in;  // "pipe": the test's pipe holds the JSON alone; "pipe+": among the text; else a file
    const char* text_in;  // the file holding the tool's text
    const char* line;     // a line of that text
  };
  const CASE cases[] = {
      {"--gates -", "", "2>text", "pipe", "text", "Gate netlists written to standard output"},
      {"--gates /proc/self/fd/1", "", "2>text", "pipe", "text", "Gate netlists written to standard output"},
      {"--gates /dev/fd/1", "", "2>text", "pipe", "text", "Gate netlists written to standard output"},
      {"--gates so.json", "so.json=/proc/self/fd/1", "2>text", "pipe", "text",
       "Gate netlists written to standard output"},
      {"--gates so.json", "so.json=/dev/stdout", "2>text", "pipe", "text", "Gate netlists written to standard output"},
      {"--udm so.json", "so.json=/dev/stdout", "2>text", "pipe", "text", "UDM database written to standard output"},
      {"--udm-from-gates so.json", "so.json=/dev/fd/1", "2>text", "pipe", "text", "written to standard output"},
      // Standard output sent to a file: the JSON goes there, not over it.
      {"--gates so.json", "so.json=/dev/stdout", ">net.json 2>text", "net.json", "text",
       "Gate netlists written to standard output"},
      // Standard error, and a stream that is neither.
      {"--gates se.json", "se.json=/dev/stderr", "2>&1 >text", "pipe", "text", "Gate netlists written to se.json"},
      {"--gates /dev/fd/7", "", "7>&1 >text 2>&1", "pipe", "text", "Gate netlists written to /dev/fd/7"},
      {"--gates /dev/fd/7", "", "7>net.json >text 2>&1", "net.json", "text", "Gate netlists written to /dev/fd/7"},
      // An output written by the library rather than the tool.
      {"--port-xml px.xml", "px.xml=/dev/stdout", "2>&1", "pipe+", "", "Port-interface XML written to px.xml"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.arguments) + " " + c.link + " " + c.redirections);
    OUTPUT_RUN project;
    const std::string link = c.link;
    const size_t equals = link.find('=');
    if (!link.empty()) fs::create_symlink(link.substr(equals + 1), project.dir / link.substr(0, equals));
    const RUN run = project.run("--top top " + std::string(c.arguments) + " top.v", c.redirections);
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string json_in = c.json_in;
    const std::string json = json_in.starts_with("pipe") ? run.output : contents(project.dir / json_in);
    if (json_in == "pipe+")
      EXPECT_TRUE(contains(json, "</ip_port_diff_info>")) << json;
    else
      EXPECT_TRUE(is_json(json)) << json.substr(0, 400);
    const std::string text = *c.text_in ? contents(project.dir / c.text_in) : run.output;
    EXPECT_TRUE(contains(text, c.line)) << text;
    std::vector<std::string> made;
    for (const char* name : {c.text_in, c.json_in})
      if (*name && !std::string(name).starts_with("pipe")) made.push_back(name);
    if (!link.empty()) {
      EXPECT_EQ(fs::read_symlink(project.dir / link.substr(0, equals)), link.substr(equals + 1));
      made.push_back(link.substr(0, equals));
    }
    project.expect_only(made);
  }
}

// An output that is an input, a file list, the configuration file or
// another output of the run, however it is named, is refused before
// anything runs: exit 2, both named, nothing written.
TEST(KovaneHdlOutputs, AnOutputOverAnInputOrAnotherOutputIsRefused) {
  struct CASE {
    const char* arguments;
    const char* message;
    const char* environment = "";
  };
  const CASE cases[] = {
      {"--gates top.v top.v", "--gates top.v would overwrite the input file top.v"},
      {"--gates ./top.v top.v", "--gates ./top.v would overwrite the input file top.v"},
      {"--gates top.v ./top.v", "--gates top.v would overwrite the input file ./top.v"},
      {"--gates link.v top.v", "--gates link.v would overwrite the input file top.v"},
      {"--udm-from-gates ../$(basename $PWD)/top.v top.v", "would overwrite the input file top.v"},
      {"--port-xml top.v top.v", "--port-xml top.v would overwrite the input file top.v"},
      {"--gates top.v -f list.f", "--gates top.v would overwrite the input file top.v (list.f(2))"},
      {"--stub top=u1 top_stub.v top.v", "--stub ./top_stub.v would overwrite the input file top_stub.v"},
      {"--ipxact top.v top.v.xml", "--ipxact top.v.xml would overwrite the input file top.v.xml"},
      {"--ipxact top.v sub/top.v", "--ipxact top.v.xml and --ipxact top.v.xml name the same file"},
      {"--gates x.json --udm x.json top.v", "--gates x.json and --udm x.json name the same file"},
      {"--gates x.json --udm-from-gates ./x.json top.v", "--gates x.json and --udm-from-gates ./x.json name the same file"},
      {"--gates new/../x.json --port-xml x.json top.v", "--gates new/../x.json and --port-xml x.json name the same file"},
      {"--gates earlier.json --udm old.json top.v", "--gates earlier.json and --udm old.json name the same file"},
      {"--gates - --udm - top.v", "--gates and --udm both write to standard output"},
      {"--gates - --udm-from-gates so.json top.v", "--gates and --udm-from-gates both write to standard output"},
      {"--gates list.f -f list.f", "--gates list.f would overwrite list.f, which the run reads"},
      {"--udm-from-gates ./list.f -f list.f", "--udm-from-gates ./list.f would overwrite list.f, which the run reads"},
      {"--port-xml settings.ini top.v", "--port-xml settings.ini would overwrite settings.ini, which the run reads",
       "KOVANE_INI=settings.ini "},
      {"--gates lnk/../o.json --udm sub/o.json top.v", "--gates lnk/../o.json and --udm sub/o.json name the same file"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.arguments);
    OUTPUT_RUN project;
    const TEMP_DIR& dir = project.dir;
    fs::create_directories(dir / "sub");
    fs::create_directories(dir / "new");
    dir.write("sub/top.v", kDesign);
    dir.write("top_stub.v", "module stub; endmodule\n");
    dir.write("top.v.xml", "<keep/>\n");
    dir.write("list.f", "// the design\ntop.v\n");
    dir.write("earlier.json", "earlier");
    fs::create_symlink("top.v", dir / "link.v");
    fs::create_symlink("earlier.json", dir / "old.json");
    fs::create_symlink("/proc/self/fd/1", dir / "so.json");
    fs::create_directories(dir / "sub/deep");
    fs::create_symlink("sub/deep", dir / "lnk");
    dir.write("settings.ini", "# no keys\n");
    const RUN run = project.run("--top top " + std::string(c.arguments), "", c.environment);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_TRUE(run.output.starts_with("kovane_hdl: ") && contains(run.output, c.message)) << run.output;
    EXPECT_FALSE(contains(run.output, "Analysis")) << run.output;
    EXPECT_EQ(contents(dir / "top.v"), kDesign);
    EXPECT_EQ(contents(dir / "sub/top.v"), kDesign);
    EXPECT_EQ(contents(dir / "top_stub.v"), "module stub; endmodule\n");
    EXPECT_EQ(contents(dir / "top.v.xml"), "<keep/>\n");
    EXPECT_EQ(contents(dir / "earlier.json"), "earlier");
    EXPECT_TRUE(fs::is_symlink(dir / "link.v") && fs::is_symlink(dir / "old.json"));
    EXPECT_TRUE(fs::is_empty(dir / "new"));
    EXPECT_EQ(contents(dir / "list.f"), "// the design\ntop.v\n");
    EXPECT_EQ(contents(dir / "settings.ini"), "# no keys\n");
    EXPECT_TRUE(fs::is_empty(dir / "sub/deep"));
    project.expect_only({"earlier.json", "link.v", "list.f", "lnk", "new", "old.json", "settings.ini", "so.json", "sub",
                         "top.v.xml", "top_stub.v"});
  }
  // /dev/null takes any number of outputs, and is no standard output for
  // them when standard output goes there too: the tool's text follows it.
  OUTPUT_RUN project;
  const RUN discarded =
      project.run("--top top --gates /dev/null --udm /dev/null --udm-from-gates /dev/null top.v", ">/dev/null");
  EXPECT_EQ(discarded.status, 0) << discarded.output;
  EXPECT_FALSE(contains(discarded.output, "Analysis succeeded")) << discarded.output;
  project.expect_only({});
}

// Files the run finds only while it analyses and elaborates (a header
// found through -I, a $readmemh data file, units found in a search folder
// or an include folder, the file a ram_init_file attribute names) and links
// to them are never replaced by an output: the output is refused at its
// write with a message naming both, the run fails, the file stays whole and
// nothing half written is left.
TEST(KovaneHdlOutputs, AnOutputOverAFileTheRunFindsIsRefusedAtItsWrite) {
  const std::string design =
      "`include \"defs.vh\"\n"
      "module top(input clk, input we, input [3:0] wa, input [3:0] ra, input [7:0] d, input [1:0] a,\n"
      "           output [7:0] q, output [7:0] t, output z, output h);\n"
      "  (* ram_init_file = \"init.mif\" *) reg [7:0] mem [0:15];\n"
      "  always @(posedge clk) if (we) mem[wa] <= d;\n"
      "  assign q = mem[ra];\n"
      "  reg [7:0] table_data [0:3];\n"
      "  initial $readmemh(\"data.hex\", table_data);\n"
      "  assign t = table_data[a] ^ `MASK;\n"
      "  leaf u1(.a(a[0]), .y(z));\n"
      "  helper u2(.a(a[1]), .y(h));\n"
      "endmodule\n";
  const std::string options = "--top top -I inc --search-dir lib ";
  const struct {
    const char* outputs;
    std::vector<std::pair<const char*, const char*>> refused;  // the message's start, the file the run read
  } cases[] = {
      {"--gates inc/defs.vh --udm lib/leaf.v",
       {{"Gate netlists not written to inc/defs.vh: the run reads that file (as ", "inc/defs.vh)"},
        {"UDM database not written to lib/leaf.v: the run reads that file (as ", "lib/leaf.v)"}}},
      {"--gates data.hex --udm-from-gates inc/helper.v",
       {{"Gate netlists not written to data.hex: the run reads that file (as ", "data.hex)"},
        {"inc/helper.v: the run reads that file (as ", "inc/helper.v)"}}},
      {"--gates init.mif --port-xml hdr.vh",
       {{"Gate netlists not written to init.mif: the run reads that file (as ", "init.mif)"},
        {"Port-interface XML not written to hdr.vh: the run reads that file (as ", "inc/defs.vh)"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outputs);
    OUTPUT_RUN project;
    const TEMP_DIR& dir = project.dir;
    fs::create_directories(dir / "inc");
    fs::create_directories(dir / "lib");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"top.v", design},
        {"inc/defs.vh", "`define MASK 8'h5a\n"},
        {"inc/helper.v", "module helper(input a, output y); assign y = a; endmodule\n"},
        {"lib/leaf.v", "module leaf(input a, output y); assign y = ~a; endmodule\n"},
        {"data.hex", "01\n02\n03\n04\n"},
        {"init.mif", "WIDTH=8;\nDEPTH=16;\nADDRESS_RADIX=HEX;\nDATA_RADIX=HEX;\nCONTENT BEGIN\n0 : 11;\nEND;\n"}};
    for (const auto& [name, text] : files) dir.write(name, text);
    fs::create_symlink("inc/defs.vh", dir / "hdr.vh");
    const RUN run = project.run(options + c.outputs + " top.v");
    EXPECT_EQ(run.status, 1) << run.output;
    for (const auto& [message, read_as] : c.refused) {
      const size_t at = run.output.find(message);
      ASSERT_NE(at, std::string::npos) << message << "\n" << run.output;
      const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
      EXPECT_TRUE(line.ends_with(std::string(read_as) + ", so it is left as it was")) << line;
    }
    for (const auto& [name, text] : files) EXPECT_EQ(contents(dir / name), text) << name;
    EXPECT_TRUE(fs::is_symlink(dir / "hdr.vh"));
    // Besides the files of the ROM's initial values the conversion writes.
    std::vector<std::string> left;
    for (const std::string& name : entries(dir.path()))
      if (!(name.starts_with("ram") && name.ends_with(".hdl.mif"))) left.push_back(name);
    EXPECT_EQ(left, (std::vector<std::string>{"data.hex", "hdr.vh", "inc", "init.mif", "lib", "tmp", "top.v"}));
    EXPECT_TRUE(fs::is_empty(project.temporary));
    EXPECT_EQ(entries(dir / "inc"), (std::vector<std::string>{"defs.vh", "helper.v"}));
  }
}

// Files the run makes or an engine opens itself are kept alike: the file a
// VHDL design reads through textio while it is elaborated (declared with its
// name, or opened with file_open, with or without a status), the .mif of a
// RAM's initial words that a gate netlist names, and a file the design
// writes while it is elaborated, which no file of the user's becomes.
TEST(KovaneHdlOutputs, FilesTheEnginesReadOrTheRunMakesAreKept) {
  const std::string reader =
      "library ieee; use ieee.std_logic_1164.all; use ieee.numeric_std.all; use std.textio.all;\n"
      "entity rd is port (clk : in std_logic; a : in unsigned(1 downto 0); q : out std_logic_vector(7 downto 0));\n"
      "end entity;\n"
      "architecture rtl of rd is\n"
      "  type mem_t is array (0 to 3) of std_logic_vector(7 downto 0);\n"
      "  impure function load(name : string) return mem_t is\n"
      "    OPEN_AND_READ\n"
      "    for i in 0 to 3 loop readline(f, l); read(l, v); m(i) := std_logic_vector(to_unsigned(v, 8)); end loop;\n"
      "    return m;\n"
      "  end function;\n"
      "  signal mem : mem_t := load(\"words.txt\");\n"
      "begin\n"
      "  process (clk) begin if rising_edge(clk) then q <= mem(to_integer(a)); end if; end process;\n"
      "end architecture;\n";
  const std::string declared = "file f : text open read_mode is name; variable l : line; variable v : integer;\n"
                               "    variable m : mem_t;\n  begin";
  const std::string opened = "file f : text; variable l : line; variable v : integer; variable m : mem_t;\n"
                             "  begin\n    file_open(f, name, read_mode);";
  const std::string with_status = "file f : text; variable l : line; variable v : integer; variable m : mem_t;\n"
                                  "    variable s : file_open_status;\n  begin\n    file_open(s, f, name, read_mode);";
  const std::string writer =
      "library ieee; use ieee.std_logic_1164.all; use std.textio.all;\n"
      "entity wr is port (a : in std_logic; y : out std_logic); end entity;\n"
      "architecture rtl of wr is\n"
      "  impure function note return boolean is\n"
      "    file f : text open write_mode is \"words.txt\"; variable l : line;\n"
      "  begin write(l, string'(\"written\")); writeline(f, l); return true; end function;\n"
      "  constant done : boolean := note;\n"
      "begin y <= a; end architecture;\n";
  auto with_open = [&](const std::string& open) {
    std::string text = reader;
    return text.replace(text.find("OPEN_AND_READ"), 13, open);
  };
  const struct {
    const char* name;
    std::string source;
    const char* file;
    const char* arguments;
    int status;
    const char* said;
  } cases[] = {
      {"a file declared with its name", with_open(declared), "rd.vhd", "--top rd --gates words.txt", 1,
       "Gate netlists not written to words.txt: the run reads that file (as "},
      {"file_open", with_open(opened), "rd.vhd", "--top rd --udm words.txt", 1,
       "UDM database not written to words.txt: the run reads that file (as "},
      {"file_open with a status", with_open(with_status), "rd.vhd", "--top rd --gates ./words.txt", 1,
       "Gate netlists not written to ./words.txt: the run reads that file (as "},
      {"a file the design writes", writer, "wr.vhd", "--top wr --elaborate", 0,
       "Warning 13228: Verilog HDL or VHDL warning at wr.vhd(5): file \"words.txt\" is not written while the design is "
       "elaborated"},
      {"the .mif of a RAM", "", "top.v", "--top top --gates MIF", 1, "Gate netlists not written to MIF: a netlist of the run names that file"},
      {"the .mif of a RAM to a UDM database", "", "top.v", "--top top --gates g.json --udm-from-gates MIF", 1,
       "UDM netlist: cannot write MIF: a netlist of the run names that file"},
  };
  const std::string rom = "module top(input clk, input [3:0] a, output reg [7:0] q);\n"
                          "  reg [7:0] mem [0:15];\n"
                          "  initial $readmemh(\"words.txt\", mem);\n"
                          "  always @(posedge clk) q <= mem[a];\n"
                          "endmodule\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OUTPUT_RUN project;
    const TEMP_DIR& dir = project.dir;
    const std::string words = "11\n22\n33\n44\n";
    dir.write("words.txt", words);
    dir.write(c.file, c.source.empty() ? rom : c.source);
    std::string arguments = c.arguments, said = c.said;
    std::string mif;
    if (arguments.find("MIF") != std::string::npos) {
      // The name the run gives the file of the RAM's words.
      ASSERT_EQ(project.run("--top top --gates first.json top.v").status, 0);
      for (const std::string& name : entries(dir.path()))
        if (name.ends_with(".hdl.mif")) mif = name;
      ASSERT_FALSE(mif.empty());
      arguments.replace(arguments.find("MIF"), 3, mif);
      said.replace(said.find("MIF"), 3, mif);
    }
    const std::string before = mif.empty() ? std::string() : contents(dir / mif);
    const RUN run = project.run(arguments + " " + c.file);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_TRUE(contains(run.output, said)) << run.output;
    EXPECT_EQ(contents(dir / "words.txt"), words);
    if (!mif.empty()) EXPECT_EQ(contents(dir / mif), before);
    EXPECT_TRUE(fs::is_empty(project.temporary));
  }
}

// Names as long as the folder allows are written, the old file replaced:
// the temporary beside the target takes a shorter name.
TEST(KovaneHdlOutputs, TheLongestLegalNamesAreWritten) {
  OUTPUT_RUN probe;
  const size_t longest = size_t(pathconf(probe.dir.path().c_str(), _PC_NAME_MAX));
  struct CASE {
    const char* option;
    size_t length;  // of the file's name
  };
  const CASE cases[] = {{"--gates", longest - 13}, {"--gates", longest}, {"--udm-from-gates", longest - 1},
                        {"--port-xml", longest}, {"--stub", longest}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + std::to_string(c.length));
    OUTPUT_RUN project;
    const std::string option = c.option;
    const bool stub = option == "--stub";
    const std::string name = stub ? std::string(c.length - 7, 'p') + "_stub.v" : std::string(c.length, 'n');
    project.dir.write(name, "earlier");
    const std::string value = stub ? name.substr(0, c.length - 7) + "=u1" : name;
    const RUN run = project.run("--top top " + option + " " + value + " top.v");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string written = contents(project.dir / name);
    EXPECT_NE(written, "earlier");
    EXPECT_TRUE(stub ? contains(written, "module sub") : !written.empty()) << written.substr(0, 200);
    project.expect_only({name});
  }
}

// Memory runs out in the middle of a large design: a message, exit 1, no
// output file, no private folder in TMPDIR. The address space is limited
// in the shell that starts the tool; a sanitizer's own reservations do not
// fit in such a limit.
TEST(KovaneHdlOutputs, RunningOutOfMemoryEndsTheRunCleanly) {
  if (kAddressSanitizerBuild) GTEST_SKIP() << "the sanitizer's shadow memory exceeds any small address-space limit";
  OUTPUT_RUN project;
  std::string wide = "module top(input [3:0] a, output [3:0] y); wire [3:0] w0 = a;";
  constexpr int kWires = 200000;
  for (int i = 1; i <= kWires; ++i)
    wide += " wire [3:0] w" + std::to_string(i) + " = w" + std::to_string(i - 1) + " ^ a;";
  wide += " assign y = w" + std::to_string(kWires) + "; endmodule\n";
  project.dir.write("top.v", wide);
  for (const char* limit : {"70000", "150000", "300000"}) {
    SCOPED_TRACE(limit);
    project.dir.write("net.json", "earlier");
    const RUN run = project.run("--top top --gates net.json top.v", "", "ulimit -v " + std::string(limit) + "; ");
    EXPECT_EQ(run.status, 1) << run.output.substr(0, 2000);
    EXPECT_TRUE(contains(run.output, "kovane_hdl: out of memory")) << run.output.substr(0, 2000);
    EXPECT_EQ(contents(project.dir / "net.json"), "earlier");
    project.expect_only({"net.json"});
  }
}

}  // namespace
}  // namespace kovane_hdl_outputs_test
