// Texts and parameters of the catalogue's irregular rows, one case each.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "host/msg/msg_index.h"
#include "zelt2_msg_handler_auto.h"

namespace {

// One factory call and the type, id and full text it must produce; `what` names the irregularity
// so a failing row can be told apart.
struct ROW_CASE {
  const char* what;
  // Kept as a lambda so each factory runs only inside the loop, after the index has been cleared.
  std::function<MSG_POST*()> make;
  MSG_POST_TYPE type;
  unsigned id;
  std::string text;
};

// Clears the default index first, because an id left disabled by another test would make an
// index-shaped factory, such as the MFCU warning, hand back its null twin instead of the message
// checked here.
TEST(MsgCatalogueRows, IrregularRowsShowTheirArgumentsWhereTheTextSays) {
  MSG_INDEX::get_default_index()->clear();
  // Each row pins one irregularity of the texts. The first passes "lib" once and the text shows it
  // twice. The INVALID_NAME row takes a file text and an integer line and composes "top.v(12)".
  // The hexadecimal row turns 0xABC into the lowercase "abc" after a literal "0x". The last row
  // passes a text full of % signs and placeholders, which must come out verbatim, so the argument
  // is never read as a format.
  const ROW_CASE cases[] = {
      {"one number twice", [] { return make_EZELT2_VHDL_UNMATCHED_SELECTED_NAME("obj", "lib", "a.vhd(4)"); },
       MSG_POST_TYPE_ERROR, 13899,
       "VHDL Selected Name error at a.vhd(4): object \"obj\" isn't declared in scope \"lib\" or library name \"lib\" "
       "collides with an object name in the design."},
      {"second parameter first", [] { return make_WZELT2_INVALID_ASSIGNMENT_VALUE("RAMSTYLE", "fast"); },
       MSG_POST_TYPE_WARNING, 19887,
       "Value 'fast' for assignment 'RAMSTYLE' is an invalid value and assignment is being ignored."},
      {"kit arguments shown in reverse", [] { return make_EZELT2_VERI_1261_UNCONVERTED("outer", "inner", "a.v(2)"); },
       MSG_POST_TYPE_ERROR, 16839, "Verilog HDL error at a.v(2): invalid recursive module inner instantiation of outer"},
      {"file text then an integer line", [] { return make_EZELT2_INVALID_NAME("a|b", "top.v", 12); },
       MSG_POST_TYPE_ERROR, 20094,
       "Error at top.v(12): Name \"a|b\" is invalid. Avoid using \"|\", \"*\", and \"~\" in instance name."},
      {"no parameters", [] { return make_WZELT2_MFCU_DISABLED_AUTO_DISCOVERY(); }, MSG_POST_TYPE_WARNING, 16668,
       "You specified Multi-file-compilation-unit (MFCU) which is not compatible with auto-discovery. We are turning "
       "off auto-discovery. To avoid this warning, turn off auto-discovery explicitly by setting "
       "AUTO_DISCOVERY_AND_SORT to OFF in your KSF."},
      {"character above 127", [] { return make_EZELT2_VERI_ILLEGAL_CHAR_IN_MACRO_NAME('\xE9', "M"); },
       MSG_POST_TYPE_ERROR, 13546, "Verilog HDL Macro Definition syntax error: invalid character \"\xE9\" in macro name \"M\""},
      {"literal %c, location alone", [] { return make_EZELT2_VERI_2275_UNCONVERTED("a.v(7)"); }, MSG_POST_TYPE_ERROR,
       19591, "Verilog HDL error at a.v(7): missing argument for format specifier \"%c\""},
      {"literal %c in a warning", [] { return make_WZELT2_VERI_2274_UNCONVERTED(nullptr, "a.v(8)"); },
       MSG_POST_TYPE_WARNING, 19590, "Verilog HDL warning at a.v(8): formatting with \"%c\" ignored"},
      {"floating value as text", [] { return make_EZELT2_VERI_1284_UNCONVERTED("1.5E+300", "a.v(1)"); },
       MSG_POST_TYPE_ERROR, 21222, "Verilog HDL error at a.v(1): value 1.5E+300 is out of range"},
      {"location as the highest number", [] { return make_EZELT2_VHDL_1509_UNCONVERTED("work", "pkg", "p.vhd(1)"); },
       MSG_POST_TYPE_ERROR, 17643,
       "VHDL error at p.vhd(1): Registering Dependencies Error: Type of design unit 'work.pkg'"},
      {"an error that says warning", [] { return make_EZELT2_VERI_UNSUPPORTED_PARALLEL_BLOCK("a.v(5)"); },
       MSG_POST_TYPE_ERROR, 13378,
       "Verilog HDL unsupported feature warning at a.v(5): Parallel (Fork-Join) Block is not supported"},
      {"a warning that says error", [] { return make_WZELT2_VERI_1459_UNCONVERTED(nullptr, "int", "$sqrt", "real", "a.v(6)"); },
       MSG_POST_TYPE_WARNING, 17068, "Verilog HDL error at a.v(6): invalid argument of type int in $sqrt(), expected real"},
      {"hexadecimal after 0x", [] { return make_EZELT2_VERI_2162_UNCONVERTED(0xABCu, "a.v(3)"); },
       MSG_POST_TYPE_ERROR, 18449, "Verilog HDL error at a.v(3): 0xabc"},
      {"slash inside the text", [] { return make_WZELT2_VERI_CASE_ITEM_CONDITION(nullptr, "a.v(9)"); },
       MSG_POST_TYPE_WARNING, 16756,
       "Verilog HDL warning at a.v(9): case item condition for casex/casez, if non-constant, is not synthesizable"},
      {"kit text is an argument, never a format", [] { return make_WZELT2_GENERIC_WARNING_WITH_LOC("100% %1!s! %d", "a.v(1)"); },
       MSG_POST_TYPE_WARNING, 13228, "Verilog HDL or VHDL warning at a.v(1): 100% %1!s! %d"},
  };
  for (const ROW_CASE& c : cases) {
    // All rows share the same four checks, so the trace is what tells which row failed.
    SCOPED_TRACE(c.what);
    // The factory returns a raw pointer the test owns; the unique_ptr deletes each message at the
    // end of its iteration.
    std::unique_ptr<MSG_POST> message(c.make());
    EXPECT_EQ(message->get_type(), c.type);
    EXPECT_EQ(message->get_id(), c.id);
    EXPECT_EQ(message->get_text(), c.text);
    // Comparing with the catalogue's own format for the id ties the factory to the table, not only
    // to the final text.
    EXPECT_EQ(message->get_format(), std::string(zelt2_msg_format(c.id)));
  }
}

// A kit-derived format numbers the kit's arguments first and the location last, then appends "/"
// and the message name. For example, 16819 has two kit arguments, %1 and %2, so its location is
// %3. 17115 has none, so its location is %1.
TEST(MsgCatalogueRows, KitDerivedTextsFollowTheKitsFormats) {
  const struct {
    unsigned id;
    const char* format;
  } cases[] = {
      {17114, "Verilog HDL warning at %2!s!: library '%1!s!' is empty/WZELT2_VERI_1518_UNCONVERTED"},
      {20994, "Netlist warning at %2!s!: input port '%1!s!' remains unconnected for this instance/"
              "WZELT2_VDB_1053_UNCONVERTED"},
      {16819, "Verilog HDL warning at %3!s!: variable %1!s! is too small to store FSM state %2!d!. FSM not extracted/"
              "WZELT2_VERI_1213_UNCONVERTED"},
      {16815, "Verilog HDL warning at %2!s!: %1!s! is not a constant/WZELT2_VERI_1188_UNCONVERTED"},
      {17609, "VHDL warning at %3!s!: extended identifier %1!s! contains non-graphic character 0x%2!x!/"
              "WZELT2_VHDL_1463_UNCONVERTED"},
      {16867, "Verilog HDL info at %2!s!: %1!s! is declared here/IZELT2_VERI_1310_UNCONVERTED"},
      {17115, "Verilog HDL info at %1!s!: first instantiation was done here/IZELT2_VERI_1519_UNCONVERTED"},
      {17583, "VHDL info at %2!s!: non-constant loop found; will execute up to %1!d! iterations/"
              "IZELT2_VHDL_1436_UNCONVERTED"},
      {17819, "Netlist info at %1!s!: this is where the port is declared/IZELT2_VDB_1004_UNCONVERTED"},
      {17645, "VHDL error at %2!s!: Registering Dependencies Error: The library '%1!s!' is not defined/"
              "EZELT2_VHDL_1511_UNCONVERTED"},
      {17379, "Verilog HDL error at %2!s!: 2**%1!d!/EZELT2_VERI_1820_UNCONVERTED"},
  };
  // EXPECT_STREQ compares contents rather than pointers; the streamed id labels the failing row.
  for (const auto& c : cases) EXPECT_STREQ(zelt2_msg_format(c.id), c.format) << c.id;
}

TEST(MsgCatalogueRows, MessagesBuiltInPlaceHaveFormatsButNoFactory) {
  // These in-place rows must exist, be errors and have the in-place shape. ASSERT_NE stops the
  // iteration before a null row is dereferenced.
  for (unsigned id : {13236u, 13257u, 14495u, 18321u, 20059u, 20952u, 20953u, 21718u}) {
    const ZELT2_MSG_ROW* row = zelt2_msg_row(id);
    ASSERT_NE(row, nullptr) << id;
    EXPECT_EQ(row->shape, ZELT2_MSG_SHAPE_IN_PLACE) << id;
    EXPECT_EQ(row->type, MSG_POST_TYPE_ERROR) << id;
  }
  // Looks the format up through the named id constant rather than a bare number.
  EXPECT_STREQ(zelt2_msg_format(zelt2_msg_id::EZELT2_TWO_BIDIR_PORTS_IN_LOOP),
               "Bidirectional ports \"%1!s!\" and \"%2!s!\" directly or indirectly feed each other./"
               "EZELT2_TWO_BIDIR_PORTS_IN_LOOP");
  // The information message of secondary tops has a factory of the index shape.
  EXPECT_EQ(zelt2_msg_row(20955)->shape, ZELT2_MSG_SHAPE_INDEX);
  // 13226 has no format, and 13222, which lies below the lowest catalogue id 13223, has no row;
  // both lookups answer nullptr rather than failing.
  EXPECT_EQ(zelt2_msg_format(13226), nullptr);
  EXPECT_EQ(zelt2_msg_row(13222), nullptr);
}

}  // namespace
