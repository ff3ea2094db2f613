// The preprocessor's macro table: its layers, the history of a compile's
// files, and many macros defined and removed in any order (lookups must keep
// finding every macro left).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
    // Some go before the unit closes: the close must still find every other.
    for (int i = 1; i < count; i += 3) EXPECT_TRUE(table.Undefine("M" + std::to_string(i)));
    table.CloseUnit();
    for (int i = 0; i < count; ++i) EXPECT_EQ(body_of(table, "M" + std::to_string(i)), "<none>") << count << " " << i;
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

// Files of one compile in a row, each a step of a history: a unit started at
// a step sees exactly what the steps before it left, over the user macros,
// however many later steps are recorded since.
TEST(VerilogMacroTable, AUnitSeesWhatTheStepsBeforeItsOwnLeft) {
  VeriMacroTable table;
  table.DefineUser("U", "user", nullptr);
  table.DefineUser("V", "vuser", nullptr);
  auto history = std::make_shared<VeriMacroHistory>();
  // What each step does to the unit it opens.
  const std::vector<std::function<void(VeriMacroTable&)>> steps = {
      [](VeriMacroTable& t) {
        t.Define(definition("A", "1"));
        t.Define(definition("B", "2"));
        t.Undefine("U");
        t.Define(definition("T", "gone"));  // defined and undefined in the step: nothing left
        t.Undefine("T");
      },
      [](VeriMacroTable& t) {
        EXPECT_TRUE(t.Define(definition("A", "3")));  // a change of an earlier file's macro
        EXPECT_TRUE(t.Undefine("B"));
        t.Define(definition("U", "again"));
      },
      [](VeriMacroTable&) {},
      [](VeriMacroTable& t) { t.UndefineAll(); },
      [](VeriMacroTable& t) { t.Define(definition("C", "4")); },
  };
  for (unsigned step = 0; step < steps.size(); ++step) {
    table.StartUnit({history, step});
    steps[step](table);
    table.RecordUnit(*history, step);
  }
  struct VIEW {
    unsigned step;
    const char* a;
    const char* b;
    const char* u;
    const char* v;
    const char* c;
  };
  const VIEW views[] = {
      {0, "<none>", "<none>", "user", "vuser", "<none>"},   {1, "1", "2", "<none>", "vuser", "<none>"},
      {2, "3", "<none>", "again", "vuser", "<none>"},        {3, "3", "<none>", "again", "vuser", "<none>"},
      {4, "<none>", "<none>", "<none>", "<none>", "<none>"}, {5, "<none>", "<none>", "<none>", "<none>", "4"},
  };
  for (const VIEW& view : views) {
    table.StartUnit({history, view.step});
    EXPECT_EQ(body_of(table, "A"), view.a) << view.step;
    EXPECT_EQ(body_of(table, "B"), view.b) << view.step;
    EXPECT_EQ(body_of(table, "U"), view.u) << view.step;
    EXPECT_EQ(body_of(table, "V"), view.v) << view.step;
    EXPECT_EQ(body_of(table, "C"), view.c) << view.step;
    EXPECT_EQ(body_of(table, "T"), "<none>") << view.step;
  }
  // The unit's own macros hide the history's and go with the unit.
  table.StartUnit({history, 3});
  EXPECT_TRUE(table.Undefine("A"));
  EXPECT_EQ(body_of(table, "A"), "<none>");
  table.Define(definition("A", "mine"));
  EXPECT_EQ(body_of(table, "A"), "mine");
  table.CloseUnit();
  EXPECT_EQ(body_of(table, "A"), "<none>");
  EXPECT_EQ(body_of(table, "U"), "user");
}

// The fingerprint decides whether a scan's parse serves an analysis: views
// of different steps must differ, a view with nothing in it must read as no
// history at all, and a new history never passes for an old one.
TEST(VerilogMacroTable, FingerprintsTellHistoryViewsApart) {
  auto history = std::make_shared<VeriMacroHistory>();
  VeriMacroTable table;
  table.StartUnit({history, 0});
  table.RecordUnit(*history, 0);  // a file that defines nothing
  table.StartUnit({history, 1});
  table.Define(definition("A", "1"));
  table.RecordUnit(*history, 1);
  const auto fingerprint = [&table](const std::shared_ptr<VeriMacroHistory>& h, unsigned step) {
    table.StartUnit({h, step});
    return table.Fingerprint();
  };
  const std::string plain = VeriMacroTable().Fingerprint();
  EXPECT_EQ(fingerprint(history, 1), plain);
  EXPECT_NE(fingerprint(history, 2), plain);
  EXPECT_EQ(fingerprint(history, 2), fingerprint(history, 2));
  EXPECT_NE(fingerprint(history, 2), fingerprint(history, 3));
  auto other = std::make_shared<VeriMacroHistory>();
  table.StartUnit({other, 1});
  table.Define(definition("A", "1"));
  table.RecordUnit(*other, 1);
  EXPECT_NE(fingerprint(other, 2), fingerprint(history, 2));
  table.CloseUnit();
  EXPECT_EQ(table.Fingerprint(), plain);
}
