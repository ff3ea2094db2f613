// Growth of the tool's own part on the VHDL road and on designs of many
// units: one entity of N signals and N processes, N entities in one file, a
// case of N choices, a RAM of N words initialised by an aggregate, a package
// of N constants, N Verilog modules, a module of N parameters (alone, with
// one overridden, given by name to an instance), an entity of N generics, a
// VHDL generate of N instances, a record of N elements, N libraries of one
// entity, a state machine of N states, a VHDL top of N Verilog modules,
// generates nested N deep, a RAM of N records, N reported notes, an entity of
// N architectures and a Verilog module of N ports named in a VHDL port map,
// each converted to gate netlists at N and 2N; N files of one entity, each
// written as an IP-XACT document; and wide imports: an N-bit subtraction, an
// entity of unconstrained ports at N widths.
#include <string>

#include "growth_runs.h"

namespace {

using growth_runs::PROJECT;

const char* const kLibraries = "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n";

// A value of 4 * hex_digits bits per index, spread over the values.
std::string word(long k, int hex_digits = 4) {
  static const char* const digits = "0123456789abcdef";
  const unsigned long value = (unsigned long)(k) * 40503;
  std::string text = "x\"";
  for (int shift = 4 * (hex_digits - 1); shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xf];
  return text + "\"";
}

PROJECT vhdl_project(std::string text) {
  return {{{"top.vhd", std::move(text)}}, {"--top", "top", "--gates", "gates.json", "top.vhd"}};
}

// A chain of N registers, each a signal of its own written by a process of
// its own.
PROJECT signals_and_processes(long n) {
  std::string text = std::string(kLibraries) +
                     "entity top is port (clk : in std_logic; d : in std_logic_vector(7 downto 0);"
                     " q : out std_logic_vector(7 downto 0)); end;\narchitecture rtl of top is\n";
  for (long k = 0; k < n; ++k) text += "  signal s" + std::to_string(k) + " : std_logic_vector(7 downto 0);\n";
  text += "begin\n";
  for (long k = 0; k < n; ++k)
    text += "  p" + std::to_string(k) + " : process (clk) begin if rising_edge(clk) then s" + std::to_string(k) +
            " <= " + (k ? "s" + std::to_string(k - 1) : std::string("d")) + " xor " + word(k, 2) +
            "; end if; end process;\n";
  return vhdl_project(text + "  q <= s" + std::to_string(n - 1) + ";\nend;\n");
}

// N entities of one file, each instantiated once in a chain.
PROJECT entities_in_one_file(long n) {
  std::string text;
  for (long k = 0; k < n; ++k)
    text += std::string(kLibraries) + "entity e" + std::to_string(k) +
            " is port (a : in std_logic_vector(3 downto 0); y : out std_logic_vector(3 downto 0)); end;\n"
            "architecture rtl of e" + std::to_string(k) + " is begin y <= a xor std_logic_vector(to_unsigned(" +
            std::to_string(k % 16) + ", 4)); end;\n";
  text += std::string(kLibraries) +
          "entity top is port (d : in std_logic_vector(3 downto 0); q : out std_logic_vector(3 downto 0)); end;\n"
          "architecture rtl of top is\n  type chain is array (0 to " + std::to_string(n) +
          ") of std_logic_vector(3 downto 0);\n  signal w : chain;\nbegin\n  w(0) <= d;\n";
  for (long k = 0; k < n; ++k)
    text += "  u" + std::to_string(k) + " : entity work.e" + std::to_string(k) + " port map (a => w(" +
            std::to_string(k) + "), y => w(" + std::to_string(k + 1) + "));\n";
  return vhdl_project(text + "  q <= w(" + std::to_string(n) + ");\nend;\n");
}

unsigned address_bits(long n) {
  unsigned bits = 1;
  while ((1L << bits) < n) ++bits;
  return bits;
}

// A lookup table: a case of N choices and others.
PROJECT case_of_choices(long n) {
  std::string text = std::string(kLibraries) + "entity top is port (a : in unsigned(" +
                     std::to_string(address_bits(n) - 1) +
                     " downto 0); y : out std_logic_vector(15 downto 0)); end;\n"
                     "architecture rtl of top is\nbegin\n  process (a) begin\n    case to_integer(a) is\n";
  for (long k = 0; k < n; ++k) text += "      when " + std::to_string(k) + " => y <= " + word(k) + ";\n";
  return vhdl_project(text + "      when others => y <= (others => '0');\n    end case;\n  end process;\nend;\n");
}

// A matching case (VHDL-2008 `case?`) of N choices with don't-care bits:
// the engine writes each choice's label as a shift, not as N bits.
PROJECT matching_case_of_choices(long n) {
  const unsigned bits = address_bits(n);
  std::string text = std::string(kLibraries) + "entity top is port (a : in std_logic_vector(" +
                     std::to_string(bits + 1) + " downto 0); y : out std_logic_vector(15 downto 0)); end;\n"
                     "architecture rtl of top is\nbegin\n  process (a) begin\n    case? a is\n";
  for (long k = 0; k < n; ++k) {
    std::string choice = "-";
    for (int b = int(bits) - 1; b >= 0; --b) choice += (k >> b) & 1 ? '1' : '0';
    text += "      when \"" + choice + "-\" => y <= " + word(k) + ";\n";
  }
  PROJECT project =
      vhdl_project(text + "      when others => y <= (others => '0');\n    end case?;\n  end process;\nend;\n");
  project.args.insert(project.args.begin(), {"--vhdl-version", "2008"});
  return project;
}

// A RAM of N words of 16 bits whose initial contents are an aggregate.
PROJECT ram_initialised_by_aggregate(long n) {
  std::string text = std::string(kLibraries) + "entity top is port (clk, we : in std_logic; addr : in unsigned(" +
                     std::to_string(address_bits(n) - 1) +
                     " downto 0); d : in std_logic_vector(15 downto 0); q : out std_logic_vector(15 downto 0)); end;\n"
                     "architecture rtl of top is\n  type memory is array (0 to " + std::to_string(n - 1) +
                     ") of std_logic_vector(15 downto 0);\n  signal mem : memory := (\n";
  for (long k = 0; k < n; ++k) text += "    " + word(k) + (k + 1 < n ? ",\n" : ");\n");
  return vhdl_project(text +
                      "begin\n  process (clk) begin\n    if rising_edge(clk) then\n"
                      "      if we = '1' then mem(to_integer(addr)) <= d; end if;\n"
                      "      q <= mem(to_integer(addr));\n    end if;\n  end process;\nend;\n");
}

// A package of N constants, two of them read.
PROJECT package_of_constants(long n) {
  std::string text = std::string(kLibraries) + "package constants is\n";
  for (long k = 0; k < n; ++k)
    text += "  constant c" + std::to_string(k) + " : std_logic_vector(15 downto 0) := " + word(k) + ";\n";
  text += "end package;\n" + std::string(kLibraries) +
          "use work.constants.all;\nentity top is port (a : in std_logic_vector(15 downto 0);"
          " y : out std_logic_vector(15 downto 0)); end;\narchitecture rtl of top is begin y <= a xor c0 xor c" +
          std::to_string(n - 1) + "; end;\n";
  return vhdl_project(text);
}

// N Verilog modules, each instantiated once in a chain.
PROJECT verilog_modules(long n) {
  std::string text;
  for (long k = 0; k < n; ++k)
    text += "module m" + std::to_string(k) + " (input [3:0] a, output [3:0] y);\n  assign y = a ^ 4'd" +
            std::to_string(k % 16) + ";\nendmodule\n";
  text += "module top (input [3:0] d, output [3:0] q);\n  wire [3:0] w [0:" + std::to_string(n) +
          "];\n  assign w[0] = d;\n";
  for (long k = 0; k < n; ++k)
    text += "  m" + std::to_string(k) + " u" + std::to_string(k) + " (.a(w[" + std::to_string(k) + "]), .y(w[" +
            std::to_string(k + 1) + "]));\n";
  text += "  assign q = w[" + std::to_string(n) + "];\nendmodule\n";
  return {{{"top.v", text}}, {"--top", "top", "--gates", "gates.json", "top.v"}};
}

// One module of N parameters in its header, the last one read: names that
// differ only in case are looked for among all of them.
PROJECT verilog_parameters(long n) {
  std::string text = "module top #(";
  for (long k = 0; k < n; ++k) text += (k ? ", parameter P" : "parameter P") + std::to_string(k) + " = " + std::to_string(k);
  text += ") (output [31:0] y);\n  assign y = P" + std::to_string(n - 1) + ";\nendmodule\n";
  return {{{"top.v", text}}, {"--top", "top", "--gates", "gates.json", "top.v"}};
}

// The same module given a value for one of its parameters (-G): the
// overrides' widths are checked against the defaults'.
PROJECT verilog_parameter_override(long n) {
  PROJECT project = verilog_parameters(n);
  project.args.insert(project.args.begin(), {"-G", "P1=7"});
  return project;
}

// N typed parameters, the one given a value (-G) named by a width: the
// override's widths are walked in full, each value cast to its type.
PROJECT verilog_referenced_override(long n) {
  std::string text = "module top #(";
  for (long k = 0; k < n; ++k) text += (k ? ", parameter [31:0] P" : "parameter [31:0] P") + std::to_string(k) + " = " + std::to_string(k);
  text += ") (output [31:0] y);\n  localparam [31:0] L = P1 * 2;\n  wire [L-1:0] w = 0;\n  assign y = P" +
          std::to_string(n - 1) + " + w[0];\nendmodule\n";
  return {{{"top.v", text}}, {"-G", "P1=7", "--top", "top", "--gates", "gates.json", "top.v"}};
}

// A module of N parameters instantiated once, each given a value by name.
PROJECT verilog_named_parameters(long n) {
  std::string text = "module child #(";
  for (long k = 0; k < n; ++k) text += (k ? ", parameter P" : "parameter P") + std::to_string(k) + " = " + std::to_string(k);
  text += ") (output [31:0] y);\n  assign y = P" + std::to_string(n - 1) + ";\nendmodule\nmodule top (output [31:0] y);\n  child #(";
  for (long k = 0; k < n; ++k) text += (k ? ", .P" : ".P") + std::to_string(k) + "(" + std::to_string(k + 1) + ")";
  text += ") u (.y(y));\nendmodule\n";
  return {{{"top.v", text}}, {"--top", "top", "--gates", "gates.json", "top.v"}};
}

// One entity of N integer generics, the last one read.
PROJECT vhdl_generics(long n) {
  std::string text = "entity top is generic (";
  for (long k = 0; k < n; ++k) text += (k ? "; G" : "G") + std::to_string(k) + " : integer := " + std::to_string(k);
  return vhdl_project(text + "); port (y : out integer); end;\narchitecture rtl of top is begin y <= G" +
                      std::to_string(n - 1) + "; end;\n");
}

// A VHDL generate of N instances of one entity.
PROJECT vhdl_generate(long n) {
  return vhdl_project(
      std::string(kLibraries) +
      "entity leaf is port (clk : in std_logic; d : in std_logic_vector(3 downto 0);"
      " q : out std_logic_vector(3 downto 0)); end;\narchitecture rtl of leaf is begin\n"
      "  process (clk) begin if rising_edge(clk) then q <= std_logic_vector(unsigned(d) + 1); end if; end process;\n"
      "end;\n" + kLibraries + "entity top is generic (N : natural := " + std::to_string(n) +
      "); port (clk : in std_logic; d : in std_logic_vector(3 downto 0); q : out std_logic_vector(3 downto 0));"
      " end;\narchitecture rtl of top is\n  type chain is array (0 to N) of std_logic_vector(3 downto 0);\n"
      "  signal w : chain;\nbegin\n  w(0) <= d;\n  g : for i in 0 to N - 1 generate\n"
      "    u : entity work.leaf port map (clk => clk, d => w(i), q => w(i + 1));\n  end generate;\n"
      "  q <= w(N);\nend;\n");
}

// A record of N elements, each selected by name in a chain of registers.
PROJECT record_of_elements(long n) {
  std::string text = std::string(kLibraries) + "package records is\n  type wide is record\n";
  for (long k = 0; k < n; ++k) text += "    e" + std::to_string(k) + " : std_logic_vector(3 downto 0);\n";
  text += "  end record;\nend package;\n" + std::string(kLibraries) +
          "use work.records.all;\nentity top is port (clk : in std_logic; d : in std_logic_vector(3 downto 0);"
          " q : out std_logic_vector(3 downto 0)); end;\narchitecture rtl of top is\n  signal r : wide;\nbegin\n"
          "  process (clk) begin if rising_edge(clk) then\n    r.e0 <= d;\n";
  for (long k = 1; k < n; ++k)
    text += "    r.e" + std::to_string(k) + " <= r.e" + std::to_string(k - 1) + " xor " + word(k, 1) + ";\n";
  return vhdl_project(text + "  end if; end process;\n  q <= r.e" + std::to_string(n - 1) + ";\nend;\n");
}

// N libraries of one entity each, of one name, all instantiated by a top
// that names every library.
PROJECT libraries_of_one_entity(long n) {
  PROJECT project{{}, {"--top", "top", "--gates", "gates.json"}};
  std::string text = kLibraries;
  for (long k = 0; k < n; ++k) {
    const std::string name = "l" + std::to_string(k);
    project.files.push_back({name + ".vhd", std::string(kLibraries) +
                                                "entity e is port (a : in std_logic_vector(3 downto 0);"
                                                " y : out std_logic_vector(3 downto 0)); end;\n"
                                                "architecture rtl of e is begin y <= not a; end;\n"});
    project.args.insert(project.args.end(), {"--lib", name, name + ".vhd"});
    text += "library " + name + ";\n";
  }
  text += "entity top is port (d : in std_logic_vector(3 downto 0); q : out std_logic_vector(3 downto 0)); end;\n"
          "architecture rtl of top is\n  type chain is array (0 to " + std::to_string(n) +
          ") of std_logic_vector(3 downto 0);\n  signal w : chain;\nbegin\n  w(0) <= d;\n";
  for (long k = 0; k < n; ++k)
    text += "  u" + std::to_string(k) + " : entity l" + std::to_string(k) + ".e port map (a => w(" +
            std::to_string(k) + "), y => w(" + std::to_string(k + 1) + "));\n";
  project.files.push_back({"top.vhd", text + "  q <= w(" + std::to_string(n) + ");\nend;\n"});
  project.args.insert(project.args.end(), {"--lib", "work", "top.vhd"});
  return project;
}

// A machine over an enumeration of N states, extracted: its case tests the
// state itself, so the engine's extraction reads each state's test.
PROJECT state_machine_of_states(long n) {
  std::string text = std::string(kLibraries) +
                     "entity top is port (clk, rst, go : in std_logic; y : out std_logic_vector(15 downto 0)); end;\n"
                     "architecture rtl of top is\n  type state is (";
  for (long k = 0; k < n; ++k) text += (k ? ", s" : "s") + std::to_string(k);
  text += ");\n  signal st : state;\nbegin\n  process (clk, rst) begin\n    if rst = '1' then st <= s0;\n"
          "    elsif rising_edge(clk) then\n      case st is\n";
  for (long k = 0; k < n; ++k)
    text += "        when s" + std::to_string(k) + " => if go = '1' then st <= s" + std::to_string((k + 1) % n) +
            "; end if;\n";
  text += "      end case;\n    end if;\n  end process;\n  y <= std_logic_vector(to_unsigned(state'pos(st), 16));\nend;\n";
  PROJECT project = vhdl_project(text);
  project.args.insert(project.args.begin(), "--state-machines");
  return project;
}

// A VHDL top of N Verilog modules, one engine run each.
PROJECT vhdl_top_of_verilog_modules(long n) {
  std::string modules, text = std::string(kLibraries) +
                              "entity top is port (d : in std_logic_vector(3 downto 0); q : out std_logic_vector(3 downto 0));"
                              " end;\narchitecture rtl of top is\n";
  for (long k = 0; k < n; ++k) {
    modules += "module m" + std::to_string(k) + " (input [3:0] a, output [3:0] y);\n  assign y = a ^ 4'd" +
               std::to_string(k % 16) + ";\nendmodule\n";
    text += "  component m" + std::to_string(k) +
            " port (a : in std_logic_vector(3 downto 0); y : out std_logic_vector(3 downto 0)); end component;\n";
  }
  text += "  type chain is array (0 to " + std::to_string(n) + ") of std_logic_vector(3 downto 0);\n"
          "  signal w : chain;\nbegin\n  w(0) <= d;\n";
  for (long k = 0; k < n; ++k)
    text += "  u" + std::to_string(k) + " : m" + std::to_string(k) + " port map (a => w(" + std::to_string(k) +
            "), y => w(" + std::to_string(k + 1) + "));\n";
  text += "  q <= w(" + std::to_string(n) + ");\nend;\n";
  return {{{"modules.v", modules}, {"top.vhd", text}}, {"--top", "top", "--gates", "gates.json", "modules.v", "top.vhd"}};
}

// A register chain through if-generates nested N deep, a signal of its own
// at each level: the engine's names of the inner signals hold every level's
// label, so its text, and the tool's reading of it, grow as N squared.
PROJECT generates_nested_deep(long n) {
  std::string text = std::string(kLibraries) +
                     "entity top is port (d : in std_logic_vector(3 downto 0); q : out std_logic_vector(3 downto 0));"
                     " end;\narchitecture rtl of top is\n  signal s0 : std_logic_vector(3 downto 0);\nbegin\n  s0 <= d;\n";
  for (long k = 1; k <= n; ++k)
    text += "g" + std::to_string(k) + " : if true generate\n  signal s" + std::to_string(k) +
            " : std_logic_vector(3 downto 0);\nbegin\n  s" + std::to_string(k) + " <= s" + std::to_string(k - 1) +
            " xor " + word(k, 1) + ";\n";
  text += "q <= s" + std::to_string(n) + ";\n";
  for (long k = 0; k < n; ++k) text += "end generate;\n";
  return vhdl_project(text + "end;\n");
}

// One assignment inside for-generates of one iteration nested N deep.
PROJECT for_generates_nested_deep(long n) {
  std::string text = std::string(kLibraries) +
                     "entity top is port (d : in std_logic_vector(3 downto 0); q : out std_logic_vector(3 downto 0));"
                     " end;\narchitecture rtl of top is\nbegin\n";
  for (long k = 0; k < n; ++k)
    text += "g" + std::to_string(k) + " : for i" + std::to_string(k) + " in 0 to 0 generate\n";
  text += "q <= not d;\n";
  for (long k = 0; k < n; ++k) text += "end generate;\n";
  return vhdl_project(text + "end;\n");
}

// A RAM of N records (a word and a flag) written and read at an address:
// the signal's type range is looked for by its first element's name only.
PROJECT array_of_records(long n) {
  return vhdl_project(
      std::string(kLibraries) + "entity top is port (clk, we : in std_logic; a : in unsigned(" +
      std::to_string(address_bits(n) - 1) +
      " downto 0); d : in std_logic_vector(7 downto 0); q : out std_logic_vector(7 downto 0); v : out std_logic);"
      " end;\narchitecture rtl of top is\n"
      "  type entry is record data : std_logic_vector(7 downto 0); valid : std_logic; end record;\n"
      "  type entries is array (0 to " + std::to_string(n - 1) + ") of entry;\n  signal m : entries;\nbegin\n"
      "  process (clk) begin if rising_edge(clk) then\n"
      "    if we = '1' then m(to_integer(a)).data <= d; m(to_integer(a)).valid <= '1'; end if;\n"
      "    q <= m(to_integer(a)).data; v <= m(to_integer(a)).valid;\n  end if; end process;\nend;\n");
}

// One entity of N architectures, the last one bound: the engine reads only
// that one, the analysis every one.
PROJECT architectures_of_one_entity(long n) {
  std::string text = std::string(kLibraries) +
                     "entity e is port (a : in std_logic_vector(3 downto 0); y : out std_logic_vector(3 downto 0)); end;\n";
  for (long k = 0; k < n; ++k)
    text += "architecture a" + std::to_string(k) + " of e is begin y <= a xor " + word(k, 1) + "; end;\n";
  return vhdl_project(text + kLibraries +
                      "entity top is port (d : in std_logic_vector(3 downto 0); q : out std_logic_vector(3 downto 0));"
                      " end;\narchitecture rtl of top is begin\n  u : entity work.e port map (a => d, y => q);\nend;\n");
}

// N if-generates, each with a note the elaboration reports: every
// character of each message's string is checked against the character type.
PROJECT notes_in_generates(long n) {
  std::string text = std::string(kLibraries) +
                     "entity top is port (d : in std_logic_vector(7 downto 0); q : out std_logic_vector(7 downto 0));"
                     " end;\narchitecture rtl of top is\nbegin\n";
  for (long k = 0; k < n; ++k)
    text += "  g" + std::to_string(k) + " : if true generate begin assert false report \"level " + std::to_string(k) +
            " reached\" severity note; end generate;\n";
  return vhdl_project(text + "  q <= d;\nend;\n");
}

// A VHDL top instancing one Verilog module of N ports, each named in the
// port map.
PROJECT verilog_module_of_named_ports(long n) {
  std::string module = "module m (", component, map;
  for (long k = 0; k < n; ++k) {
    const std::string a = "a" + std::to_string(k), y = "y" + std::to_string(k);
    const std::string high = std::to_string(4 * k + 3), low = std::to_string(4 * k);
    module += (k ? ", input [3:0] " : "input [3:0] ") + a + ", output [3:0] " + y;
    component += (k ? "; " : "") + a + " : in std_logic_vector(3 downto 0); " + y + " : out std_logic_vector(3 downto 0)";
    map += (k ? ", " : "") + a + " => d(" + high + " downto " + low + "), " + y + " => q(" + high + " downto " + low + ")";
  }
  module += ");\n";
  for (long k = 0; k < n; ++k)
    module += "  assign y" + std::to_string(k) + " = a" + std::to_string(k) + " ^ 4'd" + std::to_string(k % 16) + ";\n";
  const std::string width = std::to_string(4 * n - 1);
  const std::string top = std::string(kLibraries) + "entity top is port (d : in std_logic_vector(" + width +
                          " downto 0); q : out std_logic_vector(" + width + " downto 0)); end;\n"
                          "architecture rtl of top is\n  component m port (" + component + "); end component;\n"
                          "begin\n  u : m port map (" + map + ");\nend;\n";
  return {{{"m.v", module + "endmodule\n"}, {"top.vhd", top}},
          {"--top", "top", "--gates", "gates.json", "m.v", "top.vhd"}};
}

// N files of one entity each, every file an IP-XACT document of its own.
PROJECT vhdl_ipxact_files(long n) {
  PROJECT project{{}, {"--ipxact"}};
  for (long k = 0; k < n; ++k) {
    const std::string name = "e" + std::to_string(k);
    project.files.push_back({name + ".vhd", std::string(kLibraries) + "entity " + name +
                                                " is port (a : in std_logic_vector(3 downto 0); y : out std_logic);"
                                                " end;\narchitecture rtl of " + name + " is begin y <= a(0); end;\n"});
    project.args.push_back(name + ".vhd");
  }
  return project;
}

// Each shape at a size where its growth shows, within a minute or two.
// numeric_std arithmetic on N bits, and one entity of unconstrained ports
// instanced at N widths (1 to N bits, so its bits grow as N squared and
// linear growth there is x4): wide imports, where the tool's own peak is the
// netlists' per-bit records.
PROJECT wide_subtract(long n) {
  const std::string msb = std::to_string(n - 1);
  return vhdl_project(std::string(kLibraries) + "entity top is port (a, b : in std_logic_vector(" + msb +
                      " downto 0); y : out std_logic_vector(" + msb +
                      " downto 0)); end;\narchitecture rtl of top is begin\n"
                      "  y <= std_logic_vector(signed(a) - signed(b));\nend;\n");
}

PROJECT unconstrained_ports(long n) {
  const std::string msb = std::to_string(n * (n + 1) / 2 - 1);
  std::string text = std::string(kLibraries) +
                     "entity e is port (a : in std_logic_vector; y : out std_logic_vector); end;\n"
                     "architecture rtl of e is begin y <= not a; end;\n" + kLibraries +
                     "entity top is port (d : in std_logic_vector(" + msb + " downto 0); q : out std_logic_vector(" +
                     msb + " downto 0)); end;\narchitecture rtl of top is begin\n";
  for (long k = 0, low = 0; k < n; low += k + 1, ++k) {
    const std::string range = std::to_string(low + k) + " downto " + std::to_string(low);
    text += "  u" + std::to_string(k) + " : entity work.e port map (a => d(" + range + "), y => q(" + range + "));\n";
  }
  return vhdl_project(text + "end;\n");
}

constexpr growth_runs::SHAPE kShapes[] = {
    {"SignalsAndProcesses", signals_and_processes, 6000},
    {"EntitiesInOneFile", entities_in_one_file, 2000},
    {"CaseOfChoices", case_of_choices, 800},
    // Again where the tool's own peak comes nearest the engines'.
    {"CaseOfChoices", case_of_choices, 1600},
    {"MatchingCaseOfChoices", matching_case_of_choices, 1000},
    {"RamInitialisedByAggregate", ram_initialised_by_aggregate, 200000},
    {"PackageOfConstants", package_of_constants, 200000},
    {"VerilogModules", verilog_modules, 3000},
    {"VerilogParameters", verilog_parameters, 32000},
    {"VerilogParameterOverride", verilog_parameter_override, 32000},
    {"VerilogReferencedOverride", verilog_referenced_override, 32000},
    {"VerilogNamedParameters", verilog_named_parameters, 32000},
    {"VhdlGenerics", vhdl_generics, 32000},
    {"VhdlGenerate", vhdl_generate, 6000},
    {"RecordOfElements", record_of_elements, 4000},
    {"LibrariesOfOneEntity", libraries_of_one_entity, 1000},
    {"StateMachineOfStates", state_machine_of_states, 1000},
    {"VhdlTopOfVerilogModules", vhdl_top_of_verilog_modules, 1000},
    {"GeneratesNestedDeep", generates_nested_deep, 500},
    {"GeneratesNestedDeep", generates_nested_deep, 1000},
    {"ForGeneratesNestedDeep", for_generates_nested_deep, 2000},
    {"ArrayOfRecords", array_of_records, 64000},
    {"NotesInGenerates", notes_in_generates, 8000},
    {"ArchitecturesOfOneEntity", architectures_of_one_entity, 4000},
    {"VerilogModuleOfNamedPorts", verilog_module_of_named_ports, 2000},
    {"VhdlIpxactFiles", vhdl_ipxact_files, 4000},
    {"WideSubtract", wide_subtract, 16384},
    {"UnconstrainedPorts", unconstrained_ports, 128},
};

}  // namespace

int main(int argc, char** argv) { return growth_runs::run_shapes(argc, argv, kShapes); }
