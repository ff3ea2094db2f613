// VHDL elaboration through the VHDL engine: processes to flip-flops and
// logic, record ports, state machines with their names, memories, generic
// overrides of every kind, configurations, and the kit's errors.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "kit/support/elaboration_fixture.h"
#include "kit/support/kit_test_support.h"
#include "kit/support/netlist_evaluator.h"
#include "kit/support/vhdl_elaboration_fixture.h"
#include "kit/support/vhdl_test_support.h"
#include "support/golden.h"
#include "support/temp_dir.h"
#include "test_paths.h"
#include "verific/database/Bus.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "verific/database/TypeRange.h"
#include "verific/elaborate/EngineDefaults.h"
#include "verific/elaborate/GhdlOutput.h"
#include "verific/elaborate/GhdlSignalFlow.h"
#include "verific/elaborate/VhdlValue.h"
#include "verific/hier_tree/hier_tree.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/vhdl/vhdl_file.h"

using namespace Verific;

namespace {

class VhdlElaboration : public vhdl_test::VhdlElaborationTest {
 protected:

  Netlist* Elaborate(const std::string& text, const char* top, const std::map<std::string, std::string>& overrides = {}) {
    EXPECT_TRUE(Analyze(text)) << ::testing::PrintToString(Reported());
    return ElaborateTop(top, overrides);
  }
  Netlist* ElaborateTop(const char* top, const std::map<std::string, std::string>& overrides = {}) {
    Array<VhdlPrimaryUnit*> tops;
    tops.Insert(Unit(top));
    StringMap<const char*> map;
    for (const auto& [key, value] : overrides) map.Insert(key.c_str(), value.c_str());
    m_netlists.reset(hier_tree::ElaborateFromTops(nullptr, &tops, &map, nullptr));
    return m_netlists && !m_netlists->Empty() ? (*m_netlists)[0] : nullptr;
  }
  Netlist* NetlistNamed(const std::string& cell_name) const {
    for (Netlist* netlist : *m_netlists)
      if (cell_name == netlist->CellName()) return netlist;
    return nullptr;
  }
  static unsigned Count(Netlist* netlist, unsigned type) {
    unsigned count = 0;
    for (Instance* instance : netlist->Instances()) count += instance->View()->Type() == type;
    return count;
  }
  std::vector<std::string> Reported() const {
    std::vector<std::string> out;
    for (const kit_test::KitMessage& m : messages.All())
      if (m.type == VERIFIC_ERROR || m.type == VERIFIC_WARNING) out.push_back(m.id + "@" + std::to_string(m.line) + " " + m.text);
    return out;
  }

  // y is a and b.
  static void ExpectAndOfInputs(Netlist* top) {
    NetlistEvaluator eval(top);
    for (const int a : {0, 1})
      for (const int b : {0, 1}) {
        eval.Set("a", a);
        eval.Set("b", b);
        eval.Settle();
        EXPECT_EQ(eval.Get("y"), a & b) << a << b;
      }
  }

  // Each text a file of its own, analysed into its library, in order.
  bool AnalyzeIntoLibraries(const std::vector<std::pair<const char*, std::string>>& files) {
    for (size_t k = 0; k < files.size(); ++k) {
      const std::string path = vhdl_test::WriteFile("f" + std::to_string(k) + ".vhd", files[k].second);
      if (!vhdl_file::AnalyzeSourceFile(path.c_str(), files[k].first, 0)) return false;
    }
    return true;
  }
  // The netlists of the top of that library; false when there are none.
  bool ElaborateLibraryTop(const char* library, const char* top) {
    Array<VhdlPrimaryUnit*> tops;
    tops.Insert(vhdl_file::LookupLibrary(library, true)->LookupPrimaryUnit(top));
    m_netlists.reset(hier_tree::ElaborateFromTops(nullptr, &tops, nullptr, nullptr));
    return m_netlists && !m_netlists->Empty();
  }

  kit_test::MessageCapture messages;
};

TEST_F(VhdlElaboration, ProcessesBecomeFlipFlopsAndLogic) {
  Netlist* top = Elaborate(R"(
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
entity counter is
  generic (WIDTH : natural := 4);
  port (clk, rst, en : in std_logic; q : out std_logic_vector(WIDTH - 1 downto 0));
end entity;
architecture rtl of counter is
  signal count : unsigned(WIDTH - 1 downto 0);
  attribute chip_pin : string;
  attribute chip_pin of count : signal is "A1, B2";
begin
  process (clk, rst) begin
    if rst = '1' then count <= (others => '0');
    elsif rising_edge(clk) then
      if en = '1' then count <= count + 1; end if;
    end if;
  end process;
  q <= std_logic_vector(count);
end architecture;
)", "counter");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  EXPECT_STREQ(top->CellName(), "counter");
  EXPECT_STREQ(top->Name(), "rtl");
  EXPECT_STREQ(top->AttributeValue(" language"), "vhdl");
  EXPECT_STREQ(top->FindParameterValue("width"), "4");
  // String attributes keep their quotes, as in Verilog: pin lists need them.
  ASSERT_NE(top->FindNetBus("count"), nullptr);
  EXPECT_STREQ(top->FindNetBus("count")->AttributeValue("chip_pin"), "\"A1, B2\"");
  ASSERT_NE(top->FindPortBus("q"), nullptr);
  EXPECT_EQ(top->FindPortBus("q")->LeftIndex(), 3);
  EXPECT_NE(top->FindNetBus("count"), nullptr);
  NetlistEvaluator eval(top);
  eval.Set("rst", 1);
  eval.Set("en", 1);
  eval.Set("clk", 0);
  eval.Settle();
  eval.Set("rst", 0);
  eval.Settle();
  for (int k = 0; k < 5; ++k) eval.ClockEdge();
  eval.Settle();
  EXPECT_EQ(eval.GetBus("q", 4), 5u);
}

// A machine written as two processes: the next-state signal has the state
// type too but is no register, and the engine must find the machine once
// (it used to crash on it).
TEST_F(VhdlElaboration, TwoProcessStateMachineIsFoundOnceUnderItsSignalsName) {
  RuntimeVariables::Assign("veri_create_onehot_fsms", 1);
  Netlist* top = Elaborate(R"(
library ieee;
use ieee.std_logic_1164.all;
entity two is
  port (clk, rst, go, stop : in std_logic; busy : out std_logic);
end entity;
architecture rtl of two is
  type state is (idle, run, done);
  signal pstate, nstate : state;
begin
  process (clk) begin
    if rising_edge(clk) then
      if rst = '1' then pstate <= idle; else pstate <= nstate; end if;
    end if;
  end process;
  process (pstate, go, stop) begin
    nstate <= pstate;
    case pstate is
      when idle => if go = '1' then nstate <= run; end if;
      when run => if stop = '1' then nstate <= done; end if;
      when done => nstate <= idle;
    end case;
  end process;
  busy <= '1' when pstate = run else '0';
end architecture;
)", "two");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ASSERT_EQ(top->FsmCount(), 1u);
  Fsm* fsm = top->Fsms()[0];
  EXPECT_STREQ(fsm->Name(), "pstate");
  std::set<std::string> names;
  for (Instance* flop : fsm->StateInstances()) names.insert(fsm->StateNameOf(flop));
  EXPECT_EQ(names, (std::set<std::string>{"idle", "run", "done"}));

  NetlistEvaluator eval(top);
  eval.Set("rst", 1);
  eval.ClockEdge();
  eval.Set("rst", 0);
  eval.Set("go", 1);
  eval.ClockEdge();
  EXPECT_EQ(eval.Get("busy"), 1);
  eval.Set("stop", 1);
  eval.ClockEdge();
  EXPECT_EQ(eval.Get("busy"), 0);
}

// One design holds a record port, an enumerated state machine and a RAM
// with an initial value, so that the engine runs once for all three.
TEST_F(VhdlElaboration, RecordPortStateMachineAndInitialisedRam) {
  RuntimeVariables::Assign("veri_create_onehot_fsms", 1);
  Netlist* top = Elaborate(R"(
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
package types_pkg is
  type pair_t is record
    a : std_logic;
    b : std_logic_vector(3 downto 0);
  end record;
end package;
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.types_pkg.all;
entity unit is
  port (clk, rst, go : in std_logic; p : in pair_t; q : out pair_t; busy : out std_logic;
        waddr, raddr : in unsigned(3 downto 0); wdata : in std_logic_vector(7 downto 0); we : in std_logic;
        rdata : out std_logic_vector(7 downto 0));
end entity;
architecture rtl of unit is
  type state_t is (idle, run, done);
  signal state : state_t;
  type mem_t is array (0 to 15) of std_logic_vector(7 downto 0);
  signal mem : mem_t := (0 => x"12", 1 => x"34", others => x"00");
begin
  process (clk, rst) begin
    if rst = '1' then state <= idle;
    elsif rising_edge(clk) then
      case state is
        when idle => if go = '1' then state <= run; end if;
        when run => state <= done;
        when done => state <= idle;
      end case;
    end if;
  end process;
  busy <= '1' when state = run else '0';
  q.a <= not p.a;
  q.b <= p.b;
  process (clk) begin
    if rising_edge(clk) then
      if we = '1' then mem(to_integer(waddr)) <= wdata; end if;
      rdata <= mem(to_integer(raddr));
    end if;
  end process;
end architecture;
)", "unit");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
  // The record port keeps its fields, with the record as its type range.
  ASSERT_NE(top->FindPort("p.a"), nullptr);
  ASSERT_NE(top->FindPortBus("p.b"), nullptr);
  EXPECT_EQ(top->FindPortBus("p.b")->Width(), 4u);
  EXPECT_NE(top->FindTypeRange("p"), nullptr);
  // The state machine with its state names and reset state.
  ASSERT_EQ(top->FsmCount(), 1u);
  Fsm* fsm = top->Fsms()[0];
  EXPECT_STREQ(fsm->Name(), "state");
  ASSERT_EQ(fsm->NumStates(), 3u);
  std::set<std::string> names;
  for (Instance* flop : fsm->StateInstances()) names.insert(fsm->StateNameOf(flop));
  EXPECT_EQ(names, (std::set<std::string>{"idle", "run", "done"}));
  ASSERT_NE(fsm->ResetState(1), nullptr);
  EXPECT_STREQ(fsm->StateNameOf(fsm->ResetState(1)), "idle");
  // The RAM with its initial words, laid out by the engine's addresses: word
  // 0 (x"12") in the lowest bits, word 1 (x"34") above it (the reads below
  // show each word where the source puts it).
  Net* mem = kit_test::FirstRamNet(top);
  ASSERT_NE(mem, nullptr);
  EXPECT_STREQ(mem->Name(), "mem");
  EXPECT_EQ(mem->Width(), 128u);
  ASSERT_NE(mem->InitialValue(), nullptr);
  const std::string initial = mem->InitialValue();
  EXPECT_EQ(initial, "128'b" + std::string(112, '0') + "00110100" + "00010010");

  NetlistEvaluator eval(top);
  eval.Set("rst", 1);
  eval.Settle();
  eval.Set("rst", 0);
  eval.Set("go", 1);
  eval.ClockEdge();
  EXPECT_EQ(eval.Get("busy"), 1);
  eval.ClockEdge();
  EXPECT_EQ(eval.Get("busy"), 0);
  eval.Set("p.a", 0);
  eval.SetBus("p.b", 4, 9);
  eval.Settle();
  EXPECT_EQ(eval.Get("q.a"), 1);
  EXPECT_EQ(eval.GetBus("q.b", 4), 9u);
  for (const auto& [address, word] : {std::pair{1u, 0x34u}, {0u, 0x12u}, {2u, 0u}, {15u, 0u}}) {
    eval.SetBus("raddr", 4, address);
    eval.ClockEdge();
    EXPECT_EQ(eval.GetBus("rdata", 8), word) << address;
  }
}

// A ROM of 64 Kibit filled by a function: the engine writes the signal's
// whole value as one literal, which the next engine's reader refused, and the
// ROM's 8192 words, which the next engine reads from a data file. Each word
// read back is the function's.
TEST_F(VhdlElaboration, RomOf64KibitFilledByAFunctionReadsItsWords) {
  Netlist* top = Elaborate(read_file(std::string(ZELT2_FIXTURES_DIR) + "/cosim/vbigrom.vhd"), "vbigrom");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  Net* rom = kit_test::FirstRamNet(top);
  ASSERT_NE(rom, nullptr);
  EXPECT_EQ(rom->Width(), 65536u);
  NetlistEvaluator eval(top);
  for (const unsigned address : {0u, 1u, 255u, 256u, 4097u, 8190u, 8191u}) {
    eval.SetBus("a", 13, address);
    eval.ClockEdge();
    EXPECT_EQ(eval.GetBus("q", 8), (address * 37 + address / 256) % 256) << address;
  }
}

// A design reads a file while it elaborates (a memory image named by a
// generic): a relative name is found from the tool's working directory, as
// the user wrote it, both as the default and as an override.
TEST_F(VhdlElaboration, FilesReadWhileElaboratingAreNamedFromTheWorkingDirectory) {
  TEMP_DIR dir;
  std::filesystem::create_directories(dir / "images");
  dir.write("images/default.txt", "5\n");
  dir.write("images/other.txt", "9\n");
  WORKING_DIR_SCOPE here(dir.path());
  ASSERT_TRUE(Analyze(R"(
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;
entity imaged is
  generic (IMAGE : string := "images/default.txt");
  port (y : out std_logic_vector(7 downto 0));
end entity;
architecture rtl of imaged is
  impure function first_number(name : string) return natural is
    file f : text open read_mode is name;
    variable l : line;
    variable n : natural;
  begin
    readline(f, l);
    read(l, n);
    return n;
  end function;
  constant K : natural := first_number(IMAGE);
begin
  y <= std_logic_vector(to_unsigned(K, 8));
end architecture;
)")) << ::testing::PrintToString(Reported());
  const struct {
    std::map<std::string, std::string> overrides;
    unsigned value;
  } cases[] = {{{}, 5}, {{{"IMAGE", "\"images/other.txt\""}}, 9}};
  for (const auto& c : cases) {
    Libset::Reset();
    Netlist* top = ElaborateTop("imaged", c.overrides);
    ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
    NetlistEvaluator eval(top);
    eval.Settle();
    EXPECT_EQ(eval.GetBus("y", 8), c.value);
  }
}

// Generics of every kind, overridden through the configuration that picks
// the architecture (the one analysed first, not the default): reals and
// times go through the kit's wrapper, the others on the engine's line.
TEST_F(VhdlElaboration, ConfigurationWithGenericsOfEachKindOverridden) {
  ASSERT_TRUE(Analyze(R"(
library ieee;
use ieee.std_logic_1164.all;
package kinds_pkg is
  type mode_t is (slow, medium, fast);
end package;
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.kinds_pkg.all;
entity gen is
  generic (N : integer := 1; R : real := 1.0; B : boolean := false; C : character := 'a';
           S : string := "ab"; T : time := 1 ns; V : std_logic_vector(3 downto 0) := "0000";
           L : std_logic := '0'; M : mode_t := slow);
  port (n_o, r_o, c_o, s_o, t_o, m_o : out unsigned(7 downto 0); v_o : out std_logic_vector(3 downto 0);
        b_o, l_o : out std_logic);
end entity;
architecture chosen of gen is
begin
  n_o <= to_unsigned(N, 8);
  r_o <= to_unsigned(integer(R * 2.0), 8);
  c_o <= to_unsigned(character'pos(C), 8);
  s_o <= to_unsigned(character'pos(S(S'left)) + S'length, 8);
  t_o <= to_unsigned(T / 1 ns, 8);
  m_o <= to_unsigned(mode_t'pos(M), 8);
  v_o <= V;
  b_o <= '1' when B else '0';
  l_o <= L;
end architecture;
architecture other of gen is
begin
  n_o <= (others => '0'); r_o <= (others => '0'); c_o <= (others => '0'); s_o <= (others => '0');
  t_o <= (others => '0'); m_o <= (others => '0'); v_o <= "0000"; b_o <= '0'; l_o <= '0';
end architecture;
configuration cfg of gen is
  for chosen
  end for;
end configuration;
)")) << ::testing::PrintToString(Reported());
  Netlist* top = ElaborateTop("cfg", {{"N", "7"}, {"R", "2.5"}, {"B", "true"}, {"C", "'z'"}, {"S", "\"xyz\""},
                                      {"T", "12 ns"}, {"V", "\"1010\""}, {"L", "'1'"}, {"M", "fast"}});
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  // The cell is the unit with its values, its view the architecture chosen.
  EXPECT_EQ(std::string(top->CellName()).rfind("gen(n=7,", 0), 0u) << top->CellName();
  EXPECT_STREQ(top->Name(), "chosen");
  EXPECT_STREQ(top->FindParameterValue("n"), "7");
  EXPECT_STREQ(top->FindParameterValue("m"), "fast");
  NetlistEvaluator eval(top);
  eval.Settle();
  const std::map<std::string, unsigned> expected{{"n_o", 7}, {"r_o", 5}, {"c_o", 'z'}, {"s_o", 'x' + 3},
                                                 {"t_o", 12}, {"m_o", 2}};
  for (const auto& [port, value] : expected) EXPECT_EQ(eval.GetBus(port.c_str(), 8), value) << port;
  EXPECT_EQ(eval.GetBus("v_o", 4), 10u);
  EXPECT_EQ(eval.Get("b_o"), 1);
  EXPECT_EQ(eval.Get("l_o"), 1);
}

// Generics that go through the kit's wrapper (time, real, a physical type of
// the design's own) and have no default, or that ports depend on.
TEST_F(VhdlElaboration, WrappedOverridesWithoutDefaultsAndOfDesignPhysicalTypes) {
  ASSERT_TRUE(Analyze(R"(
package units_pkg is
  type freq is range 0 to integer'high units
    hz;
    khz = 1000 hz;
    mhz = 1000 khz;
  end units;
end package;
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.units_pkg.all;
entity clocked is
  generic (F : freq; T : time; W : real := 1.0);
  port (o : out unsigned(7 downto 0); p : out std_logic_vector(integer(W) - 1 downto 0));
end entity;
architecture a of clocked is
begin
  o <= to_unsigned(F / 1 mhz + T / 1 ns, 8);
  p <= (others => '1');
end architecture;
)")) << ::testing::PrintToString(Reported());
  Netlist* top = ElaborateTop("clocked", {{"F", "3 MHz"}, {"T", "5 ns"}, {"W", "4.0"}});
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  EXPECT_STREQ(top->FindParameterValue("f"), "3000000 hz");
  NetlistEvaluator eval(top);
  eval.Settle();
  EXPECT_EQ(eval.GetBus("o", 8), 8u);
  EXPECT_EQ(eval.GetBus("p", 4), 15u);
  // A unit the type does not have is no value of it.
  messages.Clear();
  EXPECT_EQ(ElaborateTop("clocked", {{"F", "3 ns"}, {"T", "5 ns"}}), nullptr);
  ASSERT_FALSE(messages.All().empty());
  EXPECT_EQ(messages.All()[0].id, "VHDL-9212");
}

// The wrapper's instance takes a label that no generic or port of the entity
// has (they share one declarative region).
TEST_F(VhdlElaboration, WrapperInstanceLabelIsNoNameOfTheEntity) {
  ASSERT_TRUE(Analyze(R"(
library ieee;
use ieee.numeric_std.all;
entity labels is
  generic (U : real := 1.0; U0 : natural := 2);
  port (u1 : out unsigned(7 downto 0));
end entity;
architecture a of labels is
begin
  u1 <= to_unsigned(integer(U * 2.0) + U0, 8);
end architecture;
)")) << ::testing::PrintToString(Reported());
  Netlist* top = ElaborateTop("labels", {{"U", "2.5"}});
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  NetlistEvaluator eval(top);
  eval.Settle();
  EXPECT_EQ(eval.GetBus("u1", 8), 7u);
}

// Assertions on signals make no hardware: the engine's checks of them are
// left out of the netlist the next engine reads.
TEST_F(VhdlElaboration, AssertionsOnSignalsElaborate) {
  Netlist* top = Elaborate(R"(
entity checked is port (a, b : in bit; y : out bit); end entity;
architecture a of checked is
begin
  assert a = b or a = '0' report "a without b" severity failure;
  process (a, b) begin
    assert not (a = '1' and b = '0') report "bad" severity error;
    y <= a and b;
  end process;
end architecture;
)", "checked");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ExpectAndOfInputs(top);
}

// Legal 2008 code the kit accepts elaborates without the engine's objections:
// the dual-port RAM written as a shared variable of an ordinary array type,
// and a process variable named as a signal it hides.
TEST_F(VhdlElaboration, SharedVariableRamAndHidingNamesElaborateQuietly) {
  ASSERT_TRUE(Analyze(R"(
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
entity dpram is
  port (clk, we : in std_logic; waddr, raddr : in unsigned(2 downto 0); wdata : in std_logic_vector(7 downto 0);
        rdata : out std_logic_vector(7 downto 0); a, b : in std_logic; y : out std_logic);
end entity;
architecture rtl of dpram is
  type mem_t is array (0 to 7) of std_logic_vector(7 downto 0);
  shared variable mem : mem_t := (others => (others => '0'));
  signal t : std_logic;
begin
  write_port : process (clk) begin
    if rising_edge(clk) then
      if we = '1' then mem(to_integer(waddr)) := wdata; end if;
    end if;
  end process;
  read_port : process (clk) begin
    if rising_edge(clk) then rdata <= mem(to_integer(raddr)); end if;
  end process;
  t <= a;
  process (t, b)
    variable t : std_logic;
  begin
    t := b;
    y <= t;
  end process;
end architecture;
)", 3)) << ::testing::PrintToString(Reported());
  Netlist* top = ElaborateTop("dpram");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
  NetlistEvaluator eval(top);
  eval.Set("we", 1);
  eval.SetBus("waddr", 3, 5);
  eval.SetBus("wdata", 8, 0xA7);
  eval.ClockEdge();
  eval.Set("we", 0);
  eval.SetBus("raddr", 3, 5);
  eval.ClockEdge();
  EXPECT_EQ(eval.GetBus("rdata", 8), 0xA7u);
  eval.Set("a", 0);
  eval.Set("b", 1);
  eval.Settle();
  EXPECT_EQ(eval.Get("y"), 1);
}

// A RAM read in the process that writes it reads what the process order
// gives: after a write of a variable the new word, before it (or of a
// signal) the old one. Whether the RAM stays a RAM or the engine makes it
// registers, the netlist computes the same.
TEST_F(VhdlElaboration, RamReadsFollowTheOrderOfTheirProcess) {
  const char* const header = R"(
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
entity ram is
  port (clk, we : in std_logic; addr : in unsigned(2 downto 0); d : in std_logic_vector(7 downto 0);
        q : out std_logic_vector(7 downto 0));
end entity;
architecture rtl of ram is
  type mem_t is array (0 to 7) of std_logic_vector(7 downto 0);
)";
  const struct {
    const char* name;
    const char* body;  // the rest of the architecture
    bool new_data;
  } cases[] = {
      {"shared variable written then read", R"(
  shared variable mem : mem_t;
begin
  process (clk) begin
    if rising_edge(clk) then
      if we = '1' then mem(to_integer(addr)) := d; end if;
      q <= mem(to_integer(addr));
    end if;
  end process;
end architecture;)",
       true},
      {"process variable written then read", R"(
begin
  process (clk)
    variable mem : mem_t;
  begin
    if rising_edge(clk) then
      if we = '1' then mem(to_integer(addr)) := d; end if;
      q <= mem(to_integer(addr));
    end if;
  end process;
end architecture;)",
       true},
      {"process variable read then written", R"(
begin
  process (clk)
    variable mem : mem_t;
  begin
    if rising_edge(clk) then
      q <= mem(to_integer(addr));
      if we = '1' then mem(to_integer(addr)) := d; end if;
    end if;
  end process;
end architecture;)",
       false},
      {"signal written then read", R"(
  signal mem : mem_t;
begin
  process (clk) begin
    if rising_edge(clk) then
      if we = '1' then mem(to_integer(addr)) <= d; end if;
      q <= mem(to_integer(addr));
    end if;
  end process;
end architecture;)",
       false},
  };
  for (const auto& c : cases)
    for (const int keep_ram : {1, 0}) {
      SCOPED_TRACE(std::string(c.name) + (keep_ram ? ", kept as a RAM" : ", made registers"));
      vhdl_test::ResetKit();
      Libset::Reset();
      ASSERT_TRUE(vhdl_test::AnalyzeStandardLibraries("2008", 3));
      RuntimeVariables::Assign("veri_extract_multiport_rams", keep_ram);
      ASSERT_TRUE(Analyze(std::string(header) + c.body, 3)) << ::testing::PrintToString(Reported());
      Netlist* top = ElaborateTop("ram");
      RuntimeVariables::Assign("veri_extract_multiport_rams", 1);
      ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
      EXPECT_EQ(kit_test::FirstRamNet(top) != nullptr, keep_ram == 1);
      NetlistEvaluator eval(top);
      eval.SetBus("addr", 3, 5);
      eval.Set("we", 1);
      eval.SetBus("d", 8, 0x11);
      eval.ClockEdge();
      eval.SetBus("d", 8, 0x22);
      eval.ClockEdge();  // writes 0x22 over 0x11 and reads the word
      EXPECT_EQ(eval.GetBus("q", 8), c.new_data ? 0x22u : 0x11u);
      eval.Set("we", 0);
      eval.ClockEdge();
      EXPECT_EQ(eval.GetBus("q", 8), 0x22u);
    }
}

namespace {

// A fresh kit with the standard libraries of the dialect and one more of
// ieee's packages (those the kit does not analyse by default).
bool AnalyzeIeeePackage(unsigned dialect, const char* package) {
  const std::string path =
      vhdl_test::StandardLibraryRoot() + "/ieee/" + (dialect ? "2008" : "1993") + "/" + package + ".vhd";
  return vhdl_file::AnalyzeSourceFile(path.c_str(), "ieee", dialect);
}

bool FreshKitWithIeeePackage(unsigned dialect, const char* package) {
  vhdl_test::ResetKit();
  Libset::Reset();
  return vhdl_test::AnalyzeStandardLibraries(dialect ? "2008" : "1993", dialect) && AnalyzeIeeePackage(dialect, package);
}

}  // namespace

// The reductions of std_logic_misc, named by a use clause of the context and
// of a declarative part, in a package of another library and in the design,
// in both versions: the engine alone cannot take them.
TEST_F(VhdlElaboration, StdLogicMiscReductionsElaborate) {
  const char* helpers = R"(
library ieee;
use ieee.std_logic_1164.all;
package checks is
  function parity(v : std_logic_vector) return std_logic;
end package;
library ieee;
use ieee.std_logic_1164.all, ieee.std_logic_misc.xor_reduce;
package body checks is
  function parity(v : std_logic_vector) return std_logic is begin return xor_reduce(v); end function;
end package body;
)";
  const char* design = R"(
library ieee, helpers;
use ieee.std_logic_1164.all;
use ieee.std_logic_misc.all;
entity reduced is
  port (v : in std_logic_vector(3 downto 0); r_and, r_nand, r_or, r_nor, r_xor, r_xnor, p : out std_logic);
end entity;
architecture rtl of reduced is
begin
  r_and <= and_reduce(v); r_nand <= nand_reduce(v); r_or <= or_reduce(v); r_nor <= nor_reduce(v);
  r_xor <= xor_reduce(v);
  b : block
    use ieee.std_logic_misc.xnor_reduce;
  begin
    r_xnor <= xnor_reduce(v);
  end block;
  p <= helpers.checks.parity(v);
end architecture;
)";
  for (const unsigned dialect : {0u, 3u}) {
    SCOPED_TRACE(dialect);
    ASSERT_TRUE(FreshKitWithIeeePackage(dialect, "std_logic_misc"));
    const std::string checks = vhdl_test::WriteFile("checks.vhd", helpers);
    ASSERT_TRUE(vhdl_file::AnalyzeSourceFile(checks.c_str(), "helpers", dialect)) << ::testing::PrintToString(Reported());
    ASSERT_TRUE(Analyze(design, dialect)) << ::testing::PrintToString(Reported());
    Netlist* top = ElaborateTop("reduced");
    ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
    EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
    NetlistEvaluator eval(top);
    for (unsigned v = 0; v < 16; ++v) {
      eval.SetBus("v", 4, v);
      eval.Settle();
      const int all = v == 15, any = v != 0, odd = __builtin_popcount(v) & 1;
      const std::map<std::string, int> expected{{"r_and", all}, {"r_nand", !all}, {"r_or", any}, {"r_nor", !any},
                                                {"r_xor", odd},  {"r_xnor", !odd},  {"p", odd}};
      for (const auto& [port, value] : expected) EXPECT_EQ(eval.Get(port.c_str()), value) << port << " of " << v;
    }
  }
}

// A vector of a null range that carries a value (a counter of no bits, a
// register of no bits) has no bits: the design elaborates, the output of no
// bits has no pin, and the rest computes as written.
TEST_F(VhdlElaboration, ValuesOfNoBitsElaborate) {
  Netlist* top = Elaborate(R"(
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
entity held is
  generic (WIDTH : natural := 0);
  port (clk : in std_logic; d : in std_logic_vector(WIDTH - 1 downto 0); q : out std_logic_vector(WIDTH - 1 downto 0);
        c : out unsigned(WIDTH - 1 downto 0); t : out std_logic);
end entity;
architecture rtl of held is
  signal r : std_logic_vector(WIDTH - 1 downto 0);
  signal n : unsigned(WIDTH - 1 downto 0) := (others => '0');
  signal f : std_logic := '0';
begin
  process (clk) begin if rising_edge(clk) then r <= d; n <= n + 1; f <= not f; end if; end process;
  q <= r;
  c <= n;
  t <= f;
end architecture;
)",
                           "held");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  EXPECT_EQ(top->PortCount(), 2u);
  for (const char* absent : {"d", "q", "c"}) EXPECT_EQ(top->FindPortBus(absent), nullptr) << absent;
  NetlistEvaluator eval(top);
  for (const int expected : {1, 0, 1}) {
    eval.ClockEdge();
    eval.Settle();
    EXPECT_EQ(eval.Get("t"), expected);
  }
}

// A port of a null range has no bits: it has no pin and connects nothing,
// whatever its mode, wherever it stands in the list, read or not, with a
// default or without, on the top and on an instance below. The other ports
// compute as written (null vectors are equal; a null vector adds nothing to
// a concatenation). A range of one bit stays a pin.
TEST_F(VhdlElaboration, PortsOfNoBitsMakeNoPins) {
  enum RESULT { SAME, INVERTED, SWAPPED };
  const struct {
    const char* name;
    const char* ports;   // of child; N: a vector of a null range for W = 5
    const char* body;    // of child's architecture
    const char* actual;  // of n in top's instance of child; null: child is the top
    RESULT y;
  } cases[] = {
      {"read input of the top, first", "n : in N; a : in AB; y : out AB",
       "y <= not a when n = (n'range => '0') else a;", nullptr, INVERTED},
      {"unread input of the top, last, ascending", "a : in AB; y : out AB; n : in std_logic_vector(0 to W / 8 - 1)",
       "y <= a(0) & a(1);", nullptr, SWAPPED},
      {"input of the top with a default, read", "a : in AB; n : in N := (others => '1'); y : out AB",
       "y <= n & not a;", nullptr, INVERTED},
      {"output of the top, driven", "a : in AB; n : out N; y : out AB", "n <= a(1 downto 2); y <= a;", nullptr, SAME},
      {"output of the top, undriven", "a : in AB; y : out AB; n : out N", "y <= not a;", nullptr, INVERTED},
      {"inout of the top, read", "n : inout N; a : in AB; y : out AB", "y <= n & a(0) & a(1);", nullptr, SWAPPED},
      {"read input of an instance", "a : in AB; n : in N; y : out AB",
       "y <= a when n = (n'range => '1') else not a;", "s", SAME},
      {"unread input of an instance", "n : in N; a : in AB; y : out AB", "y <= not a;", "s", INVERTED},
      {"open input of an instance with a default, read", "a : in AB; n : in N := (others => '1'); y : out AB",
       "y <= (n & a(0)) & a(1);", "open", SWAPPED},
      {"output of an instance, driven", "a : in AB; n : out N; y : out AB", "n <= (others => '1'); y <= a;", "s", SAME},
      {"output of an instance, open", "a : in AB; y : out AB; n : out N", "n <= a(0 downto 1); y <= not a;", "open",
       INVERTED},
      {"inout of an instance", "a : in AB; n : inout N; y : out AB", "n <= (others => 'Z'); y <= n & not a;", "s",
       INVERTED},
  };
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vhdl_test::ResetKit();
    Libset::Reset();
    ASSERT_TRUE(vhdl_test::AnalyzeStandardLibraries("1993", 0));
    const std::string ports =
        replaced(replaced(c.ports, "N", "std_logic_vector(W / 8 - 1 downto 0)"), "AB", "std_logic_vector(1 downto 0)");
    ASSERT_TRUE(Analyze(R"(
library ieee;
use ieee.std_logic_1164.all;
entity child is
  generic (W : natural := 5);
  port ()" + ports + R"();
end entity;
architecture rtl of child is
begin
  )" + c.body + R"(
end architecture;
library ieee;
use ieee.std_logic_1164.all;
entity top is
  generic (W : natural := 5);
  port (a : in std_logic_vector(1 downto 0); y : out std_logic_vector(1 downto 0));
end entity;
architecture rtl of top is
  signal s : std_logic_vector(W / 8 - 1 downto 0);
begin
  u : entity work.child generic map (W => W) port map (a => a, n => )" + (c.actual ? c.actual : "open") + R"(, y => y);
end architecture;
)")) << ::testing::PrintToString(Reported());
    Netlist* top = ElaborateTop(c.actual ? "top" : "child");
    ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
    Netlist* child = top;
    if (c.actual) {
      ASSERT_NE(top->FindInstance("u"), nullptr);
      child = top->FindInstance("u")->View();
      EXPECT_EQ(top->FindInstance("u")->View()->PortCount(), 4u);
    }
    EXPECT_EQ(child->PortCount(), 4u);
    EXPECT_EQ(child->FindPortBus("n"), nullptr);
    EXPECT_EQ(child->FindPort("n"), nullptr);
    ASSERT_TRUE(top->FlattenAllInstances("."));
    NetlistEvaluator eval(top);
    for (unsigned a = 0; a < 4; ++a) {
      eval.SetBus("a", 2, a);
      eval.Settle();
      const unsigned expected = c.y == SAME ? a : c.y == INVERTED ? a ^ 3u : ((a & 1u) << 1) | (a >> 1);
      EXPECT_EQ(eval.GetBus("y", 2), expected) << "a = " << a;
    }
  }
}

// A range of one bit (W / 8 downto 0 for W = 5) is a port of one bit.
TEST_F(VhdlElaboration, PortsOfOneBitStayPins) {
  Netlist* top = Elaborate(R"(
library ieee;
use ieee.std_logic_1164.all;
entity top is
  generic (W : natural := 5);
  port (clk : in std_logic; d : in std_logic_vector(W / 8 downto 0); q : out std_logic);
end entity;
architecture rtl of top is begin q <= d(0); end architecture;
)",
                           "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  EXPECT_EQ(top->PortCount(), 3u);
  EXPECT_NE(top->FindPort("d[0]"), nullptr);
  EXPECT_NE(top->FindPortBus("d"), nullptr);
}

// std_logic_unsigned's operators on constants sized by a generic, as real
// libraries declare them ("FULL - 1", "INIT = "0""), and on signals: each
// gives the bits of the package's own definition. Comparisons with an
// integer read it as signed of one bit more than the vector, so an integer
// out of that range wraps (n = 20 never equals a 4-bit vector; -17 equals
// 15), and "0" = "000" compares values, not lengths.
TEST_F(VhdlElaboration, StdLogicUnsignedOperatorsElaborate) {
  const char* design = R"(
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use ieee.std_logic_unsigned.all;
entity counted is
  generic (WIDTH : natural := 4; INIT : std_logic_vector := "0");
  port (a, b : in std_logic_vector(3 downto 0); n_bits : in std_logic_vector(5 downto 0); c : in std_logic;
        sum, diff, sum_int, diff_int, sum_bit, diff_bit, shifted, value : out std_logic_vector(3 downto 0);
        product : out std_logic_vector(7 downto 0);
        eq, ne, lt, le, gt, ge, eq_int, ne_int, lt_int, ge_int, gt_left, le_left, eq_far : out std_logic;
        full : out std_logic_vector(WIDTH - 1 downto 0));
end entity;
architecture rtl of counted is
  constant FULL_C : std_logic_vector(WIDTH - 1 downto 0) := (others => '1');
  constant AFULL_C : std_logic_vector(WIDTH - 1 downto 0) := FULL_C - 1;
  constant ZERO_INIT_C : boolean := INIT = "000";
  constant LIMITS_C : boolean := AFULL_C > 13 and AFULL_C /= 3 and 2 <= AFULL_C and AFULL_C >= "1110" and
                                 AFULL_C + "1" = FULL_C and FULL_C * "10" = 30 and not (AFULL_C < AFULL_C);
  signal n : integer range -32 to 31;
begin
  n <= to_integer(signed(n_bits));
  full <= AFULL_C when ZERO_INIT_C and LIMITS_C else (others => '0');
  sum <= a + b; diff <= a - b; sum_int <= a + n; diff_int <= n - a; sum_bit <= a + c; diff_bit <= c - a;
  shifted <= shl(a, b(1 downto 0)); value <= std_logic_vector(to_unsigned(conv_integer(a), 4)); product <= a * b;
  eq <= '1' when a = b else '0'; ne <= '1' when a /= b else '0'; lt <= '1' when a < b else '0';
  le <= '1' when a <= b else '0'; gt <= '1' when a > b else '0'; ge <= '1' when a >= b else '0';
  eq_int <= '1' when a = n else '0'; ne_int <= '1' when a /= n else '0'; lt_int <= '1' when a < n else '0';
  ge_int <= '1' when a >= n else '0'; gt_left <= '1' when n > a else '0'; le_left <= '1' when n <= a else '0';
  eq_far <= '1' when a = n + 16 else '0';
end architecture;
)";
  for (const unsigned dialect : {0u, 3u}) {
    SCOPED_TRACE(dialect);
    ASSERT_TRUE(FreshKitWithIeeePackage(dialect, "std_logic_arith") && AnalyzeIeeePackage(dialect, "std_logic_unsigned"));
    ASSERT_TRUE(Analyze(design, dialect)) << ::testing::PrintToString(Reported());
    Netlist* top = ElaborateTop("counted");
    ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
    EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
    NetlistEvaluator eval(top);
    eval.Settle();
    EXPECT_EQ(eval.GetBus("full", 4), 14u);
    // An integer as the package compares it with a 4-bit vector: 5 bits, signed.
    auto wrapped = [](int v) { return ((v + 16) % 32 + 32) % 32 - 16; };
    for (const int a : {0, 1, 4, 7, 14, 15})
      for (const int b : {0, 3, 9, 15})
        for (int n = -32; n < 32; ++n) {
          const int c = (n + b) & 1, m = wrapped(n);
          eval.SetBus("a", 4, unsigned(a));
          eval.SetBus("b", 4, unsigned(b));
          eval.SetBus("n_bits", 6, unsigned(n) & 63u);
          eval.Set("c", c);
          eval.Settle();
          const std::map<std::string, unsigned> buses{
              {"sum", (a + b) & 15},     {"diff", (a - b) & 15},          {"sum_int", (a + n) & 15},
              {"diff_int", (n - a) & 15}, {"sum_bit", (a + c) & 15},       {"diff_bit", (c - a) & 15},
              {"shifted", (a << (b & 3)) & 15}, {"value", unsigned(a)},     {"product", unsigned(a * b)}};
          for (const auto& [bus, expected] : buses)
            ASSERT_EQ(eval.GetBus(bus.c_str(), bus == "product" ? 8 : 4), expected) << bus << " " << a << " " << b << " " << n;
          const std::map<std::string, int> bits{
              {"eq", a == b},      {"ne", a != b},      {"lt", a < b},       {"le", a <= b},     {"gt", a > b},
              {"ge", a >= b},      {"eq_int", a == m},  {"ne_int", a != m},  {"lt_int", a < m},  {"ge_int", a >= m},
              {"gt_left", m > a},  {"le_left", m <= a}, {"eq_far", a == wrapped(n + 16)}};
          for (const auto& [bit, expected] : bits)
            ASSERT_EQ(eval.Get(bit.c_str()), expected) << bit << " " << a << " " << b << " " << n;
        }
  }
}

// "/=" of numeric_std's values in a function a constant's value calls (a
// library's power-of-two check of a generic depth), and "/=" in each place
// of a function an expression stands: its operands bound by "not", "&",
// parentheses, "and", "is"; in a generic's default; in a plain statement. A
// design's own "/=" keeps its meaning.
TEST_F(VhdlElaboration, NotEqualElaboratesEverywhere) {
  const char* design = R"(
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
package powers is
  function is_power_of_2 (v : std_logic_vector) return boolean;
end package;
package body powers is
  function is_power_of_2 (v : std_logic_vector) return boolean is
  begin
    return (unsigned(v) /= 0) and (unsigned(unsigned(v) and (unsigned(v) - 1)) = 0);
  end function;
end package body;
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.powers.all;
entity differs is
  generic (DEPTH : natural := 8; ODD : boolean := 3 /= 4);
  port (a, b : in std_logic_vector(3 downto 0);
        pow, ne_vec, ne_not, ne_cat, ne_nested, ne_if, ne_case, ne_plain : out std_logic);
end entity;
architecture rtl of differs is
  constant POW_C : boolean := is_power_of_2(std_logic_vector(to_unsigned(DEPTH, 8)));
  function flags (a, b : std_logic_vector(3 downto 0)) return std_logic_vector is
    variable r : std_logic_vector(5 downto 0) := (others => '0');
  begin
    if unsigned(a) /= unsigned(b) then r(0) := '1'; end if;
    if not a(0) /= b(0) then r(1) := '1'; end if;
    if a(1 downto 0) & b(1 downto 0) /= "0110" then r(2) := '1'; end if;
    if (a(0) /= b(0)) /= (a(1) /= b(1)) then r(3) := '1'; end if;
    if to_integer(unsigned(a)) /= 5 and b(3) = '1' then r(4) := '1'; end if;
    case a(3) /= b(2) is when true => r(5) := '1'; when false => null; end case;
    return r;
  end function;
  signal f : std_logic_vector(5 downto 0);
begin
  pow <= '1' when POW_C and ODD else '0';
  f <= flags(a, b);
  ne_vec <= f(0); ne_not <= f(1); ne_cat <= f(2); ne_nested <= f(3); ne_if <= f(4); ne_case <= f(5);
  ne_plain <= '1' when a(2) /= b(2) else '0';
end architecture;
)";
  ASSERT_TRUE(Analyze(design, 3)) << ::testing::PrintToString(Reported());
  for (const auto& [depth, power] : {std::pair{"8", 1}, std::pair{"6", 0}}) {
    SCOPED_TRACE(depth);
    Netlist* top = ElaborateTop("differs", {{"depth", depth}});
    ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
    EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
    NetlistEvaluator eval(top);
    for (unsigned a = 0; a < 16; ++a)
      for (unsigned b = 0; b < 16; ++b) {
        eval.SetBus("a", 4, a);
        eval.SetBus("b", 4, b);
        eval.Settle();
        auto bit = [](unsigned v, unsigned i) { return int(v >> i & 1); };
        const std::map<std::string, int> expected{
            {"pow", power},
            {"ne_vec", a != b},
            {"ne_not", (!bit(a, 0)) != bit(b, 0)},
            {"ne_cat", ((a & 3) << 2 | (b & 3)) != 6},
            {"ne_nested", (bit(a, 0) != bit(b, 0)) != (bit(a, 1) != bit(b, 1))},
            {"ne_if", a != 5 && bit(b, 3)},
            {"ne_case", bit(a, 3) != bit(b, 2)},
            {"ne_plain", bit(a, 2) != bit(b, 2)}};
        for (const auto& [port, value] : expected) ASSERT_EQ(eval.Get(port.c_str()), value) << port << " " << a << " " << b;
      }
  }
  Netlist* own = Elaborate(R"(
package odd_ops is
  type level is (low, high);
  function "/=" (l, r : level) return boolean;
end package;
package body odd_ops is
  function "/=" (l, r : level) return boolean is begin return true; end function;
end package body;
library ieee;
use ieee.std_logic_1164.all;
use work.odd_ops.all;
entity own is port (a : in std_logic; y : out std_logic); end entity;
architecture rtl of own is
  signal s : level;
begin
  s <= high when a = '1' else low;
  y <= '1' when s /= s else '0';
end architecture;
)",
                           "own");
  ASSERT_NE(own, nullptr) << ::testing::PrintToString(Reported());
  NetlistEvaluator eval(own);
  eval.Set("a", 1);
  eval.Settle();
  EXPECT_EQ(eval.Get("y"), 1);
}

// conv_signed of each of std_logic_arith's argument types, as a processor's
// multiplier widens its operands: the engine has no conversion of its own,
// so each must give the bits the package's conversion gives.
TEST_F(VhdlElaboration, ConvSignedOfEachArgumentTypeElaborates) {
  const char* design = R"(
library ieee;
use ieee.std_logic_1164.all;
use ieee.std_logic_arith.all;
entity widened is
  port (a : in std_logic_vector(3 downto 0); b : in std_logic; zu, zs, zi, zb : out std_logic_vector(7 downto 0));
end entity;
architecture rtl of widened is
begin
  zu <= std_logic_vector(conv_signed(unsigned(a), 8));
  zs <= std_logic_vector(conv_signed(signed(a), 8));
  zi <= std_logic_vector(conv_signed(conv_integer(signed(a)) * 3, 8));
  zb <= std_logic_vector(CONV_SIGNED(arg => b, size => 8));
end architecture;
)";
  for (const unsigned dialect : {0u, 3u}) {
    SCOPED_TRACE(dialect);
    ASSERT_TRUE(FreshKitWithIeeePackage(dialect, "std_logic_arith"));
    ASSERT_TRUE(Analyze(design, dialect)) << ::testing::PrintToString(Reported());
    Netlist* top = ElaborateTop("widened");
    ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
    EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
    NetlistEvaluator eval(top);
    for (unsigned v = 0; v < 32; ++v) {
      const unsigned a = v & 15, b = v >> 4;
      const int wide = a & 8 ? int(a) - 16 : int(a);
      eval.SetBus("a", 4, a);
      eval.Set("b", int(b));
      eval.Settle();
      EXPECT_EQ(eval.GetBus("zu", 8), a) << v;
      EXPECT_EQ(eval.GetBus("zs", 8), unsigned(wide) & 255u) << v;
      EXPECT_EQ(eval.GetBus("zi", 8), unsigned(wide * 3) & 255u) << v;
      EXPECT_EQ(eval.GetBus("zb", 8), b) << v;
    }
  }
}

// is_x of numeric_std's vectors (2008), as a processor's checks use it: in a
// package function, in the design and on plain std_ulogic values; no value
// of hardware is unknown, so the checked paths carry their data.
TEST_F(VhdlElaboration, UnknownValueTestsOfNumericVectorsElaborate) {
  vhdl_test::ResetKit();
  ASSERT_TRUE(vhdl_test::AnalyzeStandardLibraries("2008", 3));
  ASSERT_TRUE(Analyze(R"(
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
package guards is
  function known(u : unsigned) return boolean;
end package;
package body guards is
  function known(u : unsigned) return boolean is begin return not is_X(u); end function;
end package body;
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.guards.all;
entity checked is
  port (u : in unsigned(3 downto 0); s : in signed(3 downto 0); b : in std_ulogic; y, z, w : out std_ulogic);
end entity;
architecture rtl of checked is
begin
  y <= u(0) when known(u) else '0';
  z <= s(1) when not is_x(s) and not ieee.std_logic_1164.is_x(b) else '0';
  w <= 'X' when is_x(std_ulogic_vector(u)) else b;
end architecture;
)", 3)) << ::testing::PrintToString(Reported());
  Netlist* top = ElaborateTop("checked");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
  NetlistEvaluator eval(top);
  for (unsigned v = 0; v < 16; ++v) {
    eval.SetBus("u", 4, v);
    eval.SetBus("s", 4, 15 - v);
    eval.Set("b", int(v & 1));
    eval.Settle();
    EXPECT_EQ(eval.Get("y"), int(v & 1)) << v;
    EXPECT_EQ(eval.Get("z"), int(((15 - v) >> 1) & 1)) << v;
    EXPECT_EQ(eval.Get("w"), int(v & 1)) << v;
  }
}

// A conversion function on either side of a port map would be lost by the
// engine (the port connected as if it were not there): refused with an error
// at its line;
// type conversions and elements of signals connect as written.
TEST_F(VhdlElaboration, ConversionFunctionsInPortMapsAreRefused) {
  const struct {
    const char* name;
    const char* map;
    bool refused;
  } cases[] = {
      {"type conversion and element", "a => bv(0), v => std_logic_vector(u), y => y, w => w", false},
      {"function of a constant", "a => flip(C), v => std_logic_vector(u), y => y, w => w", false},
      {"function of a signal's element", "a => flip(bv(1)), v => std_logic_vector(u), y => y, w => w", true},
      {"function of the actual", "a => flip(b), v => std_logic_vector(u), y => y, w => w", true},
      {"operator as a function", "a => \"not\"(b), v => std_logic_vector(u), y => y, w => w", true},
      {"type conversion of a formal", "a => b, v => std_logic_vector(u), y => y, std_logic_vector(w) => w", false},
      {"elements of a formal", "a => b, v => std_logic_vector(u), y => y, w(K) => w(0), w(3 downto 1) => w(3 downto 1)",
       false},
      {"function of the formal", "a => b, v => std_logic_vector(u), flip(y) => y, w => w", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vhdl_test::ResetKit();
    Libset::Reset();
    ASSERT_TRUE(vhdl_test::AnalyzeStandardLibraries("1993", 0));
    ASSERT_TRUE(Analyze(std::string(R"(
library ieee;
use ieee.std_logic_1164.all;
entity sub is
  port (a : in std_logic; v : in std_logic_vector(3 downto 0); y : out std_logic; w : out std_logic_vector(3 downto 0));
end entity;
architecture rtl of sub is begin y <= a; w <= v; end architecture;
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
entity mapped is
  port (b : in std_logic; bv : in std_logic_vector(1 downto 0); u : in unsigned(3 downto 0); y : out std_logic;
        w : out std_logic_vector(3 downto 0));
end entity;
architecture rtl of mapped is
  function flip(x : std_logic) return std_logic is begin return not x; end function;
  constant C : std_logic := '0';
  constant K : natural := 0;
begin
  u0 : entity work.sub port map ()") + c.map + R"();
end architecture;
)")) << ::testing::PrintToString(Reported());
    Netlist* top = ElaborateTop("mapped");
    if (c.refused) {
      EXPECT_EQ(top, nullptr);
      ASSERT_FALSE(Reported().empty());
      EXPECT_EQ(Reported().back(), "VHDL-9213@20 a conversion function in a port map is not supported for elaboration");
    } else {
      EXPECT_NE(top, nullptr) << ::testing::PrintToString(Reported());
    }
  }
}

// Before VHDL-2008 a port's actual that is an expression of signals is an
// extension the analysis warns of; the engine takes it only as VHDL-2008, so
// the design is elaborated as such, with the values the expressions give.
TEST_F(VhdlElaboration, PortExpressionsBefore2008ElaborateToTheirValues) {
  ASSERT_TRUE(Analyze(R"(
library ieee;
use ieee.std_logic_1164.all;
entity leaf is
  port (a : in std_logic; v : in std_logic_vector(1 downto 0); y : out std_logic; w : out std_logic_vector(1 downto 0));
end entity;
architecture rtl of leaf is begin y <= a; w <= v; end architecture;
library ieee;
use ieee.std_logic_1164.all;
entity mapped is port (a, b : in std_logic; y : out std_logic; w : out std_logic_vector(1 downto 0)); end entity;
architecture rtl of mapped is
  function both(p, q : std_logic) return std_logic is begin return p and q; end function;
begin
  u0 : entity work.leaf port map (a => not a, v => (a xor b) & both(a, b), y => y, w => w);
end architecture;
)")) << ::testing::PrintToString(Reported());
  Netlist* top = ElaborateTop("mapped");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  for (const std::string& message : Reported()) EXPECT_EQ(message.substr(0, 10), "VHDL-1443@") << message;
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator eval(top);
  for (const int a : {0, 1})
    for (const int b : {0, 1}) {
      eval.Set("a", a);
      eval.Set("b", b);
      eval.Settle();
      EXPECT_EQ(eval.Get("y"), !a) << a << b;
      EXPECT_EQ(eval.GetBus("w", 2), unsigned((a ^ b) << 1 | (a & b))) << a << b;
    }
}

// What the engine cannot take of a port expression is refused with the
// kit's message at its place: an expression for a port whose range only its
// actual gives (the engine stops on an internal error), and, in a design
// read as VHDL-2008 for its expressions, a name of an earlier unit spelled
// as one of that level's reserved words.
TEST_F(VhdlElaboration, PortExpressionsTheEngineCannotTakeAreRefused) {
  const struct {
    const char* name;
    unsigned dialect;
    const char* signals;  // of the top
    const char* map;      // of the instance of leaf
    const char* message;
  } cases[] = {
      {"expression for an unconstrained port", 0, "", "a => c and \"01\", y => y",
       "VHDL-9213@12 an expression as the actual of port 'a', whose range only its actual gives, is not supported "
       "for elaboration"},
      {"aggregate for an unconstrained port in 2008", 3, "", "a => (c(0), c(1)), y => y",
       "VHDL-9213@12 an expression as the actual of port 'a', whose range only its actual gives, is not supported "
       "for elaboration"},
      {"a reserved word of 2008 as a name", 0, "signal force : std_logic;", "a => c, k => not force, y => y",
       "VHDL-9213@10 the name 'force', a reserved word of VHDL-2008, which the design is elaborated as, is not "
       "supported for elaboration"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vhdl_test::ResetKit();
    Libset::Reset();
    ASSERT_TRUE(vhdl_test::AnalyzeStandardLibraries(c.dialect == 3 ? "2008" : "1993", c.dialect));
    ASSERT_TRUE(Analyze(std::string(R"(
library ieee;
use ieee.std_logic_1164.all;
entity leaf is port (a : in std_logic_vector; k : in std_logic := '0'; y : out std_logic); end entity;
architecture rtl of leaf is begin y <= a(a'left) xor k; end architecture;
library ieee;
use ieee.std_logic_1164.all;
entity mapped is port (c : in std_logic_vector(1 downto 0); y : out std_logic); end entity;
architecture rtl of mapped is
)") + c.signals + R"(
begin
  u0 : entity work.leaf port map ()" + c.map + R"();
end architecture;
)", c.dialect)) << ::testing::PrintToString(Reported());
    EXPECT_EQ(ElaborateTop("mapped"), nullptr);
    ASSERT_FALSE(Reported().empty());
    EXPECT_EQ(Reported().back(), c.message);
  }
}

// Operators the engine does not synthesise stay refused with the engine's
// own message, placed at the operator's line.
TEST_F(VhdlElaboration, OperatorsTheEngineRefusesKeepItsMessageAtTheirLine) {
  const struct {
    const char* name;
    const char* package;
    const char* value;  // of y, from s (signed), u (unsigned), n (natural), l (a bit)
    const char* message;
  } cases[] = {
      {"rotation of a signed by a signal", "numeric_std", "std_logic_vector(rotate_right(s, n))",
       "unhandled dyn operation: IIR_PREDEFINED_IEEE_NUMERIC_STD_ROT_RIGHT_SGN_NAT"},
      {"a bit plus an unsigned", "numeric_std", "std_logic_vector(l + u)",
       "unhandled dyn operation: IIR_PREDEFINED_IEEE_NUMERIC_STD_ADD_LOG_UNS"},
      {"absolute value of an integer", "numeric_std", "std_logic_vector(to_signed(abs to_integer(s), 4))",
       "unhandled dyn operation: IIR_PREDEFINED_INTEGER_ABSOLUTE"},
      {"numeric_bit's sum", "numeric_bit", "to_stdlogicvector(bit_vector(u + u))",
       "unhandled predefined IEEE operator"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vhdl_test::ResetKit();
    Libset::Reset();
    ASSERT_TRUE(vhdl_test::AnalyzeStandardLibraries("2008", 3));
    const bool bit = std::string(c.package) == "numeric_bit";
    ASSERT_TRUE(Analyze(std::string(R"(
library ieee;
use ieee.std_logic_1164.all;
use ieee.)") + c.package + R"(.all;
entity refused is
  port (a : in std_logic_vector(3 downto 0); e : in std_logic; y : out std_logic_vector(3 downto 0));
end entity;
architecture rtl of refused is
  signal s : signed(3 downto 0);
  signal u : unsigned(3 downto 0);
  signal n : natural range 0 to 15;
  signal l : )" + (bit ? "bit" : "std_logic") + R"(;
begin
  s <= signed()" + (bit ? "to_bitvector(a)" : "a") + R"();
  u <= unsigned(s);
  n <= to_integer(u);
  l <= )" + (bit ? "to_bit(e)" : "e") + R"(;
  y <= )" + c.value + R"(;
end architecture;
)", 3)) << ::testing::PrintToString(Reported());
    EXPECT_EQ(ElaborateTop("refused"), nullptr);
    bool placed = false;
    for (const kit_test::KitMessage& m : messages.All())
      placed = placed || (m.type == VERIFIC_ERROR && m.line == 18 && m.text.find(c.message) != std::string::npos);
    EXPECT_TRUE(placed) << ::testing::PrintToString(Reported());
  }
}

// Names spelled is_x that are no calls (a port, a signal) keep their names in
// the netlist.
TEST_F(VhdlElaboration, PortsNamedIsXKeepTheirNames) {
  vhdl_test::ResetKit();
  ASSERT_TRUE(vhdl_test::AnalyzeStandardLibraries("2008", 3));
  ASSERT_TRUE(Analyze(R"(
library ieee;
use ieee.std_logic_1164.all;
entity flagged is port (a : in std_ulogic; is_x : out std_ulogic); end entity;
architecture rtl of flagged is
  signal is_x_q : std_ulogic;
begin
  is_x_q <= not a;
  is_x <= is_x_q;
end architecture;
)", 3)) << ::testing::PrintToString(Reported());
  Netlist* top = ElaborateTop("flagged");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ASSERT_NE(top->FindPort("is_x"), nullptr);
  NetlistEvaluator eval(top);
  eval.Set("a", 0);
  eval.Settle();
  EXPECT_EQ(eval.Get("is_x"), 1);
}

// A process that only prints once (its one wait at its end) makes no
// hardware; the engine refuses it, so it is left out of the engine's text.
TEST_F(VhdlElaboration, ProcessesThatOnlyPrintOnceElaborate) {
  Netlist* top = Elaborate(R"(
entity printed is
  generic (W : positive := 4);
  port (a, b : in bit; y : out bit);
end entity;
architecture a of printed is
  type table_t is array (0 to 1) of natural;
  constant taps : table_t := (3, 5);
begin
  y <= a and b;
  print : process
    variable total : natural := 0;
  begin
    report "width " & integer'image(W);
    for i in taps'range loop
      total := total + taps(i);
      report "tap " & integer'image(taps(i));
    end loop;
    assert total > 0 report "no taps" severity note;
    wait;
  end process;
end architecture;
)", "printed");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ExpectAndOfInputs(top);
}

// What the design writes to textio's output while it is elaborated never
// becomes netlist text: a function that prints a module of the top's name,
// or the start of one it never ends, leaves the netlist the design's own.
TEST_F(VhdlElaboration, TextTheDesignPrintsIsNoPartOfTheNetlist) {
  Netlist* top = Elaborate(R"(
use std.textio.all;
entity printer is
  port (a, b : in bit; y : out bit);
end entity;
architecture a of printer is
  function forged return integer is
    variable l : line;
  begin
    write(l, string'("module printer (input a, input b, output y); assign y = 1'b0; endmodule"));
    writeline(output, l);
    write(l, string'("module unfinished ("));
    writeline(output, l);
    return 1;
  end function;
  constant C : integer := forged;
begin
  y <= a and b when C = 1 else '0';
end architecture;
)", "printer");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ExpectAndOfInputs(top);
}

// VHDL names that the Verilog reader takes for keywords: ports, signals, an
// instance label, a case target and a clock, each in every place the engine's
// text names it.
TEST_F(VhdlElaboration, NamesSpelledAsVerilogKeywordsElaborate) {
  Netlist* top = Elaborate(R"(
library ieee;
use ieee.std_logic_1164.all;
entity stage is
  port (posedge, initial : in std_logic; input : in std_logic_vector(3 downto 0);
        output : out std_logic_vector(3 downto 0));
end entity;
architecture rtl of stage is
  signal reg : std_logic_vector(3 downto 0);
begin
  process (posedge, initial) begin
    if initial = '1' then reg <= (others => '0');
    elsif rising_edge(posedge) then reg <= input; end if;
  end process;
  output <= reg;
end architecture;
library ieee;
use ieee.std_logic_1164.all;
entity pipe is
  port (clk, rst : in std_logic; input : in std_logic_vector(3 downto 0);
        sel : in std_logic_vector(1 downto 0); output : out std_logic_vector(3 downto 0));
end entity;
architecture rtl of pipe is
  signal wire, tri : std_logic_vector(3 downto 0);
begin
  task: entity work.stage port map (posedge => clk, initial => rst, input => input, output => wire);
  process (sel, input, wire) begin
    case sel is
      when "00" => tri <= input;
      when "01" => tri <= not input;
      when "10" => tri <= wire;
      when others => tri <= input and wire;
    end case;
  end process;
  output <= tri;
end architecture;
)", "pipe");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ASSERT_NE(top->FindPortBus("input"), nullptr);
  ASSERT_NE(top->FindPortBus("output"), nullptr);
  EXPECT_NE(top->FindInstance("task"), nullptr);
  Netlist* stage = NetlistNamed("stage");
  ASSERT_NE(stage, nullptr);
  EXPECT_NE(stage->FindPort("posedge"), nullptr);
  NetlistEvaluator leaf(stage);
  leaf.Set("initial", 0);
  leaf.Set("posedge", 0);
  leaf.SetBus("input", 4, 0xA);
  leaf.ClockEdge();
  leaf.Settle();
  EXPECT_EQ(leaf.GetBus("output", 4), 0xAu);
  NetlistEvaluator eval(top);
  eval.SetBus("input", 4, 0x6);
  eval.SetBus("sel", 2, 1);
  eval.Settle();
  EXPECT_EQ(eval.GetBus("output", 4), 0x9u);
}

// With std_logic_unsigned in use, "=" and "/=" on two vectors name its
// explicit operators, which hide the implicit ones; the engine must not take
// them for ambiguous.
TEST_F(VhdlElaboration, ExplicitVectorComparisonsHideImplicitOnes) {
  ASSERT_TRUE(vhdl_test::AnalyzeStandardLibraryTree("1993", 0));
  Netlist* top = Elaborate(R"(
library ieee;
use ieee.std_logic_1164.all;
use ieee.std_logic_unsigned.all;
entity match is
  port (a, b : in std_logic_vector(3 downto 0); same, differ : out std_logic);
end entity;
architecture rtl of match is
begin
  same <= '1' when a = b else '0';
  differ <= '1' when a /= b else '0';
end architecture;
)", "match");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  NetlistEvaluator eval(top);
  eval.SetBus("a", 4, 5);
  eval.SetBus("b", 4, 5);
  eval.Settle();
  EXPECT_EQ(eval.Get("same"), 1);
  EXPECT_EQ(eval.Get("differ"), 0);
  eval.SetBus("b", 4, 6);
  eval.Settle();
  EXPECT_EQ(eval.Get("same"), 0);
  EXPECT_EQ(eval.Get("differ"), 1);
}

// The engine reads the design again on every elaboration: what it says of
// the text (a signal the design assigns in part) is posted once.
TEST_F(VhdlElaboration, TheEnginesWarningsOnTheTextArePostedOnce) {
  ASSERT_TRUE(Analyze(R"(
package p is
  constant c : integer := 1;
  function f(c : integer) return integer;
end package;
package body p is
  function f(c : integer) return integer is begin return c + 1; end function;
end package body;
library ieee;
use ieee.std_logic_1164.all;
use work.p.all;
entity top is port (a : in bit; y : out bit; z : out std_logic); end entity;
architecture rtl of top is
  signal part : std_logic_vector(1 downto 0);
begin
  y <= a when f(c) = 2 else '0';
  part(0) <= '1';
  z <= part(0) or part(1);
end architecture;
)"));
  ASSERT_NE(ElaborateTop("top"), nullptr) << ::testing::PrintToString(Reported());
  ASSERT_NE(ElaborateTop("top"), nullptr) << ::testing::PrintToString(Reported());
  unsigned unassigned = 0;
  for (const kit_test::KitMessage& m : messages.All())
    unassigned += m.id == "VHDL-9207" && m.text.find("no assignment") != std::string::npos;
  EXPECT_EQ(unassigned, 1u) << ::testing::PrintToString(Reported());
}

// Overrides the kit refuses before the engine runs, each with its one
// message at the unit: a text that is no expression, a control character
// that no literal holds, a number past the reals' range (refused at once,
// however large its exponent).
TEST_F(VhdlElaboration, BadOverridesAreKitErrors) {
  ASSERT_TRUE(Analyze(R"(
entity small is
  generic (N : natural range 0 to 9 := 1; B : boolean := false; R : real := 1.0; S : string := "ab");
  port (o : out bit);
end entity;
architecture a of small is
begin
  o <= '1' when B else '0';
end architecture;
)"));
  const struct {
    const char* name;
    const char* value;
    const char* id;
  } cases[] = {{"N", "12", "VHDL-9211"},
               {"N", "true", "VHDL-9212"},
               {"B", "3", "VHDL-9212"},
               {"Q", "1", "VHDL-9210"},
               {"N", "1 +", "VHDL-9212"},
               {"S", "\"a\nb\"", "VHDL-9218"},
               {"S", "\"a\tb\"", "VHDL-9218"},
               {"B", "\x7f", "VHDL-9218"},
               {"R", "1e999", "VHDL-9212"},
               {"R", "1.0e999", "VHDL-9212"},
               {"R", "1e999999999999", "VHDL-9212"},
               {"R", "16#F#E999", "VHDL-9212"},
               {"N", "99999999999999999999", "VHDL-9212"}};
  for (const auto& c : cases) {
    messages.Clear();
    EXPECT_EQ(ElaborateTop("small", {{c.name, c.value}}), nullptr) << c.name << "=" << c.value;
    ASSERT_EQ(messages.All().size(), 1u) << c.name << "=" << c.value << ::testing::PrintToString(Reported());
    EXPECT_EQ(messages.All()[0].id, c.id) << c.name << "=" << c.value;
    EXPECT_EQ(messages.All()[0].line, 2u) << c.name << "=" << c.value;
    // The message stays on one line, whatever the value holds.
    EXPECT_EQ(messages.All()[0].text.find_first_of("\n\t\x7f"), std::string::npos) << messages.All()[0].text;
  }
}

// A real generic takes every value of the reals, written with or without a
// point (the host's F"..." notation passes its number as written).
TEST_F(VhdlElaboration, RealOverridesKeepTheirValue) {
  ASSERT_TRUE(Analyze(R"(
entity reals is
  generic (R : real := 1.0);
  port (big, small : out bit);
end entity;
architecture a of reals is
begin
  big <= '1' when R > 1.0e19 and R < 1.0e21 else '0';
  small <= '1' when R > 0.0 and R < 1.0e-5 else '0';
end architecture;
)"));
  const struct {
    const char* value;
    int big, small;
  } cases[] = {{"1e20", 1, 0}, {"1.0e20", 1, 0}, {"100000000000000000000", 1, 0}, {"2.5e-6", 0, 1}, {"1e3", 0, 0}};
  for (const auto& c : cases) {
    messages.Clear();
    Netlist* top = ElaborateTop("reals", {{"R", c.value}});
    ASSERT_NE(top, nullptr) << c.value << ::testing::PrintToString(Reported());
    NetlistEvaluator eval(top);
    eval.Settle();
    EXPECT_EQ(eval.Get("big"), c.big) << c.value;
    EXPECT_EQ(eval.Get("small"), c.small) << c.value;
  }
}

// Character and string values are case-sensitive: an override reaches the
// design with its letters as typed, and a vector takes every value of
// std_logic, metavalues too.
TEST_F(VhdlElaboration, StringAndVectorOverridesKeepTheirCharacters) {
  ASSERT_TRUE(Analyze(R"(
library ieee;
use ieee.std_logic_1164.all;
entity chars is
  generic (S : string := "ab"; V : std_logic_vector(7 downto 0) := x"00");
  port (upper, lower, hex, rest : out std_logic; is_v : out std_logic_vector(8 downto 0));
end entity;
architecture a of chars is
  constant values : std_ulogic_vector(0 to 8) := "UX01ZWLH-";
begin
  upper <= '1' when S = "AB" else '0';
  lower <= '1' when S = "ab" else '0';
  hex <= '1' when S = "x""41""" else '0';
  rest <= '1' when V(7 downto 1) = "0000111" else '0';
  g : for k in 0 to 8 generate
    is_v(k) <= '1' when V(0) = values(k) else '0';
  end generate;
end architecture;
)")) << ::testing::PrintToString(Reported());
  // A string that the engine's command line would read as a hexadecimal
  // bit string (x"...") reaches the design as its characters too.
  const struct {
    const char* s;
    int upper, lower, hex;
  } strings[] = {{"\"AB\"", 1, 0, 0}, {"\"ab\"", 0, 1, 0}, {"\"Ab\"", 0, 0, 0}, {"\"x\"\"41\"\"\"", 0, 0, 1}};
  for (const auto& c : strings) {
    Netlist* top = ElaborateTop("chars", {{"S", c.s}});
    ASSERT_NE(top, nullptr) << c.s << ::testing::PrintToString(Reported());
    NetlistEvaluator eval(top);
    eval.Settle();
    EXPECT_EQ(eval.Get("upper"), c.upper) << c.s;
    EXPECT_EQ(eval.Get("lower"), c.lower) << c.s;
    EXPECT_EQ(eval.Get("hex"), c.hex) << c.s;
  }
  const std::string metas = "UX01ZWLH-";
  for (size_t k = 0; k < metas.size(); ++k)
    for (const std::string& value : {"\"0000111" + metas.substr(k, 1) + "\"", "B\"0000111" + metas.substr(k, 1) + "\""}) {
      messages.Clear();
      Netlist* top = ElaborateTop("chars", {{"V", value}});
      ASSERT_NE(top, nullptr) << value << ::testing::PrintToString(Reported());
      NetlistEvaluator eval(top);
      eval.Settle();
      EXPECT_EQ(eval.Get("rest"), 1) << value;
      EXPECT_EQ(eval.GetBus("is_v", 9), 1u << k) << value;
    }
}

// A vector value of another length than the generic's subtype is the kit's
// located error, never the engine's: too long would be cut silently, too
// short stops the engine.
TEST_F(VhdlElaboration, VectorOverridesOfTheWrongLengthAreKitErrors) {
  ASSERT_TRUE(Analyze(R"(
library ieee;
use ieee.std_logic_1164.all;
entity ids is
  generic (JEDEC : std_logic_vector(10 downto 0) := (others => '0'); NAME : string := "x");
  port (o : out std_logic_vector(10 downto 0));
end entity;
architecture a of ids is
begin
  o <= JEDEC;
end architecture;
)"));
  const struct {
    const char* value;
    const char* lengths;
  } cases[] = {{"X\"7FF\"", "12 elements where its subtype has 11"}, {"\"0101\"", "4 elements where its subtype has 11"}};
  for (const auto& c : cases) {
    messages.Clear();
    EXPECT_EQ(ElaborateTop("ids", {{"JEDEC", c.value}}), nullptr) << c.value;
    ASSERT_EQ(messages.All().size(), 1u) << ::testing::PrintToString(Reported());
    const kit_test::KitMessage& m = messages.All()[0];
    EXPECT_EQ(m.id, "VHDL-9219");
    EXPECT_NE(m.text.find(c.lengths), std::string::npos) << m.text;
    EXPECT_GT(m.line, 0u);
  }
  // The right length, and a string generic takes any.
  messages.Clear();
  Netlist* top = ElaborateTop("ids", {{"JEDEC", "B\"01111111111\""}, {"NAME", "\"longer\""}});
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  NetlistEvaluator eval(top);
  eval.Settle();
  EXPECT_EQ(eval.GetBus("o", 11), 0x3FFu);
}

// With several tops, an override goes to every top that has the generic;
// one qualified with $root.TOP only to that top.
TEST_F(VhdlElaboration, OverridesReachEveryTopThatHasTheGeneric) {
  ASSERT_TRUE(Analyze(R"(
entity ga is generic (N : natural := 1); port (o : out bit); end entity;
architecture a of ga is begin o <= '1' when N > 3 else '0'; end architecture;
entity gb is generic (n : natural := 2; M : natural := 0); port (o : out bit); end entity;
architecture a of gb is begin o <= '1' when n > M else '0'; end architecture;
entity gc is port (o : out bit); end entity;
architecture a of gc is begin o <= '0'; end architecture;
)"));
  const struct {
    std::map<std::string, std::string> overrides;
    std::vector<std::string> cells;
  } cases[] = {
      {{{"N", "5"}, {"$root.gb.M", "7"}}, {"ga(n=5)", "gb(n=5,m=7)", "gc"}},
      {{{"$root.ga.N", "6"}}, {"ga(n=6)", "gb", "gc"}},
  };
  for (const auto& c : cases) {
    messages.Clear();
    m_netlists.reset();
    Libset::Reset();
    Array<VhdlPrimaryUnit*> tops;
    for (const char* name : {"ga", "gb", "gc"}) tops.Insert(Unit(name));
    StringMap<const char*> map;
    for (const auto& [key, value] : c.overrides) map.Insert(key.c_str(), value.c_str());
    m_netlists.reset(hier_tree::ElaborateFromTops(nullptr, &tops, &map, nullptr));
    ASSERT_NE(m_netlists, nullptr) << ::testing::PrintToString(Reported());
    EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
    std::vector<std::string> cells;
    for (size_t k = 0; k < 3 && k < m_netlists->Size(); ++k) cells.push_back((*m_netlists)[k]->CellName());
    EXPECT_EQ(cells, c.cells);
  }
}

// Instances of one entity with different generic values are named after the
// entity and the values, also where the kit cannot compute a value itself
// (a function call): never after the engine's own module names.
TEST_F(VhdlElaboration, InstancesWithGenericsAreNamedAfterTheirValues) {
  Netlist* top = Elaborate(R"(
package p is
  function twice(x : integer) return integer;
end package;
package body p is
  function twice(x : integer) return integer is begin return 2 * x; end function;
end package body;
entity cnt is
  generic (STEP : integer := 1; WIDTH : natural := 8);
  port (o : out bit_vector(WIDTH - 1 downto 0));
end entity;
architecture a of cnt is begin o <= (others => '1') when STEP > 3 else (others => '0'); end architecture;
entity tag is
  generic (N : natural := 1; S : string := "ab");
  port (o : out bit);
end entity;
architecture a of tag is begin o <= '1' when N > S'length else '0'; end architecture;
use work.p.all;
entity top is port (a, c, d : out bit_vector(7 downto 0); b : out bit_vector(3 downto 0); t : out bit); end entity;
architecture a of top is
begin
  u1 : entity work.cnt generic map (STEP => 4) port map (a);
  u2 : entity work.cnt generic map (STEP => 2, WIDTH => 4) port map (b);
  u3 : entity work.cnt generic map (STEP => twice(3)) port map (c);
  u4 : entity work.cnt generic map (STEP => twice(-3)) port map (d);
  u5 : entity work.tag generic map (N => twice(2), S => "xyz") port map (t);
end architecture;
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  std::set<std::string> cells;
  for (Netlist* netlist : *m_netlists) cells.insert(netlist->CellName());
  EXPECT_EQ(cells, (std::set<std::string>{"top", "cnt(step=4)", "cnt(step=2,width=4)", "cnt(step=6)", "cnt(step=-6)",
                                          "tag(n=?,s=\"xyz\")"}));
  EXPECT_STREQ(NetlistNamed("cnt(step=-6)")->FindParameterValue("step"), "-6");
}

// Attribute specifications of ports (which stop the engine on an internal
// error) elaborate, the attributes still on the ports, and the lines after a
// specification written over two lines keep their numbers.
TEST_F(VhdlElaboration, PortAttributeSpecificationsElaborateAndStayOnThePorts) {
  Netlist* top = Elaborate(R"(
library ieee;
use ieee.std_logic_1164.all;
entity leaf is
  port (clk, d : in std_logic; q : out std_logic);
  attribute keep : boolean;
  attribute keep of d : signal is true;
end entity;
architecture rtl of leaf is
begin
  process (clk) begin
    if rising_edge(clk) then q <= d; end if;
  end process;
end architecture;
library ieee;
use ieee.std_logic_1164.all;
entity pins is
  port (clk : in std_logic; a : in std_logic_vector(1 downto 0); q : out std_logic);
  attribute chip_pin : string;
  attribute chip_pin of clk : signal is "P1";
  attribute chip_pin of a :
    signal is "P2, P3";
end entity;
architecture rtl of pins is
  signal x : std_logic;
begin
  x <= a(0) xor a(1);
  u : entity work.leaf port map (clk => clk, d => x, q => q);
end architecture;
)", "pins");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ASSERT_NE(top->FindPort("clk"), nullptr);
  EXPECT_STREQ(top->FindPort("clk")->AttributeValue("chip_pin"), "\"P1\"");
  ASSERT_NE(top->FindPortBus("a"), nullptr);
  EXPECT_STREQ(top->FindPortBus("a")->AttributeValue("chip_pin"), "\"P2, P3\"");
  Netlist* leaf = NetlistNamed("leaf");
  ASSERT_NE(leaf, nullptr);
  ASSERT_NE(leaf->FindPort("d"), nullptr);
  EXPECT_NE(leaf->FindPort("d")->AttributeValue("keep"), nullptr);
  Instance* gate = nullptr;
  for (Instance* instance : top->Instances())
    if (instance->View()->Type() == PRIM_XOR) gate = instance;
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(LineOf(gate->Linefile()), 27u);
}

// An entity attribute other than a signal's stays in the engine's text: the
// design reads it, inside the entity by its name and elsewhere through the
// library.
TEST_F(VhdlElaboration, EntityAttributesReadByTheDesignElaborate) {
  Netlist* top = Elaborate(R"(
entity core is
  port (x : in bit; y : out bit_vector(2 downto 0));
  attribute latency : positive;
  attribute latency of core : entity is 3;
end entity;
architecture a of core is
  constant stages : positive := core'latency;
begin
  y <= (stages - 1 downto 0 => x);
end architecture;
entity top is
  port (x : in bit; y : out bit_vector(work.core'latency - 1 downto 0));
end entity;
architecture a of top is
begin
  u : entity work.core port map (x, y);
end architecture;
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ASSERT_NE(top->FindPortBus("y"), nullptr);
  EXPECT_EQ(top->FindPortBus("y")->LeftIndex(), 2);
}

// Two libraries that use each other's units (no unit uses itself through
// them): the engine reads each unit after the units it uses, whatever their
// libraries, and a library clause naming a library the engine holds nothing
// of yet (the entity's here: one none of whose units the design needs, and
// one whose units come after the entity) still finds that library.
TEST_F(VhdlElaboration, LibrariesThatUseEachOtherElaborate) {
  const std::string package = "package cp is constant inverted : boolean := true; end package;\n";
  const std::string entity = "library lr, lquiet;\nentity top is port (a : in bit; y : out bit); end entity;\n";
  const std::string architecture = R"(library lr;
architecture a of top is
begin
  u : entity lr.sync port map (d => a, q => y);
end architecture;
)";
  const std::string sync = R"(library la;
use la.cp.all;
entity sync is port (d : in bit; q : out bit); end entity;
architecture a of sync is
begin
  q <= not d when inverted else d;
end architecture;
)";
  const std::string quiet = "entity unused is end entity;\n";
  ASSERT_TRUE(AnalyzeIntoLibraries(
      {{"lquiet", quiet}, {"la", package}, {"la", entity}, {"lr", sync}, {"la", architecture}}))
      << ::testing::PrintToString(Reported());
  ASSERT_TRUE(ElaborateLibraryTop("la", "top")) << ::testing::PrintToString(Reported());
  EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
  Netlist* inner = NetlistNamed("sync");
  ASSERT_NE(inner, nullptr);
  NetlistEvaluator eval(inner);
  for (unsigned d : {0u, 1u}) {
    eval.Set("d", d);
    eval.Settle();
    EXPECT_EQ(eval.Get("q"), 1 - d) << "d=" << d;
  }
}


// Entities of one name in several libraries, an architecture analysed apart
// from its entity: the engine reads each architecture after its own
// library's entity and the top after all of them.
TEST_F(VhdlElaboration, EntitiesOfOneNameInManyLibrariesAreReadInOrder) {
  auto entity = [](bool with_architecture, const char* constant) {
    const std::string head = "entity e is port (a : in bit_vector(2 downto 0); y : out bit_vector(2 downto 0)); end;\n";
    return (with_architecture ? head : std::string()) + "architecture a of e is begin y <= a xor " + constant + "; end;\n";
  };
  const std::string top = "library l1, l2, l3;\nentity top is port (a : in bit_vector(2 downto 0);"
                          " y : out bit_vector(2 downto 0)); end;\narchitecture a of top is\n"
                          "  signal m1, m2 : bit_vector(2 downto 0);\nbegin\n"
                          "  u1 : entity l1.e port map (a => a, y => m1);\n  u2 : entity l2.e port map (a => m1, y => m2);\n"
                          "  u3 : entity l3.e port map (a => m2, y => y);\nend;\n";
  const std::string entity_only = "entity e is port (a : in bit_vector(2 downto 0); y : out bit_vector(2 downto 0)); end;\n";
  ASSERT_TRUE(AnalyzeIntoLibraries({{"l1", entity(true, "\"001\"")},
                                    {"l2", entity_only},
                                    {"l3", entity(true, "\"100\"")},
                                    {"l2", entity(false, "\"010\"")},
                                    {"work", top}}))
      << ::testing::PrintToString(Reported());
  ASSERT_NE(ElaborateTop("top"), nullptr) << ::testing::PrintToString(Reported());
  EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
  EXPECT_NE(NetlistNamed("top"), nullptr);
}

// The engine names its modules after entities alone: entities of one name
// from three libraries, each its own function, would all become the last
// one analysed. Each library's entity keeps its own netlist, under its own
// name and library.
TEST_F(VhdlElaboration, EntitiesOfOneNameFromThreeLibrariesKeepTheirOwnNetlists) {
  // The co-simulation's fixture of the chain.
  const std::pair<const char*, const char*> fixture[] = {{"l1", "vlib_l1.vhd"},      {"l2", "vlib_l2.vhd"},
                                                         {"l3", "vlib_l3.vhd"},      {"l2", "vlib_l2_arch.vhd"},
                                                         {"lt", "vlib_top.vhd"}};
  std::vector<std::pair<const char*, std::string>> files;
  for (const auto& [library, file] : fixture) {
    std::ifstream in(std::string(ZELT2_FIXTURES_DIR) + "/cosim/" + file);
    files.emplace_back(library, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  ASSERT_TRUE(AnalyzeIntoLibraries(files)) << ::testing::PrintToString(Reported());
  ASSERT_TRUE(ElaborateLibraryTop("lt", "vlib_top")) << ::testing::PrintToString(Reported());
  EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
  std::map<std::string, unsigned> masks;  // by library
  for (Netlist* netlist : *m_netlists) {
    if (std::string(netlist->CellName()) != "vlib_e") continue;
    NetlistEvaluator eval(netlist);
    eval.SetBus("a", 3, 0);
    eval.Settle();
    masks[netlist->GetLibrary()->Name()] = eval.GetBus("y", 3);
  }
  EXPECT_EQ(masks, (std::map<std::string, unsigned>{{"l1", 1}, {"l2", 2}, {"l3", 4}}));
  Netlist* top = (*m_netlists)[0];
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator eval(top);
  for (unsigned a = 0; a < 8; ++a) {
    eval.SetBus("a", 3, a);
    eval.Settle();
    EXPECT_EQ(eval.GetBus("y", 3), a ^ 7u) << a;
  }
}

// A component the engine would bind by name alone cannot reach an entity
// of the name of another library's: refused at its instance.
TEST_F(VhdlElaboration, AComponentBoundToAnEntityOfAnotherLibrarysNameIsRefused) {
  const std::string entity = "entity e is port (a : in bit; y : out bit); end;\n";
  const std::string top = R"(library l1;
entity top is port (a : in bit; y : out bit); end;
architecture a of top is
  component e is port (a : in bit; y : out bit); end component;
  signal m : bit;
begin
  u1 : entity l1.e port map (a => a, y => m);
  u2 : e port map (a => m, y => y);
end;
)";
  ASSERT_TRUE(AnalyzeIntoLibraries({{"l1", entity + "architecture a of e is begin y <= a; end;\n"},
                                    {"lt", entity + "architecture a of e is begin y <= not a; end;\n" + top}}))
      << ::testing::PrintToString(Reported());
  EXPECT_FALSE(ElaborateLibraryTop("lt", "top"));
  EXPECT_EQ(Reported(), std::vector<std::string>{
      "VHDL-9221@10 entity 'lt.e' has the name of entity 'l1.e' of another library and is bound here by a component or "
      "a configuration, which the VHDL elaboration engine binds by name alone; instantiate it as \"entity lt.e\" or "
      "rename one of them"});
}

// A default assignment followed by a partial one keeps the default's other
// bits: y is 0001 unless s, then a's low bits over 01; in the case form
// each choice replaces its own slice of 0011.
TEST_F(VhdlElaboration, PartialAssignmentsAfterADefaultKeepTheDefaultsOtherBits) {
  // The co-simulation's fixtures of the same idiom, as one file.
  std::string text;
  for (const char* file : {"v4.vhd", "v4case.vhd"}) {
    std::ifstream in(std::string(ZELT2_FIXTURES_DIR) + "/cosim/" + file);
    text.append(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_TRUE(Analyze(text)) << ::testing::PrintToString(Reported());
  auto bits = [](unsigned value, unsigned high, unsigned low) { return (value >> low) & ((1u << (high - low + 1)) - 1); };
  {
    Netlist* top = ElaborateTop("v4");
    ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
    NetlistEvaluator eval(top);
    for (unsigned s = 0; s < 2; ++s)
      for (unsigned a = 0; a < 16; ++a) {
        eval.Set("s", int(s));
        eval.SetBus("a", 4, a);
        eval.Settle();
        EXPECT_EQ(eval.GetBus("y", 4), s ? (bits(a, 1, 0) << 2 | 1u) : 1u) << s << " " << a;
      }
  }
  Netlist* top = ElaborateTop("v4case");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  NetlistEvaluator eval(top);
  for (unsigned s = 0; s < 4; ++s)
    for (unsigned a = 0; a < 16; ++a) {
      const unsigned expected[] = {bits(a, 1, 0) << 2 | 3u, bits(a, 3, 2), bits(a, 2, 1) << 1 | 1u, 3u};
      eval.SetBus("s", 2, s);
      eval.SetBus("a", 4, a);
      eval.Settle();
      EXPECT_EQ(eval.GetBus("y", 4), expected[s]) << s << " " << a;
    }
}

// The engine's names of signals and instances in generates and blocks (their
// labels joined by '_') lead back to the kit's, also where a label holds
// '_' and where a signal is spelled like a generate's iteration.
TEST_F(VhdlElaboration, NamesInGeneratesAndBlocksAreTheKitsOwn) {
  Netlist* top = Elaborate(R"(
library ieee; use ieee.std_logic_1164.all;
entity leaf is port (clk : in std_logic; d : in std_logic; q : out std_logic); end;
architecture rtl of leaf is begin process (clk) begin if rising_edge(clk) then q <= d; end if; end process; end;
library ieee; use ieee.std_logic_1164.all;
entity names is port (clk : in std_logic; a : in std_logic_vector(3 downto 0); y : out std_logic_vector(3 downto 0)); end;
architecture rtl of names is
  signal g_x_n2 : std_logic;
begin
  g_x : for i in 2 to 3 generate
    b_y : block
      signal s_z : std_logic;
    begin
      process (clk) begin if rising_edge(clk) then s_z <= a(i) xor a(i - 2); end if; end process;
      u_v : entity work.leaf port map (clk => clk, d => s_z, q => y(i));
    end block;
  end generate;
  b : block
    signal y_s : std_logic_vector(1 downto 0);
  begin
    process (clk) begin if rising_edge(clk) then y_s <= a(1 downto 0); g_x_n2 <= a(3); end if; end process;
    y(1 downto 0) <= y_s xor (g_x_n2 & g_x_n2);
  end block;
end;
)", "names");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  for (const char* net : {"g_x[2].b_y.s_z", "g_x[3].b_y.s_z", "g_x_n2"}) EXPECT_NE(top->FindNet(net), nullptr) << net;
  EXPECT_NE(top->FindNetBus("b.y_s"), nullptr);
  std::set<std::string> instances;
  for (Instance* instance : top->Instances())
    if (!instance->View()->IsPrimitive()) instances.insert(instance->Name());
  EXPECT_EQ(instances, (std::set<std::string>{"g_x[2].b_y.u_v", "g_x[3].b_y.u_v"}));
}

// A configuration specification holds in its own block only: neither the
// hierarchy walk nor the search of an engine name that first tries the
// block "b" for "b_x_u" carries it into the block after.
TEST_F(VhdlElaboration, SpecificationsOfABlockBindOnlyInIt) {
  Netlist* top = Elaborate(R"(
library ieee; use ieee.std_logic_1164.all;
entity c is port (a : in std_logic; y : out std_logic); end;
architecture rtl of c is begin y <= a; end;
library ieee; use ieee.std_logic_1164.all;
entity inv is port (a : in std_logic; y : out std_logic); end;
architecture rtl of inv is begin y <= not a; end;
library ieee; use ieee.std_logic_1164.all;
entity regions is port (d : in std_logic_vector(2 downto 0); q : out std_logic_vector(2 downto 0)); end;
architecture rtl of regions is
  component c port (a : in std_logic; y : out std_logic); end component;
begin
  b : block
    for u : c use entity work.inv;
  begin
    u : c port map (a => d(0), y => q(0));
  end block;
  b_x : block begin
    u : c port map (a => d(1), y => q(1));
  end block;
  g : for i in 2 to 2 generate
    for u : c use entity work.inv;
  begin
    u : c port map (a => d(i), y => q(i));
  end generate;
end;
)", "regions");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  std::map<std::string, std::string> cells;
  for (Instance* instance : top->Instances())
    if (!instance->View()->IsPrimitive()) cells[instance->Name()] = instance->View()->CellName();
  EXPECT_EQ(cells, (std::map<std::string, std::string>{{"b.u", "inv"}, {"b_x.u", "c"}, {"g[2].u", "inv"}}));
  // Bound to inv by mistake, c would be left to the engine as a black box.
  EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
}

// Records whose fields take their ranges through a user's function, which
// only the engine computes: where one leaf's width is unknown, it has the
// bits the others leave of the engine's width (an array field with a known
// bound takes its indices from it), so every field keeps its name and the
// record its type range, which gives its enumeration fields their first
// literals at power-up; where two are unknown (also one per element of an
// array), the record stays one vector of its bits, without a type range.
TEST_F(VhdlElaboration, RecordFieldsOfRangesThroughAFunctionKeepTheirNames) {
  EXPECT_TRUE(Analyze(R"(
library ieee; use ieee.std_logic_1164.all; use ieee.numeric_std.all;
entity shapes is
  generic (N : positive := 5);
  port (clk : in std_logic; d : in std_logic_vector(7 downto 0); y : out std_logic_vector(7 downto 0));
end entity;
architecture rtl of shapes is
  function steps (n : positive) return natural is
    variable s : natural := 1;
  begin
    for i in 1 to n loop s := s + i; end loop;
    return s;
  end function;
  type state_t is (idle, load, run, done);
  type counted_t is record st : state_t; cnt : natural range 0 to steps(N); sp : state_t; end record;
  type vector_t is record st : state_t; data : std_logic_vector(steps(N) / steps(N) + 5 downto 3); end record;
  type loose_t is record st : state_t; data : std_logic_vector(steps(N) + 2 downto steps(N) - 1); end record;
  type two_t is record
    st : state_t; cnt : natural range 0 to steps(N); data : std_logic_vector(steps(N) / steps(N) + 5 downto 3);
  end record;
  type nested_t is record inner : counted_t; st : state_t; end record;
  type one_t is array (0 to 0) of counted_t;
  type pair_t is array (0 to 1) of counted_t;
  signal counted : counted_t;
  signal vector : vector_t;
  signal loose : loose_t;
  signal two : two_t;
  signal nested : nested_t;
  signal one : one_t;
  signal pair : pair_t;
  function state (v : std_logic_vector(1 downto 0)) return state_t is
  begin
    return state_t'val(to_integer(unsigned(v)));
  end function;
begin
  process (clk) begin
    if rising_edge(clk) then
      counted <= (st => state(d(1 downto 0)), cnt => to_integer(unsigned(d(7 downto 4))), sp => state(d(3 downto 2)));
      vector <= (st => state(d(1 downto 0)), data => d(7 downto 4));
      loose <= (st => state(d(3 downto 2)), data => d(5 downto 2));
      two <= (st => state(d(1 downto 0)), cnt => to_integer(unsigned(d(6 downto 3))), data => d(7 downto 4));
      nested <= (inner => counted, st => state(d(2 downto 1)));
      one(0) <= nested.inner;
      pair <= (0 => counted, 1 => one(0));
    end if;
  end process;
  y(0) <= '1' when counted.st = run and counted.sp = load and counted.cnt = 3 else '0';
  y(1) <= '1' when vector.st = done and vector.data = "1010" else '0';
  y(2) <= '1' when loose.st = load and loose.data = "0110" else '0';
  y(3) <= '1' when two.st = run and two.cnt = 5 and two.data = "0011" else '0';
  y(4) <= '1' when nested.st = idle and nested.inner.cnt = 9 else '0';
  y(5) <= '1' when one(0).sp = done and one(0).cnt = 2 else '0';
  y(6) <= '1' when pair(0).st = run and pair(1).cnt = 7 else '0';
  y(7) <= '1' when pair(1).sp = load and pair(0).cnt = 1 else '0';
end architecture;
)")) << ::testing::PrintToString(Reported());
  // N = 5 makes steps 16 (counters of 5 bits), N = 12 makes it 79 (7 bits).
  for (const auto& [n, counter] : {std::pair{"5", 5u}, {"12", 7u}}) {
    SCOPED_TRACE(n);
    Netlist* top = ElaborateTop("shapes", {{"N", n}});
    ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
    auto bus = [&](const char* name) {
      const NetBus* found = top->FindNetBus(name);
      return found ? std::to_string(found->LeftIndex()) + ":" + std::to_string(found->RightIndex()) : "none";
    };
    const std::string count = std::to_string(counter - 1) + ":0";
    EXPECT_EQ(bus("counted.cnt"), count);
    EXPECT_EQ(bus("counted.sp"), "1:0");
    EXPECT_EQ(bus("vector.data"), "6:3");
    EXPECT_EQ(bus("loose.data"), "3:0");
    EXPECT_EQ(bus("nested.inner.cnt"), count);
    EXPECT_EQ(bus("nested.st"), "1:0");
    EXPECT_EQ(bus("one[0].cnt"), count);
    for (const char* record : {"counted", "vector", "loose", "nested", "one"}) {
      const TypeRange* range = top->FindTypeRange(record);
      EXPECT_TRUE(range && (range->IsRecord() || range->IsArray())) << record;
    }
    // Two unknown widths: one vector of the record's bits, as the engine's.
    const unsigned two_width = 2 + counter + 4;
    EXPECT_EQ(bus("two"), std::to_string(two_width - 1) + ":0");
    EXPECT_EQ(bus("pair"), std::to_string(2 * (4 + counter) - 1) + ":0");
    for (const char* record : {"two", "pair"}) EXPECT_EQ(top->FindTypeRange(record), nullptr) << record;
  }
}

// A case of many choices (the engine's one-hot selection, which the kit
// rewrites to test one bit per choice) computes its source's values, with
// selectors, whose selects exclude each other: alternatives, others, several
// outputs per choice and slices of a default.
TEST_F(VhdlElaboration, CasesOfManyChoicesComputeTheirSourcesValues) {
  std::ifstream in(std::string(ZELT2_FIXTURES_DIR) + "/cosim/vcase_wide.vhd");
  Netlist* top = Elaborate(std::string(std::istreambuf_iterator<char>(in), {}), "vcase_wide");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  EXPECT_GT(Count(top, OPER_SELECTOR), 0u);
  EXPECT_EQ(Count(top, OPER_PRIO_SELECTOR), 0u);
  NetlistEvaluator eval(top);
  for (unsigned s = 0; s < 16; ++s)
    for (const unsigned a : {0x00u, 0x5au, 0xc3u, 0xffu})
      for (const unsigned b : {0x00u, 0x96u, 0x3fu}) {
        unsigned y = a, z = 0;
        switch (s) {
          case 0: case 3: y = b, z = a; break;
          case 1: y = (a & 0xf0) | b >> 4, z = b; break;
          case 2: z = ~a & 0xff; break;
          case 4: y = 0x80 | (a & 0x3f), z = a & b; break;
          case 5: z = a | b; break;
          case 6: case 14: y = a | 1, z = a ^ b; break;
          case 7: z = 0x3c; break;
          case 8: y = 0x55, z = 0xaa; break;
          case 9: z = (b & 0xf) << 4 | a >> 4; break;
          default: break;
        }
        eval.SetBus("s", 4, s);
        eval.SetBus("a", 8, a);
        eval.SetBus("b", 8, b);
        eval.Settle();
        EXPECT_EQ(eval.GetBus("y", 8), y) << s << " " << a << " " << b;
        EXPECT_EQ(eval.GetBus("z", 8), z) << s << " " << a << " " << b;
      }
}

// The design's own assertions keep their severity: a note is information,
// a warning a warning, and the elaboration goes on. A line of a report's
// text shaped like one of the engine's own messages (another copy's name, an
// absolute path, the program's name) stays part of it.
TEST_F(VhdlElaboration, AssertionNotesAndWarningsOfTheDesignKeepTheirSeverity) {
  Netlist* top = Elaborate(R"(
entity noted is
  generic (W : integer := 4);
  port (a, b : in bit; y : out bit);
end entity;
architecture a of noted is
begin
  assert false report "CPU ISA: rv32i" severity note;
  assert W > 8 report "W is small" severity warning;
  assert false report "one" & LF & "k1.vhd:1:1: error: x" & LF & "/x.vhd:3:1: error: y" & LF & "ghdl: z" severity note;
  y <= a and b;
end architecture;
)", "noted");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ExpectAndOfInputs(top);
  std::vector<std::string> said;
  for (const kit_test::KitMessage& m : messages.All())
    if (m.id == "VHDL-9207" || m.id == "VHDL-9208" || m.id == "VHDL-9206")
      said.push_back(m.id + "@" + std::to_string(m.line) + " " + std::to_string(int(m.type)) + " " + m.text);
  EXPECT_EQ(said, (std::vector<std::string>{"VHDL-9208@8 " + std::to_string(int(VERIFIC_INFO)) + " CPU ISA: rv32i",
                                            "VHDL-9207@9 " + std::to_string(int(VERIFIC_WARNING)) + " W is small",
                                            "VHDL-9208@10 " + std::to_string(int(VERIFIC_INFO)) +
                                                " one\nk1.vhd:1:1: error: x\n/x.vhd:3:1: error: y\nghdl: z"}));
}

// An engine named in place of the kit's own is asked its release, within a
// few seconds of its own: one older than the first whose synthesis is right,
// one that names none, fails, is killed, hangs or leaves a process holding
// its output is never used silently; a good one is used without a word.
TEST_F(VhdlElaboration, AnEngineNotAnsweringAGoodReleaseIsUsedWithAWarning) {
  TEMP_DIR dir;
  const std::string real = kDefaultGhdlProgram;
  const std::string good = "echo 'GHDL 5.0.1 (tarball) [Dunoon edition]'; ";
  const struct {
    const char* name;
    std::string answer;  // what the program does when asked --version
    const char* says;    // in the warning, or null for none
  } cases[] = {
      {"debian", "echo 'GHDL 2.0.0 (Debian 2.0.0+dfsg-6.2+b2) [Dunoon edition]'; exit 0", "is GHDL 2.0.0:"},
      {"good", good + "exit 0", nullptr},
      {"newer", "echo 'GHDL 6.0.0 (tarball) [Dunoon edition]'; exit 0", nullptr},
      {"nameless", "echo 'some other program'; exit 0", "names no GHDL release"},
      {"failing", good + "exit 3", "failed (exit status 3)"},
      {"killed", good + "kill -9 $$", "ended by signal 9"},
      {"hanging", "exec sleep 600", "did not answer --version within 5 seconds"},
      {"leaving_a_child", good + "sleep 600 & exit 0", "did not answer --version within 5 seconds"},
  };
  ASSERT_TRUE(Analyze("entity older is port (a, b : in bit; y : out bit); end entity;\n"
                      "architecture a of older is begin y <= a and b; end architecture;\n"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string program = dir.path() + "/" + c.name;
    dir.write(c.name, "#!/bin/sh\n[ \"$1\" = --version ] && { " + c.answer + "; }\nexec '" + real + "' \"$@\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    RuntimeVariables::AssignString("vhdl_elaboration_engine", program.c_str());
    messages.Clear();
    const auto started = std::chrono::steady_clock::now();
    Netlist* top = ElaborateTop("older");
    RuntimeVariables::AssignString("vhdl_elaboration_engine", "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
    ExpectAndOfInputs(top);
    std::vector<std::string> warnings;
    for (const kit_test::KitMessage& m : messages.All())
      if (m.id == "VHDL-9220") warnings.push_back(m.text);
    ASSERT_EQ(warnings.size(), c.says ? 1u : 0u) << ::testing::PrintToString(warnings);
    if (c.says) {
      EXPECT_NE(warnings[0].find(program), std::string::npos) << warnings[0];
      EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
    }
  }
}

}  // namespace

namespace {

// The engine keeps the case the user wrote for the top and its ports: the
// kit reads every plain name of its text in lower case, as it names VHDL
// objects, and leaves escaped names, strings and comments as they are.
TEST(GhdlNames, PlainNamesAreReadInLowerCase) {
  const struct {
    const char* text;
    const char* read;
  } cases[] = {
      {"module MixedTop\n  (input  [1:0] DataAsync,\n   output Q);\n  assign Q = DataAsync[0]; //(module Output)\n",
       "module mixedtop\n  (input  [1:0] dataasync,\n   output q);\n  assign q = dataasync[0]; //(module Output)\n"},
      {"  /* Top.vhd:3:4  */\n  \\Ext_Name  <= 4'hAB;\n", "  /* Top.vhd:3:4  */\n  \\Ext_Name  <= 4'hab;\n"},
      {"    .TAG(\"Mixed \\\"Case\\\"\"),\n    .Other(\"x\"7\"))\n    U_Leaf (\n",
       "    .tag(\"Mixed \\\"Case\\\"\"),\n    .other(\"x\"7\"))\n    u_leaf (\n"},
      {"  (* Ram_Style=\"Block\" *) reg [7:0] Mem[3:0];\n", "  (* ram_style=\"Block\" *) reg [7:0] mem[3:0];\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(LowerCaseGhdlNames(c.text), c.read) << c.text;
}

// The engine's memory words go to a data file read by $readmemb (ascending,
// "@address" before a gap, unknown bits kept); a block that sets anything
// else stays as written; a literal too long for the next engine's reader
// becomes a concatenation of the same bits.
TEST(GhdlRewrite, MemoryWordsMoveToADataFileAndLongLiteralsSplit) {
  const std::string wide(4999, '1');
  const std::string text = "module m\n  (input  [1:0] a,\n   output [3:0] q);\n"
                           "  reg [3:0] mem[5:0] ; // memory\n  initial begin\n    mem[5] = 4'b0011;\n"
                           "    mem[1] = 4'bx01z;\n    mem[0] = 4'b1000;\n    end\n"
                           "  reg [3:0] two[1:0] ; // memory\n  initial begin\n    two[1] = 4'b0001;\n"
                           "    mem[0] = 4'b0001;\n    end\n"
                           "  reg [4999:0] w;\n  initial\n    w = 5000'b" + wide + "0;\n"
                           "  assign q = mem[a];\nendmodule\n";
  const std::vector<GHDL_MODULE> modules = ReadGhdlVerilog(text);
  ASSERT_EQ(modules.size(), 1u);
  std::vector<GHDL_DATA_FILE> files;
  const std::string out = RewriteGhdlModule(text, modules[0], {}, {}, files);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "g1.mem");
  EXPECT_EQ(files[0].text, "1000\nx01z\n@5\n0011\n");
  EXPECT_NE(out.find("  initial $readmemb(\"g1.mem\", mem, 0, 5);\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("mem[5] = "), std::string::npos) << out;
  EXPECT_NE(out.find("    two[1] = 4'b0001;\n    mem[0] = 4'b0001;\n"), std::string::npos) << out;
  EXPECT_NE(out.find("w = {4096'b" + std::string(4096, '1') + ", 904'b" + std::string(903, '1') + "0};"),
            std::string::npos);
}

// Strings and bit strings kept as characters compute as their elements
// do: concatenation, logic, comparison with an aggregate of the same
// characters, and the bits the engine lays out.
TEST(VhdlValues, StringsAndBitStringsComputeAsTheirElements) {
  const struct {
    const char* expression;
    const char* text;
  } cases[] = {
      {"x\"3c\"", "\"00111100\""},
      {"\"01\" & x\"f\"", "\"011111\""},
      {"'1' & \"00\" & '0'", "\"1000\""},
      {"not \"0110\"", "\"1001\""},
      {"\"1100\" and \"1010\"", "\"1000\""},
      {"\"1100\" xor x\"a\"", "\"0110\""},
      {"\"0011\" = ('0', '0', '1', '1')", "true"},
      {"('0', '1') /= \"01\"", "false"},
      {"\"abc\" = \"abd\"", "false"},
  };
  const VHDL_DECLARED_VALUES declared;
  const VHDL_ENV none;
  for (const auto& c : cases) {
    VhdlExpression* expression = vhdl_file::AnalyzeExpressionText(c.expression, 3, nullptr);
    ASSERT_NE(expression, nullptr) << c.expression;
    VHDL_EVALUATOR evaluator(declared, none);
    EXPECT_EQ(VhdlValueText(evaluator.Value(expression)), c.text) << c.expression;
    vhdl_file::ReleaseExpression(expression);
  }
}

// A case the engine writes over a one-hot vector of many choices tests one
// bit per item, of the vector cleared where two or more of its bits are set:
// for every value of the vector, also those the engine's own logic never
// makes, the engine computes from the rewritten text what it computes from
// the engine's; the logic is made once for the cases over one vector. A
// case of few choices, or whose items test a bit twice, stays as written.
// The engine writes each label as a shift ("9'b1 << 8"); the rewrite reads
// it as the bits it stands for, and spells out those it leaves.
TEST(GhdlRewrite, OneHotCasesTestOneBitPerItem) {
  auto text_of = [](unsigned width, bool repeated, bool shifted = false) {
    const std::string w = std::to_string(width);
    std::string text = "module onehot\n  (input  [" + std::to_string(width - 1) +
                       ":0] sel,\n   input  [3:0] a,\n   output [3:0] y,\n   output [1:0] z);\n  wire [" +
                       std::to_string(width - 1) + ":0] n9_o;\n  reg [3:0] n10_o;\n  reg [1:0] n11_o;\n"
                       "  assign y = n10_o;\n  assign z = n11_o;\n  assign n9_o = sel;\n";
    for (const bool second : {false, true}) {
      text += "  always @*\n    case (n9_o)\n";
      for (unsigned k = 0; k < width; ++k) {
        std::string label(width, '0');
        label[repeated && k == 1 ? 0 : k] = '1';
        if (shifted) label = "1 << " + std::to_string(width - 1 - label.find('1'));
        text += "      " + w + "'b" + label + ": " +
                (second ? "n11_o = 2'd" + std::to_string(k % 4) : "n10_o = a ^ 4'd" + std::to_string(k % 16)) + ";\n";
      }
      text += second ? "      default: n11_o = 2'b11;\n" : "      default: n10_o = a;\n";
      text += "    endcase\n";
    }
    return text + "endmodule\n";
  };
  auto rewritten = [](const std::string& text) {
    const std::vector<GHDL_MODULE> modules = ReadGhdlVerilog(text);
    std::vector<GHDL_DATA_FILE> files;
    return modules.size() == 1 ? RewriteGhdlModule(text, modules[0], {}, {}, files) : std::string();
  };
  const unsigned width = 9;
  const std::string text = text_of(width, false), out = rewritten(text);
  EXPECT_EQ(out.find("case (n9_o)"), std::string::npos) << out;
  EXPECT_NE(out.find("case (1'b1)\n      \\n9_o$one [8]: n10_o"), std::string::npos) << out;
  EXPECT_NE(out.find("      \\n9_o$one [0]: n11_o"), std::string::npos) << out;
  EXPECT_EQ(out.find("wire [8:0] \\n9_o$one"), out.rfind("wire [8:0] \\n9_o$one")) << out;
  std::vector<std::map<std::string, uint64_t>> vectors;
  for (uint64_t sel = 0; sel < (1u << width); ++sel) vectors.push_back({{"sel", sel}, {"a", sel * 7 % 16}});
  const auto expected = EngineEvaluate(text, "onehot", vectors, {"y", "z"});
  ASSERT_EQ(expected.size(), vectors.size());
  EXPECT_EQ(EngineEvaluate(out, "onehot", vectors, {"y", "z"}), expected);
  for (const std::string& kept : {text_of(width - 2, false), text_of(width, true)})
    EXPECT_EQ(rewritten(kept).find("$one"), std::string::npos) << kept;
  for (const unsigned w : {width, width - 2, 1u})
    for (const bool repeated : {false, true})
      EXPECT_EQ(rewritten(text_of(w, repeated, true)), rewritten(text_of(w, repeated))) << w << repeated;
}

// A case over a vector of tests of one value against distinct constants
// (the engine's case over an enumeration or integer) tests the vector's bits
// as they are: at most one is set, so no clearing logic is written, and the
// engine computes what it computes from the engine's own text. A constant
// tested twice, or tests of two values, keep the clearing.
TEST(GhdlRewrite, OneHotCasesOverExclusiveTestsTestTheVectorItself) {
  auto text_of = [](const std::vector<unsigned>& constants, bool two_values, bool shifted = false) {
    const unsigned width = unsigned(constants.size());
    std::string text = "module exclusive\n  (input  [3:0] sel,\n   input  [3:0] alt,\n   input  [3:0] a,\n"
                       "   output [3:0] y);\n  wire [" + std::to_string(width - 1) + ":0] n90_o;\n  reg [3:0] n91_o;\n"
                       "  assign y = n91_o;\n";
    std::string concatenation;
    for (unsigned k = 0; k < width; ++k) {
      std::string bits;
      for (int b = 3; b >= 0; --b) bits += (constants[k] >> b) & 1 ? '1' : '0';
      const std::string name = "n" + std::to_string(k + 1) + "_o";
      text += "  assign " + name + " = " + (two_values && k == 2 ? "alt" : "sel") + " == 4'b" + bits + ";\n";
      concatenation = name + (concatenation.empty() ? "" : ", ") + concatenation;
    }
    text += "  assign n90_o = {" + concatenation + "};\n  always @*\n    case (n90_o)\n";
    for (unsigned k = 0; k < width; ++k) {
      std::string label(width, '0');
      label[width - 1 - k] = '1';
      if (shifted) label = "1 << " + std::to_string(k);
      text += "      " + std::to_string(width) + "'b" + label + ": n91_o = a ^ 4'd" + std::to_string(k) + ";\n";
    }
    return text + "      default: n91_o = a;\n    endcase\nendmodule\n";
  };
  auto rewritten = [](const std::string& text) {
    const std::vector<GHDL_MODULE> modules = ReadGhdlVerilog(text);
    std::vector<GHDL_DATA_FILE> files;
    return modules.size() == 1 ? RewriteGhdlModule(text, modules[0], {}, {}, files) : std::string();
  };
  const std::vector<unsigned> distinct = {3, 0, 7, 12, 5, 9, 1, 14, 6, 10};
  const std::string text = text_of(distinct, false), out = rewritten(text);
  EXPECT_EQ(out.find("$one"), std::string::npos) << out;
  EXPECT_NE(out.find("case (1'b1)\n      n90_o[0]: n91_o = a ^ 4'd0"), std::string::npos) << out;
  std::vector<std::map<std::string, uint64_t>> vectors;
  for (uint64_t sel = 0; sel < 16; ++sel) vectors.push_back({{"sel", sel}, {"alt", 0}, {"a", sel * 5 % 16}});
  const auto expected = EngineEvaluate(text, "exclusive", vectors, {"y"});
  ASSERT_EQ(expected.size(), vectors.size());
  EXPECT_EQ(EngineEvaluate(out, "exclusive", vectors, {"y"}), expected);
  std::vector<unsigned> repeated = distinct;
  repeated[4] = repeated[1];
  for (const std::string& kept : {text_of(repeated, false), text_of(distinct, true)})
    EXPECT_NE(rewritten(kept).find("$one"), std::string::npos) << kept;
  EXPECT_EQ(rewritten(text_of(distinct, false, true)), out);
}

// A memory of one-bit words, which the engine declares without a width,
// moves to a data file all the same.
TEST(GhdlRewrite, OneBitWordsMoveToADataFile) {
  const std::string text = "module m\n  (input  [1:0] a,\n   output q);\n"
                           "  reg bits[3:0] ; // memory\n  initial begin\n    bits[3] = 1'b1;\n"
                           "    bits[2] = 1'b0;\n    bits[1] = 1'b1;\n    bits[0] = 1'b1;\n    end\n"
                           "  assign q = bits[a];\nendmodule\n";
  const std::vector<GHDL_MODULE> modules = ReadGhdlVerilog(text);
  ASSERT_EQ(modules.size(), 1u);
  ASSERT_EQ(modules[0].memories.size(), 1u);
  EXPECT_EQ(modules[0].memories[0].width, 1u);
  EXPECT_EQ(modules[0].memories[0].size, 4u);
  std::vector<GHDL_DATA_FILE> files;
  const std::string out = RewriteGhdlModule(text, modules[0], {}, {}, files);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].text, "1\n1\n0\n1\n");
  EXPECT_NE(out.find("  initial $readmemb(\"g1.mem\", bits, 0, 3);\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("bits[3] = "), std::string::npos) << out;
}

// A memory read the engine made asynchronous belongs to the clocked process
// whose registers its value reaches through logic; a read that reaches an
// output, an instance or registers of two clocks belongs to none.
TEST(GhdlSignalFlow, AReadBelongsToTheClockOfTheRegistersItFeeds) {
  const std::vector<std::string> module = {
      "module m",
      "  (input  clk,",
      "   input  clk2,",
      "   input  [1:0] s,",
      "   output [7:0] q,",
      "   output [7:0] y);",
      "  wire [7:0] n1_data; // mem_rd",
      "  assign n2_o = s[0] ? n1_data : 8'b10100101;",
      "  /* m.vhd:12:5  */",
      "  always @(posedge clk or posedge rst)",
      "    if (rst)",
      "      n3_q <= 8'b0;",
      "    else",
      "      n3_q <= n2_o;",
      "  assign n4_o = {n5_data, n3_q};",
      "  always @*",
      "    case (s)",
      "      2'b01: n6_o <= n7_data;",
      "      default: n6_o <= 8'bx;",
      "    endcase",
      "  always @(posedge clk2)",
      "    n8_q <= n6_o;",
      "  assign n9_o = \\a.b  & n10_data;",
      "  always @(negedge clk)",
      "    n11_q <= n9_o;",
      "  always @(posedge clk2)",
      "    n12_q <= n9_o;",
      "  assign y = n13_data;",
      "  leaf u (",
      "    .d(n14_data),",
      "    .q(n15_o));",
      "endmodule",
  };
  const GHDL_SIGNAL_FLOW flow(module);
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"n1_data", "posedge clk"},   // through a multiplexer into a register with a reset
      {"n7_data", "posedge clk2"},  // through a combinational case block
      {"\\a.b ", ""},             // into registers of two clocks
      {"n10_data", ""},
      {"n5_data", ""},              // through logic nothing reads
      {"n13_data", ""},             // to an output port
      {"n14_data", ""},             // into an instance
  };
  for (const auto& [wire, clock] : cases) EXPECT_EQ(flow.RegisterClock(wire), clock) << wire;
}

// A top whose names have capitals keeps its ports' ranges, a vector of one
// element among them.
TEST_F(VhdlElaboration, PortsOfATopWithCapitalsKeepTheirRanges) {
  Netlist* top = Elaborate(R"(
library ieee; use ieee.std_logic_1164.all;
entity Sync_Top is
  generic (Width_g : natural := 1);
  port (DataAsync : in std_logic_vector(Width_g - 1 downto 0); DataSync : out std_logic_vector(Width_g - 1 downto 0));
end entity;
architecture Rtl of Sync_Top is begin DataSync <= not DataAsync; end architecture;
)", "sync_top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  for (const char* name : {"dataasync", "datasync"}) {
    ASSERT_NE(top->FindPortBus(name), nullptr) << name;
    EXPECT_EQ(top->FindPortBus(name)->Width(), 1u) << name;
  }
  NetlistEvaluator eval(top);
  eval.SetBus("dataasync", 1, 1);
  eval.Settle();
  EXPECT_EQ(eval.GetBus("datasync", 1), 0u);
}

}  // namespace
