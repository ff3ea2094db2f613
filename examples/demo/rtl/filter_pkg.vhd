-- Constants of the demo's filter.
library ieee;
use ieee.std_logic_1164.all;

package filter_pkg is
  constant DATA_WIDTH : natural := 8;
  subtype sample_t is std_logic_vector(DATA_WIDTH - 1 downto 0);
end package filter_pkg;
