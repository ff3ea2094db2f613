// Override values through the kit's elaboration: names of constants the top
// resolves in its own scope, and values held to the bits a parameter holds.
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
  // The one message of a refused value: a located error naming the value.
  void expect_refusal(const std::string& text) {
    ASSERT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::EZELT2_GENERIC_ERROR_WITH_LOC})
        << testing::PrintToString(message_lines());
    EXPECT_NE(message_lines()[0].find(text), std::string::npos) << message_lines()[0];
    EXPECT_FALSE(msg_get_default_report()->entries()[0].file.empty());
    EXPECT_GT(msg_get_default_report()->entries()[0].line, 0);
  }

  new_verific::ZELT2_EXTRACTOR extractor{&analyzer};
};

struct CASE {
  const char* value;
  uint64_t result;       // the value the netlist drives, when taken
  const char* refusal;   // else a piece of the message
};

TEST_F(OverrideValues, NamesGiveTheValueTheTopsScopeDeclares) {
  analyse({"override_names.sv"});
  const CASE cases[] = {
      {"MODE_C", 3, nullptr},                 // an enumeration literal the top imports
      {"MODE_D", 4, nullptr},                 // one after the literal before it
      {"ov_pkg::MODE_C", 3, nullptr},         // named with its package
      {"E\"MODE_C\"", 3, nullptr},            // the host's enumeration notation
      {"PKG_K", 7, nullptr},                  // a package constant made of a literal
      {"ov_pkg::PKG_K", 7, nullptr},
      {"other_pkg::OTHER_K", 11, nullptr},    // a package the top does not import
      {"LOCAL_Y", 6, nullptr},                // the top's own enumeration
      {"OWN_K", 13, nullptr},                 // the top's own localparam
      {"CU_K", 9, nullptr},                   // the compilation unit's constant
      {"5", 5, nullptr},
      {"\"abc\"", 0x616263, nullptr},         // quoted text stays text
      {"S\"abc\"", 0x616263, nullptr},
      {"NOPE", 0, "'MODE=NOPE'"},             // nothing declares it
      {"OTHER_K", 0, "'MODE=OTHER_K'"},       // not imported
      {"nopkg::MODE_C", 0, "'MODE=nopkg::MODE_C'"},
      {"E\"a b\"", 0, "'a b'"},               // no name, no constant
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.value);
    const bool taken = elaborate("ov_names", "MODE", c.value);
    if (c.refusal) {
      EXPECT_FALSE(taken);
      expect_refusal(c.refusal);
      continue;
    }
    ASSERT_TRUE(taken) << testing::PrintToString(message_lines());
    EXPECT_EQ(bus("y", 32), c.result);
  }
}

// A parameter without a range holds 32 bits, one with a range its width; a
// value with more bits is refused rather than cut off.
TEST_F(OverrideValues, AValueMustFitTheBitsOfItsParameter) {
  analyse({"override_widths.v"});
  const struct {
    const char* top;
    const char* name;
    const char* value;
    const char* bus;
    unsigned width;
    uint64_t result;
    const char* refusal;
  } cases[] = {
      {"ov_width", "W", "3", nullptr, 0, 3, nullptr},
      {"ov_width", "W", "64'd5", nullptr, 0, 5, nullptr},           // wide, but its value fits
      {"ov_width", "W", "64'shFFFFFFFFFFFFFFFD", nullptr, 0, 5, nullptr},  // -3: [-4:0]
      {"ov_width", "W", "4294967296", nullptr, 0, 0, "does not fit in its 32 bits"},
      {"ov_width", "W", "64'hFFFFFFFFFFFFFFFF", nullptr, 0, 0, "does not fit in its 32 bits"},
      {"ov_width", "W", "33'h100000000", nullptr, 0, 0, "does not fit in its 32 bits"},
      {"ov_width", "W", "-4294967296", nullptr, 0, 0, "does not fit in its 32 bits"},
      {"ov_wide", "P", "64'h123456789ABCDEF0", "y", 64, 0x123456789ABCDEF0ull, nullptr},
      {"ov_wide", "P", "4294967296", "y", 64, 0x100000000ull, nullptr},
      {"ov_wide", "P", "-1", "y", 64, ~0ull, nullptr},
      {"ov_wide", "P", "65'h10000000000000000", nullptr, 0, 0, "does not fit in its 64 bits"},
      {"ov_wide", "B", "8'hA5", "b", 8, 0xA5, nullptr},
      {"ov_wide", "B", "-1", "b", 8, 0xFF, nullptr},
      {"ov_wide", "B", "300", nullptr, 0, 0, "does not fit in its 8 bits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    const bool taken = elaborate(c.top, c.name, c.value);
    if (c.refusal) {
      EXPECT_FALSE(taken);
      expect_refusal(c.refusal);
      continue;
    }
    ASSERT_TRUE(taken) << testing::PrintToString(message_lines());
    const Verific::Netlist* top = Verific::Netlist::CurrentTopNetlist();
    if (c.bus) EXPECT_EQ(bus(c.bus, c.width), c.result);
    else EXPECT_EQ(top->Ports().Size(), 2 * c.result);  // a and y, one port a bit
  }
}

}  // namespace
