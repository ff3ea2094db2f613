// A counter that runs up to the package's limit.
module counter
  import demo_pkg::*;
(
  input  logic  clk,
  input  logic  rst,
  output byte_t count,
  output logic  wrap
);
  always_ff @(posedge clk) begin
    if (rst || count == byte_t'(LIMIT - 1)) count <= '0;
    else count <= count + 1'b1;
  end
  assign wrap = count == byte_t'(LIMIT - 1);
endmodule
