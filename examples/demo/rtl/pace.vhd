-- A VHDL pacer over the SystemVerilog counter, instantiated as an entity:
-- it raises tick each time the counter wraps.
library ieee;
use ieee.std_logic_1164.all;

entity pace is
  generic (STEP : natural := 3);
  port (
    clk, rst : in  std_logic;
    tick     : out std_logic
  );
end entity;

architecture rtl of pace is
  signal count : std_logic_vector(7 downto 0);
begin
  u_counter : entity work.counter
    generic map (STEP => STEP)
    port map (clk => clk, rst => rst, count => count, wrap => tick);
end architecture;
