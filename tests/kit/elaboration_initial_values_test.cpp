// Memory contents the kit gives itself instead of the engine: counted loops
// of initial blocks and $readmem files that only the instance's parameters
// name. Each shape the kit takes must leave every memory of every instance
// with the initial value the engine gives the same source in a form the kit
// leaves to it (a labelled block for a loop, a literal file name for a
// $readmem); each shape it cannot be sure of stays the engine's.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kit/support/elaboration_fixture.h"
#include "kit/support/netlist_evaluator.h"
#include "support/temp_dir.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/util/RuntimeVariables.h"

using namespace Verific;

namespace {

// The memories' initial values by instance of the top and memory name
// ("none" for a memory without one), the messages, and the markers the kit
// gave the engine in place of contents it gives itself.
struct INITIAL_VALUES {
  std::map<std::string, std::string> memories;
  std::vector<std::string> reported;
  unsigned markers = 0;
};

// A source of a loop case: the module `m<n>`, in which "LOOP" stands for the
// loop's initial statement, in the kit's form or, in a labelled block, the
// engine's, and a top `top<n>` with two instances of it.
struct LOOP_SHAPE {
  const char* what;
  const char* body;        // the module's items; LOOP where the loop stands
  const char* loop;        // the initial statement's body
  const char* instances;   // the parameter values of the two instances: "#(...)" or ""
  bool taken;              // the kit runs the loop itself
};

// A $readmem case: the module's items with CALL where the call stands (the
// file a parameter's, or in the engine's form written in), the call's
// memory and further arguments, the data file, and the second instance's
// parameter values.
struct READMEM_SHAPE {
  const char* what;
  const char* body;
  const char* arguments;  // after the file: the memory, then start and end
  const char* data;
  const char* instances;
  bool hex = true;
};

class InitialValues : public ElaborationTest {
 protected:
  INITIAL_VALUES Elaborated(const std::string& text, const char* top, bool need_netlist = true) {
    INITIAL_VALUES out;
    TEMP_DIR kept;
    const size_t earlier = Reported().size();
    setenv("KOVANE_ENGINE_FILES", kept.path().c_str(), 1);
    Netlist* netlist = Elaborate(text, top);
    unsetenv("KOVANE_ENGINE_FILES");
    if (need_netlist) {
      EXPECT_NE(netlist, nullptr) << ::testing::PrintToString(Reported()) << text;
    }
    const std::vector<std::string> reported = Reported();
    out.reported.assign(reported.begin() + long(std::min(earlier, reported.size())), reported.end());
    const std::regex marker(R"("k\d+m\d+")");
    for (const auto& run : std::filesystem::recursive_directory_iterator(kept.path())) {
      if (run.path().filename() != "units.sv" && run.path().filename() != "units.v") continue;
      std::ifstream in(run.path());
      const std::string engine_text{std::istreambuf_iterator<char>(in), {}};
      out.markers += unsigned(std::distance(std::sregex_iterator(engine_text.begin(), engine_text.end(), marker),
                                            std::sregex_iterator()));
    }
    if (!netlist) return out;
    for (Instance* instance : netlist->Instances()) {
      if (!instance->View()) continue;
      for (Net* net : instance->View()->Nets())
        if (net->IsRamNet())
          out.memories[std::string(instance->Name()) + "/" + net->Name()] =
              net->InitialValue() ? net->InitialValue() : "none";
    }
    return out;
  }

  // The source of a loop case of 16-bit words: the module m<n>, the loop in
  // the kit's form or (labelled) the engine's; the top top<n> with two
  // instances.
  std::string LoopSource(const LOOP_SHAPE& c, const std::string& n, bool labelled) const;
  // The source of a $readmem case: the module m<n>, its call reading the
  // file `written` names or, where that is empty, FILE; the top top<n>
  // with two instances, each given `file` as FILE.
  std::string ReadmemSource(const READMEM_SHAPE& c, const std::string& n, const std::string& written,
                            const std::string& file);
  // A $readmem case with its data file, in the kit's form, then with the
  // file written in (the engine's).
  std::vector<INITIAL_VALUES> ReadmemForms(const READMEM_SHAPE& c, bool need_netlist) {
    TEMP_DIR dir;
    const std::string file = dir.write("words.mem", c.data);
    std::vector<INITIAL_VALUES> forms;
    for (const bool written_in : {false, true}) {
      const std::string n = std::to_string(++m_sources);
      forms.push_back(Elaborated(ReadmemSource(c, n, written_in ? "\"" + file + "\"" : "", file),
                                 ("top" + n).c_str(), need_netlist));
    }
    return forms;
  }

  // Elaborates a module of the memory declared so, its words of 8 bits, and
  // one initial block in which FILE is the data file; checks the first
  // message where one is expected, else the words the memory starts with,
  // as a read port shows them address by address.
  void CheckInitialBlock(const char* what, const std::string& memory, std::string block, const std::string& file,
                         const char* reported, const std::vector<unsigned>& words);

  unsigned m_sources = 0;
};

}  // namespace

TEST_F(InitialValues, LoopsInGenerateScopesHoldTheEnginesWords) {
  const LOOP_SHAPE cases[] = {
      {"a taken generate branch", "if (INIT) begin : g\n    initial LOOP\n  end",
       "for (i = 0; i < 16; i = i + 1) mem[i] = i + 100;", "#(.INIT(0))", true},
      {"both branches of a generate if", "if (INIT) begin : g\n    initial LOOP\n  end else begin : h\n"
       "    initial begin LABEL for (i = 0; i < 16; i = i + 2) mem[i] = i * 3; end\n  end",
       "for (i = 0; i < 16; i = i + 1) mem[i] = i + 100;", "#(.INIT(0))", true},
      {"a generate case", "case (INIT) 0: begin : z initial LOOP end\n  default: begin : d end\n  endcase",
       "for (i = 4; i < 12; i++) mem[i] = ~i;", "#(.INIT(0))", true},
      {"a generate block's own memory", "if (INIT) begin : g\n    reg [7:0] own [0:15];\n    initial LOOP\n"
       "    always @(posedge clk) begin if (we) own[a] <= d; r <= own[a]; end\n"
       "  end else begin : n\n    always @(posedge clk) r <= 0;\n  end",
       "for (i = 0; i < 16; i = i + 1) own[i] = i * 5;", "#(.INIT(0))", true},
      {"a generate loop's memories", "for (genvar g = 0; g < 2; g++) begin : b\n    reg [7:0] own [0:15];\n"
       "    initial LOOP\n    if (g == 1) begin : last\n"
       "      always @(posedge clk) begin if (we) own[a] <= d; r <= own[a]; end\n    end\n  end",
       "for (i = 15; i >= 0; i = i - 1) own[i] = i + K;", "#(.K(-3))", true},
      // A name a generate block declares again means the block's own there:
      // the kit leaves such a loop to the engine.
      {"a block's memory and localparam of the module's names",
       "if (INIT) begin : g\n    localparam K = 9;\n    reg [7:0] mem [0:15];\n    initial LOOP\n"
       "    always @(posedge clk) begin if (we) mem[a] <= d; r <= mem[a]; end\n"
       "  end else begin : n\n    always @(posedge clk) r <= 0;\n  end",
       "for (i = 0; i < 16; i = i + 1) mem[i] = i * K;", "#(.K(2))", false},
      {"a genvar in the word", "for (genvar g = 0; g < 2; g++) begin : b\n    reg [7:0] own [0:15];\n"
       "    initial LOOP\n    if (g == 1) begin : last\n"
       "      always @(posedge clk) begin if (we) own[a] <= d; r <= own[a]; end\n    end\n  end",
       "for (i = 0; i < 16; i = i + 1) own[i] = i + g;", "", false},
  };
  for (const LOOP_SHAPE& c : cases) {
    std::vector<INITIAL_VALUES> forms;
    for (const bool labelled : {false, true}) {
      const std::string n = std::to_string(++m_sources);
      std::string body = c.body;
      body.replace(body.find("LOOP"), 4, (labelled ? "begin : fill " : "begin ") + std::string(c.loop) + " end");
      // (another loop of the case: the engine's in its form too)
      if (const size_t label = body.find("LABEL"); label != std::string::npos)
        body.replace(label, 5, labelled ? ": other" : "");
      // (the cases that read no memory of a block leave r 0)
      if (body.find(" r <=") == std::string::npos) body += "\n  always @(posedge clk) r <= 0;";
      const std::string text =
          "module m" + n + " #(parameter INIT = 1, K = 4) (input clk, input we, input [3:0] a, input [7:0] d, " +
          "output reg [7:0] q, output reg [7:0] r);\n  reg [7:0] mem [0:15];\n  integer i;\n  " + body +
          "\n  always @(posedge clk) begin if (we) mem[a] <= d; q <= mem[a]; end\nendmodule\nmodule top" + n +
          " (input clk, we, input [3:0] a, input [7:0] d, output [7:0] q1, r1, q2, r2);\n  m" + n +
          " u (clk, we, a, d, q1, r1);\n  m" + n + " " + c.instances + " v (clk, we, a, d, q2, r2);\nendmodule\n";
      forms.push_back(Elaborated(text, ("top" + n).c_str()));
    }
    EXPECT_EQ(forms[0].memories, forms[1].memories) << c.what;
    EXPECT_EQ(forms[0].reported, forms[1].reported) << c.what;
    EXPECT_FALSE(forms[1].memories.empty()) << c.what;
    EXPECT_EQ(forms[0].markers != 0, c.taken) << c.what;
    EXPECT_EQ(forms[1].markers, 0u) << c.what;
  }
}

// The words follow each instance's values as the engine computes with them:
// their width and sign (narrow and signed values), strings as their bits,
// localparams sized by themselves; a bound past the memory's size sets the
// words within it. Values the kit cannot be sure of (reals, a localparam of
// a type) leave the loop to the engine.
TEST_F(InitialValues, LoopWordsFollowTheInstancesValues) {
  const LOOP_SHAPE cases[] = {
      {"a narrow signed value", "", "for (i = 0; i < 16; i = i + 1) mem[i] = i * P + 1;", "#(.P(4'sb1101))", true},
      {"a negative narrow value", "", "for (i = 0; i < 16; i = i + 1) mem[i] = P - i;", "#(.P(-8'sd2))", true},
      {"a narrow unsigned value", "", "for (i = 0; i < 16; i = i + 1) mem[i] = i * P;", "#(.P(4'b1101))", true},
      {"a wide signed value", "", "for (i = 0; i < 16; i++) mem[i] = (P + i) >> 1;", "#(.P(40'sh80_0000_0003))",
       true},
      {"an unsigned bound", "", "for (i = -4; i < P; i++) mem[i + 4] = 7;", "#(.P(32'd5))", false},
      {"a signed bound below the start", "", "for (i = -4; i < P; i = i + 1) mem[i] = 7;", "#(.P(-2))", true},
      {"a bound past the memory's size", "", "for (i = 0; i < 256; i = i + 1) mem[i] = i + 7;", "", true},
      {"a parameter bound past the size", "", "for (i = 3; i < N; i = i + 1) mem[i] = i ^ 32'h5a5a;", "#(.N(100))",
       true},
      {"a string parameter", "", "for (i = 0; i < 16; i = i + 1) mem[i] = S + i;", "#(.S(\"xyz\"))", true},
      {"a string literal", "", "for (i = 0; i < 16; i = i + 2) mem[i] = \"Q\";", "", true},
      {"a localparam", "localparam L = N * 2 - 1;", "for (i = 0; i < 16; i = i + 1) mem[i] = L - i;", "#(.N(5'd20))",
       true},
      {"a localparam sized by itself", "localparam L = 4'd15 + 4'd1;", "for (i = 0; i < 16; i++) mem[i] = i + L;",
       "", true},
      {"a localparam of a type", "localparam [3:0] T = 4'd15 + 4'd3;", "for (i = 0; i < 16; i++) mem[i] = i + T;",
       "", false},
      {"a real parameter", "", "for (i = 0; i < 16; i = i + 1) mem[i] = i * R;", "#(.R(1.25))", false},
      {"a real default", "", "for (i = 0; i < 16; i = i + 1) mem[i] = i * F;", "#(.F(3.5))", false},
  };
  for (const LOOP_SHAPE& c : cases) {
    std::vector<INITIAL_VALUES> forms;
    for (const bool labelled : {false, true}) {
      const std::string n = std::to_string(++m_sources);
      forms.push_back(Elaborated(LoopSource(c, n, labelled), ("top" + n).c_str()));
    }
    EXPECT_EQ(forms[0].memories, forms[1].memories) << c.what;
    EXPECT_EQ(forms[0].reported, forms[1].reported) << c.what;
    EXPECT_EQ(forms[0].memories.size(), 2u) << c.what;
    EXPECT_EQ(forms[0].markers != 0, c.taken) << c.what;
    EXPECT_EQ(forms[1].markers, 0u) << c.what;
  }
}

// An engine that does not name its signed parameter values (one the
// runtime flag names: it loads no plugin) runs every loop itself.
TEST_F(InitialValues, AnotherEngineRunsEveryLoopItself) {
  RuntimeVariables::AssignString("veri_elaboration_engine", "/usr/bin/yosys");
  const LOOP_SHAPE c{"a narrow signed value", "", "for (i = 0; i < 16; i = i + 1) mem[i] = i * P + 1;",
                    "#(.P(4'sb1101))", false};
  const std::string n = std::to_string(++m_sources);
  const INITIAL_VALUES kit = Elaborated(LoopSource(c, n, false), ("top" + n).c_str());
  const std::string m = std::to_string(++m_sources);
  const INITIAL_VALUES engine = Elaborated(LoopSource(c, m, true), ("top" + m).c_str());
  EXPECT_EQ(kit.markers, 0u);
  EXPECT_EQ(kit.memories, engine.memories);
  EXPECT_EQ(kit.memories.size(), 2u);
}

std::string InitialValues::LoopSource(const LOOP_SHAPE& c, const std::string& n, bool labelled) const {
  return "module m" + n + " #(parameter P = 1, N = 16, S = \"AB\", F = 1.5, parameter real R = 2.5) " +
         "(input clk, we, input [3:0] a, input [15:0] d, output reg [15:0] q);\n  reg [15:0] mem [0:15];\n" +
         "  integer i;\n  " + c.body + "\n  initial " + (labelled ? "begin : fill " : "begin ") + c.loop +
         " end\n  always @(posedge clk) begin if (we) mem[a] <= d; q <= mem[a]; end\nendmodule\nmodule top" + n +
         " (input clk, we, input [3:0] a, input [15:0] d, output [15:0] q1, q2);\n  m" + n +
         " u (clk, we, a, d, q1);\n  m" + n + " " + c.instances + " v (clk, we, a, d, q2);\nendmodule\n";
}

std::string InitialValues::ReadmemSource(const READMEM_SHAPE& c, const std::string& n, const std::string& written,
                                         const std::string& file) {
  std::string body = c.body;
  body.replace(body.find("CALL"), 4,
               std::string(c.hex ? "$readmemh(" : "$readmemb(") + (written.empty() ? "FILE" : written) + ", " +
                   c.arguments + ")");
  if (body.find(" r <=") == std::string::npos) body += "\n  always @(posedge clk) r <= 0;";
  const std::string given = ".FILE(\"" + file + "\")";
  const std::string instances = c.instances;
  const std::string second = instances.find(".FILE(") != std::string::npos ? instances
                             : instances.empty() ? "#(" + given + ")"
                                                 : "#(" + given + ", " + instances.substr(2);
  return "module m" + n + " #(parameter FILE = \"\", LO = 4, HI = 7) (input clk, we, input [3:0] a, " +
         "input [7:0] d, output reg [7:0] q, output reg [7:0] r);\n  reg [7:0] mem [0:15];\n  " + body +
         "\n  always @(posedge clk) begin if (we) mem[a] <= d; q <= mem[a]; end\nendmodule\nmodule top" + n +
         " (input clk, we, input [3:0] a, input [7:0] d, output [7:0] q1, r1, q2, r2);\n  m" + n + " #(" + given +
         ") u (clk, we, a, d, q1, r1);\n  m" + n + " " + second + " v (clk, we, a, d, q2, r2);\nendmodule\n";
}

// A $readmem of a file the instance's parameters name: the kit reads the
// file where the engine ran the call, from the address the engine started
// at, up to its end address, as the engine reads a file named in the source.
TEST_F(InitialValues, FileNamedByAParameterFillsTheMemoryAsTheEngineReadsIt) {
  const std::string words = "11 22 33 44 55 66 77 88 99 aa bb cc dd ee f0 f1 f2 f3\n";
  const READMEM_SHAPE cases[] = {
      {"the whole file", "initial CALL;", "mem", "11\n22\n33\n", ""},
      {"a start address", "initial CALL;", "mem, 4", words.c_str(), ""},
      {"a descending range", "initial CALL;", "mem, 7, 4", words.c_str(), ""},
      {"a range of parameters", "initial CALL;", "mem, LO, HI", words.c_str(), "#(.LO(9), .HI(2))"},
      {"an end past the memory", "initial CALL;", "mem, 2, 100", words.c_str(), "#(.HI(3))"},
      {"a start past the memory", "initial CALL;", "mem, 20", words.c_str(), ""},
      {"an end below 0", "initial CALL;", "mem, 3, -1", words.c_str(), ""},
      {"addresses in the file", "initial CALL;", "mem, 1, 12", "@2 11 22 @a 33 44 @0f 55 66\n@3\n77", ""},
      {"comments", "initial CALL;", "mem", "// a\n11 /* b\n c */ 22 // d\n/**/33 44//e\n 55", ""},
      {"unknown digits", "initial CALL;", "mem", "1x x z? 5 ?", ""},
      {"words wider than the memory's", "initial CALL;", "mem", "123 4 fff", ""},
      {"binary words", "initial CALL;", "mem", "1010 0101_1 1x0z 11111111111", "", false},
      {"a false condition", "initial if (LO == 4) CALL;", "mem", words.c_str(), "#(.LO(5))"},
      {"a generate branch", "if (LO == 4) begin : g\n    initial CALL;\n  end", "mem", words.c_str(), "#(.LO(5))"},
      {"a generate block's own memory",
       "if (LO == 4) begin : g\n    reg [7:0] own [19:4];\n    initial CALL;\n"
       "    always @(posedge clk) begin if (we) own[a] <= d; r <= own[a]; end\n  end",
       "own, HI", words.c_str(), "#(.HI(12))"},
      {"after other initial values", "initial begin mem[1] = 8'h5a; CALL; mem[6] = 8'h3c; end", "mem, 4",
       words.c_str(), ""},
  };
  for (const READMEM_SHAPE& c : cases) {
    const std::vector<INITIAL_VALUES> forms = ReadmemForms(c, true);
    EXPECT_EQ(forms[0].memories, forms[1].memories) << c.what;
    EXPECT_EQ(forms[0].reported, forms[1].reported) << c.what;
    EXPECT_FALSE(forms[0].memories.empty()) << c.what;
    EXPECT_NE(forms[0].markers, 0u) << c.what;
  }
}

// A data file the engine would stop on stops the kit alike, at the call;
// a call whose words the kit cannot give is refused where it stands.
TEST_F(InitialValues, FileNamedByAParameterTheEngineWouldRefuseIsALocatedError) {
  const READMEM_SHAPE cases[] = {
      {"a digit no binary word holds", "initial CALL;", "mem", "101 120", "", false},
      {"an address that is no number", "initial CALL;", "mem", "11 @1g 22", ""},
  };
  for (const READMEM_SHAPE& c : cases) {
    const std::vector<INITIAL_VALUES> forms = ReadmemForms(c, false);
    EXPECT_EQ(forms[0].reported, forms[1].reported) << c.what;
    EXPECT_EQ(forms[0].reported, std::vector<std::string>{"VERI-9236@3"}) << c.what;
  }
  const struct {
    READMEM_SHAPE call;
    const char* reported;
  } refused[] = {
      {{"no file name", "initial CALL;", "mem", "", "#(.FILE(\"\"))"}, "VDB-1027@3"},
      {{"an always procedure", "always @(posedge clk) if (we) CALL;", "mem", "", ""}, "VERI-9211@3"},
      {{"a memory the engine makes registers", "initial CALL;\n  always @(posedge clk) if (we) mem[a] = d;", "mem", "",
        ""},
       "VERI-9211@3"},
      {{"an end address of a genvar", "for (genvar g = 0; g < 2; g++) begin : b\n    initial CALL;\n  end",
        "mem, 0, g + 8", "", ""},
       "VERI-9211@4"},
  };
  for (const auto& [c, reported] : refused) {
    TEMP_DIR dir;
    const std::string file = dir.write("words.mem", "11\n");
    const std::string n = std::to_string(++m_sources);
    const INITIAL_VALUES kit = Elaborated(ReadmemSource(c, n, "", file), ("top" + n).c_str(), false);
    ASSERT_FALSE(kit.reported.empty()) << c.what;
    EXPECT_EQ(kit.reported[0], reported) << c.what;
  }
}

// A memory the engine makes registers takes its initial values from the
// engine alone: its loop stays the engine's, and its words are there.
TEST_F(InitialValues, LoopsOfMemoriesTheEngineMakesRegistersStayTheEngines) {
  const struct {
    const char* what;
    const char* process;
    const char* memory = "reg [7:0] mem [0:3];";
  } cases[] = {
      {"constant addresses", "always @(posedge clk) if (we) mem[0] <= d;"},
      {"a genvar's addresses",
       "for (genvar g = 0; g < 4; g++) begin : w\n    always @(posedge clk) if (we && a == g) mem[g] <= d;\n  end"},
      {"a blocking write", "always @(posedge clk) if (we) mem[a] = d;"},
      {"two clock edges", "always @(posedge clk or posedge rst) if (rst) q2 <= 0; else if (we) mem[a] <= d;"},
      {"no clock edge", "always @* if (we) mem[a] <= d;"},
      {"an attribute", "always @(posedge clk) if (we) mem[a] <= d;", "(* mem2reg *) reg [7:0] mem [0:3];"},
  };
  for (const auto& c : cases) {
    const std::string n = std::to_string(++m_sources);
    const std::string text = "module top" + n +
                             " (input clk, rst, we, input [1:0] a, input [7:0] d, output reg [7:0] q, q2);\n"
                             "  " + c.memory + "\n  integer i;\n"
                             "  initial for (i = 0; i < 4; i = i + 1) mem[i] = i * 3 + 64;\n  " +
                             c.process + "\n  always @(posedge clk) q <= mem[a];\nendmodule\n";
    const INITIAL_VALUES kit = Elaborated(text, ("top" + n).c_str());
    EXPECT_EQ(kit.markers, 0u) << c.what;
    Netlist* top = NetlistNamed("top" + n);
    ASSERT_NE(top, nullptr) << c.what;
    NetlistEvaluator evaluator(top);
    for (unsigned address = 0; address < 4; ++address) {
      evaluator.SetBus("a", 2, address);
      evaluator.ClockEdge();
      EXPECT_EQ(evaluator.GetBus("q", 8), address * 3 + 64) << c.what << " " << address;
    }
  }
}

namespace {

// A case of initial values set in the source's order: the module's items, in
// which FILE is the data file (a parameter in the kit's form, written in in
// the engine's) and LABEL stands after the `begin` of a loop's own block
// (nothing in the kit's form, which the kit then runs itself; a label in
// the engine's), and the words the source leaves, from address 0.
struct ORDER_SHAPE {
  const char* what;
  const char* body;
  const char* words;
};

// The initial value the kit gives a memory of 8-bit words [0:15].
std::string memory_value(const std::string& words) {
  std::istringstream in(words);
  std::string value = "128'b", word;
  while (in >> word) value += std::bitset<8>(std::stoul(word, nullptr, 16)).to_string();
  return value;
}

}  // namespace

// Each word of a memory holds the value the source sets last, whether a
// statement, a loop or a $readmem sets it, in one initial block (in the
// order it runs) or in several (the later block's; the language leaves that
// order open, the engine and Icarus keep the source's); the kit's form (its
// own loops, the file a parameter names) and the engine's agree.
TEST_F(InitialValues, EachWordHoldsWhatTheSourceSetsLast) {
  const ORDER_SHAPE cases[] = {
      {"a loop, then a file", "initial begin\n    {{for (i = 0; i < 16; i = i + 1) mem[i] = 8'h13;}}\n"
       "    $readmemh(FILE, mem);\n  end",
       "a0 a1 a2 a3 a4 a5 13 13 13 13 13 13 13 13 13 13"},
      {"a file, then loops and a statement",
       "initial begin $readmemh(FILE, mem, 2);\n    {{for (i = 4; i < 8; i++) mem[i] = i;}} mem[5] = 8'h55;\n"
       "    {{for (i = 15; i > 6; i = i - 2) mem[i] = ~i;}} end",
       "00 00 a0 a1 04 55 06 f8 00 f6 00 f4 00 f2 00 f0"},
      {"a loop whose variable the block reads after",
       "initial begin {{for (i = 0; i < 4; i = i + 1) mem[i] = i;}} mem[i] = 8'h44;\n"
       "    $readmemh(FILE, mem, 10); end",
       "00 01 02 03 44 00 00 00 00 00 a0 a1 a2 a3 a4 a5"},
      {"a file, then statements", "initial begin $readmemh(FILE, mem); mem[1] = 8'hc1; mem[7] = 8'hc7; end",
       "a0 c1 a2 a3 a4 a5 00 c7 00 00 00 00 00 00 00 00"},
      {"statements around a range", "initial begin mem[5] = 8'h55; mem[9] = 8'h99;\n"
       "    $readmemh(FILE, mem, 4, 7); mem[6] = 8'h66; end",
       "00 00 00 00 a0 a1 66 a3 00 99 00 00 00 00 00 00"},
      {"two files", "initial begin $readmemh(FILE, mem, 2); $readmemh(FILE, mem, 5, 3); end",
       "00 00 a0 a2 a1 a0 a4 a5 00 00 00 00 00 00 00 00"},
      {"a loop's block, then a file's",
       "initial begin LABEL for (i = 0; i < 16; i = i + 1) mem[i] = i + 8'h40; end\n"
       "  initial $readmemh(FILE, mem, 10);",
       "40 41 42 43 44 45 46 47 48 49 a0 a1 a2 a3 a4 a5"},
      {"a file's block, then a loop's",
       "initial $readmemh(FILE, mem, 10);\n"
       "  initial begin LABEL for (i = 0; i < 16; i = i + 2) mem[i] = i + 8'h40; end",
       "40 00 42 00 44 00 46 00 48 00 4a a1 4c a3 4e a5"},
      {"a loop's block, then statements",
       "initial begin LABEL for (i = 0; i < 16; i = i + 1) mem[i] = 8'h07; end\n  initial mem[5] = 8'h09;",
       "07 07 07 07 07 09 07 07 07 07 07 07 07 07 07 07"},
      {"a file under a condition, then a loop's block",
       "initial if (HI == 7) $readmemh(FILE, mem, 12);\n"
       "  initial begin LABEL for (i = 0; i < 14; i = i + 1) mem[i] = 8'h20; end",
       "20 20 20 20 20 20 20 20 20 20 20 20 20 20 a2 a3"},
  };
  TEMP_DIR dir;
  const std::string file = dir.write("words.mem", "a0 a1 a2 a3 a4 a5\n");
  for (const ORDER_SHAPE& c : cases) {
    std::vector<INITIAL_VALUES> forms;
    for (const bool engine : {false, true}) {
      const std::string n = std::to_string(++m_sources);
      std::string body = c.body;
      if (engine)
        for (size_t at; (at = body.find("FILE")) != std::string::npos;) body.replace(at, 4, "\"" + file + "\"");
      unsigned labels = 0;
      for (size_t at; (at = body.find("LABEL")) != std::string::npos;)
        body.replace(at, 5, engine ? ": e" + std::to_string(++labels) : "");
      // (a loop among a block's statements: alone in a labelled block of
      // its own in the engine's form)
      for (size_t at; (at = body.find("{{")) != std::string::npos;)
        body.replace(at, 2, engine ? "begin : e" + std::to_string(++labels) + " " : "");
      for (size_t at; (at = body.find("}}")) != std::string::npos;) body.replace(at, 2, engine ? " end" : "");
      const std::string text = "module m" + n + " #(parameter FILE = \"" + file + "\", HI = 7) (input clk, we, " +
                               "input [3:0] a, input [7:0] d, output reg [7:0] q);\n  reg [7:0] mem [0:15];\n" +
                               "  integer i;\n  " + body +
                               "\n  always @(posedge clk) begin if (we) mem[a] <= d; q <= mem[a]; end\nendmodule\n" +
                               "module top" + n + " (input clk, we, input [3:0] a, input [7:0] d, output [7:0] q);\n" +
                               "  m" + n + " u (clk, we, a, d, q);\nendmodule\n";
      forms.push_back(Elaborated(text, ("top" + n).c_str()));
    }
    EXPECT_EQ(forms[0].memories, forms[1].memories) << c.what;
    EXPECT_EQ(forms[0].reported, forms[1].reported) << c.what;
    ASSERT_EQ(forms[1].memories.size(), 1u) << c.what;
    EXPECT_EQ(forms[1].memories.begin()->second, memory_value(c.words)) << c.what;
    EXPECT_NE(forms[0].markers, 0u) << c.what;
  }
}

// A memory the engine makes registers gets the words of a $readmem after
// every statement of its block: a statement after the call that sets the
// memory is refused at the call; statements before it, and other blocks,
// keep the source's order.
TEST_F(InitialValues, ReadmemIntoRegistersBeforeOtherWordsOfItsBlockIsRefused) {
  TEMP_DIR dir;
  const std::string file = dir.write("words.mem", "a0 a1 a2 a3\n");
  const struct {
    const char* what;
    const char* block;
    const char* reported;         // the first message, or null
    std::vector<unsigned> words;  // else the words the memory starts with
  } cases[] = {
      {"a statement after the call", "begin $readmemh(FILE, mem); mem[1] = 8'hc1; end", "VERI-9211@4", {}},
      {"a loop after the call", "begin $readmemh(FILE, mem); for (i = 2; i < 4; i = i + 1) mem[i] = i; end",
       "VERI-9211@4", {}},
      {"statements before the call", "begin mem[1] = 8'hc1; mem[3] = 8'hc3; $readmemh(FILE, mem, 2, 2); end",
       nullptr, {0x00, 0xc1, 0xa0, 0xc3}},
  };
  for (const auto& c : cases)
    CheckInitialBlock(c.what, "(* mem2reg *) reg [7:0] mem [0:3];", c.block, file, c.reported, c.words);
}

// A $readmem that runs more than once (in a loop) keeps the source's order
// where nothing else sets the memory between its runs, and is refused at the
// call where something does: its words cannot all take one place.
TEST_F(InitialValues, ReadmemRunInALoopKeepsItsPlaceOrIsRefused) {
  TEMP_DIR dir;
  const std::string file = dir.write("words.mem", "a0 a1 a2\n");
  const std::vector<unsigned> words = {0xa0, 0xa1, 0, 0, 0, 0, 0, 0, 0x88, 0xa1, 0, 0, 0, 0, 0, 0};
  CheckInitialBlock("runs one after another", "reg [7:0] mem [0:15];",
                      "begin mem[1] = 8'h11; for (i = 0; i < 2; i = i + 1) $readmemh(FILE, mem, i * 8, i * 8 + 1);\n"
                      "    mem[8] = 8'h88; end",
                      file, nullptr, words);
  CheckInitialBlock("runs between statements", "reg [7:0] mem [0:15];",
                      "begin for (i = 0; i < 2; i = i + 1) begin mem[i * 8 + 1] = 8'h11;\n"
                      "    $readmemh(FILE, mem, i * 8, i * 8 + 1); end end",
                      file, "VERI-9211@5", {});
}

void InitialValues::CheckInitialBlock(const char* what, const std::string& memory, std::string block,
                                      const std::string& file, const char* reported,
                                      const std::vector<unsigned>& words) {
  const std::string n = std::to_string(++m_sources);
  block.replace(block.find("FILE"), 4, "\"" + file + "\"");
  const std::string text = "module top" + n + " (input clk, we, input [3:0] a, input [7:0] d, output reg [7:0] q);\n" +
                           "  " + memory + "\n  integer i;\n  initial " + block +
                           "\n  always @(posedge clk) begin if (we) mem[a] <= d; q <= mem[a]; end\nendmodule\n";
  const INITIAL_VALUES kit = Elaborated(text, ("top" + n).c_str(), reported == nullptr);
  if (reported) {
    ASSERT_FALSE(kit.reported.empty()) << what;
    EXPECT_EQ(kit.reported[0], reported) << what;
    return;
  }
  Netlist* top = NetlistNamed("top" + n);
  ASSERT_NE(top, nullptr) << what;
  NetlistEvaluator evaluator(top);
  for (unsigned address = 0; address < words.size(); ++address) {
    evaluator.SetBus("a", 4, address);
    evaluator.ClockEdge();
    EXPECT_EQ(evaluator.GetBus("q", 8), words[address]) << what << " " << address;
  }
}
