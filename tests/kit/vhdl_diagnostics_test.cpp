/*
 * Feeds VHDL source to the kit and checks what comes back: the message ids, lines, file names and
 * texts, and which units are stored. The Analyze result is compared to 0 whenever an error is
 * reported and to 1 otherwise. VhdlDiagnostics adds a Stored check to VhdlTest. VhdlComments also
 * registers three message-directive callbacks that append to one static log, so a test can compare
 * the exact order of calls. The last group gives lone carriage returns, an error limit, random
 * bytes and huge or deeply nested text, and expects diagnostics and a normal return.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/kit_test_support.h"
#include "support/vhdl_test_support.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"

using namespace Verific;
using namespace kit_test;
using namespace vhdl_test;

namespace {

class VhdlDiagnostics : public VhdlTest {
 protected:
  // Asks Unit for the name, so a unit that analysis dropped for errors reads as false.
  static bool Stored(const char* name) { return Unit(name) != nullptr; }
};

// One faulty source and the messages it must give; what labels the case through SCOPED_TRACE.
struct DIAGNOSTIC_CASE {
  const char* what;
  const char* source;
  std::vector<std::string> expected;  // id@line in report order
};

TEST_F(VhdlDiagnostics, EachProblemIsReportedWithItsKitIdAndLine) {
  const DIAGNOSTIC_CASE cases[] = {
      {"syntax error", "entity e is\n port (a : in bit)\nend;", {"VHDL-1261@3"}},
      {"end of file inside a unit", "entity e is\n port (a : in bit);\n", {"VHDL-1283@3"}},
      {"end label mismatch", "entity e is\nend entity f;", {"VHDL-1135@2", "VHDL-1284@1"}},
      {"end label without label", "entity e is end;\narchitecture a of e is begin\n process begin wait; end process p;\nend;",
       {"VHDL-1701@3", "VHDL-1284@2"}},
      {"entity instance of an unknown entity",
       "entity e is end;\narchitecture a of e is begin\n u : entity work.missing;\nend;", {"VHDL-1059@3", "VHDL-1284@2"}},
      {"architecture of an unknown entity", "architecture a of nowhere is\nbegin end;", {"VHDL-1231@1", "VHDL-1284@1"}},
      {"undeclared component",
       "entity e is end;\narchitecture a of e is\n signal s : bit;\nbegin\n u : comp port map (s);\nend;",
       {"VHDL-1225@5", "VHDL-1284@2"}},
      {"unknown library in a use clause", "use foo.bar.all;\nentity e is end;", {"VHDL-1241@1", "VHDL-1284@2"}},
      {"unknown package", "use work.nopkg.all;\nentity e is end;", {"VHDL-1491@1", "VHDL-1284@2"}},
      {"unknown item of a package", "library ieee;\nuse ieee.std_logic_1164.nothing;\nentity e is end;",
       {"VHDL-1628@2", "VHDL-1284@3"}},
      {"use of something that is no package", "entity e is end;\nuse work.e.all;\nentity f is end;",
       {"VHDL-1467@2", "VHDL-1284@3"}},
      {"undeclared type", "entity e is\n port (a : in nosuch_t);\nend;", {"VHDL-1238@2", "VHDL-1284@1"}},
      {"duplicate port", "entity e is\n port (a : in bit;\n       a : in bit);\nend;", {"VHDL-1223@3", "VHDL-1284@1"}},
      {"invalid identifier", "entity e is end;\narchitecture a of e is\n signal a__b : bit;\nbegin end;",
       {"VHDL-1392@3", "VHDL-1284@2"}},
      {"digit beyond the base", "package p is\n constant c : integer := 2#102#;\nend;", {"VHDL-1053@2", "VHDL-1284@1"}},
      {"unterminated string", "package p is\n constant c : string := \"abc;\nend;", {"VHDL-1261@2"}},
      {"character no token starts with", "entity e is $ end;", {"VHDL-1261@1", "VHDL-1284@1"}},
      // A unit whose context is missing reports that, not each name it would have given.
      {"body of a package that failed",
       "package p is\n constant c : nosuch_t := 1;\nend;\npackage body p is\n"
       " function f(x : word_t) return word_t is begin return x; end;\n constant d : t2 := 0;\nend;",
       {"VHDL-1238@2", "VHDL-1284@1", "VHDL-1491@4", "VHDL-1284@4"}},
      {"unit using a package that failed",
       "package p is\n constant c : nosuch_t := 1;\nend;\nuse work.p.all;\nentity e is\n"
       " port (a : in word_t; b : in word_t);\nend;",
       {"VHDL-1238@2", "VHDL-1284@1", "VHDL-1491@4", "VHDL-1284@5"}},
      {"every missing unit of a context clause",
       "use work.nopkg.all;\nuse work.other.all;\nentity e is port (a : in t); end;",
       {"VHDL-1491@1", "VHDL-1491@2", "VHDL-1284@3"}},
      {"architecture of an unknown entity with declarations",
       "architecture a of nowhere is\n signal s : nosuch_t;\nbegin\n s <= q;\nend;", {"VHDL-1231@1", "VHDL-1284@1"}},
  };
  for (const DIAGNOSTIC_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh kit with the 1993 libraries, the ones dialect 0 sources are
    // analyzed against; the ASSERT stops the loop if that setup fails.
    ResetKit();
    ASSERT_TRUE(AnalyzeStandardLibraries("1993", 0));
    // Made after the libraries are analyzed, so it holds only what the case's source produces.
    MessageCapture messages;
    EXPECT_EQ(Analyze(c.source), 0u);
    EXPECT_EQ(messages.IdsAndLines(), c.expected);
    // Every captured message must be an error and must name design.vhd, the name Analyze reports
    // its source under.
    for (const KitMessage& m : messages.All()) {
      EXPECT_EQ(m.type, VERIFIC_ERROR);
      EXPECT_EQ(m.file, "design.vhd");
    }
  }
}

TEST_F(VhdlDiagnostics, MessagesCarryTheNamesTheyAreAbout) {
  MessageCapture messages;
  Analyze("use work.nopkg.all;\nentity e is end entity wrong;");
  // The parser's findings come before the analysis'.
  ASSERT_EQ(messages.All().size(), 3u);
  // The label check quotes the name given first, "e", not the wrong end label.
  EXPECT_EQ(messages.All()[0].text, "name used in construct must match previously specified name \"e\"");
  EXPECT_EQ(messages.All()[1].text, "unit 'nopkg' not found in library 'work'");
  // The last message names the unit that was dropped.
  EXPECT_EQ(messages.All()[2].text, "Ignored construct e due to previous errors");
  // Source text in a message shows bytes that do not print as \xNN.
  messages.Clear();
  // The printable 'a' stays as it is, while the bytes 0x01 and 0xE9 come out as \x01 and \xE9 in
  // the message.
  Analyze("entity e is \"a\x01\xE9\" end;");
  ASSERT_FALSE(messages.All().empty());
  EXPECT_EQ(messages.All()[0].text, "syntax error near \"a\\x01\\xE9\"");
}

TEST_F(VhdlDiagnostics, AnErrorDowngradedByTheUserKeepsTheUnit) {
  // VHDL-1223 is the duplicate-port error; as a warning it no longer fails the unit, so Analyze
  // returns 1 and e is stored.
  MessageHandler::SetIdType("VHDL-1223", VERIFIC_WARNING);
  MessageCapture messages;
  EXPECT_EQ(Analyze("entity e is port (a : in bit; a : in bit); end;"), 1u);
  EXPECT_TRUE(Stored("e"));
  ASSERT_EQ(messages.All().size(), 1u);
  EXPECT_EQ(messages.All()[0].type, VERIFIC_WARNING);
}

TEST_F(VhdlDiagnostics, AnalysisGoesOnAfterABrokenUnit) {
  MessageCapture messages;
  // The parser resumes after the broken first unit, and p and good are both stored. Unlike most
  // cases above, no VHDL-1284 follows the syntax error.
  EXPECT_EQ(Analyze("entity bad is port (a : in bit) end;\n"
                    "package p is constant c : integer := 1; end;\n"
                    "entity good is end;"),
            0u);
  EXPECT_FALSE(Stored("bad"));
  EXPECT_TRUE(Stored("p"));
  EXPECT_TRUE(Stored("good"));
  EXPECT_EQ(messages.IdsAndLines(), (std::vector<std::string>{"VHDL-1261@1"}));
}

// Junk after a unit's closing semicolon is reported at its own line, but the unit before it is
// still stored. Dialect 3 pairs with the 2008 libraries and 0 with 1993.
TEST_F(VhdlDiagnostics, WhatFollowsAUnitsSemicolonIsNotHeldAgainstIt) {
  const struct {
    const char* source;
    unsigned dialect;
    const char* error;
  } cases[] = {
      {"entity a is end; $", 0, "VHDL-1261@1"},
      {"entity a is end; /* never closed", 3, "VHDL-1283@1"},
      {"package g is generic (n : integer); end;\npackage a is new work.g generic map (n => 1); $", 3, "VHDL-1261@2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    ResetKit();
    ASSERT_TRUE(AnalyzeStandardLibraries(c.dialect == 3 ? "2008" : "1993", c.dialect));
    MessageCapture messages;
    EXPECT_EQ(Analyze(c.source, c.dialect), 0u);
    EXPECT_TRUE(Stored("a"));
    EXPECT_EQ(messages.IdsAndLines(), std::vector<std::string>{c.error});
  }
}

TEST_F(VhdlDiagnostics, AFileThatCannotBeReadIsReportedByName) {
  MessageCapture messages;
  // The unreadable path gives one VHDL-1515 message that quotes the path as given.
  EXPECT_EQ(vhdl_file::AnalyzeSourceFile("/no/such/dir/missing.vhd", "work", 0), 0u);
  ASSERT_EQ(messages.All().size(), 1u);
  EXPECT_EQ(messages.All()[0].id, "VHDL-1515");
  EXPECT_EQ(messages.All()[0].text, "cannot open vhdl file '/no/such/dir/missing.vhd'");
  // A null path also returns 0; messages after this call are not checked.
  EXPECT_EQ(vhdl_file::AnalyzeSourceFile(nullptr, "work", 0), 0u);
}

TEST_F(VhdlDiagnostics, RelativePathsAreLookedForInTheFileSearchDirectories) {
  WriteFile("lib/sub/found.vhd", "entity found is end;");
  // WriteFile placed the file under TempDirectory(), so the relative path sub/found.vhd is found
  // only through this search directory.
  vhdl_file::AppendFileSearchDirectory((TempDirectory() + "/lib").c_str());
  MessageCapture messages;
  EXPECT_EQ(vhdl_file::AnalyzeSourceFile("sub/found.vhd", "work", 0), 1u);
  EXPECT_TRUE(Stored("found"));
}

// ------------------------------------------------------------------ comments

std::vector<std::string>& directive_log() {
  // Static so the free callback functions can reach it; SetUp clears it for each test.
  static std::vector<std::string> log;
  return log;
}
char on(const char* id) {
  directive_log().push_back(std::string("on ") + id);
  return 1;
}
void off(const char* id) { directive_log().push_back(std::string("off ") + id); }
void cleared() { directive_log().push_back("end of file"); }

// The callbacks are set to nullptr in TearDown, before the base teardown, so no later test calls
// into this log.
class VhdlComments : public VhdlDiagnostics {
 protected:
  void SetUp() override {
    VhdlDiagnostics::SetUp();
    directive_log().clear();
    MessageHandler::RegisterMessageOnCallback(on);
    MessageHandler::RegisterMessageOffCallback(off);
    MessageHandler::RegisterDirectivesClearedCallback(cleared);
  }
  void TearDown() override {
    MessageHandler::RegisterMessageOnCallback(nullptr);
    MessageHandler::RegisterMessageOffCallback(nullptr);
    MessageHandler::RegisterDirectivesClearedCallback(nullptr);
    VhdlDiagnostics::TearDown();
  }
};

TEST_F(VhdlComments, TranslateOffRegionsAreSkippedUnlessIgnored) {
  const std::string source =
      "entity kept is end;\n"
      "-- synthesis translate_off\n"
      "entity hidden is end; this is not VHDL $$$\n"
      "-- pragma translate_on\n"
      "entity also_kept is end;\n";
  MessageCapture messages;
  EXPECT_EQ(Analyze(source), 1u);
  EXPECT_TRUE(Stored("kept"));
  EXPECT_FALSE(Stored("hidden"));
  EXPECT_TRUE(Stored("also_kept"));
  EXPECT_TRUE(messages.All().empty());

  // Once the region is read, the junk after hidden's semicolon is an error and Analyze returns 0.
  // Yet hidden is stored, because its unit ends before the junk.
  vhdl_file::SetIgnoreTranslateOff(1);
  EXPECT_EQ(RuntimeVariables::GetValue("vhdl_ignore_translate_off"), 1u);
  EXPECT_EQ(Analyze(source), 0u);
  EXPECT_TRUE(Stored("hidden"));
}

TEST_F(VhdlComments, Vhdl2008BlockCommentsCarryPragmasToo) {
  MessageCapture messages;
  EXPECT_EQ(Analyze("entity a is end; /* synopsys\ntranslate_off */ entity b is end;\n"
                    "/* synthesis translate_on */ entity c is end;",
                    3),
            1u);
  EXPECT_TRUE(Stored("a"));
  EXPECT_FALSE(Stored("b"));
  EXPECT_TRUE(Stored("c"));
}

TEST_F(VhdlComments, MessageDirectivesOutsideUnitsReachTheCallbacks) {
  MessageCapture messages;
  // Each id of a directive gets its own callback, in order. The keyword matches in either case,
  // and a tab separator is accepted. An unknown directive and a comment that only mentions the
  // keyword further in give nothing. The cleared callback comes last, at end of file.
  EXPECT_EQ(Analyze("-- vauldry message_off 13469 18253\n"
                    "entity e is end; -- VAULDRY message_on\t13469\n"
                    "-- vauldry message_whatever 1\n"
                    "-- a comment that mentions vauldry message_off 7\n"),
            1u);
  EXPECT_EQ(directive_log(), (std::vector<std::string>{"off 13469", "off 18253", "on 13469", "end of file"}));
  EXPECT_TRUE(messages.All().empty());
}

TEST_F(VhdlComments, ADirectiveInsideAUnitIsRefused) {
  MessageCapture messages;
  // Inside a unit the directive is refused with VHDL-9003 at its line, and the off callback is
  // never called. The unit then fails with VHDL-1284.
  EXPECT_EQ(Analyze("entity e is\n  -- vauldry message_off 13469\nend;"), 0u);
  EXPECT_EQ(directive_log(), (std::vector<std::string>{"end of file"}));
  ASSERT_EQ(messages.IdsAndLines(), (std::vector<std::string>{"VHDL-9003@2", "VHDL-1284@1"}));
  EXPECT_EQ(messages.All()[0].text, "message_off pragma cannot be specified inside a design unit");
}

// ------------------------------------------------------------------ bad input

// Old Mac files end lines with a lone carriage return: a comment ends there,
// and positions count those lines.
TEST_F(VhdlDiagnostics, ALoneCarriageReturnEndsALine) {
  MessageCapture messages;
  // The comment ends at the first lone \r, so entity b is parsed. The empty subtype in "signal s :
  // ;" is on the fourth \r-separated line.
  EXPECT_EQ(Analyze("entity a is end; -- a comment\rentity b is end;\rarchitecture x of b is\r  signal s : ;\r"
                    "begin end;\r"),
            0u);
  EXPECT_TRUE(Stored("a"));
  EXPECT_TRUE(Stored("b"));
  EXPECT_EQ(messages.IdsAndLines(), (std::vector<std::string>{"VHDL-1261@4"}));
}

// A file's reading stops at its error limit, with a message saying so;
// nothing of the rest is read.
TEST_F(VhdlDiagnostics, ReadingStopsAtTheErrorLimit) {
  // 1000 '$' characters give 5 errors and then VHDL-9100, six messages in all. Entity after, on
  // the next line, is never reached.
  RuntimeVariables::Assign("vhdl_error_limit", 5);
  MessageCapture messages;
  EXPECT_EQ(Analyze(std::string(1000, '$') + "\nentity after is end;\n"), 0u);
  ASSERT_EQ(messages.All().size(), 6u) << ::testing::PrintToString(messages.IdsAndLines());
  EXPECT_EQ(messages.All().back().id, "VHDL-9100");
  EXPECT_EQ(messages.All().back().text, "analysis of the file stopped after 5 errors");
  EXPECT_FALSE(Stored("after"));
}

TEST_F(VhdlDiagnostics, AnyByteSequenceGivesDiagnosticsAndNoCrash) {
  // The fixed seed makes the 40 rounds the same in every run. Sizes range from 0 to 4095 bytes,
  // and the dialect cycles through 0 to 3.
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    std::string junk(size_t(random() % 4096), '\0');
    for (char& c : junk) c = char(random() % 256);
    MessageCapture messages;
    EXPECT_EQ(vhdl_file::AnalyzeSourceFile(WriteFile("junk.vhd", junk).c_str(), "work", round % 4), 0u)
        << "round " << round;
    EXPECT_FALSE(messages.Errors().empty());
  }
}

TEST_F(VhdlDiagnostics, AbsurdInputStaysBounded) {
  std::string deep = "package p is constant c : integer := " + std::string(100000, '(') + "1;";
  std::string long_name = "entity " + std::string(200000, 'x') + " is end;";
  std::string many_errors;
  for (int i = 0; i < 20000; ++i) many_errors += "entity ; ";
  // Long chains in places the analysis walks: a range bound, a use clause.
  std::string chains = "package q is type t is range 1";
  for (int i = 0; i < 200000; ++i) chains += " + 1";
  chains += " to 2; end;\nuse work";
  for (int i = 0; i < 1000000; ++i) chains += ".x";
  chains += ".all;\nentity z is end;";
  // These only have to return; of these, only the long entity name is checked afterwards.
  for (std::string* text : {&deep, &long_name, &many_errors, &chains}) {
    MessageCapture messages;
    Analyze(*text);
  }
  EXPECT_TRUE(Stored(std::string(200000, 'x').c_str()));
  // Nesting through constraints and generic clauses rather than parentheses.
  auto repeat = [](const char* piece) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += piece;
    return text;
  };
  // The same depth is built through allocators, external names and generic clauses. Both the file
  // analysis and the expression entry point must give up on it.
  for (const std::string& text :
       {"package n1 is constant c : t := " + repeat("new t range ") + "1 to 2; end;",
        "package n2 is constant c : t := " + repeat("<< signal a : t range ") + "1 to 2; end;",
        "entity n3 is generic (" + repeat("function f generic (") + "); end;"}) {
    MessageCapture messages;
    EXPECT_EQ(Analyze(text, 3), 0u);
    EXPECT_EQ(vhdl_file::AnalyzeExpressionText(text.c_str() + text.find(":=") + 2, 3, nullptr), nullptr);
  }
  MessageCapture messages;
  EXPECT_EQ(Analyze("/* never closed", 3), 0u);
  EXPECT_EQ(messages.IdsAndLines(), (std::vector<std::string>{"VHDL-1283@1"}));
  // An empty source, a UTF-8 byte-order mark before a unit, and a comment-only file each analyze
  // without error.
  EXPECT_EQ(Analyze(""), 1u);
  EXPECT_EQ(Analyze("\xEF\xBB\xBF" "entity with_bom is end;"), 1u);
  EXPECT_TRUE(Stored("with_bom"));
  EXPECT_EQ(Analyze("-- only a comment\n"), 1u);
}

}  // namespace
