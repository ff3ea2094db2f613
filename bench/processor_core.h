// The processor core the elaboration benchmarks generate their designs from.
#pragma once

#include <string>

// One small pipelined core in Verilog: decode, register file, ALU,
// write-back, a state machine; module core_<n>.
inline std::string verilog_core(unsigned n) {
  const std::string id = std::to_string(n);
  return "module core_" + id + R"( (input clk, input rst, input [31:0] instr, input [31:0] load, output reg [31:0] result,
    output reg [31:0] address, output busy);
  reg [31:0] regs [0:31];
  reg [31:0] a, b, imm, alu;
  reg [3:0] op;
  reg [4:0] rd, rd_q;
  reg we, we_q;
  localparam IDLE = 2'd0, EXEC = 2'd1, WAIT = 2'd2;
  reg [1:0] state, next;
  always @(posedge clk) begin
    a <= regs[instr[19:15]];
    b <= regs[instr[24:20]];
    imm <= {{20{instr[31]}}, instr[31:20]};
    op <= {instr[30], instr[14:12]};
    rd <= instr[11:7];
    we <= instr[6:0] == 7'b0110011 || instr[6:0] == 7'b0010011;
  end
  always @* begin
    case (op)
      4'd0: alu = a + b;
      4'd8: alu = a - b;
      4'd1: alu = a << b[4:0];
      4'd2: alu = {31'b0, $signed(a) < $signed(b)};
      4'd3: alu = {31'b0, a < b};
      4'd4: alu = a ^ imm;
      4'd5: alu = a >> b[4:0];
      4'd13: alu = $signed(a) >>> b[4:0];
      4'd6: alu = a | b;
      4'd7: alu = a & b;
      4'd9: alu = a * b;
      default: alu = a + imm;
    endcase
  end
  always @(posedge clk) begin
    result <= alu;
    address <= a + imm;
    rd_q <= rd;
    we_q <= we;
    if (we_q && rd_q != 0) regs[rd_q] <= result;
    if (!we_q && rd_q != 0) regs[rd_q] <= load;
  end
  always @(posedge clk or posedge rst)
    if (rst) state <= IDLE; else state <= next;
  always @* begin
    next = state;
    case (state)
      IDLE: if (instr[6:0] == 7'b0000011) next = EXEC;
      EXEC: next = WAIT;
      WAIT: if (load[0]) next = IDLE;
      default: next = IDLE;
    endcase
  end
  assign busy = state != IDLE;
endmodule
)";
}
