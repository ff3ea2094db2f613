library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity uart_tx is
  generic (
    CLKS_PER_BIT : positive := 434;
    STOP_BITS    : positive range 1 to 2 := 1);
  port (
    clk    : in  std_logic;
    rst    : in  std_logic;
    start  : in  std_logic;
    data   : in  std_logic_vector(7 downto 0);
    busy   : out std_logic;
    tx     : out std_logic);
end uart_tx;

architecture fsm of uart_tx is
  type state_t is (IDLE, START_BIT, DATA_BITS, STOP_BIT);
  signal state   : state_t := IDLE;
  signal clk_cnt : natural range 0 to CLKS_PER_BIT - 1 := 0;
  signal bit_idx : natural range 0 to 7 := 0;
  signal shreg   : std_logic_vector(7 downto 0) := (others => '0');
begin
  process (clk)
  begin
    if rising_edge(clk) then
      if rst = '1' then
        state <= IDLE;
        tx    <= '1';
      else
        case state is
          when IDLE =>
            tx <= '1';
            if start = '1' then
              shreg <= data;
              state <= START_BIT;
            end if;
          when START_BIT =>
            tx <= '0';
            if clk_cnt = CLKS_PER_BIT - 1 then
              clk_cnt <= 0;
              state   <= DATA_BITS;
            else
              clk_cnt <= clk_cnt + 1;
            end if;
          when DATA_BITS =>
            tx <= shreg(bit_idx);
            if clk_cnt = CLKS_PER_BIT - 1 then
              clk_cnt <= 0;
              if bit_idx = 7 then
                bit_idx <= 0;
                state   <= STOP_BIT;
              else
                bit_idx <= bit_idx + 1;
              end if;
            else
              clk_cnt <= clk_cnt + 1;
            end if;
          when STOP_BIT =>
            tx <= '1';
            if clk_cnt = CLKS_PER_BIT * STOP_BITS - 1 then
              clk_cnt <= 0;
              state   <= IDLE;
            else
              clk_cnt <= clk_cnt + 1;
            end if;
        end case;
      end if;
    end if;
  end process;

  busy <= '0' when state = IDLE else '1';
end architecture fsm;
