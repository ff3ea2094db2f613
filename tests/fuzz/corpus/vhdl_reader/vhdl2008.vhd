-- vauldry message_off 13469
context c is library ieee; use ieee.std_logic_1164.all; end context;
package gp is generic (type t; N : positive); type arr is array (0 to N - 1) of t; end package;
package ip is new work.gp generic map (t => bit, N => 2);
context work.c;
entity e is port (d : in std_logic_vector(3 downto 0); r : in rec_t); end entity;
architecture a of e is
  /* synthesis translate_off */ signal hidden : bit; /* synthesis translate_on */
  alias d0 is d(0);
begin
  g : if x : d(0) = '1' generate elsif d(1) = '1' generate else z : generate end z; end generate;
  c : case d generate when "0000" => when others => end generate c;
  process (all) begin
    v := a when b else c;
    with d select? s <= '1' when "1---", '0' when others;
    x <= force in << signal .e.d : std_logic_vector >>;
  end process;
end architecture;
