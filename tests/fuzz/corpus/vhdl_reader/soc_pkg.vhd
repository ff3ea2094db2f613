-- Shared types, constants and components of the small system.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

package soc_pkg is
  constant DATA_WIDTH : positive := 32;
  constant ADDR_WIDTH : positive := 12;
  constant NUM_TIMERS : natural := 2;

  subtype word_t is std_logic_vector(DATA_WIDTH - 1 downto 0);
  subtype addr_t is unsigned(ADDR_WIDTH - 1 downto 0);
  type word_array_t is array (natural range <>) of word_t;

  type alu_op_t is (OP_ADD, OP_SUB, OP_AND, OP_OR, OP_XOR, OP_SLL, OP_SRL, OP_PASS);

  type bus_req_t is record
    valid : std_logic;
    write : std_logic;
    addr  : addr_t;
    wdata : word_t;
    strb  : std_logic_vector(3 downto 0);
  end record bus_req_t;

  type bus_rsp_t is record
    ready : std_logic;
    rdata : word_t;
    err   : std_logic;
  end record;

  type bus_req_array_t is array (natural range <>) of bus_req_t;
  type bus_rsp_array_t is array (natural range <>) of bus_rsp_t;

  constant BUS_REQ_IDLE : bus_req_t := (valid => '0', write => '0', addr => (others => '0'),
                                        wdata => (others => '0'), strb => (others => '0'));
  constant BUS_RSP_IDLE : bus_rsp_t := (ready => '0', rdata => (others => '0'), err => '0');

  function parity (v : std_logic_vector) return std_logic;
  function select_word (sel : natural; words : word_array_t) return word_t;

  component gpio is
    generic (
      WIDTH : positive := 8);
    port (
      clk     : in    std_logic;
      rst     : in    std_logic;
      req     : in    bus_req_t;
      rsp     : out   bus_rsp_t;
      pins    : inout std_logic_vector(WIDTH - 1 downto 0));
  end component gpio;

  component reg_file
    generic (
      WIDTH : positive;
      DEPTH : positive);
    port (
      clk    : in  std_logic;
      we     : in  std_logic;
      waddr  : in  natural range 0 to DEPTH - 1;
      wdata  : in  std_logic_vector(WIDTH - 1 downto 0);
      raddr1 : in  natural range 0 to DEPTH - 1;
      raddr2 : in  natural range 0 to DEPTH - 1;
      rdata1 : out std_logic_vector(WIDTH - 1 downto 0);
      rdata2 : out std_logic_vector(WIDTH - 1 downto 0));
  end component;
end package soc_pkg;

package body soc_pkg is
  function parity (v : std_logic_vector) return std_logic is
    variable p : std_logic := '0';
  begin
    for i in v'range loop
      p := p xor v(i);
    end loop;
    return p;
  end function parity;

  function select_word (sel : natural; words : word_array_t) return word_t is
  begin
    if sel <= words'high then
      return words(sel);
    end if;
    return (others => '0');
  end select_word;
end package body soc_pkg;
