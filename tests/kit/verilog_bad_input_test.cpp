// Bad input: any bytes give diagnostics and a failed analysis, never a crash
// or a hang.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "support/nesting_stack.h"
#include "support/verilog_test_fixture.h"
#include "verific/verilog/VeriFileScan.h"
#include "verific/verilog/VeriParser.h"

using namespace Verific;

namespace {

std::string all_bytes() {
  std::string text;
  for (int repeat = 0; repeat < 4; ++repeat)
    for (int c = 0; c < 256; ++c) text += char(c);
  return text;
}

struct BAD_INPUT {
  const char* name;
  std::string (*text)();
  const char* first_id;  // the first diagnostic
};

// The texts are made when their case runs: CTest starts the test program once
// per test case, and some of these texts are large.
const BAD_INPUT kBadInputs[] = {
    {"binary data", all_bytes, "VERI-1137"},
    {"unterminated string", [] { return std::string("module m; initial $display(\"open\nendmodule\n"); }, "VERI-1137"},
    {"unterminated comment", [] { return std::string("module m; /* never closed"); }, "VERI-1202"},
    {"unterminated attribute", [] { return std::string("module m; (* keep = 1 wire x; endmodule\n"); }, "VERI-1138"},
    {"lone backquote", [] { return std::string("` module m; endmodule\n"); }, "VERI-1068"},
    {"nul bytes", [] { return std::string("module m;\0\0 endmodule\n", 22); }, "VERI-1137"},
    {"unit keyword alone", [] { return std::string("module"); }, "VERI-1138"},
    {"deep parentheses", [] { return "module m; localparam P = " + std::string(100000, '(') + "1;\n"; }, "VERI-1244"},
    {"deep conditionals", [] {
       std::string s = "module m; localparam P = 1";
       for (int i = 0; i < 100000; ++i) s += " ? 1 : 1";
       return s + ";\n";
     }, "VERI-9002"},  // a chain, not nesting: the stack runs short first
    {"deep blocks", [] {
       std::string s = "module m; initial ";
       for (int i = 0; i < 50000; ++i) s += "begin ";
       return s;
     }, "VERI-1244"},
    {"open conditionals", [] {
       std::string s;
       for (int i = 0; i < 1000; ++i) s += "`ifdef A" + std::to_string(i) + "\n";
       return s;
     }, "VERI-1154"},
    {"huge replication",
     [] { return std::string("module m; localparam P = {1000000000{1'b1}}; wire [P:0] w; endmodule junk"); },
     "VERI-1137"},
    {"many errors", [] {
       std::string s;
       for (int i = 0; i < 100000; ++i) s += "} ";
       return s;
     }, "VERI-1137"},
};

}  // namespace

// Parameters are indices: the test framework copies its parameters several
// times at the start of every test process.
class VerilogBadInputTest : public VerilogTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(VerilogBadInputTest, FailsWithADiagnostic) {
  const BAD_INPUT& c = kBadInputs[GetParam()];
  const std::string text = c.text();
  // The nesting limit comes before the end of a main thread's stack; a
  // sanitizer build needs a larger one for that.
  const bool to_the_limit = std::string(c.first_id) == "VERI-1244";
  for (unsigned dialect : {unsigned(veri_file::VERILOG_95), unsigned(veri_file::SYSTEM_VERILOG)}) {
    messages.Clear();
    unsigned analyzed = 1;
    if (to_the_limit) kit_test::on_stack(kit_test::kNestingStack, [&] { analyzed = Analyze(text, dialect); });
    else analyzed = Analyze(text, dialect);
    EXPECT_EQ(analyzed, 0u);
    ASSERT_FALSE(messages.All().empty());
    EXPECT_EQ(messages.All().front().id, c.first_id);
    EXPECT_LE(messages.Count("VERI-1137"), RuntimeVariables::GetValue("veri_error_limit"));
  }
  EXPECT_EQ(veri_file::AnalyzeExpressionText(text.c_str(), veri_file::SYSTEM_VERILOG, 0), nullptr);
  VeriScanOptions options;
  options.stream_factory = kit_test::OpenMemoryFile;
  VeriScanResult result;
  EXPECT_FALSE(VeriScanFile("test.sv", options, result));
  EXPECT_TRUE(result.read);
}

INSTANTIATE_TEST_SUITE_P(Cases, VerilogBadInputTest, ::testing::Range(size_t{0}, std::size(kBadInputs)),
                         [](const auto& info) {
                           std::string name = kBadInputs[info.param].name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST_F(VerilogTest, OddButValidFilesAreRead) {
  EXPECT_EQ(Analyze(""), 1u);                                           // empty
  EXPECT_EQ(Analyze("module m; endmodule"), 1u);                       // no final newline
  EXPECT_EQ(Analyze("module m;\r\n  wire w;\r\nendmodule\r\n"), 1u);  // CRLF lines
  EXPECT_EQ(Analyze("module m; localparam P = 1; // " + std::string(1 << 20, 'x') + "\nendmodule\n"), 1u);
  EXPECT_EQ(Analyze("module m; wire " + std::string(100000, 'w') + "; endmodule\n"), 1u);  // a very long name
  EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(messages.IdsAndLines());
}

// Old Mac files end lines with a lone carriage return: a line comment ends
// there, and positions count those lines.
TEST_F(VerilogTest, ALoneCarriageReturnEndsALine) {
  EXPECT_EQ(Analyze("module a; // a comment\rendmodule\rmodule b;\r  wire ;\rendmodule\r\n"), 0u);
  EXPECT_NE(Unit("a"), nullptr);
  EXPECT_EQ(messages.IdsAndLines(), (std::vector<std::string>{"VERI-1137@4"}));
}

// A file's reading stops at its error limit, scanner and parser errors
// alike, with a message saying so; nothing of the rest is read.
TEST_F(VerilogTest, ReadingStopsAtTheErrorLimit) {
  RuntimeVariables::Assign("veri_error_limit", 5);
  std::string junk;
  for (int i = 0; i < 1000; ++i) junk += "` } ";
  EXPECT_EQ(Analyze(junk + "\nmodule after; endmodule\n"), 0u);
  ASSERT_EQ(messages.All().size(), 6u) << ::testing::PrintToString(messages.IdsAndLines());
  EXPECT_EQ(messages.All().back().id, "VERI-9100");
  EXPECT_EQ(messages.All().back().text, "analysis of the file stopped after 5 errors");
  EXPECT_EQ(Unit("after"), nullptr);
}

// The limits are read once for many files: a limit changed between two
// readings holds for the second, and a parse kept under the old one is not
// taken for it.
TEST_F(VerilogTest, AChangedErrorLimitHoldsForTheNextReading) {
  std::string junk;
  for (int i = 0; i < 20; ++i) junk += "` } ";
  VeriParseSettings settings;
  for (const unsigned limit : {2u, 4u, 2u}) {
    RuntimeVariables::Assign("veri_error_limit", limit);
    const VeriParseSettings now(0, nullptr, {}, false, VeriMacroTable());
    EXPECT_NE(now, settings) << limit;
    settings = now;
    messages.Clear();
    EXPECT_EQ(Analyze(junk), 0u);
    ASSERT_EQ(messages.All().size(), limit + 1) << ::testing::PrintToString(messages.IdsAndLines());
    EXPECT_EQ(messages.All().back().text, "analysis of the file stopped after " + std::to_string(limit) + " errors");
  }
}

// The scanner reads plain tokens ahead of the parser in runs; once the
// reading stopped, tokens the parser had not looked at are not read: the
// unit after the error is not kept.
TEST_F(VerilogTest, NoTokenReadAheadIsParsedAfterTheErrorLimit) {
  RuntimeVariables::Assign("veri_error_limit", 1);
  EXPECT_EQ(Analyze("module a; wire x = ; endmodule module b; endmodule\n"), 0u);
  EXPECT_EQ(messages.IdsAndLines(), (std::vector<std::string>{"VERI-1137@1", "VERI-9100@1"}));
  EXPECT_EQ(Unit("a"), nullptr);
  EXPECT_EQ(Unit("b"), nullptr);
}
