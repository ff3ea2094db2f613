// The preprocessor's macro table: its two layers, and many macros defined and
// removed in any order (lookups must keep finding every macro left).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "verific/verilog/VeriMacroTable.h"

using namespace Verific;

namespace {

VeriMacroDefinition definition(const std::string& name, const std::string& body) {
  VeriMacroDefinition d;
  d.name = name;
  d.body = body;
  return d;
}

std::string body_of(const VeriMacroTable& table, const std::string& name) {
  const VeriMacro* macro = table.Find(name);
  return macro ? std::string(macro->Body()) : "<none>";
}

}  // namespace

TEST(VerilogMacroTable, UnitMacrosHideUserMacrosUntilTheUnitCloses) {
  VeriMacroTable table;
  table.DefineUser("W", "8", nullptr);
  table.DefineUser("F", "a+b", "a, b=1");
  EXPECT_FALSE(table.Define(definition("W", "8")));  // the same text: no warning
  EXPECT_TRUE(table.Define(definition("W", "16")));
  EXPECT_EQ(body_of(table, "W"), "16");
  EXPECT_TRUE(table.Undefine("W"));  // the unit's and, for the unit, the user's
  EXPECT_EQ(body_of(table, "W"), "<none>");
  EXPECT_FALSE(table.Undefine("W"));
  table.UndefineAll();
  EXPECT_EQ(body_of(table, "F"), "<none>");
  table.CloseUnit();
  EXPECT_EQ(body_of(table, "W"), "8");
  const VeriMacro* f = table.Find("F");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->NameText(), std::string("F"));
  ASSERT_TRUE(f->HasFormals());
  ASSERT_EQ(f->Formals().size(), 2u);
  EXPECT_EQ(f->Formals()[1].default_text, "1");
  const std::string before = table.Fingerprint();
  EXPECT_TRUE(table.UndefineUser("W"));
  EXPECT_FALSE(table.UndefineUser("W"));
  EXPECT_EQ(body_of(table, "W"), "<none>");
  EXPECT_NE(table.Fingerprint(), before);  // the user layer's part is not kept stale
  table.DefineUser("W", "8", nullptr);
  EXPECT_EQ(table.Fingerprint(), before);
}

TEST(VerilogMacroTable, DefinitionsWithFormalsDifferFromPlainOnes) {
  VeriMacroTable table;
  table.Define(definition("M", "x"));
  VeriMacroDefinition with_list = definition("M", "x");
  ASSERT_TRUE(ParseVeriMacroFormals("", with_list));
  EXPECT_TRUE(table.Define(with_list));  // "M()" is not "M"
  EXPECT_TRUE(table.Find("M")->HasFormals());
  EXPECT_TRUE(table.Find("M")->Formals().empty());
}

TEST(VerilogMacroTable, ManyMacrosDefinedAndRemovedInAnyOrder) {
  VeriMacroTable table;
  std::map<std::string, std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "M" + std::to_string(i * 7919 % 3000);
    table.Define(definition(name, std::to_string(i)));
    expected[name] = std::to_string(i);
    if (i % 3 == 2) {  // remove an earlier one, often from the middle of a probe run
      const std::string gone = "M" + std::to_string((i * 31) % 3000);
      EXPECT_EQ(table.Undefine(gone), expected.erase(gone) == 1) << gone;
    }
  }
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "M" + std::to_string(i);
    const auto found = expected.find(name);
    EXPECT_EQ(body_of(table, name), found == expected.end() ? "<none>" : found->second) << name;
  }
  // Redefinition in place keeps one entry per name.
  VeriMacroTable again;
  for (const auto& [name, body] : expected) again.Define(definition(name, body));
  EXPECT_EQ(table.Fingerprint(), again.Fingerprint());
}

// Each file of a project opens a unit that defines the same header macros
// again: the unit's index outlives the unit, its macros must not, whether the
// unit was small or large.
TEST(VerilogMacroTable, ClosedUnitsLeaveNoMacroBehindForTheNext) {
  VeriMacroTable table;
  for (const int count : {20, 3, 1500, 20}) {
    for (int i = 0; i < count; ++i)
      EXPECT_FALSE(table.Define(definition("M" + std::to_string(i), std::to_string(count)))) << count << " " << i;
    EXPECT_EQ(body_of(table, "M2"), std::to_string(count));
    EXPECT_EQ(body_of(table, "M" + std::to_string(count)), "<none>");
    table.CloseUnit();
    EXPECT_EQ(body_of(table, "M0"), "<none>");
    EXPECT_EQ(table.Fingerprint(), VeriMacroTable().Fingerprint());
  }
}

// A finished macro shared by several tables and the definition memo: each
// holder lets go on its own, the others still read it.
TEST(VerilogMacroTable, SharedMacroOutlivesEachHolder) {
  VeriMacro* made = VeriMacro::Make(definition("W", "16"));
  VeriMacroTable first;
  VeriMacroTable second;
  EXPECT_FALSE(first.Define(*made));
  EXPECT_FALSE(second.Define(*made));
  EXPECT_FALSE(second.Define(*made));  // the same block again is no change
  VeriMacro::Free(made);
  first.CloseUnit();
  EXPECT_EQ(first.Find("W"), nullptr);
  ASSERT_NE(second.Find("W"), nullptr);
  EXPECT_EQ(second.Find("W")->Body(), "16");
  EXPECT_TRUE(second.Define(definition("W", "8")));
  EXPECT_EQ(second.Find("W")->Body(), "8");
}
