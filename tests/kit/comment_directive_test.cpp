/*
 * Feeds comment bodies to ReadCommentDirective and compares the kind and items it returns. Each
 * case also says whether words match without regard to case, so the same upper-case body is a
 * directive with case ignored and nothing without.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verific/util/CommentDirective.h"

using namespace Verific;

namespace {

using Kind = CommentDirectiveKind;

TEST(KitCommentDirective, ReadsTheDirectiveOfACommentAsEachLanguageDoes) {
  struct CASE {
    const char* body;
    bool ignore_case;
    Kind kind;
    std::vector<std::string> items;
  };
  // A trigger must stand apart from the directive word. Message directives keep each later word as
  // an item, split at spaces, tabs and line ends, and answer only to the vauldry trigger.
  const CASE cases[] = {
      {" synthesis translate_off", false, Kind::TRANSLATE_OFF, {}},
      {"pragma synthesis_on ", false, Kind::TRANSLATE_ON, {}},
      {"\n  cadence translate_on\r", false, Kind::TRANSLATE_ON, {}},
      {" SYNTHESIS TRANSLATE_OFF", false, Kind::NONE, {}},  // Verilog words are as written
      {" SYNTHESIS TRANSLATE_OFF", true, Kind::TRANSLATE_OFF, {}},
      {" vauldry message_off VERI-1 VHDL-2\tX\r\n", false, Kind::MESSAGE_OFF, {"VERI-1", "VHDL-2", "X"}},
      {" Vauldry Message_On a", true, Kind::MESSAGE_ON, {"a"}},
      {" synthesis message_off VERI-1", false, Kind::NONE, {}},  // only our own trigger
      {" translate_off", false, Kind::NONE, {}},                 // no trigger
      {" synthesistranslate_off", false, Kind::NONE, {}},
      {" just a comment", true, Kind::NONE, {}},
      {"", true, Kind::NONE, {}},
  };
  for (const CASE& c : cases) {
    const CommentDirective directive = ReadCommentDirective(c.body, c.ignore_case);
    EXPECT_EQ(directive.kind, c.kind) << '"' << c.body << '"';
    EXPECT_EQ(directive.items, c.items) << '"' << c.body << '"';
  }
}

}  // namespace
