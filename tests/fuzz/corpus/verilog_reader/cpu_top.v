`include "cpu_config.vh"
`timescale 1ns / 1ps

// A small accumulator-style processor: fetch, decode, execute, write back.
module cpu_top (clk, rst_n, mem_addr, mem_wdata, mem_rdata, mem_we, halted);
  parameter WIDTH      = `CPU_DATA_WIDTH;
  parameter ADDR_WIDTH = `CPU_ADDR_WIDTH;
  localparam PC_RESET  = {ADDR_WIDTH{1'b0}};

  input                   clk;
  input                   rst_n;
  output [ADDR_WIDTH-1:0] mem_addr;
  output [WIDTH-1:0]      mem_wdata;
  input  [WIDTH-1:0]      mem_rdata;
  output                  mem_we;
  output                  halted;

  reg [ADDR_WIDTH-1:0] mem_addr;
  reg                  mem_we;
  reg                  halted;

  reg [ADDR_WIDTH-1:0] pc;
  reg [15:0]           instr;
  reg [1:0]            stage;

  localparam S_FETCH = 2'd0, S_DECODE = 2'd1, S_EXEC = 2'd2, S_WRITE = 2'd3;

  wire [3:0] opcode = instr[15:12];
  wire [2:0] rd     = instr[11:9];
  wire [2:0] rs     = instr[8:6];
  wire [2:0] rt     = instr[5:3];
  wire [7:0] imm    = instr[7:0];

  wire [WIDTH-1:0] a, b, alu_y;
  wire             alu_zero, alu_carry;
  reg              reg_we;
  reg  [WIDTH-1:0] reg_wdata;

  cpu_regfile #(.WIDTH(WIDTH), .COUNT(`CPU_REGS)) u_regs (
    .clk    (clk),
    .rst_n  (rst_n),
    .we     (reg_we),
    .waddr  (`REG_INDEX(rd)),
    .wdata  (reg_wdata),
    .raddr_a(rs),
    .raddr_b(rt),
    .rdata_a(a),
    .rdata_b(b)
  );

  cpu_alu #(WIDTH) u_alu (opcode, a, b, alu_y, alu_zero, alu_carry);

  assign mem_wdata = b;

  // Sign extension of the immediate.
  function [WIDTH-1:0] sext8;
    input [7:0] value;
    sext8 = {{(WIDTH-8){value[7]}}, value};
  endfunction

  task automatic start_fetch;
    begin
      mem_addr <= pc;
      mem_we   <= 1'b0;
      stage    <= S_DECODE;
    end
  endtask

  reg [15:0] program_rom [0:255];
  initial begin
    $readmemh("cpu_program.hex", program_rom);
  end

  always @(posedge clk or negedge rst_n) begin
    if (!rst_n) begin
      pc       <= PC_RESET;
      stage    <= S_FETCH;
      instr    <= 16'hF000;
      mem_we   <= 1'b0;
      mem_addr <= {ADDR_WIDTH{1'b0}};
      reg_we   <= 1'b0;
      halted   <= 1'b0;
    end else if (!halted) begin
      reg_we <= 1'b0;
      case (stage)
        S_FETCH:  start_fetch;
        S_DECODE: begin
          instr <= program_rom[pc];
          stage <= S_EXEC;
        end
        S_EXEC: begin
          stage <= S_WRITE;
          casez (opcode)
            4'b0???: begin reg_wdata <= alu_y; reg_we <= 1'b1; end
            `OP_LDI: begin reg_wdata <= sext8(imm); reg_we <= 1'b1; end
            `OP_LD:  mem_addr <= a[ADDR_WIDTH-1:0];
            `OP_ST:  begin mem_addr <= a[ADDR_WIDTH-1:0]; mem_we <= 1'b1; end
            `OP_BEQ: if (alu_zero) pc <= pc + imm;
            `OP_JMP: pc <= imm;
            `OP_NOP: ;
            default: halted <= 1'b1;
          endcase
        end
        default: begin
          if (opcode == `OP_LD) begin
            reg_wdata <= mem_rdata;
            reg_we    <= 1'b1;
          end
          mem_we <= 1'b0;
          pc     <= pc + 1'b1;
          stage  <= S_FETCH;
        end
      endcase
    end
  end

`ifdef CPU_HAS_DIVIDE
  cpu_divider u_div (.clk(clk));
`endif

endmodule
