import soc_pkg::*;

// A memory slave on the bus, with a request buffer in front.
module soc_memory #(
  parameter int unsigned WORDS = 256,
  parameter string       INIT  = ""
) (
  soc_bus_if.slave bus
);
  localparam int unsigned IDX_W = $clog2(WORDS);

  data_t mem [WORDS];
  req_t  pending;
  logic  have_pending, fifo_empty, fifo_full;

  soc_fifo #(.T(req_t), .DEPTH(2)) u_req_fifo (
    .clk  (bus.clk),
    .rst_n(bus.rst_n),
    .push (bus.valid && bus.ready),
    .din  (bus.req),
    .pop  (have_pending),
    .dout (pending),
    .empty(fifo_empty),
    .full (fifo_full)
  );

  assign bus.ready    = !fifo_full;
  assign have_pending = !fifo_empty;

  initial begin
    if (INIT != "") $readmemh(INIT, mem);
  end

  always_ff @(posedge bus.clk) begin
    bus.rsp_valid <= 1'b0;
    if (have_pending) begin
      bus.rsp_valid <= 1'b1;
      bus.rsp.resp  <= is_aligned(pending.addr) ? RESP_OKAY : RESP_SLVERR;
      if (pending.write) begin
        for (int b = 0; b < STRB_W; b++) begin
          if (pending.strb[b]) mem[pending.addr[IDX_W+1:2]][b*8 +: 8] <= pending.data[b*8 +: 8];
        end
        bus.rsp.data <= '0;
      end else begin
        bus.rsp.data <= mem[pending.addr[IDX_W+1:2]];
      end
    end
  end
endmodule
