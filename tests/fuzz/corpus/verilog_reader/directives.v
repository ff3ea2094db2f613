`define W 8
`define ADD(a, b = 1) ((a) + (b))
`ifdef FUZZ
`include "other.vh"
`elsif NOPE
`else
`endif
`timescale 1ns/1ps
// vauldry message_off 13469
module d #(parameter P = `ADD(`W)) (input [P-1:0] a, output y);
  // synthesis translate_off
  initial $display("x");
  // synthesis translate_on
  assign y = ^a;
endmodule
