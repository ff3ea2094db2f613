// Top of the demo: a counter, a VHDL filter and a transmitter that the
// project does not list (auto-discovery finds it in ip/).
`include "defs.vh"

module top (
  input  wire                   clk,
  input  wire                   rst,
  output wire [`DATA_WIDTH-1:0] data,
  output wire                   tx
);
  wire [`DATA_WIDTH-1:0] count;
  wire                   wrap;

  counter u_counter (.clk(clk), .rst(rst), .count(count), .wrap(wrap));

`ifdef FAST_FILTER
  filter #(.TAPS(2)) u_filter (.clk(clk), .din(count), .dout(data));
`else
  filter #(.TAPS(4)) u_filter (.clk(clk), .din(count), .dout(data));
`endif

  uart_tx u_tx (.clk(clk), .start(wrap), .data(data), .tx(tx));
endmodule
