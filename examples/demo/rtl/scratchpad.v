// A scratchpad memory of 32 words written in byte lanes, its contents
// loaded from a data file: it becomes one RAM with an initialisation file.
module scratchpad (
  input             clk,
  input             we,
  input      [1:0]  lanes,
  input      [4:0]  addr,
  input      [15:0] wdata,
  output reg [15:0] rdata
);
  reg [15:0] words [0:31];
  initial $readmemh("scratchpad.hex", words);

  always @(posedge clk) begin
    if (we) begin
      if (lanes[0]) words[addr][7:0] <= wdata[7:0];
      if (lanes[1]) words[addr][15:8] <= wdata[15:8];
    end
    rdata <= words[addr];
  end
endmodule
