// Parameter and generic values in the host's notation, registered with the
// elaboration context after the hand-over and copied onto components.
#include "zelt2/support/gate_fixture.h"

using namespace Verific;

namespace {

// One conversion case: the value as written, a type name used by the VHDL converter only, and the
// expected text and kind.
struct VALUE_CASE {
  const char* value;
  const char* type;  // VHDL only
  const char* text;
  unsigned kind;
};

// Decimals are normalized ("007" gives "7"), sized literals become bit strings padded to their
// size ("4'b101" gives "0101", "8'hA5" gives "10100101"), and strings and reals pass as written
// with kind 507.
TEST_F(GateTest, VerilogValuesInTheHostNotation) {
  const VALUE_CASE cases[] = {
      {"5", nullptr, "5", 491},
      {"0", nullptr, "0", 491},
      {"123456789", nullptr, "123456789", 491},
      {"007", nullptr, "7", 491},
      {"2147483647", nullptr, "2147483647", 491},
      {"4294967295", nullptr, "4294967295", 491},
      {"-3", nullptr, "-3", 491},
      {"4'b0101", nullptr, "0101", 495},
      {"3'sb101", nullptr, "101", 496},
      // Plain binary literals, as the kit writes typed values, read without
      // a parse where they are digits as many as their size.
      {"1'b1", nullptr, "1", 495},
      {"5'sb10011", nullptr, "10011", 496},
      {"4'b101", nullptr, "0101", 495},
      {"4'b01x1", nullptr, "01x1", 495},
      {"32'b00000000000000000000000000000101", nullptr, "00000000000000000000000000000101", 495},
      {"32'sb11111111111111111111111111111110", nullptr, "-2", 491},
      {"33'sb111111111111111111111111111111110", nullptr, "111111111111111111111111111111110", 496},
      {"8'hA5", nullptr, "10100101", 495},
      {"64'sh8000000000000001", nullptr, "-9223372036854775807", 491},
      {"\"abc\"", nullptr, "\"abc\"", 507},
      {"1.5", nullptr, "1.5", 507},
  };
  const Netlist* netlist = module("m").netlist();
  for (const VALUE_CASE& c : cases) {
    const ZELT2_CONVERTED_PARAMETER converted = convert_verilog_parameter_value(netlist, c.value, false);
    EXPECT_EQ(converted.text, c.text) << c.value;
    EXPECT_EQ(converted.kind, c.kind) << c.value;
  }
  // The VHDL converter applied to this module netlist, which is not marked vhdl, must throw an
  // internal error.
  EXPECT_THROW(convert_vhdl_parameter_value(netlist, "1", nullptr, false), MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST_F(GateTest, VhdlValuesInTheHostNotation) {
  const VALUE_CASE cases[] = {
      {"\"0101\"", nullptr, "0101", 495}, {"\"0101\"", "STRING", "\"0101\"", 507},
      {"\"01a1\"", nullptr, "\"01a1\"", 507}, {"\"\"", nullptr, "\"\"", 507},
      {"12", "INTEGER", "12", 507},           {"\"0101", nullptr, "\"0101", 507},
  };
  // Without a type, a quoted string of 0s and 1s becomes bits with kind 495; with type STRING,
  // with other characters, when empty, or when unterminated it stays as written with kind 507, as
  // does INTEGER "12".
  NetlistBuilder builder("e");
  builder.netlist()->PutAttribute(" language", "vhdl");
  for (const VALUE_CASE& c : cases) {
    const ZELT2_CONVERTED_PARAMETER converted = convert_vhdl_parameter_value(builder.netlist(), c.value, c.type, false);
    EXPECT_EQ(converted.text, c.text) << c.value;
    EXPECT_EQ(converted.kind, c.kind) << c.value;
  }
}

// NOVALUE has no value and is not registered, so only two parameters arrive, with MODE's "4'b0011"
// turned into "0011" and kind 495.
TEST_F(GateTest, EntityParametersAreRegisteredAfterTheHandOver) {
  NetlistBuilder b = module("top");
  b.Input("a").Output("y");
  b.Gate(PRIM_BUF, "g", "y", {"a"});
  b.netlist()->AddParameter("W", "8");
  b.netlist()->AddParameter("MODE", "4'b0011");
  b.netlist()->AddParameter("NOVALUE", nullptr);
  ASSERT_TRUE(convert(b.netlist()));
  const auto& parameters = info->parameters();
  ASSERT_EQ(parameters.size(), 2u);
  EXPECT_EQ(parameters[0].name, "W");
  EXPECT_EQ(parameters[0].value, "8");
  EXPECT_EQ(parameters[0].kind, 491u);
  EXPECT_EQ(parameters[1].name, "MODE");
  EXPECT_EQ(parameters[1].value, "0011");
  EXPECT_EQ(parameters[1].kind, 495u);
}

// "5 +" cannot be read back, so the strict check throws "Unexpected parameter value" without
// reporting a message; with zelt2_strict_param off and a new context, the same netlist converts
// and passes the value with kind 507.
TEST_F(GateTest, AValueTheKitCannotReadBackIsABrokenInvariantUnlessTheCheckIsOff) {
  NetlistBuilder b = module("top");
  b.Input("a").Output("y");
  b.Gate(PRIM_BUF, "g", "y", {"a"});
  b.netlist()->AddParameter("BAD", "5 +");
  try {
    convert(b.netlist());
    ADD_FAILURE() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
    EXPECT_EQ(error.condition(), "Unexpected parameter value");
  }
  EXPECT_TRUE(message_ids().empty());

  // Without the strict check the value passes as written.
  cfg_set_value("zelt2_strict_param", "off");
  new_context();
  ASSERT_TRUE(convert(b.netlist()));
  ASSERT_EQ(info->parameters().size(), 1u);
  EXPECT_EQ(info->parameters()[0].value, "5 +");
  EXPECT_EQ(info->parameters()[0].kind, 507u);
  EXPECT_TRUE(message_ids().empty());
}

// Named parameters go by name and unnamed ones by position: the unnamed one sits at index 1 of the
// view's list, EMPTY has no value and is dropped, so S comes third; only the first three entries
// are checked.
TEST_F(GateTest, ComponentsCarryTheirViewsParametersByNameAndPosition) {
  NetlistBuilder child = module("child");
  child.Input("i").Output("o");
  child.Gate(PRIM_BUF, "g", "o", {"i"});
  child.netlist()->AddParameter("W", "16");
  child.netlist()->AddParameter(nullptr, "3'b101");
  child.netlist()->AddParameter("EMPTY", nullptr);
  child.netlist()->AddParameter("S", "\"txt\"");
  NetlistBuilder top = module("top");
  top.Input("a").Output("y");
  top.Add("u1", child.netlist(), {{"i", "a"}, {"o", "y"}});
  ASSERT_TRUE(convert(top.netlist()));
  const nlohmann::json parameters = node("u1")["parameters"];
  ASSERT_GE(parameters.size(), 3u);
  EXPECT_EQ(parameters[0], (nlohmann::json{{"name", "W"}, {"value", "16"}, {"type", 491}}));
  EXPECT_EQ(parameters[1], (nlohmann::json{{"position", 1}, {"value", "101"}, {"type", 495}}));
  EXPECT_EQ(parameters[2], (nlohmann::json{{"name", "S"}, {"value", "\"txt\""}, {"type", 507}}));
}

}  // namespace
