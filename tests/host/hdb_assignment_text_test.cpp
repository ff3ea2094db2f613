// Assignment texts a design writes for the host: statements the host accepts
// become assignments on the design unit or a node; any statement it refuses
// refuses the whole text with an error at the text's location.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/basex/basex_elaborate_record.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_assignment_text.h"
#include "host/msg/msg_base.h"
#include "host/msg/msg_report.h"

namespace {

// Renders statements as target:type=value joined by "; ", so a whole parse compares to one string.
// An empty target, meaning the unit itself, shows as a leading colon.
std::string statements_text(const std::vector<HDB_ASSIGNMENT_STATEMENT>& statements) {
  std::string out;
  for (const HDB_ASSIGNMENT_STATEMENT& s : statements)
    out += (out.empty() ? "" : "; ") + s.target + ":" + std::to_string(s.acf_type) + "=" + s.value;
  return out;
}

TEST(HdbAssignmentText, StatementsTheHostAcceptsOrWhyNot) {
  struct CASE {
    const char* text;
    bool allow_target;
    const char* result;  // the statements, or the reason
  };
  // Accepted values come back normalised: truth values as on, enumerated values in their canonical
  // case, and escaped quotes unescaped. A text of only separators is accepted with no statements.
  // -from is accepted but kept in source, which statements_text leaves out.
  const CASE cases[] = {
      {"-name PRESERVE_REGISTER on", false, ":443=on"},
      {"-name preserve_register TRUE", false, ":443=on"},  // names and truth values in any case
      {"-name MAXIMUM_FANOUT 16 ; -name LOCATION \"Pin A1\" -to p", true, ":522=16; p:202=Pin A1"},
      {"-name STATE_MACHINE_PROCESSING one-hot", false, ":394=ONE-HOT"},
      {"-name ALLOW_REGISTER_DUPLICATION \"never allow\"", false, ":463=Never Allow"},
      {"-name MAXIMUM_FANOUT -2", false, ":522=-2"},
      {"-name LOCATION \"say \\\"hi\\\"\"", false, ":202=say \"hi\""},
      {"  ;  ", false, ""},
      {"-name NO_SUCH on", false, "unknown assignment variable \"NO_SUCH\""},
      {"-name VERILOG_INPUT_VERSION VERILOG_2001", false,
       "assignment variable \"VERILOG_INPUT_VERSION\" can't be set by a design"},
      {"-name PRESERVE_REGISTER maybe", false, "value \"maybe\" is not valid for assignment variable \"PRESERVE_REGISTER\""},
      {"-name MAXIMUM_FANOUT 1x", false, "value \"1x\" is not valid for assignment variable \"MAXIMUM_FANOUT\""},
      {"-name MAXIMUM_FANOUT 99999999999", false,
       "value \"99999999999\" is not valid for assignment variable \"MAXIMUM_FANOUT\""},
      {"-name STATE_MACHINE_PROCESSING fast", false,
       "value \"fast\" is not valid for assignment variable \"STATE_MACHINE_PROCESSING\""},
      {"-name PRESERVE_REGISTER", false, "no value for assignment variable \"PRESERVE_REGISTER\""},
      {"-name PRESERVE_REGISTER on off", false, "more than one value for assignment variable \"PRESERVE_REGISTER\""},
      {"PRESERVE_REGISTER on", false, "an assignment has no -name"},
      {"-name PRESERVE_REGISTER on -from x", false, ":443=on"},  // a path's source, kept apart
      {"-name PRESERVE_REGISTER on -from", false, "option -from needs a value"},
      {"-name PRESERVE_REGISTER on -through x", false, "unknown option \"-through\""},
      {"-name PRESERVE_REGISTER on -to r", false, "option -to is not allowed in the assignment text of a node"},
      {"-name PRESERVE_REGISTER on -to", true, "option -to needs a value"},
      {"-name LOCATION \"A1", false, "a quoted word is not closed"},
      // One refused statement refuses the text.
      {"-name PRESERVE_REGISTER on; -name NO_SUCH on", false, "unknown assignment variable \"NO_SUCH\""},
  };
  for (const CASE& c : cases) {
    std::vector<HDB_ASSIGNMENT_STATEMENT> statements;
    std::string reason;
    const bool accepted = hdb_parse_assignment_text(c.text, c.allow_target, &statements, &reason);
    // Accepted parses compare their statements and refused ones their reason. A refusal must leave
    // statements empty even when earlier statements in the text were valid.
    EXPECT_EQ(accepted ? statements_text(statements) : reason, c.result) << c.text;
    if (!accepted) {
      EXPECT_TRUE(statements.empty()) << c.text;
    }
  }
}

TEST(HdbAssignmentText, TheContextAppliesTextsToTheUnitOrANode) {
  // The report is emptied and echo turned off, so entries hold only this test's posts and nothing
  // prints.
  msg_get_default_report()->reset();
  msg_get_default_report()->set_echo(false);
  BASEX_ELABORATE_RECORD info;
  const MSG_TEXT_LOCATION_SCHEMA at("/src/top.v", 12, 0);
  // Statements without -to land on the unit with an empty target; -to sends one to the named node.
  EXPECT_TRUE(info.apply_entity_assignment_text("-name DONT_MERGE_REGISTER on; -name IGNORE_LCELL off -to b~buf0", &at,
                                                nullptr));
  EXPECT_TRUE(info.apply_object_assignment_text("r", "-name PRESERVE_REGISTER on", &at, nullptr));
  ASSERT_EQ(info.assignments().size(), 3u);
  EXPECT_EQ(info.assignments()[0].target, "");
  EXPECT_EQ(info.assignments()[0].id, DONT_MERGE_REGISTER);
  EXPECT_EQ(info.assignments()[1].target, "b~buf0");
  EXPECT_EQ(info.assignments()[2].target, "r");
  EXPECT_TRUE(msg_get_default_report()->entries().empty());

  // Asked for the statements, the context answers them and applies none.
  std::vector<HDB_ASSIGNMENT_STATEMENT> statements;
  // Given a statements vector, the context fills it, target and source included, and adds no
  // assignment.
  EXPECT_TRUE(info.apply_object_assignment_text("r", "-name PRESERVE_REGISTER on -from a*", &at, &statements));
  ASSERT_EQ(statements.size(), 1u);
  EXPECT_EQ(statements[0].target, "r");
  EXPECT_EQ(statements[0].source, "a*");
  EXPECT_EQ(info.assignments().size(), 3u);

  // One refused statement refuses the whole text: false is returned, statements are cleared and
  // nothing is applied. Exactly one error is posted, counted by posted_errors. Its text quotes the
  // whole assignment text and the reason, placed at the location's file and line.
  EXPECT_FALSE(info.apply_object_assignment_text("r", "-name PRESERVE_REGISTER on; -name X 1", &at, &statements));
  EXPECT_TRUE(statements.empty());
  EXPECT_EQ(info.assignments().size(), 3u);
  ASSERT_EQ(msg_get_default_report()->entries().size(), 1u);
  const MSG_LOG_ENTRY& error = msg_get_default_report()->entries()[0];
  EXPECT_EQ(error.kind, MSG_POST_TYPE_ERROR);
  EXPECT_EQ(error.id, BASEX_ELABORATE_RECORD::kInvalidAssignmentTextId);
  EXPECT_EQ(error.text, "Can't apply assignment text \"-name PRESERVE_REGISTER on; -name X 1\": unknown assignment variable \"X\"");
  EXPECT_EQ(error.file, "/src/top.v");
  EXPECT_EQ(error.line, 12);
  EXPECT_EQ(info.posted_errors(), 1u);
  // Emptied again so later tests start with an empty report.
  msg_get_default_report()->reset();
}

}  // namespace
