// Names and types in VHDL statements and expressions: each case is a piece
// of an architecture and the kit ids its analysis reports (none: it
// analyses clean).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/kit_test_support.h"
#include "support/nesting_stack.h"
#include "support/vhdl_test_support.h"

using namespace Verific;
using namespace kit_test;
using namespace vhdl_test;

namespace {

// A package of the test's own, then an entity and an architecture with the
// case's declarations and statements. Its outputs y and u are buffers,
// which the cases read at every level; o is an output.
const char* const kCasePackage =
    "package pkg is\n"
    "  type rec is record f : bit; g : integer; end record;\n"
    "  type state_t is (idle, run, done);\n"
    "  type mem_t is array (0 to 3) of bit_vector(7 downto 0);\n"
    "  constant width : natural := 8;\n"
    "  function f(x : integer) return bit;\n"
    "  function f(x : integer) return boolean;\n"
    "  procedure p(x : bit_vector);\n"
    "  procedure p(x : string);\n"
    "  procedure q(x : integer; y : bit := '0');\n"
    "end;\n";

// Builds one case's full source: the package text, then the ieee and pkg use clauses, entity t,
// and architecture rtl, whose fixed signals are followed by the case's declarations and, after
// begin, by its statements. For example, Design("signal x : bit;", "x <= '1';") gives an
// architecture whose declarative part ends in that signal and whose only statement is that
// assignment. Empty strings leave those parts empty.
std::string Design(const std::string& declarations, const std::string& statements) {
  // The package comes before any library clause, so work.pkg is analysed from the same file ahead
  // of the entity that uses it. The ieee and pkg clauses form the entity's context, which its
  // architecture inherits.
  return std::string(kCasePackage) +
         "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\nuse work.pkg.all;\n"
         "entity t is port (clk : in std_logic; a, b : in std_logic_vector(7 downto 0); y : buffer std_logic;\n"
         "  u : buffer unsigned(7 downto 0); o : out std_logic_vector(3 downto 0)); end;\n"
         "architecture rtl of t is\n"
         "  signal s : std_logic; signal n : integer; signal r : rec; signal st : state_t; signal m : mem_t;\n"
         "  signal bv : bit_vector(3 downto 0);\n" +
         declarations + "\nbegin\n" + statements + "\nend;\n";
}

// One row of a table test. RunCase analyses Design(declarations, statements) in the row's dialect
// and compares the reported ids with ids.
struct CASE {
  // Label that SCOPED_TRACE shows when an expectation of this row fails.
  const char* what;
  // RunCase picks the 2008 standard libraries only for 3. Any other value loads the 1993 set but
  // is still passed to the analyser unchanged.
  unsigned dialect;  // 0 VHDL-1993, 3 VHDL-2008
  const char* declarations;
  const char* statements;
  // An empty list means the case must report nothing but the filtered message, and then RunCase
  // also expects the analysis to succeed.
  std::vector<std::string> ids;  // in report order, without the unit's "ignored" message
};

// Gathers the message ids in the order the capture holds them and drops every VHDL-1284, so
// expected lists never mention it. Duplicates are kept, so an id reported twice must be listed
// twice.
std::vector<std::string> Ids(const MessageCapture& messages) {
  std::vector<std::string> ids;
  for (const KitMessage& m : messages.All())
    if (m.id != "VHDL-1284") ids.push_back(m.id);
  return ids;
}

// Runs one row from a fresh kit: the kit is reset and the standard libraries are analysed anew, so
// no row sees units left by another. ASSERT_TRUE in a void function returns only from that
// function, so a failed library load ends this row and the caller's loop goes on to the next row.
void RunCase(const CASE& c) {
  SCOPED_TRACE(c.what);
  ResetKit();
  ASSERT_TRUE(AnalyzeStandardLibraries(c.dialect == 3 ? "2008" : "1993", c.dialect));
  MessageCapture messages;
  const std::string text = Design(c.declarations, c.statements);
  // The path WriteFile returns is a temporary that lives until the end of this full expression, so
  // the c_str pointer stays valid for the whole call. The case is analysed into library work.
  const unsigned ok = vhdl_file::AnalyzeSourceFile(WriteFile("case.vhd", text).c_str(), "work", c.dialect);
  // On a mismatch the generated VHDL is printed, which shows exactly what text the row produced.
  EXPECT_EQ(Ids(messages), c.ids) << text;
  bool errors = false;
  // Only VERIFIC_ERROR messages count, and the scan covers every captured message, including the
  // ones Ids filters out. A row that expects only warned ids therefore still expects the analysis
  // to return 1.
  for (const KitMessage& m : messages.All()) errors |= m.type == VERIFIC_ERROR;
  // The return value must agree with the messages: 0 when an error was reported, 1 otherwise.
  EXPECT_EQ(ok, errors ? 0u : 1u);
}

// A record of many elements, which names are looked up in by an index: all
// bits but the last, an integer.
const char* const kWideRecord =
    "type wide is record e0 : bit; e1 : bit; e2 : bit; e3 : bit; e4 : bit; e5 : bit; e6 : bit; e7 : bit; e8 : bit;"
    " e9 : bit; e10 : bit; e11 : bit; e12 : bit; e13 : bit; e14 : bit; e15 : bit; e16 : bit; e17 : bit; e18 : bit;"
    " e19 : integer; end record; signal w : wide;";

// Each failing row leaves one name undeclared in a different position; the expected id depends on
// where the lookup fails (port formal, package item, library unit, record element, attribute).
// kWideRecord declares e0 through e19, so e20 is one past the last element. The resolving row's
// aggregate names all twenty elements exactly once, with e19, the integer, given 4 and the rest
// given bits, so no others choice is needed.
TEST(VhdlSemantics, UndeclaredNamesAreErrors) {
  const CASE cases[] = {
      {"signal", 0, "", "y <= no_such_signal;", {"VHDL-1241"}},
      {"variable", 0, "", "process begin v := '1'; wait; end process;", {"VHDL-1241"}},
      {"procedure", 0, "", "no_such_proc(a);", {"VHDL-1241"}},
      {"function", 0, "", "y <= no_such_func(a);", {"VHDL-1241"}},
      {"in a condition", 0, "", "y <= '1' when nothing = '1' else '0';", {"VHDL-1241"}},
      {"in a range", 0, "signal w : bit_vector(no_width - 1 downto 0);", "", {"VHDL-1241"}},
      {"in an initial value", 0, "constant c : integer := no_value;", "", {"VHDL-1241"}},
      {"in a port map actual", 0, "component c port (x : in std_logic); end component;",
       "u1 : c port map (x => no_actual);", {"VHDL-1241"}},
      {"formal of a port map", 0, "component c port (x : in std_logic); end component;",
       "u1 : c port map (no_formal => s);", {"VHDL-1084"}},
      {"in a sensitivity list", 0, "", "process (clk, no_sig) begin end process;", {"VHDL-1241"}},
      {"package item", 0, "", "n <= work.pkg.no_such_thing;", {"VHDL-1628"}},
      {"package item called", 0, "", "work.pkg.no_such_proc(n);", {"VHDL-1628"}},
      {"unit of a library", 0, "", "n <= work.no_pkg.c;", {"VHDL-1491"}},
      {"record element", 0, "", "r.h <= '1';", {"VHDL-1056"}},
      {"record element in an aggregate", 0, "", "r <= (f => '1', h => 3);", {"VHDL-1056"}},
      {"element of a record of many", 0, kWideRecord, "w.e20 <= '1';", {"VHDL-1056"}},
      {"element of a record of many in an aggregate", 0, kWideRecord, "w <= (e3 => '1', e20 => 3, others => '0');",
       {"VHDL-1056"}},
      {"elements of a record of many resolve", 0, kWideRecord,
       "n <= w.e19 + 1; w.e0 <= '1'; w.e18 <= w.e0; w <= (e19 => 4, e3 => '1', e11 => '0', e0 | e1 => '1', "
       "e2 | e4 | e5 | e6 | e7 | e8 | e9 | e10 | e12 | e13 | e14 | e15 | e16 | e17 | e18 => '0');",
       {}},
      {"attribute", 0, "", "n <= a'no_attribute;", {"VHDL-1230"}},
      {"physical unit", 0, "", "y <= '1' after 10 nanos;", {"VHDL-1241"}},
      {"declared names resolve", 0, "constant c : integer := width * 2;",
       "n <= c + width; r.f <= '1'; st <= run; m(2)(3) <= '1'; bv <= m(1)(3 downto 0);", {}},
      {"names of loops and subprograms", 0,
       "function inc(x : integer) return integer is variable t : integer; begin t := x + 1; return t; end;",
       "process variable acc : integer; begin for i in 0 to 3 loop acc := inc(i); end loop; n <= acc; wait; "
       "end process;",
       {}},
  };
  // Rows run in order and independently. SCOPED_TRACE inside RunCase tags each failure with the
  // row's text.
  for (const CASE& c : cases) RunCase(c);
}

// Each failing row pairs a literal with a target whose type cannot hold it. std_ulogic's
// characters are case-sensitive and include 'Z' but not 'z', so "1010ZZ10" fits u while "1010z010"
// does not. "01" and x"1" are array literals and cannot be a single std_logic.
TEST(VhdlSemantics, LiteralsMustFitTheirContext) {
  const CASE cases[] = {
      {"integer for std_logic", 0, "", "y <= 42;", {"VHDL-1278"}},
      {"real for std_logic", 0, "", "y <= 1.5;", {"VHDL-1279"}},
      {"real for integer", 0, "", "n <= 1.5;", {"VHDL-1279"}},
      {"string for a scalar", 0, "", "y <= \"01\";", {"VHDL-1276"}},
      {"bit string for a scalar", 0, "", "y <= x\"1\";", {"VHDL-1277"}},
      {"character of another type", 0, "", "y <= 'q';", {"VHDL-1040"}},
      {"string with a character of no element", 0, "", "u <= \"1010z010\";", {"VHDL-1040"}},
      {"integer for an enumeration", 0, "", "st <= 1;", {"VHDL-1278"}},
      {"fitting literals", 0, "",
       "y <= 'Z'; u <= \"1010ZZ10\"; u <= x\"FF\"; n <= 16#1F#; bv <= \"0101\"; st <= idle; "
       "y <= '1' after 2 ns;",
       {}},
  };
  for (const CASE& c : cases) RunCase(c);
}

// Overloads that differ in their result (g, k) or their argument (h).
const char* const kResults =
    "function g(x : std_logic_vector) return std_logic_vector is begin return x; end;\n"
    "function g(x : std_logic_vector) return unsigned is begin return unsigned(x); end;\n"
    "function h(x : std_logic_vector) return std_logic_vector is begin return x; end;\n"
    "function h(x : unsigned) return unsigned is begin return x; end;\n"
    "function k(x : std_logic_vector) return std_logic_vector is begin return x; end;\n"
    "function k(x : std_logic_vector) return integer is begin return 0; end;";

// With kResults, g has two results for one std_logic_vector argument and both convert to unsigned,
// so unsigned(g(a)) is reported in both dialects. k's integer result cannot convert to unsigned,
// which leaves one candidate. h is picked by whether its argument is a (std_logic_vector) or u
// (unsigned). 0.5 * width fails because width is a typed natural and no real-times-natural
// operator exists.
TEST(VhdlSemantics, OperatorsAndCallsResolveByTheirCompleteContext) {
  // pkg's f returns bit or boolean. f(1) = f(2) has no target to choose one, and "=" exists for
  // both types, so it is ambiguous. A when condition needs boolean and bv(0) needs bit, and each
  // selects one overload. p("0101") is ambiguous because a string literal fits both bit_vector and
  // string. q(3) takes y's default '0'.
  const CASE cases[] = {
      {"no + for std_logic_vector", 0, "", "y <= '0'; u <= unsigned(a + b);", {"VHDL-1052"}},
      {"result of the wrong type", 0, "", "y <= unsigned(a) + unsigned(b);", {"VHDL-1052"}},
      {"operands of different types", 0, "", "n <= n + y;", {"VHDL-1052"}},
      {"logical operator on a bit and a vector", 0, "", "y <= a(0) and b;", {"VHDL-1052"}},
      {"unique numeric_std overloads", 0, "",
       "u <= unsigned(a) + unsigned(b); u <= unsigned(a) + 1; u <= resize(unsigned(a(3 downto 0)), 8);\n"
       "u <= to_unsigned(5, 8); n <= to_integer(unsigned(a)); u <= shift_left(unsigned(a), 2);\n"
       "y <= '1' when unsigned(a) = 3 else '0'; y <= a(0) xor b(1); u <= unsigned(a and b);\n"
       "y <= '1' when signed(a) < -1 else '0';",
       {}},
      {"std_logic_1164 functions", 0, "",
       "process (clk) begin if rising_edge(clk) then y <= to_x01(s); end if; end process;\n"
       "bv <= to_bitvector(a(3 downto 0)); y <= not s;",
       {}},
      {"function result of the wrong type", 0, "", "y <= rising_edge(clk);", {"VHDL-1088"}},
      {"wrong argument count", 0, "", "u <= to_unsigned(5);", {"VHDL-1311"}},
      {"ambiguous overloads of a result type", 0, "", "assert f(1) = f(2);", {"VHDL-1052"}},
      {"overload chosen by the context", 0, "", "y <= '1' when f(1) else '0'; bv(0) <= f(2);", {}},
      {"ambiguous procedure call", 0, "", "p(\"0101\");", {"VHDL-1146"}},
      {"procedure call with a default", 0, "", "q(3); q(x => 4, y => '1');", {}},
      {"procedure with a named formal it lacks", 0, "", "q(z => 4);", {"VHDL-1088"}},
      {"signal called as a procedure", 0, "", "s(1);", {"VHDL-1237"}},
      {"type conversion between unrelated types", 0, "", "n <= integer(a);", {"VHDL-1029"}},
      // The operand of a conversion is typed alone: two results that both
      // convert leave it ambiguous; overloads told apart by their argument
      // or by which result converts do not.
      {"conversion of a call two results answer", 0, kResults, "u <= unsigned(g(a));", {"VHDL-1402"}},
      {"the same in VHDL-2008", 3, kResults, "u <= unsigned(g(a)) + 1;", {"VHDL-1402"}},
      {"conversion of a call its argument decides", 0, kResults, "u <= unsigned(h(a)); u <= unsigned(h(u));", {}},
      {"conversion of a call one result of which converts", 0, kResults, "u <= unsigned(k(a));", {}},
      {"qualified expression of another type", 0, "", "u <= std_logic_vector'(a);", {"VHDL-1272"}},
      {"universal expressions", 0, "constant k : integer := 2 ** 4 - 1;",
       "n <= k * 2 + width / 2 mod 3; y <= a(width - 1);", {}},
      {"physical arithmetic", 0, "constant t1 : time := 10 ns * 2 + 1 ps;", "n <= t1 / 1 ns;", {}},
      // A universal real times or over a universal integer; 2 ** n is one
      // whatever n's type, so is what universal operands make.
      {"universal real by universal integer", 0,
       "constant k : integer := integer(0.607 * (2 ** (width - 1)));\n"
       "constant q : real := 1.5 / 3 + 2 * 0.25 + 0.5 * 2 ** width - (4 / 2 ** width) * 1.0;",
       "", {}},
      {"real by a typed integer", 0, "constant q : real := 0.5 * width;", "", {"VHDL-1052"}},
      {"real by a product of a typed integer", 0, "constant q : real := 0.5 * (2 * width);", "", {"VHDL-1052"}},
      {"universal integer over a universal real", 0, "constant q : real := 3 / 1.5;", "", {"VHDL-1052"}},
  };
  for (const CASE& c : cases) RunCase(c);
}

TEST(VhdlSemantics, CompositesAttributesAndAssignments) {
  // The attributes row expects one VHDL-1241 although every attribute in it is legal: st_to_int is
  // declared nowhere, and that name alone accounts for the message. In the access rows l points to
  // a string, so l'range runs over positive, and assigning its index to st is the type error.
  const CASE cases[] = {
      {"aggregates", 0, "constant z : std_logic_vector(7 downto 0) := (others => '0');",
       "r <= (f => '1', g => 3); r <= ('0', 4); u <= (0 => '1', others => '0'); "
       "m <= (others => (others => '0'));",
       {}},
      {"aggregate element of the wrong type", 0, "", "u <= (others => 3);", {"VHDL-1278"}},
      {"aggregate for a scalar", 0, "", "y <= ('0', '1');", {"VHDL-1275"}},
      {"attributes", 0, "",
       "n <= a'length; y <= a(a'high); y <= a(a'low); n <= st_to_int; "
       "process (clk) begin if clk'event and clk = '1' then n <= state_t'pos(st); end if; end process;\n"
       "process begin for i in a'range loop y <= a(i); end loop; "
       "report integer'image(n) & state_t'image(st); wait; end process;",
       {"VHDL-1241"}},
      {"indexing a scalar", 0, "", "y <= s(0);", {"VHDL-1122"}},
      {"write to an input", 0, "", "a(0) <= '1';", {"VHDL-1327"}},
      {"write to a constant", 0, "constant c : bit := '0';", "process begin c := '1'; wait; end process;",
       {"VHDL-1027"}},
      {"signal assigned with :=", 0, "", "process begin s := '1'; wait; end process;", {"VHDL-1288"}},
      {"variable assigned with <=", 0, "", "process variable v : bit; begin v <= '1'; wait; end process;",
       {"VHDL-1289"}},
      {"condition of the wrong type", 0, "", "process begin if s then null; end if; wait; end process;",
       {"VHDL-1235"}},
      {"case choices of the selector's type", 0, "",
       "process (st) begin case st is when idle => y <= '0'; when run | done => y <= '1'; end case; end process;\n"
       "with st select y <= '0' when idle, '1' when others;",
       {}},
      {"case choice of another type", 0, "",
       "process (st) begin case st is when 0 => y <= '0'; when others => null; end case; end process;",
       {"VHDL-1278"}},
      // An access value's attributes are those of the array it designates.
      {"range of an access value", 0, "",
       "process type ptr is access string; variable l : ptr; variable c : character;\n"
       "begin for i in l'range loop c := l(i); end loop; for i in l'reverse_range loop n <= i; end loop;\n"
       "n <= l'length + l'left; wait; end process;",
       {}},
      {"index of an access value's range used as another type", 0, "",
       "process type ptr is access string; variable l : ptr; begin for i in l'range loop st <= i; end loop; "
       "wait; end process;",
       {"VHDL-1235"}},
  };
  for (const CASE& c : cases) RunCase(c);
}

// An entity's attribute, read inside it by the entity's own name and from
// another unit through the library.
TEST(VhdlSemantics, AttributesOfAnEntityByItsName) {
  // core's own architecture already reads core'latency by the entity's simple name, so every row
  // exercises that form as well as top's read through work.
  const std::string core =
      "entity core is port (x : in bit; y : out bit);\n"
      "  attribute latency : positive; attribute latency of core : entity is 3;\nend;\n"
      "architecture a of core is constant l : positive := core'latency; begin y <= x; end;\n";
  // A local row type. The source differs only in what top's constant l reads, so only that text
  // and the expected ids vary.
  const struct {
    const char* what;
    const char* read;
    std::vector<std::string> ids;
  } cases[] = {
      {"through the library", "work.core'latency", {}},
      {"an attribute the entity lacks", "work.core'depth", {"VHDL-1230"}},
  };
  // Unlike RunCase, this loop checks only the ids and not the analyser's return value, and it
  // always uses the 2008 libraries.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetKit();
    ASSERT_TRUE(AnalyzeStandardLibraries("2008", 3));
    MessageCapture messages;
    // core's units come first in the same file, so core is analysed before top instantiates it as
    // entity work.core.
    const std::string text = core + "entity top is port (x : in bit; y : out bit); end;\n"
                                    "architecture a of top is constant l : positive := " +
                             c.read + ";\nbegin u : entity work.core port map (x, y); end;\n";
    vhdl_file::AnalyzeSourceFile(WriteFile("units.vhd", text).c_str(), "work", 3);
    EXPECT_EQ(Ids(messages), c.ids) << text;
  }
}

// A table of vectors: tb's first two elements are concatenations of
// elements, tc's are typed by a qualification and a call.
const char* const kTable =
    "type tbl is array (0 to 3) of unsigned(7 downto 0); constant h : unsigned(3 downto 0) := \"0101\";\n"
    "constant tb : tbl := (h & h, \"0000\" & h, x\"00\", (others => '0'));\n"
    "constant tc : tbl := (unsigned'(h & h), resize(h, 8), x\"00\", (others => '1'));";

// The kTable rows run the same text in both dialects: 2008 expects VHDL-1402 twice for u <= tb(0)
// or tc(0), while 1993 expects nothing. to_string returns a string, so assigning it to y fails.
// The protected rows have no statements; their declarations alone exercise a call from f's first
// body to its second overload, whose body is written after it.
TEST(VhdlSemantics, Vhdl2008Features) {
  const CASE cases[] = {
      {"std_ulogic condition", 3, "", "process begin if s then y <= '1'; end if; wait; end process;", {}},
      {"conditional and matching operators", 3, "",
       "y <= and a; y <= a ?= b; u <= unsigned(a) sll 1; n <= maximum(n, 3);\n"
       "process (all) begin y <= '1' when s else '0'; end process;",
       {}},
      {"array aggregate of slices", 3, "", "u <= unsigned(a(3 downto 0) & b(3 downto 0)); bv <= (bv(1 downto 0), \"01\");",
       {}},
      {"concatenation of the wrong type", 3, "", "u <= unsigned'(a(3 downto 0) & b(3 downto 0));", {"VHDL-1052"}},
      // In a table of vectors h & h is one element, or a slice of two.
      {"table element that may be a slice", 3, kTable, "u <= tb(0) or tc(0);", {"VHDL-1402", "VHDL-1402"}},
      {"table element before slices could be", 0, kTable, "u <= tb(0) or tc(0);", {}},
      {"to_string and external names", 3, "", "assert <<signal .t.s : std_logic>> = '1' report to_string(n);", {}},
      // The image functions every type declares give a string, so an
      // overload taking a string is chosen over one taking a character.
      {"image function as an overloaded call's argument", 3,
       "function up(c : character) return character is begin return c; end;\n"
       "function up(v : string) return string is begin return v; end;",
       "assert false report up(to_string(n)) & '.' & LF & up(to_hstring(a)) & up(to_string(st));",
       {}},
      {"image function where no string fits", 3, "", "y <= to_string(n);", {"VHDL-1235"}},
      {"undeclared name in a 2008 process", 3, "", "process (all) begin y <= nothing; end process;", {"VHDL-1241"}},
      {"protected body calling a method whose body comes later", 3,
       "type pt is protected\n"
       "  procedure f(a : integer; b : integer := 1);\n"
       "  procedure f(s : out integer; a : integer; b : integer := 1);\n"
       "end protected;\n"
       "type pt is protected body\n"
       "  variable v : integer;\n"
       "  procedure f(a : integer; b : integer := 1) is variable s : integer; begin f(s, a, b); end procedure;\n"
       "  procedure f(s : out integer; a : integer; b : integer := 1) is begin s := a + b; v := s; end procedure;\n"
       "end protected body;",
       "", {}},
      {"protected body calling a method the type does not declare", 3,
       "type pt is protected procedure f(a : integer); end protected;\n"
       "type pt is protected body\n"
       "  procedure f(a : integer) is begin g(a); end procedure;\n"
       "end protected body;",
       "", {"VHDL-1241"}},
  };
  for (const CASE& c : cases) RunCase(c);
}

// A type written as an attribute (an object's or a record element's
// 'subtype, a type's 'base, an array's 'element) has the type it denotes:
// what its objects are selected and indexed by, and the operators they take.
TEST(VhdlSemantics, TypesWrittenAsAttributes) {
  // hf's exponent and mantissa are unconstrained, so each hf object takes its bounds from its
  // value or subtype. zero fixes them at 3 and 6 bits through explicit ranges in its aggregates.
  // These rows run under dialect 3.
  const char* record =
      "type hf is record sign : std_logic; exponent : signed; mantissa : unsigned; end record;\n"
      "constant zero : hf := (sign => '0', exponent => (2 downto 0 => '0'), mantissa => (5 downto 0 => '0'));\n";
  // Prepends the record declarations to each fragment. The results are std::string locals declared
  // before cases, so the c_str pointers stored in the rows stay valid for as long as the array is
  // used.
  auto with = [&](const char* more) { return std::string(record) + more; };
  // ref'subtype gives r the argument's element bounds. The loop sets the bits from mantissa'high -
  // 4 to mantissa'high - 1 and skips any index below zero. With mantissa'high = 2, i = -4 and -3
  // give -2 and -1 and are skipped, so only bits 0 and 1 are set.
  const std::string function = with(
      "function spread(ref : hf) return hf is\n"
      "  variable r : ref'subtype;\n"
      "begin\n"
      "  for i in -4 to -1 loop if r.mantissa'high + i >= 0 then r.mantissa(r.mantissa'high + i) := '1'; end if; end loop;\n"
      "  return r;\n"
      "end function;");
  // exp_array's element is the subtype of zero.exponent, a 3-bit signed, so pipe(1) + 1 - n * 2
  // uses numeric_std's signed operators with integer operands before to_integer.
  const std::string element = with(
      "type exp_array is array (natural range <>) of zero.exponent'subtype;\n"
      "signal pipe : exp_array(1 downto 0);");
  // mem_t'element is bit_vector(7 downto 0), u'subtype is unsigned(7 downto 0) and natural'base is
  // integer. The rows slice, add to and subtract from objects of these types, and the failing row
  // assigns the std_logic_vector a to the unsigned w.
  const std::string types = with(
      "subtype byte_t is mem_t'element;\nsignal v : byte_t;\nsignal w : u'subtype;\nsignal q : natural'base;");
  const CASE cases[] = {
      {"an element's bound plus a loop parameter", 3, function.c_str(), "", {}},
      {"an array of a record element's subtype", 3, element.c_str(),
       "o <= std_logic_vector(to_unsigned(to_integer(pipe(1) + 1 - n * 2), 4));", {}},
      {"element, subtype and base", 3, types.c_str(), "bv <= v(3 downto 0); w <= u + 1; q <= n - 1;", {}},
      {"the subtype's type still checked", 3, types.c_str(), "w <= a;", {"VHDL-1235"}},
  };
  for (const CASE& c : cases) RunCase(c);
}

// Before VHDL-2008 a port's actual is a name (a conversion of one too) or a
// globally static expression; an expression of signals is warned of, as the
// netlist engine refuses it in those versions.
TEST(VhdlSemantics, PortActualsThatAreExpressionsOfSignalsAreWarnedBefore2008) {
  // c's ports, the constant k and the function two supply names, static values and a call to use
  // as actuals. RunCase fails the return value only on errors, so rows that expect the warned
  // VHDL-1443 still expect the analysis to succeed.
  const char* component =
      "component c port (x : in std_logic; v : in std_logic_vector(7 downto 0); z : out std_logic); end component;\n"
      "constant k : std_logic := '1';\n"
      "function two(p, q : std_logic) return std_logic is begin return p and q; end function;";
  // The final row repeats the not s actual that 1993 warns about and expects nothing under 2008.
  const CASE cases[] = {
      {"names, a slice and an element", 0, component, "u1 : c port map (x => s, v => a(7 downto 0), z => y);", {}},
      {"conversion of a signal", 0, component, "u1 : c port map (x => to_x01(s), v => std_logic_vector(u), z => y);",
       {}},
      {"expression of constants and attributes", 0, component,
       "u1 : c port map (x => not k, v => (a'range => '0'), z => open);", {}},
      {"operator on a signal", 0, component, "u1 : c port map (x => not s, v => a, z => y);", {"VHDL-1443"}},
      {"call of two signals", 0, component, "u1 : c port map (x => two(s, k), v => a, z => y);", {"VHDL-1443"}},
      {"positional concatenation", 0, component, "u1 : c port map (s, a(6 downto 0) & s, y);", {"VHDL-1443"}},
      {"operator on a signal in 2008", 3, component, "u1 : c port map (x => not s, v => a, z => y);", {}},
  };
  for (const CASE& c : cases) RunCase(c);
}

// Before VHDL-2008 a port of mode out is only written: every read of it is an
// error of the analysis (the netlist engine refuses it too, less clearly);
// its attributes and its writes are no reads.
TEST(VhdlSemantics, OutputPortsAreReadOnlyFrom2008) {
  const char* component = "component c port (x : in std_logic; z : out std_logic); end component;";
  // pr reads its in parameter x and drives its signal out parameter z. Passing o as x is therefore
  // a read, and passing it as z is a write.
  const char* procedure =
      "signal t : std_logic_vector(3 downto 0);\n"
      "procedure pr(x : in std_logic_vector; signal z : out std_logic_vector) is begin z <= x; end procedure;";
  // In 1993 every row that reads o, whether directly, in a condition, a selector, a sensitivity
  // list or as an input actual, expects VHDL-1033. The row with o'length and o'high expects
  // nothing, and the last row repeats the reads under 2008 with no report.
  const CASE cases[] = {
      {"assigned value", 0, "", "s <= o(0);", {"VHDL-1033"}},
      {"inside an expression", 0, "", "bv <= to_bitvector(o) xor \"0101\";", {"VHDL-1033"}},
      {"condition of a conditional assignment", 0, "", "s <= '1' when o = \"0000\" else '0';", {"VHDL-1033"}},
      {"selector", 0, "", "with o select s <= '1' when \"0000\", '0' when others;", {"VHDL-1033"}},
      {"sensitivity list", 0, "", "process (o) begin end process;", {"VHDL-1033"}},
      {"if condition in a process", 0, "", "process (clk) begin if o(1) = '1' then s <= '0'; end if; end process;",
       {"VHDL-1033"}},
      {"case selector in a process", 0, "",
       "process (clk) begin case o is when \"0000\" => s <= '0'; when others => null; end case; end process;",
       {"VHDL-1033"}},
      {"actual of an input", 0, component, "u1 : c port map (x => o(0), z => s);", {"VHDL-1033"}},
      {"actual of an output", 0, component, "u1 : c port map (x => s, z => o(0));", {}},
      {"input of a procedure", 0, procedure, "process begin pr(o, t); wait; end process;", {"VHDL-1033"}},
      {"named output of a procedure", 0, procedure, "process begin pr(z => o, x => a(3 downto 0)); wait; end process;",
       {}},
      {"writes and attributes", 0, "", "o <= a(3 downto 0); o(1) <= s; n <= o'length; s <= a(o'high);", {}},
      {"every read in 2008", 3, component,
       "s <= o(0); process (o) begin if o(1) = '1' then n <= 1; end if; end process;\n"
       "u1 : c port map (x => o(2), z => y);",
       {}},
  };
  for (const CASE& c : cases) RunCase(c);
}

// Two subprograms of one region with the same parameter and result base
// types are homographs; a body completing its declaration is not. In 2008
// std_logic_vector is a subtype of std_ulogic_vector, in 1993 a type of its own.
TEST(VhdlSemantics, SubprogramsWithTheSameProfileInOneRegionAreHomographs) {
  // The two w functions differ only in parameter type, one std_ulogic_vector and one
  // std_logic_vector, and share the result natural, so whether they clash depends on the dialect
  // alone.
  const char* vectors =
      "function w(v : std_ulogic_vector) return natural is begin return v'length; end function;\n"
      "function w(v : std_logic_vector) return natural is begin return v'length; end function;";
  // A specification followed by its body with the same profile is one subprogram, so no id is
  // expected.
  const char* declared_then_body =
      "function w(v : std_logic_vector) return natural;\n"
      "function w(v : std_logic_vector) return natural is begin return v'length; end function;";
  // Parameter names do not count, since g(x) and g(y) clash. Result type and subprogram kind do
  // count: a different result, or a function beside a procedure, is no homograph. natural is a
  // subtype of integer, so p2's two profiles are equal.
  const CASE cases[] = {
      {"std_logic_vector and std_ulogic_vector in 2008", 3, vectors, "", {"VHDL-1005"}},
      {"std_logic_vector and std_ulogic_vector in 1993", 0, vectors, "", {}},
      {"declaration and its body", 3, declared_then_body, "", {}},
      {"subtypes of one type", 0,
       "procedure p2(x : natural) is begin end procedure;\nprocedure p2(x : integer) is begin end procedure;", "",
       {"VHDL-1005"}},
      {"two declarations", 0, "function g(x : integer) return bit;\nfunction g(y : integer) return bit;", "",
       {"VHDL-1005"}},
      {"other result type", 0,
       "function g(x : integer) return bit is begin return '0'; end function;\n"
       "function g(x : integer) return integer is begin return x; end function;",
       "", {}},
      {"a function and a procedure", 0,
       "function g(x : integer) return bit is begin return '0'; end function;\n"
       "procedure g(x : integer) is begin end procedure;",
       "", {}},
  };
  for (const CASE& c : cases) RunCase(c);
}

// An architecture's declarations and statement labels share one
// declarative region with its entity's generics and ports; a region of its
// own (a process, a generate) may hide them.
TEST(VhdlSemantics, AnArchitectureGoesOnInItsEntitysRegion) {
  // Design's entity t has ports clk, a, b, y, u and o, so an architecture-level label or name a,
  // clk, o, b or u collides with one of them. A loop label inside a process, a generate parameter
  // or a generate's own signal sits in a nested region and does not collide.
  const CASE cases[] = {
      {"a generate labelled like a port", 0, "", "a : for i in 0 to 1 generate end generate;", {"VHDL-1223"}},
      {"a process labelled like a port", 0, "", "clk : process begin wait; end process;", {"VHDL-1223"}},
      {"a block labelled like a port", 3, "", "o : block begin end block;", {"VHDL-1223"}},
      {"a signal named like a port", 0, "signal b : bit;", "", {"VHDL-1223"}},
      {"a function named like a port", 0, "function u return bit is begin return '0'; end;", "", {"VHDL-1223"}},
      {"a loop in a process labelled like a port", 0, "",
       "process begin a : for i in 0 to 1 loop end loop; wait; end process;", {}},
      {"a generate's parameter named like a port", 0, "", "g : for a in 0 to 1 generate end generate;", {}},
      {"a generate's own signal named like a port", 0, "",
       "g : for i in 0 to 1 generate signal b : bit; begin end generate;", {}},
  };
  for (const CASE& c : cases) RunCase(c);
  // A generic's name, reported at the label.
  ResetKit();
  ASSERT_TRUE(AnalyzeStandardLibraries("1993", 0));
  MessageCapture messages;
  // VHDL identifiers are not case-sensitive, so the generate label n clashes with the generic N.
  const std::string text =
      "entity gl is generic (N : natural := 2); port (a : in bit_vector(1 downto 0); y : out bit_vector(1 downto 0));\n"
      "end entity;\n"
      "architecture rtl of gl is\n"
      "begin\n"
      "  n : for i in 0 to 1 generate y(i) <= not a(i); end generate;\n"
      "end architecture;\n";
  // The clash is an error, so the analysis must return 0.
  EXPECT_EQ(vhdl_file::AnalyzeSourceFile(WriteFile("gl.vhd", text).c_str(), "work", 0), 0u);
  // Asserted first so that [0] below is never read from an empty list.
  ASSERT_FALSE(messages.All().empty());
  EXPECT_EQ(messages.All()[0].id, "VHDL-1223");
  EXPECT_EQ(messages.All()[0].line, 5u);
}

// ip instantiates gp with t => integer and eq bound to the predefined "=". same in ip then calls
// that operator, and ok <= same(1, 2) resolves to it through use work.ip.all. reg is instantiated
// twice, once with named and once with positional generic actuals.
TEST(VhdlSemantics, GenericPackagesTypesAndSubprograms) {
  ResetKit();
  ASSERT_TRUE(AnalyzeStandardLibraries("2008", 3));
  MessageCapture messages;
  const char* text =
      "package gp is generic (type t; function eq(a, b : t) return boolean; n : natural := 1);\n"
      "  function same(a, b : t) return boolean;\n"
      "end package;\n"
      "package body gp is\n"
      "  function same(a, b : t) return boolean is begin return eq(a, b) and n > 0; end;\n"
      "end package body;\n"
      "package ip is new work.gp generic map (t => integer, eq => \"=\");\n"
      "library ieee; use ieee.numeric_std.all;\n"
      "entity reg is generic (type data_t; init : data_t); port (d : in data_t; q : out data_t); end;\n"
      "architecture a of reg is begin q <= d; end;\n"
      "library ieee; use ieee.std_logic_1164.all, ieee.numeric_std.all;\n"
      "use work.ip.all;\n"
      "entity g is end;\n"
      "architecture a of g is\n"
      "  signal ok : boolean;\n"
      "  signal u : unsigned(5 downto 0);\n"
      "begin\n"
      "  ok <= same(1, 2);\n"
      // A generic type's actual is a subtype indication, not a conversion.
      "  r : entity work.reg generic map (data_t => unsigned(5 downto 0), init => \"000101\") port map (u, u);\n"
      "  b : entity work.reg generic map (boolean, false) port map (ok, ok);\n"
      "end;\n";
  // Success and an empty id list are both required, so any message other than VHDL-1284, even a
  // warning, fails this test.
  EXPECT_EQ(vhdl_file::AnalyzeSourceFile(WriteFile("generic.vhd", text).c_str(), "work", 3), 1u);
  EXPECT_EQ(Ids(messages), std::vector<std::string>{});
}

// The packages of the whole standard tree: std.env, fixed_pkg,
// numeric_std_unsigned and their kind.
TEST(VhdlSemantics, NamesOfTheNewerStandardPackages) {
  // Each row adds its own context clause after the ieee library and std_logic_1164 clauses, so a
  // package's names are visible only in rows that name it.
  const struct {
    const char* what;
    const char* context;
    const char* statements;
    std::vector<std::string> ids;
  } cases[] = {
      {"std.env procedures", "", "process begin std.env.stop; std.env.finish(0); end process;", {}},
      {"no such item of std.env", "", "process begin std.env.no_such_thing(1); end process;", {"VHDL-1628"}},
      {"numeric_std_unsigned", "use ieee.numeric_std_unsigned.all;\n", "v <= v + 1; n <= to_integer(v);", {}},
      {"fixed_pkg", "use ieee.fixed_pkg.all;\n", "f <= to_sfixed(1.5, f); f <= resize(f * f, f);", {}},
      {"fixed_pkg names undeclared without its use clause", "", "f <= to_sfixed(1.5, f);", {"VHDL-1241"}},
      {"numeric_std reductions and 2008 additions", "use ieee.numeric_std.all;\n",
       "v(0) <= or u_signed(v); v(1) <= xnor unsigned(v); v <= std_logic_vector(resize(unsigned(v), unsigned(v)));\n"
       "v <= std_logic_vector(unsigned(v) + v(0)); n <= find_leftmost(signed(v), '1');",
       {}},
      // Forms a processor design's checks and datapath use: is_x of a
      // numeric vector inside a boolean expression, a vector and'ed with
      // one bit, the integer forms of the matching relations.
      {"numeric_std unknown-value tests and strength strippers", "use ieee.numeric_std.all;\n",
       "v(0) <= '1' when not is_x(unsigned(v)) and not is_x(signed(v)) else '0';\n"
       "v <= std_logic_vector(to_x01(unsigned(v))); v <= std_logic_vector(to_ux01(signed(v)));",
       {}},
      {"numeric_std vector and one bit", "use ieee.numeric_std.all;\n",
       "v <= std_logic_vector(unsigned(v) and v(0)); v <= std_logic_vector(v(1) xor signed(v));\n"
       "v <= std_logic_vector(unsigned(v) sla 1); v <= std_logic_vector(signed(v) sra 2);",
       {}},
      {"numeric_std matching relations and bounds against integers", "use ieee.numeric_std.all;\n",
       "v(0) <= unsigned(v) ?= 3; v(1) <= -1 ?< signed(v); v <= std_logic_vector(maximum(unsigned(v), 4));\n"
       "v <= std_logic_vector(minimum(-2, signed(v))); assert false report to_hex_string(unsigned(v));",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetKit();
    // The larger standard tree is loaded here, which the rows need for std.env, fixed_pkg and
    // numeric_std_unsigned.
    ASSERT_TRUE(AnalyzeStandardLibraryTree("2008", 3));
    MessageCapture messages;
    // f's type is written as the expanded name ieee.fixed_pkg.sfixed, so its declaration resolves
    // even in rows without the fixed_pkg use clause, and only the unqualified to_sfixed goes
    // undeclared.
    const std::string text = std::string("library ieee;\nuse ieee.std_logic_1164.all;\n") + c.context +
                             "entity n is end;\narchitecture a of n is\n"
                             "  signal v : std_logic_vector(7 downto 0); signal n : integer;\n"
                             "  signal f : ieee.fixed_pkg.sfixed(3 downto -4);\n"
                             "begin\n" + c.statements + "\nend;\n";
    const unsigned ok = vhdl_file::AnalyzeSourceFile(WriteFile("newer.vhd", text).c_str(), "work", 3);
    EXPECT_EQ(Ids(messages), c.ids) << text;
    // Any expected id here means failure: unlike the RunCase tables, no row may expect a warning
    // alone.
    EXPECT_EQ(ok, c.ids.empty() ? 1u : 0u);
  }
}

// Nesting 20000 levels, twice the 10000 the message names, must stop the analysis with VHDL-1073
// as the first message and a return of 0.
TEST(VhdlSemantics, NestingBeyondTheLimitSaysSo) {
  ResetKit();
  ASSERT_TRUE(AnalyzeStandardLibraries("1993", 0));
  MessageCapture messages;
  // The parentheses are balanced, 20000 of each around the 1, so depth is the only fault in the
  // text.
  const std::string deep = "package p is constant c : integer := " + std::string(20000, '(') + "1" +
                           std::string(20000, ')') + "; end;";
  EXPECT_EQ(vhdl_file::AnalyzeSourceFile(WriteFile("deep.vhd", deep).c_str(), "work", 0), 0u);
  ASSERT_FALSE(messages.All().empty());
  EXPECT_EQ(messages.All()[0].id, "VHDL-1073");
  // The limit is also checked in the message text, so a change to the number in that message
  // breaks this test.
  EXPECT_NE(messages.All()[0].text.find("limit of 10000"), std::string::npos) << messages.All()[0].text;
}

// Nesting the parser takes gives no false errors (the checker used to give up
// a few hundred levels down and then fail the operators above) and does not
// exhaust the stack.
TEST(VhdlSemantics, DeepNestingWithinTheLimitIsChecked) {
  // ResetKit and the library load run once. All rows then analyse into the same work library, each
  // rewriting deep.vhd, and each gets its own MessageCapture.
  ResetKit();
  ASSERT_TRUE(AnalyzeStandardLibraries("1993", 0));
  // 9990 levels stay under the 10000 that NestingBeyondTheLimitSaysSo reports.
  constexpr int kDepth = 9990;
  // nested(open, inner) repeats open kDepth times, then inner, then kDepth closing parentheses, so
  // each open form must hold exactly one '(' for the text to balance. With a depth of 2,
  // nested("abs (", "1") would give "abs (abs (1))".
  const auto nested = [](const std::string& open, const std::string& inner) {
    std::string text;
    for (int i = 0; i < kDepth; ++i) text += open;
    return text + inner + std::string(kDepth, ')');
  };
  const struct {
    const char* what;
    std::string declaration;
    std::vector<std::string> ids;
  } cases[] = {
      {"not", "constant c : boolean := " + nested("not (", "true") + ";", {}},
      {"abs", "constant c : integer := " + nested("abs (", "1") + ";", {}},
      {"sum", "constant c : integer := " + nested("(1 + ", "1") + ";", {}},
      // What the checker cannot reach is taken on trust, the next declaration is checked again.
      {"wrong operand after", "constant c : integer := " + nested("(1 + ", "1") + "; constant d : integer := 1 + true;",
       {"VHDL-1052"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MessageCapture messages;
    const std::string text = "package p is " + c.declaration + " end;";
    const std::string path = WriteFile("deep.vhd", text);
    unsigned analyzed = 0;
    // The analysis runs through kit_test::on_stack with kNestingStack. analyzed is captured by
    // reference, so it stays 0 unless the call returns a value.
    kit_test::on_stack(kit_test::kNestingStack,
                       [&] { analyzed = vhdl_file::AnalyzeSourceFile(path.c_str(), "work", 0); });
    // The return is 1 only for rows expecting nothing. The 1 + true row expects the error raised
    // in the declaration that follows the deep one.
    EXPECT_EQ(analyzed, c.ids.empty() ? 1u : 0u);
    EXPECT_EQ(Ids(messages), c.ids);
  }
}

}  // namespace
