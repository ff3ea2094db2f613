-- A moving-sum filter over the last TAPS samples.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.filter_pkg.all;

entity filter is
  generic (TAPS : positive := 4);
  port (
    clk  : in  std_logic;
    din  : in  sample_t;
    dout : out sample_t
  );
end entity filter;

architecture rtl of filter is
  type window_t is array (0 to TAPS - 1) of unsigned(DATA_WIDTH - 1 downto 0);
  signal window : window_t := (others => (others => '0'));
begin
  process (clk)
    variable sum : unsigned(DATA_WIDTH + 3 downto 0);
  begin
    if rising_edge(clk) then
      window <= unsigned(din) & window(0 to TAPS - 2);
      sum := (others => '0');
      for i in window'range loop
        sum := sum + window(i);
      end loop;
      dout <= std_logic_vector(sum(DATA_WIDTH - 1 downto 0));
    end if;
  end process;
end architecture rtl;
