// The Verilog preprocessor: macros, conditional compilation, includes,
// directives, translate_off regions and message directives in comments.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/verilog_test_fixture.h"
#include "verific/util/SourceCache.h"
#include "verific/util/SourceFileTable.h"

using namespace Verific;

namespace {

// The image of localparam P of module m.
std::string value_of_p(const char* module = "m") {
  VeriModule* unit = veri_file::LookupModule(module, "work");
  if (!unit) return "<no module>";
  VeriIdDef* p = unit->FindParameter("P");
  if (!p || !p->InitialValue()) return "<no P>";
  std::string text;
  p->InitialValue()->Print(text);
  return text;
}

struct EXPANSION_CASE {
  const char* name;
  const char* source;  // defines macros and uses them in "localparam P = ..."
  const char* expected;
};

const EXPANSION_CASE kExpansions[] = {
    {"plain", "`define W 5\nmodule m; localparam P = `W; endmodule\n", "5"},
    {"arguments", "`define ADD(a, b) ((a) + (b))\nmodule m; localparam P = `ADD(1, 2); endmodule\n", "((1) + (2))"},
    {"nested parentheses in an argument", "`define ID(x) x\nmodule m; localparam P = `ID(f(1, 2)); endmodule\n", "f(1, 2)"},
    {"default argument", "`define F(a, b = 7) a + b\nmodule m; localparam P = `F(1); endmodule\n", "1 + 7"},
    {"default overridden", "`define F(a, b = 7) a + b\nmodule m; localparam P = `F(1, 2); endmodule\n", "1 + 2"},
    {"default with commas and parentheses", "`define F(a, b = g(1, (2))) a + b\nmodule m; localparam P = `F(1); endmodule\n", "1 + g(1, (2))"},
    {"empty argument takes the default", "`define F(a, b = 7) a + b\nmodule m; localparam P = `F(1, ); endmodule\n", "1 + 7"},
    {"continued line", "`define W (1 + \\\n 2)\nmodule m; localparam P = `W; endmodule\n", "(1 + 2)"},
    {"comment dropped from the body", "`define W 3 // three\nmodule m; localparam P = `W; endmodule\n", "3"},
    {"comment line inside a continued body", "`define W (1 + \\\n  // one more \\\n  2)\nmodule m; localparam P = `W; endmodule\n", "(1 + 2)"},
    {"comment line ending a continued body", "`define W (1 + 2) \\\n  // the last line\nmodule m; localparam P = `W; endmodule\n", "(1 + 2)"},
    {"macro in its own argument", "`define INC(x) x + 1\nmodule m; localparam P = `INC(`INC(`INC(5))); endmodule\n", "5 + 1 + 1 + 1"},
    {"macro in its own argument through another macro's body",
     "`define ADD(a,b) ((a)+(b))\n`define MUL2(a) `ADD(a,a)\nmodule m; localparam P = `MUL2(`MUL2(3)); endmodule\n",
     "(((3) + (3)) + ((3) + (3)))"},
    {"macro in its own argument through two bodies, after a comment",
     "`define ID(a) a\n`define TWO(a) `ID(`ID(a))\n"
     "module m; localparam P = `TWO( /* c */ `TWO(`TWO(4)) + 1); endmodule\n",
     "4 + 1"},
    {"macro in a macro", "`define A 4\n`define B (`A * 2)\nmodule m; localparam P = `B; endmodule\n", "(4 * 2)"},
    {"macro in a macro, used again", "`define A 4\n`define B (`A * `A)\nmodule m; localparam P = `B - `B; endmodule\n",
     "(4 * 4) - (4 * 4)"},
    {"formal names in strings and among operators", "`define F(a) {\"a\", a+a-(a)}\nmodule m; localparam P = `F(x1); endmodule\n",
     "{\"a\", x1 + x1 - (x1)}"},
    {"token pasting", "`define CAT(a, b) a``b\nmodule m; localparam foo = 1; localparam P = `CAT(fo, o); endmodule\n", "foo"},
    {"string quoting", "`define STR(x) `\"x`\"\nmodule m; localparam P = `STR(hello); endmodule\n", "\"hello\""},
    {"__LINE__", "module m;\n\nlocalparam P = `__LINE__; endmodule\n", "3"},
    {"__FILE__", "module m; localparam P = `__FILE__; endmodule\n", "\"test.sv\""},
    {"undef", "`define W 1\n`undef W\n`ifdef W\nmodule m; localparam P = 1; endmodule\n`else\nmodule m; localparam P = 2; endmodule\n`endif\n", "2"},
    {"redefinition wins", "`define W 1\n`define W 2\nmodule m; localparam P = `W; endmodule\n", "2"},
    {"ifndef", "`ifndef NOPE\nmodule m; localparam P = 1; endmodule\n`endif\n", "1"},
    {"elsif chain", "`define B\n`ifdef A\nmodule m; localparam P = 1; endmodule\n`elsif B\nmodule m; localparam P = 2; endmodule\n`else\nmodule m; localparam P = 3; endmodule\n`endif\n", "2"},
    {"nested conditionals",
     "`define A\n`ifdef A\n`ifdef B\nmodule m; localparam P = 1; endmodule\n`else\nmodule m; localparam P = 2; endmodule\n`endif\n`else\n`ifdef B\n`else\nmodule m; localparam P = 3; endmodule\n`endif\n`endif\n",
     "2"},
    {"directive text in a skipped comment", "`ifdef NOPE\n// `else\n/* `endif */\nmodule x; endmodule\n`else\nmodule m; localparam P = 9; endmodule\n`endif\n", "9"},
};

}  // namespace

class VerilogMacroTest : public VerilogTest, public ::testing::WithParamInterface<EXPANSION_CASE> {};

TEST_P(VerilogMacroTest, Expands) {
  const EXPANSION_CASE& c = GetParam();
  EXPECT_EQ(Analyze(c.source), 1u) << ::testing::PrintToString(messages.IdsAndLines());
  EXPECT_EQ(value_of_p(), c.expected);
  EXPECT_EQ(messages.Count("VERI-1295"), c.name == std::string("redefinition wins") ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, VerilogMacroTest, ::testing::ValuesIn(kExpansions),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// A macro standing for the size, or for the based value, of a number: the
// halves make one sized number, as in the expanded text.
TEST_F(VerilogTest, MacrosGiveTheSizeOrTheValueOfABasedNumber) {
  const struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"`define W 4\nmodule m; localparam P = `W'd3; endmodule\n", "4'd3"},
      {"`define W 4\nmodule m; localparam P = `W'hF; endmodule\n", "4'hF"},
      {"`define W 4\nmodule m; localparam P = `W 'b1; endmodule\n", "4'b1"},
      {"`define W 8\nmodule m; localparam P = `W'sh8_0; endmodule\n", "8'sh80"},
      {"`define V 'd3\nmodule m; localparam P = 4`V; endmodule\n", "4'd3"},
      {"`define W 8\n`define V 'hFF\nmodule m; localparam P = `W`V; endmodule\n", "8'hFF"},
      {"`define SIZED(n) n'd1\nmodule m; localparam P = `SIZED(6); endmodule\n", "6'd1"},
      {"`define V 3\nmodule m; localparam P = 32'd`V; endmodule\n", "32'd3"},
      {"`define V FF\nmodule m; localparam P = 8'h `V; endmodule\n", "8'hFF"},
      {"`define V 1\nmodule m; localparam P = 'b`V; endmodule\n", "'b1"},
      {"`define W 6\n`define V 5\nmodule m; localparam P = `W'd`V; endmodule\n", "6'd5"},
      {"`define B 8'h\n`define V FF\nmodule m; localparam P = `B`V + 1; endmodule\n", "8'hFF + 1"},
      // A bare number before a macro that is no based value stays apart.
      {"`define PLUS + 1\nmodule m; localparam P = 4`PLUS; endmodule\n", "4 + 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    messages.Clear();
    EXPECT_EQ(Analyze(c.source), 1u) << ::testing::PrintToString(messages.IdsAndLines());
    EXPECT_EQ(value_of_p(), c.expected);
  }
}

TEST_F(VerilogTest, UserMacrosAreSeenByEveryFileAndALaterDefinitionReplaces) {
  veri_file::DefineUserMacro("W", "1", nullptr);
  veri_file::DefineUserMacro("W", "8", nullptr);
  veri_file::DefineUserMacro("MAX", "((a) > (b) ? (a) : (b))", "a,b");
  veri_file::DefineUserMacro("FLAG", nullptr, nullptr);
  EXPECT_EQ(Analyze("`ifdef FLAG\nmodule m; localparam P = `MAX(`W, 3); endmodule\n`endif\n"), 1u);
  EXPECT_EQ(value_of_p(), "((8) > (3) ? (8) : (3))");
  // A source `undef hides the user macro for its compilation unit only.
  EXPECT_EQ(Analyze("`undef W\n`ifndef W\nmodule m; localparam P = 0; endmodule\n`endif\n", veri_file::SYSTEM_VERILOG, "a.sv"), 1u);
  EXPECT_EQ(value_of_p(), "0");
  EXPECT_EQ(Analyze("module m; localparam P = `W; endmodule\n", veri_file::SYSTEM_VERILOG, "b.sv"), 1u);
  EXPECT_EQ(value_of_p(), "8");
}

TEST_F(VerilogTest, MacrosLastForTheCompilationUnit) {
  kit_test::SetMemoryFile("defs.v", "`define W 3\n");
  kit_test::SetMemoryFile("use.v", "module m; localparam P = `W; endmodule\n");
  // One file per unit: the definition is gone with its file.
  EXPECT_EQ(veri_file::AnalyzeSourceFile("defs.v", veri_file::VERILOG_2K, "work", veri_file::SFCU), 1u);
  EXPECT_EQ(veri_file::AnalyzeSourceFile("use.v", veri_file::VERILOG_2K, "work", veri_file::SFCU), 0u);
  EXPECT_EQ(messages.Count("VERI-1158"), 1u);
  // Files of one unit share it until the unit is closed.
  messages.Clear();
  EXPECT_EQ(veri_file::AnalyzeSourceFile("defs.v", veri_file::VERILOG_2K, "work", veri_file::MFCU), 1u);
  EXPECT_EQ(veri_file::AnalyzeSourceFile("use.v", veri_file::VERILOG_2K, "work", veri_file::MFCU), 1u);
  EXPECT_EQ(value_of_p(), "3");
  veri_file::CloseCompilationUnit();
  EXPECT_EQ(veri_file::AnalyzeSourceFile("use.v", veri_file::VERILOG_2K, "work", veri_file::MFCU), 0u);
}

TEST_F(VerilogTest, IncludeSearchesTheIncludingFileThenTheIncludeDirectories) {
  kit_test::SetMemoryFile("src/top.v", "`include \"local.vh\"\n`include \"common.vh\"\nmodule m; localparam P = `A + `B; endmodule\n");
  kit_test::SetMemoryFile("src/local.vh", "`define A 1\n");
  kit_test::SetMemoryFile("inc1/common.vh", "`define B 2\n");
  kit_test::SetMemoryFile("inc2/common.vh", "`define B 20\n");
  veri_file::AppendIncludeDirectory("inc1");
  veri_file::AppendIncludeDirectory("inc2");
  EXPECT_EQ(veri_file::AnalyzeSourceFile("src/top.v", veri_file::VERILOG_2K, "work", veri_file::SFCU), 1u);
  EXPECT_EQ(value_of_p(), "1 + 2");
  std::vector<std::string> included;
  for (auto& entry : veri_file::IncludedFiles()) included.push_back(entry.key);
  EXPECT_EQ(included, (std::vector<std::string>{"src/local.vh", "inc1/common.vh"}));
}

// The request's cache keeps one header name apart in each directory, found
// or not: each including file gets the header next to it, then the first
// include directory that has it, and each found file is read once.
TEST_F(VerilogTest, CachedIncludesKeepEachDirectoryApart) {
  kit_test::SetMemoryFile("a/top.v", "`include \"v.vh\"\n`include \"w.vh\"\nmodule ma; localparam P = `V + `W; endmodule\n");
  kit_test::SetMemoryFile("b/top.v", "`include \"v.vh\"\n`include \"w.vh\"\nmodule mb; localparam P = `V + `W; endmodule\n");
  kit_test::SetMemoryFile("a/v.vh", "`define V 1\n");
  kit_test::SetMemoryFile("b/v.vh", "`define V 2\n");
  kit_test::SetMemoryFile("inc2/w.vh", "`define W 30\n");
  kit_test::SetMemoryFile("inc3/w.vh", "`define W 40\n");
  veri_file::AppendIncludeDirectory("inc1");
  veri_file::AppendIncludeDirectory("inc2");
  veri_file::AppendIncludeDirectory("inc3");
  SourceCache::Activate();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(veri_file::AnalyzeSourceFile("a/top.v", veri_file::VERILOG_2K, "work", veri_file::SFCU), 1u);
    EXPECT_EQ(veri_file::AnalyzeSourceFile("b/top.v", veri_file::VERILOG_2K, "work", veri_file::SFCU), 1u);
    EXPECT_EQ(value_of_p("ma"), "1 + 30");
    EXPECT_EQ(value_of_p("mb"), "2 + 30");
  }
  SourceCache::Clear();
  for (const char* path : {"a/v.vh", "b/v.vh", "inc2/w.vh"}) EXPECT_EQ(kit_test::MemoryFileOpens(path), 1u) << path;
  EXPECT_EQ(kit_test::MemoryFileOpens("inc3/w.vh"), 0u);
}

// A header included again and again, between others, is one text: what the
// unit keeps of it reads the same from the first inclusion to the last.
TEST_F(VerilogTest, RepeatedIncludesShareOneText) {
  kit_test::SetMemoryFile("guard.vh", "`ifndef GUARD_VH\n`define GUARD_VH\n`define G 2\n`endif\n");
  kit_test::SetMemoryFile("term.vh", "(`G * 3)\n");
  std::string source = "module m; localparam P =\n";
  for (int i = 0; i < 200; ++i) source += "`include \"guard.vh\"\n`include \"term.vh\"\n+\n";
  source += "1; endmodule\n";
  SourceCache::Activate();
  EXPECT_EQ(Analyze(source), 1u);
  SourceCache::Clear();
  EXPECT_EQ(kit_test::MemoryFileOpens("term.vh"), 1u);
  std::string expected;
  for (int i = 0; i < 200; ++i) expected += "(2 * 3) + ";
  EXPECT_EQ(value_of_p(), expected + "1");
}

// A header that every compilation unit includes defines the same macros in
// each: however often it is read, each unit gets the same macros, the same
// messages and the same positions after the definitions.
TEST_F(VerilogTest, HeaderDefinitionsReadAgainInEveryUnitStayTheSame) {
  kit_test::SetMemoryFile("defs.vh",
                          "`define W (1 + \\\n  2)\n"           // continued over a line end
                          "`define F(a, b = 7) a + b // sum\n"   // formals, a default, a comment
                          "`define C 3 /* one /* two */\n"       // a block comment that warns
                          "`define R 1\n`define R 2\n"          // redefined with another body
                          "`define __FILE__ 9\n"                 // a predefined name
                          "`define BAD(1) x\n"                   // a bad formal
                          "`define\n");                          // no name
  std::vector<std::vector<std::string>> seen;
  for (const bool cached : {false, true}) {
    if (cached) SourceCache::Activate();
    for (int unit = 0; unit < 3; ++unit) {
      messages.Clear();
      const std::string name = "m" + std::to_string(unit);
      EXPECT_EQ(Analyze("`include \"defs.vh\"\nmodule " + name + "; localparam P = `W + `F(1) + `C + `R; endmodule\n",
                        veri_file::SYSTEM_VERILOG, name + ".sv"),
                0u);
      EXPECT_EQ(value_of_p(name.c_str()), "(1 + 2) + 1 + 7 + 3 + 2") << cached << unit;
      seen.push_back(messages.IdsAndLines());
    }
    SourceCache::Clear();
  }
  const std::vector<std::string> expected = {"VERI-1049@4", "VERI-1295@6", "VERI-1014@7", "VERI-1688@8", "VERI-1137@9"};
  for (const std::vector<std::string>& unit_messages : seen) EXPECT_EQ(unit_messages, expected);
}

// A header cached for a request keeps the number its first reading gave it,
// for the files after: messages of every file name the header, also when
// the table of files was cleared in between (the number kept is then gone).
TEST_F(VerilogTest, ACachedHeaderIsNamedInTheMessagesOfEveryFile) {
  kit_test::SetMemoryFile("bad.vh", "\nmodule inner; wire ; endmodule\n");
  SourceCache::Activate();
  for (int file = 0; file < 4; ++file) {
    SCOPED_TRACE(file);
    messages.Clear();
    if (file == 2) SourceFileTable::Clear();
    const std::string path = "top" + std::to_string(file) + ".sv";
    EXPECT_EQ(Analyze("`include \"bad.vh\"\nmodule m; wire ; endmodule\n", veri_file::SYSTEM_VERILOG, path), 0u);
    ASSERT_EQ(messages.All().size(), 2u) << ::testing::PrintToString(messages.IdsAndLines());
    EXPECT_EQ(messages.All()[0].file, "bad.vh");
    EXPECT_EQ(messages.All()[0].line, 2u);
    EXPECT_EQ(messages.All()[1].file, path);
    EXPECT_EQ(messages.All()[1].line, 2u);
  }
  SourceCache::Clear();
  EXPECT_EQ(kit_test::MemoryFileOpens("bad.vh"), 1u);
}

TEST_F(VerilogTest, IncludedTextKeepsItsOwnPositions) {
  kit_test::SetMemoryFile("defs.vh", "\n\nmodule inner; wire ; endmodule\n");
  EXPECT_EQ(Analyze("`include \"defs.vh\"\nmodule m; endmodule\n"), 0u);
  const kit_test::KitMessage* error = messages.Find("VERI-1137");
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->file, "defs.vh");
  EXPECT_EQ(error->line, 3u);
  EXPECT_NE(Unit("m"), nullptr);  // the including file goes on after the include
}

TEST_F(VerilogTest, DirectiveStateIsKeptWithEachUnit) {
  EXPECT_EQ(Analyze("`timescale 1ns/10ps\n`default_nettype none\n`celldefine\nmodule a; endmodule\n"
                    "`endcelldefine\nmodule b; endmodule\n`resetall\nmodule c; endmodule\n"),
            1u);
  EXPECT_STREQ(Unit("a")->Timescale(), "1ns/10ps");
  EXPECT_STREQ(Unit("a")->DefaultNettype(), "none");
  EXPECT_TRUE(Unit("a")->IsCellDefine());
  EXPECT_FALSE(Unit("b")->IsCellDefine());
  EXPECT_STREQ(Unit("b")->Timescale(), "1ns/10ps");
  EXPECT_STREQ(Unit("c")->Timescale(), "");
  EXPECT_STREQ(Unit("c")->DefaultNettype(), "wire");
}

TEST_F(VerilogTest, LineDirectiveMovesLaterPositions) {
  EXPECT_EQ(Analyze("`line 100 \"orig.v\" 0\nmodule m;\n  wire ;\nendmodule\n"), 0u);
  const kit_test::KitMessage* error = messages.Find("VERI-1137");
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->file, "orig.v");
  EXPECT_EQ(error->line, 101u);
}

TEST_F(VerilogTest, TranslateOffRegionsAreSkippedUnlessIgnored) {
  const std::string source =
      "module m;\n// synthesis translate_off\n  initial $display(\"sim only\"); bad syntax here\n"
      "/* pragma translate_on */\n  localparam P = 1;\nendmodule\n";
  EXPECT_EQ(Analyze(source), 1u) << ::testing::PrintToString(messages.IdsAndLines());
  EXPECT_EQ(value_of_p(), "1");
  veri_file::SetIgnoreTranslateOff(1);
  EXPECT_EQ(Analyze(source), 0u);
  EXPECT_EQ(messages.Count("VERI-1137"), 1u);
}

namespace {

std::vector<std::string>& directive_calls() {
  static std::vector<std::string> calls;
  return calls;
}
char on_message_on(const char* id) {
  directive_calls().push_back(std::string("on ") + id);
  return 1;
}
void on_message_off(const char* id) { directive_calls().push_back(std::string("off ") + id); }
void on_file_end() { directive_calls().push_back("end"); }

}  // namespace

TEST_F(VerilogTest, MessageDirectivesReachTheCallbacksOutsideUnits) {
  directive_calls().clear();
  MessageHandler::RegisterMessageOnCallback(on_message_on);
  MessageHandler::RegisterMessageOffCallback(on_message_off);
  MessageHandler::RegisterDirectivesClearedCallback(on_file_end);
  kit_test::SetMemoryFile("inc.vh", "// vauldry message_off 300\n");
  EXPECT_EQ(Analyze("// vauldry message_off 13469 18253\n`include \"inc.vh\"\n/* vauldry message_on 13469 */\n"
                    "// vauldry something_else 1\nmodule m; endmodule\n"),
            1u);
  // The included file's end is not a file end of its own.
  EXPECT_EQ(directive_calls(), (std::vector<std::string>{"off 13469", "off 18253", "off 300", "on 13469", "end"}));

  // An expression text is no source file: nothing would undo its directives.
  directive_calls().clear();
  std::unique_ptr<VeriExpression> expression(veri_file::AnalyzeExpressionText(
      "8 // vauldry message_off 13469\n/* vauldry message_on 18253 */", veri_file::SYSTEM_VERILOG, 0));
  EXPECT_NE(expression, nullptr);
  EXPECT_TRUE(directive_calls().empty());
}

TEST_F(VerilogTest, MessageDirectiveInsideAUnitIsAnError) {
  directive_calls().clear();
  MessageHandler::RegisterMessageOffCallback(on_message_off);
  EXPECT_EQ(Analyze("module m;\n  // vauldry message_off 13469\nendmodule\n"), 0u);
  EXPECT_TRUE(directive_calls().empty());
  const kit_test::KitMessage* error = messages.Find("VERI-9005");
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->line, 2u);
  EXPECT_EQ(error->text, "message_off pragma cannot be specified inside a design unit");
  EXPECT_NE(Unit("m"), nullptr);
}

namespace {

struct DIAGNOSTIC_CASE {
  const char* name;
  const char* source;
  std::vector<std::string> expected;  // "id@line", in order
  unsigned result;
};

const DIAGNOSTIC_CASE kDiagnostics[] = {
    {"syntax error near text", "module m;\n  wire [3:0] x\n  assign x = 1;\nendmodule\n", {"VERI-1137@3"}, 0},
    {"near end of file", "module m;\n  wire x;\n", {"VERI-1138@3"}, 0},
    {"undefined macro", "module m;\n  localparam P = `NOPE + 1;\nendmodule\n", {"VERI-1158@2"}, 1},
    {"unterminated comment", "module m; endmodule\n/* open\n\n", {"VERI-1202@2"}, 0},
    {"missing endif", "`ifdef A\nmodule m; endmodule\n", {"VERI-1154@3"}, 0},
    {"endif without ifdef", "module m; endmodule\n`endif\n", {"VERI-1026@2"}, 0},
    {"else without ifdef", "`else\nmodule m; endmodule\n", {"VERI-1023@1"}, 0},
    {"elsif after else", "`ifdef A\n`else\n`elsif B\n`endif\n", {"VERI-1024@3"}, 0},
    {"macro loop", "`define A `B\n`define B `A\nmodule m; localparam P = `A; endmodule\n", {"VERI-1228@3", "VERI-1137@3"}, 0},
    {"macro loop through arguments", "`define A(x) `A(x)\nmodule m; localparam P = `A(1); endmodule\n", {"VERI-1228@2"}, 0},
    {"macro loop through a default", "`define A(x = `A()) x\nmodule m; localparam P = `A(); endmodule\n",
     {"VERI-1228@2", "VERI-1137@2"}, 0},
    {"macro loop in a body an argument passes through",
     "`define ID(a) a\n`define M(a) `ID(a + `M(a))\nmodule m; localparam P = `M(1); endmodule\n", {"VERI-1228@3"}, 0},
    {"too many arguments", "`define F(a) a\nmodule m; localparam P = `F(1, 2); endmodule\n", {"VERI-1053@2", "VERI-1137@2"}, 0},
    {"missing arguments", "`define F(a) a\nmodule m; localparam P = `F; endmodule\n", {"VERI-1067@2", "VERI-1137@2"}, 0},
    {"argument not closed", "`define F(a) a\nmodule m; localparam P = `F(1;\nendmodule\n", {"VERI-1790@2", "VERI-1138@4"}, 0},
    {"bad formal", "`define F(1a) a\n", {"VERI-1688@1"}, 0},
    {"predefined macro redefined", "`define __LINE__ 3\n", {"VERI-1014@1"}, 0},
    {"directive name as macro name", "`define define \"illegal\"\n", {"VERI-1014@1"}, 0},
    {"late directive name as macro name", "`define undefineall 1\n", {"VERI-1014@1"}, 0},
    {"legacy directive name as macro name", "`define uselib 1\nmodule m; endmodule\n", {}, 1},
    {"line without its level", "`line 1 \"f.v\"\n", {"VERI-1137@1"}, 0},
    {"line with a bad level", "`line 1 \"f.v\" 3\n", {"VERI-1137@1"}, 0},
    {"line without its file", "`line 1\n", {"VERI-1137@1"}, 0},
    {"line file not a string", "`line 1 f.v 2\n", {"VERI-1137@1"}, 0},
    {"line number not positive", "`line -12 \"f.v\" 0\n", {"VERI-1137@1"}, 0},
    {"line number past 31 bits", "`line 2147483648 \"f.v\" 0\n", {"VERI-1137@1"}, 0},
    {"pragma without its name", "`pragma\n", {"VERI-1137@1"}, 0},
    {"resetall inside a unit", "`resetall\nmodule m;\n`resetall\nendmodule\n", {"VERI-1250@3"}, 0},
    {"missing include", "`include \"nowhere.vh\"\n", {"VERI-1245@1"}, 0},
    {"nested comment", "/* a /* b */\nmodule m; endmodule\n", {"VERI-1049@1"}, 1},
    {"mismatched end label", "module m;\nendmodule : n\n", {"VERI-1252@2"}, 0},
    {"invalid binary digit", "module m; localparam P = 4'b1021; endmodule\n", {"VERI-1038@1"}, 0},
    {"invalid hex digit", "module m; localparam P = 8'hFG; endmodule\n", {"VERI-1137@1"}, 0},
    {"absurd width", "module m; localparam P = 99999999'h0; endmodule\n", {"VERI-1169@1"}, 0},
    // Operands of statements are only checked, and checked as strictly.
    {"invalid digit in a statement", "module m;\n  always @* y = a +\n 4'b1021;\nendmodule\n", {"VERI-1038@3"}, 0},
    {"absurd width in a statement", "module m;\n  always @* y = a -\n 99999999'h0;\nendmodule\n", {"VERI-1169@3"}, 0},
    {"name then a stray token in a statement", "module m;\n  always @* y = a\n b;\nendmodule\n", {"VERI-1137@3"}, 0},
    {"number then a stray name in a statement", "module m;\n  always @* y = 1\n b;\nendmodule\n", {"VERI-1137@3"}, 0},
    // Line ends counted through blanks, skipped branches, attributes and
    // system names keep later positions right.
    {"error after blanks", "\n\t\n \r\nmodule m;\n\n\twire [3:0] x\n  assign x = 1;\nendmodule\n", {"VERI-1137@7"}, 0},
    {"error after a skipped branch",
     "`ifdef NOPE\n  x\n\n  y \"s\" // c\n/* a\n b */\n`endif\nmodule m;\n  wire [3:0] x\n  assign x = 1;\nendmodule\n",
     {"VERI-1137@10"}, 0},
    {"error after an attribute and a system name",
     "module m;\n  (* keep *) wire x;\n  initial $display(\"a\");\n  wire [3:0] y\n  assign y = 1;\nendmodule\n",
     {"VERI-1137@5"}, 0},
};

}  // namespace

class VerilogDiagnosticTest : public VerilogTest, public ::testing::WithParamInterface<DIAGNOSTIC_CASE> {};

TEST_P(VerilogDiagnosticTest, ReportsWithPosition) {
  const DIAGNOSTIC_CASE& c = GetParam();
  EXPECT_EQ(Analyze(c.source), c.result);
  EXPECT_EQ(messages.IdsAndLines(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, VerilogDiagnosticTest, ::testing::ValuesIn(kDiagnostics),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// Skipped branches are read many characters at a time: stops (strings,
// comments, backquotes) and line ends at every place within a step must be
// found, and directive names that only start like a conditional one, or
// hide one in a string or a comment, must not end the branch.
TEST_F(VerilogTest, SkippedBranchesEndAndCountLinesWhereverTheirTextFalls) {
  const std::string body =
      "  `define A 1\n  `elsewhere `in `e `i `\\x \"`endif\" // `else\n/* `endif\n */ `\n"
      "`ifdef NOPE `else `endif `eif\n";
  for (size_t shift = 0; shift < 40; ++shift) {
    SCOPED_TRACE(shift);
    messages.Clear();
    const std::string source = std::string(shift, ' ') + "`ifdef NOPE" + std::string(shift % 17, ' ') + "\n" + body +
                               "`endif\nmodule m;\n  wire [3:0] x\n  assign x = 1;\nendmodule\n";
    EXPECT_EQ(Analyze(source), 0u);
    EXPECT_EQ(messages.IdsAndLines(), (std::vector<std::string>{"VERI-1137@10"}));
  }
}

TEST_F(VerilogTest, MissingFileCannotBeOpened) {
  EXPECT_EQ(veri_file::AnalyzeSourceFile("absent.v", veri_file::VERILOG_2K, "work", veri_file::SFCU), 0u);
  ASSERT_EQ(messages.Count("VERI-1012"), 1u);
  EXPECT_EQ(messages.Find("VERI-1012")->text, "can't open Verilog Design File \"absent.v\"");
}

// Each file's reading starts afresh, however the reading before it ended:
// in an include, in a conditional, in a macro's expansion, past a `line.
TEST_F(VerilogTest, AFileReadAfterAnotherStartsFromItsOwnFirstLine) {
  kit_test::SetMemoryFile("long.vh", "\n\n\n\n\n\n`define LONG_VH\n");
  struct CASE {
    const char* first;
  } cases[] = {
      {"`include \"long.vh\"\nmodule a; endmodule\n"},
      {"module a; endmodule\n`ifdef NEVER\n\n\n"},
      {"`define M(x) x\nmodule a; wire w = `M(\n"},
      {"`line 90 \"elsewhere.v\" 0\nmodule a; endmodule\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.first);
    messages.Clear();
    Analyze(c.first, veri_file::SYSTEM_VERILOG, "a.sv");
    messages.Clear();
    EXPECT_EQ(Analyze("module b;\n  wire ;\nendmodule\n", veri_file::SYSTEM_VERILOG, "b.sv"), 0u);
    ASSERT_EQ(messages.All().size(), 1u);
    EXPECT_EQ(messages.All()[0].file, "b.sv");
    EXPECT_EQ(messages.All()[0].line, 2u);
  }
}

TEST_F(VerilogTest, RecursiveIncludeAndIncludeDepthAreRefused) {
  // The loop is found at the depth limit, once, however often the file
  // includes itself.
  kit_test::SetMemoryFile("self.vh", "`include \"self.vh\"\n`include \"self.vh\"\n");
  EXPECT_EQ(Analyze("`include \"self.vh\"\nmodule m; endmodule\n"), 0u);
  EXPECT_EQ(messages.IdsAndLines(), (std::vector<std::string>{"VERI-1801@1"}));
  EXPECT_NE(Unit("m"), nullptr);

  messages.Clear();
  for (int i = 0; i < 10; ++i)
    kit_test::SetMemoryFile("d" + std::to_string(i) + ".vh", "`include \"d" + std::to_string(i + 1) + ".vh\"\n");
  RuntimeVariables::Assign("veri_include_depth_limit", 4);
  EXPECT_EQ(Analyze("`include \"d0.vh\"\n"), 0u);
  ASSERT_EQ(messages.Count("VERI-1244"), 1u);
  EXPECT_EQ(messages.Find("VERI-1244")->text, "stack overflow on recursion via 'd4.vh', limit of 4 has exceeded");
}

// Macros that fan out, each using the next twice, make more expansions than
// any text needs; there is no loop among them, and the message says so.
TEST_F(VerilogTest, MacroExpansionLimitStopsExponentialMacros) {
  std::string source = "`define M0 x\n";
  for (int i = 1; i <= 30; ++i)
    source += "`define M" + std::to_string(i) + " `M" + std::to_string(i - 1) + " `M" + std::to_string(i - 1) + "\n";
  source += "module m; localparam P = `M30; endmodule\n";
  RuntimeVariables::Assign("veri_macro_expansion_limit", 1000);
  EXPECT_EQ(Analyze(source), 0u);
  EXPECT_EQ(messages.Count("VERI-1244"), 0u);
  ASSERT_EQ(messages.Count("VERI-9260"), 1u);
  EXPECT_EQ(messages.Find("VERI-9260")->text, "macro 'M30' makes more than 1000 macro expansions from one use");
}

// The limit counts the expansions of one macro use: each use starts again.
TEST_F(VerilogTest, MacroExpansionLimitIsPerUse) {
  RuntimeVariables::Assign("veri_macro_expansion_limit", 3);
  EXPECT_EQ(Analyze("`define A 1\n`define B (`A + `A)\nmodule m; localparam P = `B + `B + `B; endmodule\n"), 1u);
  EXPECT_EQ(messages.Count("VERI-9260"), 0u);
  EXPECT_EQ(Analyze("`define A 1\n`define C (`A + `A + `A)\nmodule n; localparam P = `C; endmodule\n"), 0u);
  EXPECT_EQ(messages.Count("VERI-9260"), 1u);
}

// Macros fanning out make text by the gigabyte from a few lines: the text
// expansions make in one file is bounded (16 MiB and 32 bytes for each byte
// read), reported once at the use that passes it.
TEST_F(VerilogTest, MacroTextIsBoundedByTheTextRead) {
  const std::string fan = [] {
    std::string text = "`define L0 assign w = " + std::string(1000, '1') + ";\n";
    for (int depth = 1; depth <= 4; ++depth) {
      text += "`define L" + std::to_string(depth);
      for (int i = 0; i < 10; ++i) text += " `L" + std::to_string(depth - 1);
      text += "\n";
    }
    return text + "module m(output w);\n";
  }();
  const struct {
    const char* name;
    int uses;          // of the ten-thousand-leaf macro, each 10 MB of text
    const char* line;  // where the limit is reported, or nothing
  } kCases[] = {{"one use", 1, nullptr}, {"three uses", 3, "VERI-9235@8"}, {"thirty uses", 30, "VERI-9235@8"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    std::string source = fan;
    for (int i = 0; i < c.uses; ++i) source += "`L4\n";
    EXPECT_EQ(Analyze(source + "endmodule\n"), c.line ? 0u : 1u);
    if (!c.line) {
      EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(messages.IdsAndLines());
      continue;
    }
    EXPECT_EQ(messages.IdsAndLines(), std::vector<std::string>{c.line});
    EXPECT_EQ(messages.Find("VERI-9235")->text,
              "macro 'L0' expands past the limit of 16 MiB of macro text for one file");
  }
}

// An actual used many times in a body counts as the text it makes: a few
// levels of such macros are refused where they pass the bound, before their
// text is built.
TEST_F(VerilogTest, MacroTextFromRepeatedArgumentsIsBounded) {
  std::string source = "`define L1(a) {a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a}\n";
  for (int level = 2; level <= 6; ++level)
    source += "`define L" + std::to_string(level) + "(a) `L" + std::to_string(level - 1) +
              "({a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a})\n";
  EXPECT_EQ(Analyze(source + "module m(input x, output y);\n  assign y = ^`L6(x);\nendmodule\n"), 0u);
  EXPECT_EQ(messages.Count("VERI-9235"), 1u) << ::testing::PrintToString(messages.IdsAndLines());
  ASSERT_NE(messages.Find("VERI-9235"), nullptr);
  EXPECT_EQ(messages.IdsAndLines().front(), "VERI-9235@8");
}

// An actual handed on makes no new text: 300 KB passed down a hundred macros
// that only forward it (30 MB of copies, past the bound for the file), and a use nested thousands deep in its own
// actual (each level reads its actual where it stands), are read whole; a
// second use of an actual in a body still counts.
TEST_F(VerilogTest, ActualsHandedOnAreCountedOnce) {
  const std::string terms = [] {
    std::string text = "a";
    for (int i = 1; i < 150000; ++i) text += "+a";
    return text;
  }();
  std::string forwarders = "`define F0(x) x\n";
  for (int level = 1; level <= 100; ++level)
    forwarders += "`define F" + std::to_string(level) + "(x) `F" + std::to_string(level - 1) + "(x)\n";
  EXPECT_EQ(Analyze(forwarders + "module m(input a, output [31:0] y);\n  assign y = `F100(" + terms + ");\nendmodule\n"),
            1u);
  EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(messages.IdsAndLines());

  constexpr int kDepth = 20000;
  std::string nested = "`define ID(a) a\nmodule n;\n  localparam P = ";
  for (int i = 0; i < kDepth; ++i) nested += "`ID(";
  nested += "7";
  nested += std::string(kDepth, ')') + ";\nendmodule\n";
  RuntimeVariables::Assign("veri_macro_expansion_limit", 100000);
  EXPECT_EQ(Analyze(nested), 1u);
  EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(messages.IdsAndLines());
  EXPECT_EQ(value_of_p("n"), "7");

  messages.Clear();
  std::string doubling = "`define D0(x) x\n";
  for (int level = 1; level <= 7; ++level)
    doubling += "`define D" + std::to_string(level) + "(x) `D" + std::to_string(level - 1) + "({x,x})\n";
  EXPECT_EQ(Analyze(doubling + "module d(input a, output y);\n  assign y = ^`D7(" + terms + ");\nendmodule\n"), 0u);
  EXPECT_EQ(messages.IdsAndLines(), std::vector<std::string>{"VERI-9235@10"});
}

// Actuals read in place keep their positions' meaning: a macro in its own
// actual is no loop, one whose body leads back through the actual is.
TEST_F(VerilogTest, ActualsReadInPlaceStillShowLoops) {
  EXPECT_EQ(Analyze("`define ID(a) a\n`define TWO(a) `ID(`ID(a))\nmodule m; localparam P = `ID(`TWO(`ID(3)) + 1); "
                    "endmodule\n"),
            1u);
  EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(messages.IdsAndLines());
  EXPECT_EQ(value_of_p(), "3 + 1");
  EXPECT_EQ(Analyze("`define ID(a) a\n`define R `ID(`ID(`R))\nmodule r; localparam P = `ID(`R); endmodule\n"), 0u);
  EXPECT_EQ(messages.Count("VERI-1228"), 1u);
}

// A chain of macros, each using the one before, is read in time linear in
// its length; a loop through the chain is still found.
TEST_F(VerilogTest, LongMacroChainsAreReadAndLoopsInThemFound) {
  constexpr int kLength = 50000;
  std::string chain = "`define M0 7\n";
  for (int i = 1; i < kLength; ++i) chain += "`define M" + std::to_string(i) + " `M" + std::to_string(i - 1) + "\n";
  EXPECT_EQ(Analyze(chain + "module m; localparam P = `M" + std::to_string(kLength - 1) + "; endmodule\n"), 1u);
  EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(messages.IdsAndLines());
  EXPECT_EQ(value_of_p(), "7");
  messages.Clear();
  const std::string loop = "`define M0 `M" + std::to_string(kLength - 1) + "\n" + chain.substr(chain.find('\n') + 1);
  EXPECT_EQ(Analyze(loop + "module n; localparam P = `M9; endmodule\n"), 0u);
  EXPECT_EQ(messages.Count("VERI-1228"), 1u);
}

TEST_F(VerilogTest, GuardedHeadersMayIncludeEachOtherAndThemselves) {
  kit_test::SetMemoryFile("a.vh", "`ifndef A_VH\n`define A_VH\n`include \"b.vh\"\n`define A 1\n`endif\n");
  kit_test::SetMemoryFile("b.vh", "`ifndef B_VH\n`define B_VH\n`include \"a.vh\"\n`define B 2\n`endif\n");
  kit_test::SetMemoryFile("self.vh", "`ifndef SELF_VH\n`define SELF_VH\n`include \"self.vh\"\n`define C 3\n`endif\n");
  EXPECT_EQ(Analyze("`include \"a.vh\"\n`include \"b.vh\"\n`include \"self.vh\"\n"
                    "module m; localparam P = `A + `B + `C; endmodule\n"),
            1u);
  EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(messages.IdsAndLines());
  EXPECT_EQ(value_of_p(), "1 + 2 + 3");
}

TEST_F(VerilogTest, IncludeNamesFromMacrosAndTheNullDevice) {
  kit_test::SetMemoryFile("inc/one.vh", "`define ONE 1\n");
  veri_file::AppendIncludeDirectory("inc");
  EXPECT_EQ(Analyze("`define STR(f) `\"f`\"\n`define NAME \"one.vh\"\n`include `STR(one.vh)\n"
                    "`undef ONE\n`include `NAME // again\n`include \"/dev/null\"\n"
                    "module m; localparam P = `ONE; endmodule\n"),
            1u);
  EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(messages.IdsAndLines());
  EXPECT_EQ(value_of_p(), "1");
  // The expansion must be one string; what follows the include stays unread
  // by it.
  EXPECT_EQ(Analyze("`define BAD one.vh\n`include `BAD\nmodule m; endmodule\n"), 0u);
  EXPECT_EQ(messages.IdsAndLines(), (std::vector<std::string>{"VERI-1137@2"}));
  EXPECT_NE(Unit("m"), nullptr);
}

TEST_F(VerilogTest, LineNumbersUpToThirtyOneBitsAreKept) {
  EXPECT_EQ(Analyze("`line 2147483647 \"big.v\" 1\nmodule m; wire ; endmodule\n"), 0u);
  const kit_test::KitMessage* error = messages.Find("VERI-1137");
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->file, "big.v");
  EXPECT_EQ(error->line, 2147483647u);
}
