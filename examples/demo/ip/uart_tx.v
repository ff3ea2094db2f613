// A serial transmitter, found by auto-discovery: the project does not list it.
module uart_tx (
  input  wire       clk,
  input  wire       start,
  input  wire [7:0] data,
  output reg        tx
);
  reg [9:0] shift;  /* start bit, data, stop bit /* LSB first */
  reg [3:0] left;

  always @(posedge clk) begin
    if (start && left == 0) begin
      shift <= {1'b1, data, 1'b0};
      left  <= 4'd10;
    end else if (left != 0) begin
      tx    <= shift[0];
      shift <= {1'b1, shift[9:1]};
      left  <= left - 1'b1;
    end
  end
endmodule
