// A counter that runs up to the package's limit in steps of STEP.
module counter
  import demo_pkg::*;
#(
  parameter int unsigned STEP = 1
) (
  input  logic  clk,
  input  logic  rst,
  output byte_t count,
  output logic  wrap
);
  always_ff @(posedge clk) begin
    if (rst || count >= byte_t'(LIMIT - STEP)) count <= '0;
    else count <= count + byte_t'(STEP);
  end
  assign wrap = count >= byte_t'(LIMIT - STEP);
endmodule
