// Override values through the kit's elaboration: names that are text, names
// of constants the top resolves in its own scope for a parameter of an
// enumeration type (and for E"NAME"), parameters of an enumeration type, and
// the widths values keep.
// Each case checks what the netlist holds, or the one message of a refusal.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/support/netlist_evaluator.h"
#include "verific/database/Netlist.h"
#include "zelt2/support/elaboration_fixture.h"
#include "zelt2_msg_handler_auto.h"

namespace {

class OverrideValues : public ElaborationTest {
 protected:
  // Elaborates the top with the one value under the name; false when the
  // request failed.
  bool elaborate(const char* top, const char* name, const std::string& value) {
    msg_get_default_report()->reset();
    auto info = context_for(unit(top));
    info->set_parameter_value(name, -1, value.c_str(), ACF_PARAM_UNTYPED);
    std::vector<HDB_ENTITY*> none;
    return extractor.extract_hierarchy(top, none, info.get(), true, true, true, false);
  }
  // The bus's value, up to 64 bits.
  static uint64_t bus(const char* name, unsigned width) {
    NetlistEvaluator eval(Verific::Netlist::CurrentTopNetlist());
    eval.Settle();
    uint64_t value = 0;
    for (unsigned k = 0; k < width; ++k)
      value |= uint64_t(eval.Get((std::string(name) + "[" + std::to_string(k) + "]").c_str()) == 1) << k;
    return value;
  }
  // The one message of a refused or converted value: located, with the text.
  void expect_message(unsigned id, const std::string& text) {
    ASSERT_EQ(message_ids(), std::vector<unsigned>{id}) << testing::PrintToString(message_lines());
    EXPECT_NE(message_lines()[0].find(text), std::string::npos) << message_lines()[0];
    EXPECT_FALSE(msg_get_default_report()->entries()[0].file.empty());
    EXPECT_GT(msg_get_default_report()->entries()[0].line, 0);
  }
  void expect_refusal(const std::string& text) { expect_message(zelt2_msg_id::EZELT2_GENERIC_ERROR_WITH_LOC, text); }

  new_verific::ZELT2_EXTRACTOR extractor{&analyzer};
};

// A text's characters as Verilog packs them, the last in the lowest byte.
uint64_t text_bits(const std::string& text) {
  uint64_t bits = 0;
  for (const char c : text) bits = bits << 8 | uint8_t(c);
  return bits;
}

struct CASE {
  const char* top;
  const char* name;
  const char* value;
  const char* bus;       // the output that shows the value taken
  unsigned width;
  uint64_t result;
  const char* refusal;   // else a piece of the error
};

TEST_F(OverrideValues, NamesGiveTheirValueAndWordsThatNameNothingAreText) {
  analyse({"override_names.sv"});
  const std::vector<CASE> cases = {
      // A plain name given to a parameter without a type is text, whatever
      // the top's scope declares of that name; E"NAME" names a constant.
      {"ov_names", "P", "MODE_C", "p", 64, text_bits("MODE_C"), nullptr},  // an enumeration literal the top imports
      {"ov_names", "P", "ov_pkg::MODE_C", "p", 64, text_bits("ov_pkg::MODE_C"), nullptr},
      {"ov_names", "P", "ov_pkg::PKG_K", "p", 64, text_bits("ov_pkg::PKG_K"), nullptr},
      {"ov_names", "P", "OWN_K", "p", 64, text_bits("OWN_K"), nullptr},     // the top's own localparam
      {"ov_names", "P", "CU_K", "p", 64, text_bits("CU_K"), nullptr},       // the compilation unit's constant
      {"ov_names", "P", "E\"MODE_C\"", "p", 64, 3, nullptr},     // the host's enumeration notation
      {"ov_names", "P", "E\"MODE_D\"", "p", 64, 4, nullptr},     // one after the literal before it
      {"ov_names", "P", "E\"ov_pkg::MODE_C\"", "p", 64, 3, nullptr},  // named with its package
      {"ov_names", "P", "E\"LOCAL_Y\"", "p", 64, 6, nullptr},    // the top's own enumeration
      {"ov_names", "P", "E\"other_pkg::OTHER_K\"", "p", 64, 11, nullptr},  // a package the top does not import
      {"ov_names", "P", "E\"OTHER_K\"", "p", 64, text_bits("OTHER_K"), nullptr},  // not imported: text
      {"ov_names", "P", "5", "p", 64, 5, nullptr},
      {"ov_names", "P", "slow", "p", 64, text_bits("slow"), nullptr},
      {"ov_names", "P", "np::K", "p", 64, text_bits("np::K"), nullptr},
      {"ov_names", "P", "\"abc\"", "p", 64, text_bits("abc"), nullptr},
      {"ov_names", "P", "S\"MODE_C\"", "p", 64, text_bits("MODE_C"), nullptr},  // S"..." is text, never a name
      {"ov_names", "P", "E\"a b\"", "p", 64, text_bits("E\"a b\""), nullptr},  // no name: text as given
      // A text keeps its control characters and quotes; a Verilog string
      // literal written with a line break in it is none, in one message.
      {"ov_names", "P", "a\nb", "p", 64, text_bits("a\nb"), nullptr},
      {"ov_names", "P", "S\"t\"\\\t\x7f\"", "p", 64, text_bits("t\"\\\t\x7f"), nullptr},
      {"ov_names", "P", "\"a\nb\"", nullptr, 0, 0, "value '\"a\\x0Ab\"' given for parameter 'P' is not a Verilog constant"},
      // A parameter of an enumeration type takes its literals, and numbers
      // and constants of their values, by name; nothing else.
      {"ov_names", "MODE", "MODE_C", "y", 32, 3, nullptr},
      {"ov_names", "MODE", "ov_pkg::MODE_D", "y", 32, 4, nullptr},
      {"ov_names", "MODE", "E\"MODE_B\"", "y", 32, 1, nullptr},
      {"ov_names", "MODE", "3", "y", 32, 3, nullptr},
      {"ov_names", "MODE", "4", "y", 32, 4, nullptr},
      {"ov_names", "MODE", "5", nullptr, 0, 0, "value '5' given for parameter 'MODE' is not a value of its type 'mode_e'"},
      {"ov_names", "MODE", "LOCAL_Y", nullptr, 0, 0, "'LOCAL_Y' given for parameter 'MODE' is not a value of its type 'mode_e'"},
      {"ov_names", "MODE", "PKG_K", nullptr, 0, 0, "'PKG_K' given for parameter 'MODE' is not a value of its type"},
      {"ov_names", "MODE", "ov_pkg::PKG_K", nullptr, 0, 0, "'ov_pkg::PKG_K' given for parameter 'MODE' is not a value"},
      {"ov_names", "MODE", "NOPE", nullptr, 0, 0, "'NOPE' given for parameter 'MODE' is not a value of its type"},
      {"ov_names", "MODE", "\"abc\"", nullptr, 0, 0, "given for parameter 'MODE' is not a value of its type"},
      {"ov_color", "C", "GREEN", "y", 3, 2, nullptr},
      {"ov_color", "C", "color_pkg::BLUE", "y", 3, 4, nullptr},
      {"ov_color", "C", "4", "y", 3, 4, nullptr},
      {"ov_color", "C", "9", nullptr, 0, 0, "value '9' given for parameter 'C' is not a value of its type 'color_e'"},
      {"ov_color", "C", "LB", nullptr, 0, 0, "value 'LB' given for parameter 'C' is not a value of its type 'color_e'"},
      {"ov_color", "C", "2'd2", "y", 3, 2, nullptr},
      // A typedef of a vector takes a name as text; one of another named
      // type, which the kit cannot tell from an enumeration, by name.
      {"ov_types", "Q", "OWN_K", "q", 64, text_bits("OWN_K"), nullptr},
      {"ov_types", "Q", "E\"OWN_K\"", "q", 64, 13, nullptr},
      {"ov_types", "A", "MODE_D", "a", 32, 4, nullptr},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    const bool taken = elaborate(c.top, c.name, c.value);
    if (c.refusal) {
      EXPECT_FALSE(taken);
      expect_refusal(c.refusal);
      continue;
    }
    ASSERT_TRUE(taken) << testing::PrintToString(message_lines());
    EXPECT_TRUE(message_ids().empty()) << testing::PrintToString(message_lines());
    EXPECT_EQ(bus(c.bus, c.width), c.result);
  }
}

// A parameter without a range or type takes the value whole; one with a
// range or an integer type converts it, with a warning when set bits are
// lost. A value that makes a vector of the top absurdly wide is refused
// before the engine runs, which would cut the width off or run out of memory.
TEST_F(OverrideValues, ValuesKeepTheirWidthUnlessTheParameterConvertsThem) {
  analyse({"override_widths.v", "override_typed.sv"});
  const struct {
    const char* top;
    const char* name;
    const char* value;
    const char* bus;  // null: result is half the number of ports (of a and y: the value)
    unsigned width;
    uint64_t result;
    unsigned message;     // 0: none
    const char* text;     // a piece of it
  } cases[] = {
      {"ov_width", "W", "3", nullptr, 0, 3, 0, nullptr},
      {"ov_width", "W", "64'd5", nullptr, 0, 5, 0, nullptr},
      {"ov_width", "W", "64'shFFFFFFFFFFFFFFFD", nullptr, 0, 5, 0, nullptr},  // -3: [-4:0]
      {"ov_whole", "W", "64'h123456789", "y", 64, 0x123456789ull, 0, nullptr},
      {"ov_whole", "W", "4294967296", "y", 64, 0x100000000ull, 0, nullptr},
      {"ov_whole", "W", "4294967296", "d", 64, 0x100000001ull, 0, nullptr},  // a default made of it
      {"ov_whole", "W", "-1", "y", 64, ~0ull, 0, nullptr},
      {"ov_wide", "P", "64'h123456789ABCDEF0", "y", 64, 0x123456789ABCDEF0ull, 0, nullptr},
      {"ov_wide", "P", "4294967296", "y", 64, 0x100000000ull, 0, nullptr},
      {"ov_wide", "P", "-1", "y", 64, ~0ull, 0, nullptr},
      {"ov_wide", "P", "65'h10000000000000001", "y", 64, 1, zelt2_msg_id::WZELT2_GENERIC_WARNING_WITH_LOC,
       "value '65'h10000000000000001' given for parameter 'P' loses set bits in its 64 bits"},
      {"ov_wide", "B", "8'hA5", "b", 8, 0xA5, 0, nullptr},
      {"ov_wide", "B", "-1", "b", 8, 0xFF, 0, nullptr},
      {"ov_wide", "B", "300", "b", 8, 300 & 0xFF, zelt2_msg_id::WZELT2_GENERIC_WARNING_WITH_LOC, "loses set bits in its 8 bits"},
      {"ov_wide", "I", "64'h123456789", "i", 32, 0x23456789, zelt2_msg_id::WZELT2_GENERIC_WARNING_WITH_LOC,
       "given for parameter 'I' loses set bits in its 32 bits"},
      {"ov_wide", "I", "-5", "i", 32, uint32_t(-5), 0, nullptr},
      // Absurd widths, the port's or a net's through a parameter made of the value.
      {"ov_width", "W", "4294967296", nullptr, 0, 0, zelt2_msg_id::EZELT2_VERI_BIG_VEC_ERROR, "vector has more than 2**20 bits"},
      {"ov_width", "W", "64'hFFFFFFFFFFFFFFFF", nullptr, 0, 0, zelt2_msg_id::EZELT2_VERI_BIG_VEC_ERROR, "2**20"},
      {"ov_width", "W", "33'h100000000", nullptr, 0, 0, zelt2_msg_id::EZELT2_VERI_BIG_VEC_ERROR, "2**20"},
      {"ov_width", "W", "-4294967296", nullptr, 0, 0, zelt2_msg_id::EZELT2_VERI_BIG_VEC_ERROR, "2**20"},
      {"ov_width", "W", "80'h1_0000_0000_0000_0000", nullptr, 0, 0, zelt2_msg_id::EZELT2_VERI_BIG_VEC_ERROR, "2**20"},
      {"ov_deep", "W", "1000000", nullptr, 0, 0, zelt2_msg_id::EZELT2_VERI_BIG_VEC_ERROR, "2**20"},
      // Only vectors the elaboration builds count: not one of a generate
      // branch the value leaves out, nor a memory's depth; a typed
      // parameter's as its type holds the value.
      {"ov_branch", "W", "2000000", nullptr, 0, 8, 0, nullptr},
      {"ov_branch", "W", "64", nullptr, 0, 8, 0, nullptr},
      {"ov_depth", "DEPTH", "2097152", nullptr, 0, 20, 0, nullptr},
      {"ov_typed", "W", "2097152", nullptr, 0, 0, zelt2_msg_id::EZELT2_VERI_BIG_VEC_ERROR, "2**20"},
      {"ov_typed", "U", "4294967295", nullptr, 0, 0, zelt2_msg_id::EZELT2_VERI_BIG_VEC_ERROR, "2**20"},
      {"ov_typed", "U", "16", nullptr, 0, 12, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.top) + " " + c.name + "=" + c.value);
    const bool taken = elaborate(c.top, c.name, c.value);
    const bool refused = c.message && !c.bus && c.result == 0;
    EXPECT_EQ(taken, !refused) << testing::PrintToString(message_lines());
    if (c.message) expect_message(c.message, c.text);
    else EXPECT_TRUE(message_ids().empty()) << testing::PrintToString(message_lines());
    if (refused || !taken) continue;
    const Verific::Netlist* top = Verific::Netlist::CurrentTopNetlist();
    if (c.bus) EXPECT_EQ(bus(c.bus, c.width), c.result);
    else EXPECT_EQ(top->Ports().Size(), 2 * c.result);  // a and y, one port a bit
  }
}

}  // namespace
