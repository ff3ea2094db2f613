/*
 * Checks how a netlist's registered type ranges are written as parenthesised token text, and how
 * the UDM conversion stores that text, the source language and the module parameters as module
 * properties. table_text wraps the out-parameter writer so that results can be compared as whole
 * strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/msg/msg_internal_error.h"
#include "verific/database/TypeRange.h"
#include "zelt2/support/udm_fixture.h"

using namespace Verific;

namespace {

using UdmParameters = UdmTest;

std::string table_text(Netlist* netlist) {
  std::string text;
  type_range_table_text(netlist, text);
  return text;
}

TEST_F(UdmParameters, TypeRangeTablesAreWrittenAsTokens) {
  const struct {
    const char* label;
    // Each make builds a fresh type, registered as "t". In the expected text an enumeration is
    // written with 5, an array with 3, the record with 2 and a scalar element with 4. Nested
    // arrays list all their ranges in one group, and an array without an element type ends in an
    // empty group.
    TypeRange* (*make)();
    const char* text;
  } cases[] = {
      {"enumeration",
       [] {
         auto* type = new TypeRangeEnum("t", 1);
         type->AddLiteral("A", "0");
         type->AddLiteral("B", "1");
         return static_cast<TypeRange*>(type);
       },
       "( 1 ( t ( 5 ( ( A 0 ) ( B 1 ) ) ) ) )"},
      {"two dimensions",
       [] {
         return static_cast<TypeRange*>(
             new TypeRangeArray("t", 3, 0, new TypeRangeArray("row", 7, 0, new TypeRangeScalar("bit", 0, 1))));
       },
       "( 1 ( t ( 3 ( ( 3 0 ) ( 7 0 ) ) ( 4 ) ) ) )"},
      {"array of bits",
       [] { return static_cast<TypeRange*>(new TypeRangeArray("t", 1, 2, nullptr)); },
       "( 1 ( t ( 3 ( ( 1 2 ) ) ( ) ) ) )"},
      {"record",
       [] {
         auto* type = new TypeRangeRecord("t");
         type->AddField("x", new TypeRangeScalar("bit", 0, 1));
         type->AddField("y", new TypeRangeArray("v", 1, 0, nullptr));
         return static_cast<TypeRange*>(type);
       },
       "( 1 ( t ( 2 ( ( x ( 4 ) ) ( y ( 3 ( ( 1 0 ) ) ( ) ) ) ) ) ) )"},
  };
  for (const auto& c : cases) {
    NetlistBuilder b(c.label);
    b.netlist()->RegisterTypeRange("t", c.make());
    EXPECT_EQ(table_text(b.netlist()), c.text) << c.label;
  }
  // A null netlist and a netlist with no registered types both give only the table's opening
  // token.
  EXPECT_EQ(table_text(nullptr), "( 1 )");
  EXPECT_EQ(table_text(NetlistBuilder("empty").netlist()), "( 1 )");
}

TEST_F(UdmParameters, TheModuleCarriesItsTableLanguageAndParameters) {
  const struct {
    const char* language;
    const char* format;  // null: no property
  } cases[] = {{"verilog", "Verilog"}, {"VHDL", "Vhdl"}, {nullptr, nullptr}};
  for (const auto& c : cases) {
    design = std::make_unique<DMS_DESIGN>();
    zelt_udm_clear_cache();
    MSG_DEBUG_CAPTURE::clear();
    // Verbose parameter logging produces the debug line checked below for the parameter whose
    // value is null, which is logged but never becomes a property.
    cfg_set_value("zelt2_param_verbose", "on");
    NetlistBuilder b("top");
    if (c.language) b.netlist()->PutAttribute(" language", c.language);
    b.netlist()->AddParameter("WIDTH", "8");
    b.netlist()->AddParameter("NAME", nullptr);
    auto* type = new TypeRangeEnum("state", 1);
    type->AddLiteral("S0", "1'b0");
    b.netlist()->RegisterTypeRange("state", type);
    ASSERT_TRUE(convert(b.netlist(), new_info("top")));
    const UDM_MODULE* top = module("top");
    EXPECT_EQ(top->has_property("GTN:APP:src_format"), c.format != nullptr);
    if (c.format) {
      EXPECT_EQ(property<std::string>(top, "GTN:APP:src_format"), c.format);
    }
    EXPECT_EQ(property<std::string>(top, "GTN:PARAM:WIDTH"), "8");
    EXPECT_FALSE(top->has_property("GTN:PARAM:NAME"));
    EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Registering module param NAME - (null)"));
    EXPECT_EQ(property<std::string>(top, "GTN:APP:type_range_table"), "( 1 ( state ( 5 ( ( S0 1'b0 ) ) ) ) )");
  }
}

}  // namespace
