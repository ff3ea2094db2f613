library ieee;
use ieee.std_logic_1164.all;
use work.soc_pkg.all;
use work.util_pkg.all;
use ieee.numeric_std.all;

entity soc_top is
  generic (
    GPIO_WIDTH : positive := 8;
    FIFO_DEPTH : positive := 16);
  port (
    clk      : in    std_logic;
    rst_n    : in    std_logic;
    uart_rx  : in    std_logic;
    uart_tx  : out   std_logic;
    gpio_io  : inout std_logic_vector(GPIO_WIDTH - 1 downto 0);
    irq      : out   std_logic_vector(NUM_TIMERS - 1 downto 0);
    leds     : out   std_logic_vector(1 downto 0));
end soc_top;

architecture structural of soc_top is
  signal rst        : std_logic;
  signal instr      : word_t := (others => '0');
  signal cpu_req    : bus_req_t;
  signal cpu_rsp    : bus_rsp_t;
  signal periph_req : bus_req_array_t(0 to NUM_TIMERS);
  signal periph_rsp : bus_rsp_array_t(0 to NUM_TIMERS);
  signal rx_valid   : std_logic;
  signal rx_data    : std_logic_vector(7 downto 0);
  signal tx_busy    : std_logic;
  signal fifo_dout  : std_logic_vector(7 downto 0);
  signal fifo_empty : std_logic;
  signal fifo_full  : std_logic;
  signal tx_start   : std_logic;
  signal rst_clean  : std_logic;
  type duty_array_t is array (0 to 1) of unsigned(7 downto 0);
  constant DUTY     : duty_array_t := (x"40", x"C0");
begin
  rst <= not rst_clean;

  reset_filter : entity work.debounce
    generic map (STABLE_CYCLES => 8)
    port map (clk => clk, noisy => rst_n, clean => rst_clean);

  dimmers : for l in leds'range generate
    dimmer : entity work.pwm
      generic map (BITS => 8, INVERT => l = 1)
      port map (clk => clk, duty => DUTY(l), o => leds(l));
  end generate dimmers;

  core : entity work.cpu_core
    generic map (RESET_PC => 0)
    port map (clk => clk, rst => rst, instr => instr, req => cpu_req, rsp => cpu_rsp);

  decoder : block
  begin
    fan_out : for p in 0 to NUM_TIMERS generate
      periph_req(p) <= cpu_req when to_integer(cpu_req.addr(11 downto 8)) = p else BUS_REQ_IDLE;
    end generate fan_out;
    cpu_rsp <= periph_rsp(0) when periph_rsp(0).ready = '1' else periph_rsp(1);
  end block decoder;

  timers : for t in 0 to NUM_TIMERS - 1 generate
    signal t_irq : std_logic;
  begin
    tmr : entity work.timer
      generic map (BASE_ADDR => 16#100# * (t + 1), PRESCALE => max(2, t * 4))
      port map (clk => clk, rst => rst, req => periph_req(t), rsp => periph_rsp(t), irq => t_irq);
    irq(t) <= t_irq;
  end generate timers;

  io : gpio
    generic map (WIDTH => GPIO_WIDTH)
    port map (clk => clk, rst => rst, req => periph_req(NUM_TIMERS), rsp => periph_rsp(NUM_TIMERS),
              pins => gpio_io);

  receiver : entity work.uart_rx
    port map (clk => clk, rx => uart_rx, valid => rx_valid, data => rx_data);

  buffer_fifo : entity work.fifo
    generic map (WIDTH => 8, DEPTH => FIFO_DEPTH, REGISTERED => false)
    port map (clk => clk, rst => rst, push => rx_valid, din => rx_data, pop => tx_start,
              dout => fifo_dout, full => fifo_full, empty => fifo_empty);

  tx_start <= not fifo_empty and not tx_busy;

  transmitter : entity work.uart_tx
    generic map (CLKS_PER_BIT => 434)
    port map (clk => clk, rst => rst, start => tx_start, data => fifo_dout, busy => tx_busy, tx => uart_tx);

  arbiter_check : assert FIFO_DEPTH >= 2
    report "the receive FIFO needs at least two entries" severity failure;
end architecture structural;
