// Top of the demo: a counter, a VHDL filter and a transmitter that the
// project does not list (auto-discovery finds it in ip/).
`include "defs.vh"

// The top overrides a shared setting on purpose: the redefinition's warning
// is switched off for the rest of this file.
// vauldry message_off 16744
`define COUNT_LIMIT 100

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
