/*
 * Exercises the VHDL analyser. Each test analyses VHDL text, either through the fixture's Analyze
 * helper or by writing a file and calling vhdl_file::AnalyzeSourceFile. It then walks the stored
 * libraries, units, identifiers, scopes and statements to check what analysis kept. The VhdlReader
 * fixture adds entity, generic and port lookups on top of the inherited Unit lookup. Several tests
 * first call ResetKit and analyse one version's standard libraries, so later use clauses resolve
 * against that version. Tests that also read through hdl_file_sort register, sort, analyse, then
 * clear the registered files, so each pass starts with no registration left over.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/kit_test_support.h"
#include "support/vhdl_test_support.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/util/SourceFileTable.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/VhdlScope.h"
#include "verific/vhdl/VhdlTypeDef.h"
#include "verific/vhdl/vhdl_file.h"

using namespace Verific;
using namespace kit_test;
using namespace vhdl_test;

namespace {

// Fixture whose helpers all go through the inherited Unit lookup, so each call sees the units
// stored at that moment; after reanalysis replaces a unit, a fresh call returns the new one.
class VhdlReader : public VhdlTest {
 protected:
  // Returns null both when no unit has the name and when the unit is not an entity, so callers can
  // assert on it before dereferencing; the static_cast is reached only after the kind code
  // confirms ENTITY_DECL.
  static VhdlEntityDecl* Entity(const char* name) {
    VhdlPrimaryUnit* unit = Unit(name);
    return unit && unit->KindCode() == VhdlKind::ENTITY_DECL ? static_cast<VhdlEntityDecl*>(unit) : nullptr;
  }
  // Generic and Port dereference Entity's result unchecked, so the entity must exist; the index is
  // zero-based in declaration order, and each name in a list such as 'a, b : ...' takes its own
  // position.
  static VhdlIdDef* Generic(const char* entity, unsigned index) { return Entity(entity)->Generics()[index]; }
  static VhdlIdDef* Port(const char* entity, unsigned index) { return Entity(entity)->Ports()[index]; }
};

// Analyses one text holding six units and checks where each lands: primary units in the work
// table, the package body under its package, and both architectures under e. a2 names its entity
// as E and is fetched as both A2 and a2, so all three spellings fold to one.
TEST_F(VhdlReader, EveryUnitKindIsStoredWhereItBelongs) {
  MessageCapture messages;
  ASSERT_EQ(Analyze(R"(
    package p is constant c : integer := 1; end package p;
    package body p is end package body p;
    entity e is end entity e;
    architecture a1 of e is begin end architecture a1;
    architecture a2 of E is begin end;
    configuration cfg of e is for a1 end for; end configuration cfg;
  )"), 1u);
  // The capture must stay empty, so any warning, such as one about the E spelling, fails the test.
  EXPECT_TRUE(messages.All().empty());
  EXPECT_EQ(Unit("p")->KindCode(), VhdlKind::PACKAGE_DECL);
  EXPECT_EQ(Unit("p")->GetSecondaryUnit("p")->KindCode(), VhdlKind::PACKAGE_BODY);
  EXPECT_EQ(Unit("cfg")->KindCode(), VhdlKind::CONFIGURATION_DECL);
  EXPECT_TRUE(Unit("cfg")->Id()->IsConfiguration());
  ASSERT_NE(Entity("e"), nullptr);
  EXPECT_TRUE(Entity("e")->Id()->IsEntity());
  EXPECT_EQ(Entity("e")->SecondaryUnitTable().Size(), 2u);
  EXPECT_EQ(Entity("e")->GetSecondaryUnit("A2")->KindCode(), VhdlKind::ARCHITECTURE_BODY);
  // A secondary unit's owner is the library, not the entity it belongs to.
  EXPECT_EQ(Entity("e")->GetSecondaryUnit("a2")->Owner(), vhdl_file::LookupLibrary("work"));
  // Units keep their table order and their identifier's position.
  std::vector<std::string> order;
  // The table iterates in declaration order, p then e then cfg; the package body and architectures
  // are absent because they are secondary units.
  for (const auto& entry : vhdl_file::LookupLibrary("work")->PrimaryUnitTable()) order.push_back(entry.key);
  EXPECT_EQ(order, (std::vector<std::string>{"p", "e", "cfg"}));
  // The raw string starts with a newline, so the first source line is empty and entity e sits on
  // the fourth.
  EXPECT_EQ(SourceFileTable::LineNumber(Entity("e")->Id()->Linefile()), 4u);
  EXPECT_NE(SourceFileTable::AbsoluteFileName(Entity("e")->Id()->Linefile()), nullptr);
}

// Identifiers of different roles share room for what only one role needs;
// each must answer for its own role only.
TEST_F(VhdlReader, IdentifiersAnswerOnlyForTheirOwnRole) {
  // Two overloads of f share one name in the package scope, while the component and the work
  // library name each stand alone.
  ASSERT_EQ(Analyze(R"(
    package p is
      function f(x : integer) return bit;
      function f(x : bit) return bit;
      component c is port (a : in bit); end component;
    end package p;
    use work.p.all;
    entity e is end entity e;
  )"), 1u);
  // A design unit's identifier links back to its unit but carries no declaration, homograph or
  // library.
  const VhdlIdDef* package = Unit("p")->Id();
  EXPECT_EQ(package->DesignUnit(), Unit("p"));
  EXPECT_EQ(package->NextHomograph(), nullptr);
  EXPECT_EQ(package->Declaration(), nullptr);
  EXPECT_EQ(package->Library(), nullptr);

  const VhdlScope* scope = Unit("p")->LocalScope();
  // FindLocal yields the most recently declared overload, the bit one, and NextHomograph reaches
  // the integer one, whose own chain ends in null.
  const VhdlIdDef* later = scope->FindLocal("f");
  ASSERT_NE(later, nullptr);
  const VhdlIdDef* earlier = later->NextHomograph();
  ASSERT_NE(earlier, nullptr);
  EXPECT_EQ(earlier->NextHomograph(), nullptr);
  // Both overloads answer null for DesignUnit and Library even though each carries a subprogram
  // declaration.
  for (const VhdlIdDef* f : {later, earlier}) {
    EXPECT_EQ(f->DesignUnit(), nullptr);
    EXPECT_EQ(f->Library(), nullptr);
    ASSERT_NE(f->Declaration(), nullptr);
    EXPECT_EQ(f->Declaration()->KindCode(), VhdlKind::SUBPROGRAM_DECL);
  }

  const VhdlIdDef* component = scope->FindLocal("c");
  ASSERT_NE(component, nullptr);
  ASSERT_NE(component->Declaration(), nullptr);
  EXPECT_EQ(component->Declaration()->KindCode(), VhdlKind::COMPONENT_DECL);
  EXPECT_EQ(component->DesignUnit(), nullptr);
  EXPECT_EQ(component->NextHomograph(), nullptr);

  // work is not declared inside e itself, so this uses Lookup rather than FindLocal; the
  // identifier found must point at the work library and at nothing else.
  const VhdlIdDef* work = Entity("e")->LocalScope()->Lookup("work");
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(work->Library(), vhdl_file::LookupLibrary("work"));
  EXPECT_EQ(work->Declaration(), nullptr);
  EXPECT_EQ(work->DesignUnit(), nullptr);
  // The entity's own identifier links back to it, as the package identifier did.
  EXPECT_EQ(Entity("e")->Id()->DesignUnit(), Entity("e"));
}

TEST_F(VhdlReader, Vhdl2008UnitsContextsAndPackageInstances) {
  // ResetKit drops earlier state, and the 2008 libraries are analysed with dialect code 3, which
  // Analyze also receives, so contexts, generic packages, elsif and case generates and process
  // (all) all parse.
  ResetKit();
  ASSERT_TRUE(AnalyzeStandardLibraries("2008", 3));
  MessageCapture messages;
  // The first captured error is streamed when the count differs, which names the construct that
  // failed.
  ASSERT_EQ(Analyze(R"(
    context project_ctx is
      library ieee;
      use ieee.std_logic_1164.all;
    end context project_ctx;
    package generic_fifo_pkg is
      generic (type element_t; DEPTH : positive);
      type store_t is array (0 to DEPTH - 1) of element_t;
    end package;
    package byte_fifo_pkg is new work.generic_fifo_pkg generic map (element_t => bit, DEPTH => 4);
    context work.project_ctx;
    use work.byte_fifo_pkg.all;
    entity e is port (d : in std_logic_vector(3 downto 0); s : in store_t); end entity;
    architecture a of e is
    begin
      g : if d(0) = '1' generate
      elsif alt2 : d(1) = '1' generate
      else alt3 : generate
      end generate;
      c : case d generate
        when "0000" => end;
        when others =>
      end generate c;
      process (all) begin end process;
    end architecture;
  )", 3), 1u) << messages.Errors()[0];
  EXPECT_EQ(Unit("project_ctx")->KindCode(), VhdlKind::CONTEXT_DECL);
  EXPECT_EQ(Unit("byte_fifo_pkg")->KindCode(), VhdlKind::PACKAGE_INSTANTIATION);
  // Port 1 is s; its type store_t comes from the instance byte_fifo_pkg, made visible by the use
  // clause on the instance rather than on the generic package.
  EXPECT_TRUE(Port("e", 1)->IsArrayTyped());
  EXPECT_STREQ(Port("e", 1)->TypeMark()->IdName(), "store_t");
  // The generic type makes the element type unknown but not an error.
  EXPECT_FALSE(Port("e", 1)->ElementType()->IsEnumerationType());
}

// One row per generic: its position, its expected lower-case name, and which of the six type
// predicates should hold.
struct GENERIC_CASE {
  unsigned index;
  const char* name;
  bool integer, real, enumeration, physical, array, record;
};

// Generic names are stored in lower case, so WIDTH is expected as width.
TEST_F(VhdlReader, GenericTypesAnswerWhatTheyAre) {
  ASSERT_EQ(Analyze(R"(
    library ieee; use ieee.std_logic_1164.all;
    package types is
      type state_t is (IDLE, RUN);
      type matrix_t is array (0 to 1, 0 to 2) of integer;
      type rec_t is record width : natural; name : string(1 to 4); mask : std_logic_vector(3 downto 0); end record;
      type volt_t is range 0.0 to 5.0;
      type small_t is range -8 to 7;
    end package;
    library ieee; use ieee.std_logic_1164.all;
    use work.types.all;
    entity g is
      generic (WIDTH : natural := 8; GAIN : real := 1.5; MODE : state_t := IDLE; DELAY : time := 1 ns;
               INIT : std_logic_vector(7 downto 0) := x"00"; M : matrix_t; R : rec_t; V : volt_t; S : small_t;
               NAME : string := "x"; FLAG : boolean := true; BIT0 : std_logic := '0');
    end entity;
  )"), 1u);
  // Row v has every flag false because the loop adds its real check by name; s (range -8 to 7)
  // counts as integer, flag (boolean) and bit0 (std_logic) as enumerations, and name (string) as
  // an array.
  const GENERIC_CASE cases[] = {
      {0, "width", true, false, false, false, false, false},  {1, "gain", false, true, false, false, false, false},
      {2, "mode", false, false, true, false, false, false},   {3, "delay", false, false, false, true, false, false},
      {4, "init", false, false, false, false, true, false},   {5, "m", false, false, false, false, true, false},
      {6, "r", false, false, false, false, false, true},      {7, "v", false, false, false, false, false, false},
      {8, "s", true, false, false, false, false, false},      {9, "name", false, false, false, false, true, false},
      {10, "flag", false, false, true, false, false, false},  {11, "bit0", false, false, true, false, false, false},
  };
  for (const GENERIC_CASE& c : cases) {
    // A failure inside the loop prints the generic's name.
    SCOPED_TRACE(c.name);
    const VhdlIdDef* generic = Generic("g", c.index);
    ASSERT_TRUE(generic->IsGeneric());
    EXPECT_STREQ(generic->IdName(), c.name);
    const VhdlIdDef* type = generic->Type();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->IsIntegerType(), c.integer);
    // The real flag is expected for gain and for v, whose type volt_t is a floating range from 0.0
    // to 5.0.
    EXPECT_EQ(type->IsRealType(), c.real || std::string(c.name) == "v");
    EXPECT_EQ(type->IsEnumerationType(), c.enumeration);
    EXPECT_EQ(type->IsPhysicalType(), c.physical);
    EXPECT_EQ(type->IsArrayType(), c.array);
    EXPECT_EQ(type->IsRecordType(), c.record);
  }
  // Arrays: dimensions and element subtype; records: elements by position.
  EXPECT_EQ(Generic("g", 5)->Type()->DimensionCount(), 2u);
  EXPECT_TRUE(Generic("g", 5)->Type()->ElementType()->IsIntegerType());
  // std_logic_vector and string both have enumeration elements, std_logic and character.
  EXPECT_TRUE(Generic("g", 4)->Type()->ElementType()->IsEnumerationType());
  EXPECT_TRUE(Generic("g", 9)->Type()->ElementType()->IsEnumerationType());
  const VhdlIdDef* record = Generic("g", 6)->Type();
  // Record elements are indexed from zero in declaration order: width, name, mask. Index 3 is one
  // past the end and yields null.
  ASSERT_EQ(record->NumRecordElements(), 3u);
  EXPECT_STREQ(record->GetElementAt(1)->IdName(), "name");
  EXPECT_TRUE(record->GetElementAt(1)->Type()->IsArrayType());
  EXPECT_TRUE(record->GetElementAt(0)->Type()->IsIntegerType());
  EXPECT_EQ(record->GetElementAt(3), nullptr);
  // A constrained element subtype keeps its constraint.
  EXPECT_EQ(record->GetElementAt(2)->IndexRangeAt(0)->Image(), "3 downto 0");
}

// Ports a and b come from one declaration. Range images print W in lower case, as w.
TEST_F(VhdlReader, PortsGiveModesTypeMarksAndRanges) {
  ASSERT_EQ(Analyze(R"(
    library ieee;
    use ieee.std_logic_1164.all;
    use ieee.numeric_std.all;
    entity p is
      generic (W : positive := 8);
      port (a, b : in std_logic_vector(W - 1 downto 0);
            c : out unsigned(0 to 3);
            d : inout std_logic;
            e : buffer bit_vector(7 downto 0);
            f : std_logic_vector;
            g : out integer range 0 to 15;
            h : linkage bit);
    end entity;
  )"), 1u);
  const Array<VhdlIdDef*> ports = Entity("p")->Ports();
  ASSERT_EQ(ports.Size(), 8u);
  EXPECT_STREQ(ports[1]->IdName(), "b");
  // Equal pointers show that a and b share one subtype indication.
  EXPECT_EQ(ports[0]->SubtypeIndication(), ports[1]->SubtypeIndication());
  // Expected mode flags, array-ness, type mark name and first index range image; a null range
  // means IndexRangeAt(0) must give null.
  struct CASE {
    unsigned index;
    bool in, out, inout, array;
    const char* type;
    const char* range;
  };
  // b is left out because it matches a. f has no mode yet is expected as an input, and has no
  // range because its type is unconstrained. g's range 0 to 15 is a range constraint, not an index
  // range. h, a linkage port, answers false for in, out and inout.
  const CASE cases[] = {
      {0, true, false, false, true, "std_logic_vector", "w - 1 downto 0"},
      {2, false, true, false, true, "unsigned", "0 to 3"},
      {3, false, false, true, false, "std_logic", nullptr},
      {4, false, true, false, true, "bit_vector", "7 downto 0"},
      {5, true, false, false, true, "std_logic_vector", nullptr},
      {6, false, true, false, false, "integer", nullptr},
      {7, false, false, false, false, "bit", nullptr},
  };
  for (const CASE& c : cases) {
    const VhdlIdDef* port = ports[c.index];
    SCOPED_TRACE(port->IdName());
    EXPECT_TRUE(port->IsPort());
    EXPECT_EQ(port->IsInputPort(), c.in);
    EXPECT_EQ(port->IsOutputPort(), c.out);
    EXPECT_EQ(port->IsInoutPort(), c.inout);
    EXPECT_EQ(port->IsArrayTyped(), c.array);
    ASSERT_NE(port->TypeMark(), nullptr);
    EXPECT_STREQ(port->TypeMark()->IdName(), c.type);
    const VhdlDiscreteRange* range = port->IndexRangeAt(0);
    // A null range becomes the empty string, so an absent range matches a null expectation.
    EXPECT_EQ(range ? range->Image() : std::string(), c.range ? c.range : "");
    // DimensionCount is checked only for array ports.
    if (c.array) {
      EXPECT_EQ(port->DimensionCount(), 1u);
    }
  }
  // c is unsigned(0 to 3): left bound 0, ascending, and one dimension, so index 1 gives null.
  EXPECT_EQ(ports[2]->IndexRangeAt(0)->LeftExpression()->Image(), "0");
  EXPECT_FALSE(ports[2]->IndexRangeAt(0)->IsDownto());
  EXPECT_EQ(ports[2]->IndexRangeAt(1), nullptr);
}

// Each port gets its range through a named subtype or type rather than writing it: byte_t,
// nibble_range, word2_t over word_t, and the two-dimensional grid_t.
TEST_F(VhdlReader, PortRangesComeFromNamedSubtypesAndConstrainedArrays) {
  MessageCapture messages;
  ASSERT_EQ(Analyze(R"(
    library ieee; use ieee.std_logic_1164.all;
    package sizes is
      subtype byte_t is std_logic_vector(7 downto 0);
      subtype nibble_range is natural range 3 downto 0;
      type word_t is array (15 downto 0) of bit;
      subtype word2_t is word_t;
      type grid_t is array (0 to 1, 0 to 1) of bit;
    end package;
    library ieee; use ieee.std_logic_1164.all; use work.sizes.all;
    entity s is port (a : in byte_t; b : in std_logic_vector(nibble_range); c : in word2_t; d : in grid_t); end;
  )"), 1u) << messages.Errors()[0];
  // The range comes from byte_t's constraint while the type mark stays byte_t rather than
  // std_logic_vector.
  EXPECT_EQ(Port("s", 0)->IndexRangeAt(0)->Image(), "7 downto 0");
  EXPECT_STREQ(Port("s", 0)->TypeMark()->IdName(), "byte_t");
  // A subtype name used as a range stands for the subtype's range.
  const VhdlDiscreteRange* named = Port("s", 1)->IndexRangeAt(0);
  // The range keeps the written subtype name as its image, while its left bound 3 and downward
  // direction come from nibble_range.
  EXPECT_EQ(named->Image(), "nibble_range");
  EXPECT_EQ(named->LeftExpression()->Image(), "3");
  EXPECT_TRUE(named->IsDownto());
  // word2_t adds no constraint, so the range is found through word_t as 15 downto 0.
  EXPECT_EQ(Port("s", 2)->IndexRangeAt(0)->Image(), "15 downto 0");
  // grid_t yields two dimensions, the second being 0 to 1.
  EXPECT_EQ(Port("s", 3)->DimensionCount(), 2u);
  EXPECT_EQ(Port("s", 3)->IndexRangeAt(1)->Image(), "0 to 1");
}

// Plain identifiers fold to lower case. Extended identifiers keep their case and backslashes, so
// the two data bus ports differ and raise no message.
TEST_F(VhdlReader, NamesAreCaseInsensitiveUnlessExtended) {
  MessageCapture messages;
  ASSERT_EQ(Analyze(R"(
    ENTITY Mixed_Case IS PORT (\Data Bus\ : IN BIT; \data bus\ : IN BIT; Clk : IN Bit); END Mixed_CASE;
    architecture RTL of MIXED_case is begin end rtl;
  )"), 1u);
  EXPECT_TRUE(messages.All().empty());
  // Looking the entity up by its upper-case name still finds it.
  ASSERT_NE(Entity("MIXED_CASE"), nullptr);
  EXPECT_STREQ(Entity("mixed_case")->UnitName(), "mixed_case");
  EXPECT_STREQ(Port("mixed_case", 0)->IdName(), "\\Data Bus\\");
  EXPECT_STREQ(Port("mixed_case", 1)->IdName(), "\\data bus\\");
  EXPECT_STREQ(Port("mixed_case", 2)->IdName(), "clk");
  EXPECT_NE(Entity("mixed_case")->GetSecondaryUnit("rtl"), nullptr);
  // Library lookup folds case too, and STANDARD is found across all libraries by an upper-case
  // name.
  EXPECT_EQ(vhdl_file::LookupLibrary("WORK"), vhdl_file::LookupLibrary("work"));
  EXPECT_NE(VhdlLibrary::LookupPrimaryUnitAnywhere("STANDARD"), nullptr);
}

// Analyses r with one port and an architecture x, then a second file redefining r with ports a and
// b.
TEST_F(VhdlReader, ReanalysisReplacesUnitsAndKeepsOldPointersValid) {
  ASSERT_EQ(Analyze("entity r is port (a : in bit); end; architecture x of r is begin end;"), 1u);
  VhdlEntityDecl* old_entity = Entity("r");
  const VhdlIdDef* old_port = Port("r", 0);
  ASSERT_EQ(Analyze("entity r is port (a, b : in bit); end;", 0, "second.vhd"), 1u);
  // The new r is a different object from the pointer held before.
  EXPECT_NE(Entity("r"), old_entity);
  EXPECT_EQ(Entity("r")->Ports().Size(), 2u);
  // The replaced entity and its architecture stay readable until the reset;
  // the architecture is not carried over to the new entity.
  EXPECT_STREQ(old_port->TypeMark()->IdName(), "bit");
  // x belonged to the old r, so the new r has no architecture.
  EXPECT_EQ(Entity("r")->GetSecondaryUnit("x"), nullptr);
  // Replacing r leaves one primary unit in work, not two.
  EXPECT_EQ(vhdl_file::LookupLibrary("work")->PrimaryUnitTable().Size(), 1u);
}

TEST_F(VhdlReader, UseClausesResolveAgainstTheStandardLibrariesOfEachVersion) {
  // One row per language version: the dialect code paired with it, and the type mark expected for
  // port v.
  struct CASE {
    const char* version;
    unsigned dialect;
    const char* port_type;
    bool subtype;  // std_logic_vector is a subtype from VHDL-2008 on
  };
  // Only the 2008 row expects std_logic_vector's mark to be a SUBTYPE; in every row n needs
  // unsigned from numeric_std and l needs side from textio to resolve.
  for (const CASE& c : {CASE{"1987", 1, "std_logic_vector", false}, CASE{"1993", 0, "std_logic_vector", false},
                        CASE{"2008", 3, "std_logic_vector", true}}) {
    SCOPED_TRACE(c.version);
    // Each version starts from a reset kit, so one row's libraries never answer for another.
    ResetKit();
    ASSERT_TRUE(AnalyzeStandardLibraries(c.version, c.dialect));
    MessageCapture messages;
    ASSERT_EQ(Analyze(R"(
      library ieee;
      use ieee.std_logic_1164.all, ieee.numeric_std.unsigned;
      use std.textio.all;
      use ieee.math_real.math_pi;
      entity u is port (v : in std_logic_vector(1 downto 0); n : in unsigned(1 downto 0); l : in side); end;
    )", c.dialect), 1u);
    EXPECT_TRUE(messages.All().empty());
    EXPECT_STREQ(Port("u", 0)->TypeMark()->IdName(), c.port_type);
    EXPECT_EQ(Port("u", 0)->TypeMark()->IdKind() == VhdlIdKind::SUBTYPE, c.subtype);
    // In every version the element type, std_logic, is an enumeration.
    EXPECT_TRUE(Port("u", 0)->ElementType()->IsEnumerationType());
    EXPECT_TRUE(Port("u", 1)->IsArrayTyped());
    // side, from textio, is an enumeration type.
    EXPECT_TRUE(Port("u", 2)->IsEnumerationType());
  }
}

TEST_F(VhdlReader, SearchLibrariesCountEachNameOnceAndResetClearsAll) {
  // Appending dedupes names case-insensitively, so these four appends give two entries. The second
  // entry reads back as lib_b though it was first appended as LIB_B, and a position past the end
  // gives null.
  for (const char* name : {"lib_a", "LIB_B", "lib_a", "lib_b"}) vhdl_file::AppendSearchLibrary(name);
  ASSERT_EQ(vhdl_file::NumSearchLibraries(), 2u);
  EXPECT_STREQ(vhdl_file::SearchLibraryAt(1), "lib_b");
  EXPECT_EQ(vhdl_file::SearchLibraryAt(2), nullptr);
  vhdl_file::ClearSearchLibraries();
  EXPECT_EQ(vhdl_file::NumSearchLibraries(), 0u);
  vhdl_file::AppendSearchLibrary("lib_a");
  // ResetFrontEnd clears the search list and the whole library table, std included.
  vhdl_file::ResetFrontEnd();
  EXPECT_EQ(vhdl_file::NumSearchLibraries(), 0u);
  EXPECT_TRUE(vhdl_file::LibraryTable().Empty());
  EXPECT_EQ(vhdl_file::LookupLibrary("std"), nullptr);
}

// A unit named without a library is the search order's first, else the
// first library's, also after libraries and units change under a lookup.
TEST_F(VhdlReader, LibraryOfAUnitFollowsTheSearchOrderAndLaterUnits) {
  // Writes the text to the named file and analyses it into the given library with dialect 0,
  // returning the analysis result.
  auto analyse = [](const char* library, const char* name, const char* text) {
    return vhdl_file::AnalyzeSourceFile(WriteFile(name, text).c_str(), library, 0);
  };
  // Maps a null library to the empty string, so a missing unit compares as "".
  auto library_of = [](const char* name) {
    const VhdlLibrary* library = vhdl_file::LibraryOfUnit(name);
    return std::string(library ? library->Name() : "");
  };
  ASSERT_EQ(analyse("lib_a", "a.vhd", "entity common is end;\n"), 1u);
  ASSERT_EQ(analyse("lib_b", "b.vhd", "entity common is end;\nentity only_b is end;\n"), 1u);
  // Without search libraries, common is in both lib_a and lib_b and the answer is lib_a;
  // std_logic_1164 is found in ieee, so libraries outside these two count as well.
  EXPECT_EQ(library_of("COMMON"), "lib_a");
  EXPECT_EQ(library_of("std_logic_1164"), "ieee");
  // A search library, appended in upper case, takes priority, so common now comes from lib_b.
  vhdl_file::AppendSearchLibrary("LIB_B");
  EXPECT_EQ(library_of("common"), "lib_b");
  // late does not exist yet. Once it is analysed into lib_a, which is not on the search list, it
  // is still found there, so the list only orders lookups and hides no library.
  EXPECT_EQ(library_of("late"), "");
  ASSERT_EQ(analyse("lib_a", "c.vhd", "entity late is end;\n"), 1u);
  EXPECT_EQ(library_of("late"), "lib_a");
  // Clearing the list brings back the lib_a answer. Removing lib_a then leaves lib_b as the only
  // holder of common and no holder of late.
  vhdl_file::ClearSearchLibraries();
  EXPECT_EQ(library_of("common"), "lib_a");
  EXPECT_TRUE(vhdl_file::RemoveLibrary("lib_a"));
  EXPECT_EQ(library_of("common"), "lib_b");
  EXPECT_EQ(library_of("late"), "");
}

TEST_F(VhdlReader, KeywordsFollowTheDialect) {
  // "context" and "force" are ordinary names before VHDL-2008; "xnor" before VHDL-1993.
  MessageCapture messages;
  // Dialects 0 and 1 accept these words as port names, and no message is raised.
  EXPECT_EQ(Analyze("entity k is port (context, force : in bit); end;", 0), 1u);
  EXPECT_EQ(Analyze("entity k87 is port (xnor, shared : in bit); end;", 1, "k87.vhd"), 1u);
  EXPECT_TRUE(messages.All().empty());
  // With dialect 3, context is reserved, so analysis fails with one message, VHDL-1261, on the
  // text's first line.
  EXPECT_EQ(Analyze("entity k08 is port (context : in bit); end;", 3, "k08.vhd"), 0u);
  EXPECT_EQ(messages.IdsAndLines(), (std::vector<std::string>{"VHDL-1261@1"}));
}

// Property-language directives and declarations embedded in VHDL-2008 are
// read over; the unit text an engine gets has them blanked, lines kept.
TEST_F(VhdlReader, EmbeddedPropertyDirectivesAreReadOverAndBlankedInTheUnitText) {
  // The declarations before begin and most statements are property-language constructs: a
  // property, a sequence in braces, default clock, restrict, assume, cover, and asserts using
  // always, never, ->, |=>, |-> or <->. Only the signal assignment and the last assert are plain
  // VHDL.
  const std::string architecture =
      "architecture a of pe is\n"
      "  property handshake is always (req -> next ack);\n"
      "  sequence burst is {req; ack[*2]};\n"
      "  default clock is (clk'event and clk = '1');\n"
      "begin\n"
      "  ack <= req;\n"
      "  default clock is (clk'event and clk = '1');\n"
      "  restrict {not req; req[+]}[*1];\n"
      "  assume always (req and not ack -> next req);\n"
      "  seen : cover {req and ack};\n"
      "  assert never (req and not ack) report \"gone\" severity error;\n"
      "  checked : assert always {req} |=> {ack};\n"
      "  assert (req -> next ack);\n"
      "  late : assert (req |-> ack) report \"late\";\n"
      "  assert (req <-> ack) severity note;\n"
      "  assert req = '1' or ack = '0' report \"plain\";\n"
      "end;\n";
  MessageCapture messages;
  ASSERT_EQ(Analyze("entity pe is port (clk, req : in bit; ack : out bit); end;\n" +
                        architecture,
                    3),
            1u);
  EXPECT_TRUE(messages.All().empty());
  ASSERT_NE(Entity("pe"), nullptr);
  const VhdlSecondaryUnit* body = Entity("pe")->GetSecondaryUnit("a");
  ASSERT_NE(body, nullptr);
  const std::string text(body->SourceText());
  // The only character after that semicolon is the string's final newline, hence minus one; equal
  // length also shows blanking replaces characters instead of removing them.
  ASSERT_EQ(text.size(), architecture.size() - 1);  // to the closing semicolon
  // Each of these marks appears only inside blanked text. late and note show that a labelled |->
  // assert and the <-> assert are blanked whole, label, report and severity included.
  for (const char* gone :
       {"always", "never", "cover", "restrict", "property", "sequence", "default", "{", "->", "late", "note"})
    EXPECT_EQ(text.find(gone), std::string::npos) << gone;
  // Plain VHDL survives, including the final assert and its report.
  EXPECT_NE(text.find("ack <= req;"), std::string::npos);
  EXPECT_NE(text.find("report \"plain\""), std::string::npos);
  // Every newline in the input sits at the same offset in the unit text, so positions computed
  // against the file still point to the right line.
  for (size_t i = 0; i < text.size(); ++i) {
    if (architecture[i] == '\n') {
      EXPECT_EQ(text[i], '\n') << i;
    }
  }
  // Braces elsewhere stay syntax errors; before VHDL-2008 the words are names.
  EXPECT_EQ(Analyze("entity pb is port (a : in bit; y : out bit); end;\n"
                    "architecture a of pb is begin y <= {a}; end;",
                    3, "pb.vhd"),
            0u);
  // Braces in an ordinary assignment fail with one VHDL-1261 message on the text's second line.
  EXPECT_EQ(messages.IdsAndLines(), (std::vector<std::string>{"VHDL-1261@2"}));
  // Clearing leaves the emptiness check below to see only the dialect 0 analysis.
  messages.Clear();
  EXPECT_EQ(Analyze("entity p93 is port (cover, restrict : in bit; assume : out bit); end;\n"
                    "architecture a of p93 is begin assume <= cover and restrict; end;",
                    0, "p93.vhd"),
            1u);
  // Under dialect 0, cover, restrict and assume are ordinary signal names and raise nothing.
  EXPECT_TRUE(messages.All().empty());
}

// Processes, concurrent signal assignments and assertions, and the insides
// of subprogram bodies are checked, then dropped with the parse: a stored
// unit keeps what elaboration reads (instances, blocks, generates and, as
// it may name a component, a concurrent call), in order, by either way a
// file is read (on its own, or from the file sorter's kept parse).
TEST_F(VhdlReader, StoredUnitsKeepOnlyWhatElaborationReads) {
  // A package and body holding subprogram twice, two leaf entities, and a top whose entity part
  // holds a passive assert and process and whose architecture holds every statement kind the test
  // sorts into kept and dropped.
  const std::string text = R"(
    package pk is
      function twice (v : integer) return integer;
      component leaf port (a : in bit; y : out bit); end component;
      component empty_c end component;
    end package pk;
    package body pk is
      function twice (v : integer) return integer is
        variable r : integer := v;
      begin
        for i in 1 to 1 loop r := r + v; end loop;
        return r;
      end function twice;
    end package body pk;
    entity leaf is port (a : in bit; y : out bit); end entity leaf;
    architecture rtl of leaf is begin y <= a; end architecture rtl;
    entity empty_c is end entity empty_c;
    architecture rtl of empty_c is begin end architecture rtl;
    use work.pk.all;
    entity top is
      port (a : in bit; v : in bit_vector(1 downto 0); y : out bit_vector(3 downto 0));
    begin
      watch : assert a = '0' or a = '1';
      listen : process (a) begin end process;
    end entity top;
    architecture rtl of top is
      signal s : bit_vector(1 downto 0);
      procedure note (x : in bit) is variable t : bit; begin t := x; end procedure;
    begin
      p : process (a) variable t : bit; begin t := a; s(0) <= t; end process p;
      s(1) <= a;
      (y(0), y(1)) <= v;
      with a select y(2) <= '1' when '1', '0' when others;
      assert a = a report "never";
      note(a);
      u1 : leaf port map (a => a, y => y(3));
      u2 : empty_c;
      b : block begin
        q : process begin wait; end process;
        ub : leaf port map (a, open);
      end block b;
      g : for i in 0 to 1 generate
        s(i) <= a;
        ug : leaf port map (a, open);
      end generate g;
    end architecture rtl;
  )";
  // Flattens a statement list to its kind codes so lists compare in order.
  auto kinds = [](const VhdlStatementList& list) {
    std::vector<VhdlKind> out;
    for (const VhdlStatement* statement : list) out.push_back(statement->KindCode());
    return out;
  };
  using K = VhdlKind;
  // The same text is read twice, once on its own and once after hdl_file_sort has registered and
  // sorted it, and both ways must store the same result.
  for (const bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "from the sorter's parse" : "read on its own");
    MessageCapture messages;
    const std::string path = WriteFile(sorted ? "sorted.vhd" : "alone.vhd", text);
    // Registration uses the same library and dialect as the analysis that follows; SortFiles must
    // return 1.
    if (sorted) {
      hdl_file_sort::RegisterVhdlFile(path.c_str(), "work", 0);
      ASSERT_EQ(hdl_file_sort::SortFiles(), 1u);
    }
    ASSERT_EQ(vhdl_file::AnalyzeSourceFile(path.c_str(), "work", 0), 1u);
    // Clearing right after analysis keeps this registration out of the next pass.
    hdl_file_sort::ClearRegisteredFiles();
    EXPECT_TRUE(messages.All().empty());
    ASSERT_NE(Entity("top"), nullptr);
    // The entity's passive assert and process are dropped, leaving no statements.
    EXPECT_TRUE(Entity("top")->Statements().Empty());
    const auto* rtl = static_cast<const VhdlArchitectureBody*>(Entity("top")->GetSecondaryUnit("rtl"));
    ASSERT_NE(rtl, nullptr);
    // Of the architecture's ten statements, five remain in source order: the call note(a) as a
    // concurrent statement, u1, u2, block b and generate g.
    ASSERT_EQ(kinds(rtl->Statements()), (std::vector<K>{K::CONCURRENT_STATEMENT, K::COMPONENT_INSTANTIATION,
                                                        K::COMPONENT_INSTANTIATION, K::BLOCK_STATEMENT,
                                                        K::GENERATE_STATEMENT}));
    // Index 2 is u2, the instance with no port map, which confirms the kept order.
    EXPECT_STREQ(rtl->Statements()[2]->Label()->IdName(), "u2");
    // Inside the block only ub remains, its process dropped; inside the single generate body only
    // ug remains, the assignment s(i) <= a dropped.
    const auto* block = static_cast<const VhdlBlockStatement*>(rtl->Statements()[3]);
    EXPECT_EQ(kinds(block->Statements()), std::vector<K>{K::COMPONENT_INSTANTIATION});
    const auto* generate = static_cast<const VhdlGenerateStatement*>(rtl->Statements()[4]);
    ASSERT_EQ(generate->Bodies().Size(), 1u);
    EXPECT_EQ(kinds(generate->Bodies()[0]->Statements()), std::vector<K>{K::COMPONENT_INSTANTIATION});
    // A subprogram body stays a body, empty; the declaration stays one.
    const auto* body = static_cast<const VhdlPackageBody*>(Unit("pk")->GetSecondaryUnit("pk"));
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->Declarations().Size(), 1u);
    const auto* twice = static_cast<const VhdlSubprogramDecl*>(body->Declarations()[0]);
    ASSERT_NE(twice->BodyDeclarations(), nullptr);
    EXPECT_TRUE(twice->BodyDeclarations()->Empty());
    EXPECT_TRUE(twice->Statements().Empty());
    const auto* declared = static_cast<const VhdlPackageDecl*>(Unit("pk"))->Declarations()[0];
    EXPECT_EQ(static_cast<const VhdlSubprogramDecl*>(declared)->BodyDeclarations(), nullptr);
    // What was dropped was checked.
    const std::string broken = R"(
      entity bad is port (a : in bit; y : out bit); end;
      architecture rtl of bad is begin
        y <= 3;
        process (a) begin y <= nothing; end process;
        assert 5;
      end;
    )";
    // All three broken statements would be dropped, yet each is rejected, so checking runs before
    // dropping; the run returns 0.
    EXPECT_EQ(Analyze(broken, 0, sorted ? "bad_sorted.vhd" : "bad.vhd"), 0u);
    EXPECT_EQ(messages.Errors().size(), 4u);  // three statements, then the unit ignored
  }
}

// Nothing looks into a secondary unit's regions after its analysis; they go
// with its parse, and nothing kept points to them.
TEST_F(VhdlReader, SecondaryUnitsLeaveNoRegionsBehind) {
  // Dialect 3 is needed for protected types and for package declarations inside an architecture
  // and a generate.
  ResetKit();
  ASSERT_TRUE(AnalyzeStandardLibraries("2008", 3));
  MessageCapture messages;
  ASSERT_EQ(Analyze(R"(
    entity e is port (a : in bit); end;
    architecture rtl of e is
      type counter is protected
        procedure bump;
      end protected counter;
      type counter is protected body
        variable n : natural := 0;
        procedure bump is begin n := n + 1; end procedure;
      end protected body counter;
      package inner is constant k : natural := 2; end package inner;
      shared variable c : counter;
      signal s : natural := inner.k;
    begin
      g : if true generate
        package deeper is constant j : natural := inner.k; end package deeper;
        signal t : natural := deeper.j;
      begin end generate g;
      process (a) begin c.bump; end process;
    end;
  )", 3), 1u);
  EXPECT_TRUE(messages.All().empty());
  ASSERT_NE(Entity("e"), nullptr);
  EXPECT_NE(Entity("e")->LocalScope(), nullptr);
  const auto* rtl = static_cast<const VhdlArchitectureBody*>(Entity("e")->GetSecondaryUnit("rtl"));
  ASSERT_NE(rtl, nullptr);
  // The architecture keeps no scope, unlike the entity, whose scope stays for later lookups.
  EXPECT_EQ(rtl->LocalScope(), nullptr);
  const auto* generate = static_cast<const VhdlGenerateStatement*>(rtl->Statements()[0]);
  unsigned regions = 0;
  // Walks the architecture's declarations and those of the generate's single body, expecting each
  // nested package and type declaration to have a null scope.
  for (const VhdlDeclarationList* list : {&rtl->Declarations(), &generate->Bodies()[0]->Declarations()})
    for (const VhdlDeclaration* declaration : *list) {
      const VhdlIdDef* id = nullptr;
      if (declaration->KindCode() == VhdlKind::NESTED_PACKAGE) id = static_cast<const VhdlNestedPackage*>(declaration)->Id();
      if (declaration->KindCode() == VhdlKind::TYPE_DECL) id = static_cast<const VhdlTypeDecl*>(declaration)->Id();
      // Signals and the shared variable declare no region and are skipped.
      if (!id) continue;
      ++regions;
      EXPECT_EQ(id->Scope(), nullptr) << id->IdName();
    }
  EXPECT_EQ(regions, 4u);  // the protected type, its body, and both packages
}

// A unit's context clause goes with its parse once the unit is analysed; the
// libraries it named stay visible to later units (an architecture in another
// file) and to the names resolved through them, by either way a file is read.
TEST_F(VhdlReader, ContextClausesGoWithTheParseAndTheirLibrariesStay) {
  // lib.vhd goes into mylib, while ent.vhd and arch.vhd go into work. The architecture file has no
  // context clause of its own, so it relies on what the entity's clause made visible.
  const std::string lib_text = R"(
    package defs is subtype word is bit_vector(3 downto 0); end package defs;
    entity leaf is port (a : in bit_vector(3 downto 0)); end entity leaf;
    architecture rtl of leaf is begin end architecture rtl;
  )";
  const std::string entity_text = R"(
    library mylib, other;
    use mylib.defs.all;
    entity e is port (a : in word); end entity e;
  )";
  const std::string architecture_text = R"(
    architecture rtl of e is
      signal s : mylib.defs.word;
    begin
      u : entity mylib.leaf port map (a => s);
    end architecture rtl;
  )";
  for (const bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "from the sorter's parse" : "read on its own");
    // Each pass starts from a reset kit with the 1993 libraries, dialect 0.
    ResetKit();
    ASSERT_TRUE(AnalyzeStandardLibraries("1993", 0));
    MessageCapture messages;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"lib.vhd", lib_text}, {"ent.vhd", entity_text}, {"arch.vhd", architecture_text}};
    std::vector<std::string> paths;
    for (const auto& [name, text] : files) paths.push_back(WriteFile(name, text));
    if (sorted) {
      // For the sorted pass, the library file is registered under mylib and the others under work,
      // matching the analysis loop below.
      hdl_file_sort::RegisterVhdlFile(paths[0].c_str(), "mylib", 0);
      for (size_t k = 1; k < paths.size(); ++k) hdl_file_sort::RegisterVhdlFile(paths[k].c_str(), "work", 0);
      ASSERT_EQ(hdl_file_sort::SortFiles(), 1u);
    }
    // Files are analysed in dependency order: the first into mylib, the rest into work.
    for (size_t k = 0; k < paths.size(); ++k)
      ASSERT_EQ(vhdl_file::AnalyzeSourceFile(paths[k].c_str(), k ? "work" : "mylib", 0), 1u) << paths[k];
    hdl_file_sort::ClearRegisteredFiles();
    EXPECT_TRUE(messages.All().empty());
    ASSERT_NE(Entity("e"), nullptr);
    // Both context clauses are empty once their units are analysed.
    EXPECT_TRUE(Entity("e")->ContextClause().Empty());
    const auto* rtl = static_cast<const VhdlArchitectureBody*>(Entity("e")->GetSecondaryUnit("rtl"));
    ASSERT_NE(rtl, nullptr);
    EXPECT_TRUE(rtl->ContextClause().Empty());
    // Each library name still denotes its library, inside the entity and
    // through the names the architecture resolved.
    const VhdlIdDef* mylib = Entity("e")->LocalScope()->Lookup("mylib");
    ASSERT_NE(mylib, nullptr);
    EXPECT_TRUE(mylib->IsLibrary());
    EXPECT_EQ(mylib->Library(), vhdl_file::LookupLibrary("mylib"));
    // other is never used, yet it still resolves as a library.
    ASSERT_NE(Entity("e")->LocalScope()->Lookup("other"), nullptr);
    EXPECT_TRUE(Entity("e")->LocalScope()->Lookup("other")->IsLibrary());
    ASSERT_EQ(rtl->Statements().Size(), 1u);
    const auto* instance = static_cast<const VhdlComponentInstantiationStatement*>(rtl->Statements()[0]);
    // u names entity mylib.leaf; its prefix must resolve to the same identifier the entity's scope
    // holds for mylib.
    ASSERT_EQ(instance->InstantiatedUnitName()->KindCode(), VhdlKind::SELECTED_NAME);
    const VhdlExpression* prefix = static_cast<const VhdlSelectedName*>(instance->InstantiatedUnitName())->Prefix();
    EXPECT_EQ(prefix->ResolvedId(), mylib);
    // word, reached through the entity's use clause, resolves to the very identifier held in
    // defs's scope.
    EXPECT_EQ(Port("e", 0)->TypeMark(), vhdl_file::LookupLibrary("mylib")->LookupPrimaryUnit("defs")->LocalScope()->FindLocal("word"));
  }
}

// A primary unit's regions settle at the size their names need once the
// unit is analysed; every name is found there again, a missing one is not,
// at every fill a table can have.
TEST_F(VhdlReader, SettledRegionsFindEveryNameTheyHold) {
  // Each count builds package p<count> with constants c0 to c<count-1> in its own file. For count
  // 3, c0, c1 and c2 must be found, while c3 and missing must not be.
  for (const unsigned count : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 12u, 13u, 24u, 25u, 96u, 97u}) {
    SCOPED_TRACE(count);
    std::string text = "package p" + std::to_string(count) + " is\n";
    for (unsigned k = 0; k < count; ++k) text += "  constant c" + std::to_string(k) + " : integer := " + std::to_string(k) + ";\n";
    text += "end package;\n";
    ASSERT_EQ(Analyze(text, 0, "p" + std::to_string(count) + ".vhd"), 1u);
    const VhdlScope* scope = Unit(("p" + std::to_string(count)).c_str())->LocalScope();
    ASSERT_NE(scope, nullptr);
    for (unsigned k = 0; k < count; ++k) {
      const VhdlIdDef* id = scope->FindLocal(("c" + std::to_string(k)).c_str());
      ASSERT_NE(id, nullptr) << k;
      EXPECT_STREQ(id->IdName(), ("c" + std::to_string(k)).c_str());
    }
    EXPECT_EQ(scope->FindLocal("missing"), nullptr);
    EXPECT_EQ(scope->FindLocal(("c" + std::to_string(count)).c_str()), nullptr);
  }
}

// A subtype indication keeps every part it was written with, the rare ones
// (resolution, element constraint) beside the constraint in any order the
// parser meets them.
TEST_F(VhdlReader, SubtypeIndicationsKeepEveryPart) {
  // Dialect 3 is needed for integer_vector, for resolution functions written in indications, and
  // for element constraints such as bits(0 to 1)(3 downto 0).
  ResetKit();
  ASSERT_TRUE(AnalyzeStandardLibraries("2008", 3));
  ASSERT_EQ(Analyze(R"(
    package res is
      type bits is array (natural range <>) of bit_vector;
      function pick (v : bit_vector) return bit;
      function pick_int (v : integer_vector) return integer;
      function pick_all (v : bits) return bit_vector;
      subtype rbit is pick bit;
    end package res;
    use work.res.all;
    entity e is port (
      a : in bit_vector(7 downto 0);
      b : in integer range 0 to 7;
      c : in pick bit;
      d : in pick_int integer range 1 to 3;
      f : in bits(0 to 1)(3 downto 0);
      g : in pick_all bits(0 to 1)(3 downto 0);
      h : in bit);
    end entity e;
  )", 3), 1u);
  // The text as written, and which of the four optional parts should be present.
  struct CASE {
    const char* written;
    bool resolution, range, index, element;
  };
  // Row k describes port k. a has only an index constraint, b only a range, c only a resolution, d
  // a resolution and a range, f index and element constraints, g resolution with both constraints,
  // and h none.
  const CASE cases[] = {
      {"bit_vector(7 downto 0)", false, false, true, false},
      {"integer range 0 to 7", false, true, false, false},
      {"pick bit", true, false, false, false},
      {"pick_int integer range 1 to 3", true, true, false, false},
      {"bits(0 to 1)(3 downto 0)", false, false, true, true},
      {"pick_all bits(0 to 1)(3 downto 0)", true, false, true, true},
      {"bit", false, false, false, false},
  };
  for (unsigned k = 0; k < std::size(cases); ++k) {
    const CASE& c = cases[k];
    SCOPED_TRACE(c.written);
    const VhdlSubtypeIndication* subtype = Port("e", k)->SubtypeIndication();
    ASSERT_NE(subtype, nullptr);
    // Image rebuilds the indication exactly as written, resolution name first.
    EXPECT_EQ(subtype->Image(), c.written);
    EXPECT_EQ(subtype->Resolution() != nullptr, c.resolution);
    EXPECT_EQ(subtype->RangeConstraint() != nullptr, c.range);
    EXPECT_EQ(subtype->IndexConstraint() != nullptr, c.index);
    EXPECT_EQ(subtype->ElementConstraint() != nullptr, c.element);
    EXPECT_NE(subtype->TypeMark(), nullptr);
    if (c.index) {
      // Each constraint here holds one range: the outer (0 to 1) or the element (3 downto 0).
      EXPECT_EQ(subtype->IndexConstraint()->Size(), 1u);
    }
    if (c.element) {
      EXPECT_EQ(subtype->ElementConstraint()->Size(), 1u);
    }
    if (c.range) {
      // With a range constraint, the indication exposes its left bound directly.
      EXPECT_NE(subtype->LeftExpression(), nullptr);
    }
  }
}

}  // namespace
