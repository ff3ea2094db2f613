// The processor core the elaboration benchmarks generate their designs from,
// in Verilog, SystemVerilog and VHDL.
#pragma once

#include <string>

// The ALU's operations, the items of a case on the operation that sets alu
// from a, b and imm.
inline const char* core_alu_cases() {
  // The items are keyed by the 4-bit op that the cores build as instr[30] above instr[14:12], so
  // 4'd8 is instr[30] set over 000 and 4'd13 is instr[30] set over 101. Shifts take only b[4:0],
  // comparisons zero-extend their one-bit result to 32 bits, and any other op adds imm to a. The
  // text ends in a newline so the caller can append its endcase line directly.
  return R"(      4'd0: alu = a + b;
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
)";
}

// One small pipelined core in Verilog: decode, register file, ALU,
// write-back, a state machine; module core_<n>.
inline std::string verilog_core(unsigned n) {
  // The number only suffixes the module name, so verilog_core(3) yields module core_3, and cores
  // for different numbers can share one file.
  const std::string id = std::to_string(n);
  // The decode stage registers operands from regs[instr[19:15]] and regs[instr[24:20]], a
  // sign-extended immediate, op and rd. The ALU value is then registered into result, and the
  // write-back stage writes result into regs[rd_q] when we_q is set and load when it is not, never
  // touching register 0. Only the state register is reset: IDLE moves to EXEC on opcode 0000011,
  // EXEC to WAIT, WAIT back to IDLE when load[0] is set, and busy is high outside IDLE.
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
)" + std::string(core_alu_cases()) + R"(    endcase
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

// The same core in SystemVerilog, written as such designs are: a package of
// types and a function imported whole, a packed struct, an enumerated state
// register, always_ff and always_comb, unique case and inside; module
// sv_core_<n>. The package comes once, from sv_core_package().
inline const char* sv_core_package() {
  // Must appear once, ahead of every sv_core module, since each one imports core_pkg in its
  // header; sv_system prepends it to the cores. sign_extend copies bit 11 into the top 20 bits, so
  // 12'h800 becomes 32'hFFFFF800 and 12'h7FF becomes 32'h000007FF.
  return R"(package core_pkg;
  typedef enum logic [1:0] {IDLE, EXEC, WAIT} state_e;
  typedef enum logic [6:0] {OP_LOAD = 7'b0000011, OP_IMM = 7'b0010011, OP_REG = 7'b0110011, OP_STORE = 7'b0100011}
      opcode_e;
  typedef struct packed {
    logic [3:0] op;
    logic [4:0] rd;
    logic we;
  } decoded_t;
  function automatic logic [31:0] sign_extend(logic [11:0] value);
    return {{20{value[11]}}, value};
  endfunction
endpackage
)";
}

// Same datapath as verilog_core, with op, rd and we carried in one decoded_t that dec_q copies in
// a single assignment. Its state machine also leaves IDLE for OP_STORE, where the Verilog core
// leaves it only for opcode 0000011.
inline std::string sv_core(unsigned n) {
  const std::string id = std::to_string(n);
  // The import sits between the module name and the port list, so package names are visible in
  // both the ports and the body.
  return "module sv_core_" + id + R"( import core_pkg::*; (input logic clk, input logic rst, input logic [31:0] instr,
    input logic [31:0] load, output logic [31:0] result, output logic [31:0] address, output logic busy);
  logic [31:0] regs [32];
  logic [31:0] a, b, imm, alu;
  decoded_t dec, dec_q;
  state_e state, next;
  always_ff @(posedge clk) begin
    a <= regs[instr[19:15]];
    b <= regs[instr[24:20]];
    imm <= sign_extend(instr[31:20]);
    dec.op <= {instr[30], instr[14:12]};
    dec.rd <= instr[11:7];
    dec.we <= instr[6:0] inside {OP_REG, OP_IMM};
  end
  always_comb begin
    unique case (dec.op)
)" + std::string(core_alu_cases()) + R"(    endcase
  end
  always_ff @(posedge clk) begin
    result <= alu;
    address <= a + imm;
    dec_q <= dec;
    if (dec_q.we && dec_q.rd != 0) regs[dec_q.rd] <= result;
    if (!dec_q.we && dec_q.rd != 0) regs[dec_q.rd] <= load;
  end
  always_ff @(posedge clk or posedge rst)
    if (rst) state <= IDLE; else state <= next;
  always_comb begin
    next = state;
    unique case (state)
      IDLE: if (instr[6:0] inside {OP_LOAD, OP_STORE}) next = EXEC;
      EXEC: next = WAIT;
      WAIT: if (load[0]) next = IDLE;
      default: next = IDLE;
    endcase
  end
  assign busy = state != IDLE;
endmodule
)";
}

// The same core in VHDL, entity vcore with a generic ID that varies its
// decoding.
inline const char* vhdl_core() {
  // One entity serves every copy: the generic ID is XORed into instr to form ins, so instances
  // with different IDs decode different fields from the same instruction. The execute process
  // matches op against the same four-bit codes as core_alu_cases, keeps the shift amount in a
  // variable ranged 0 to 31, and resizes the 64-bit product back to 32 bits. result only mirrors
  // res, which writeback also reads. The next-state case needs no others branch because it covers
  // all three states.
  return R"(library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
entity vcore is
  generic (ID : natural := 0);
  port (clk, rst : in std_logic; instr, load : in std_logic_vector(31 downto 0);
        result, address : out std_logic_vector(31 downto 0); busy : out std_logic);
end entity;
architecture rtl of vcore is
  type regs_t is array (0 to 31) of std_logic_vector(31 downto 0);
  signal regs : regs_t;
  signal ins, a, b, imm, alu, res : std_logic_vector(31 downto 0);
  signal op : std_logic_vector(3 downto 0);
  signal rd, rd_q : unsigned(4 downto 0);
  signal we, we_q : std_logic;
  type state_t is (IDLE, EXEC, WAITING);
  signal state, nxt : state_t;
begin
  ins <= instr xor std_logic_vector(to_unsigned(ID, 32));
  decode : process (clk) begin
    if rising_edge(clk) then
      a <= regs(to_integer(unsigned(ins(19 downto 15))));
      b <= regs(to_integer(unsigned(ins(24 downto 20))));
      imm <= std_logic_vector(resize(signed(ins(31 downto 20)), 32));
      op <= ins(30) & ins(14 downto 12);
      rd <= unsigned(ins(11 downto 7));
      if ins(6 downto 0) = "0110011" or ins(6 downto 0) = "0010011" then we <= '1'; else we <= '0'; end if;
    end if;
  end process;
  execute : process (a, b, imm, op)
    variable sh : natural range 0 to 31;
  begin
    sh := to_integer(unsigned(b(4 downto 0)));
    case op is
      when "0000" => alu <= std_logic_vector(unsigned(a) + unsigned(b));
      when "1000" => alu <= std_logic_vector(unsigned(a) - unsigned(b));
      when "0001" => alu <= std_logic_vector(shift_left(unsigned(a), sh));
      when "0010" => if signed(a) < signed(b) then alu <= x"00000001"; else alu <= x"00000000"; end if;
      when "0011" => if unsigned(a) < unsigned(b) then alu <= x"00000001"; else alu <= x"00000000"; end if;
      when "0100" => alu <= a xor imm;
      when "0101" => alu <= std_logic_vector(shift_right(unsigned(a), sh));
      when "1101" => alu <= std_logic_vector(shift_right(signed(a), sh));
      when "0110" => alu <= a or b;
      when "0111" => alu <= a and b;
      when "1001" => alu <= std_logic_vector(resize(unsigned(a) * unsigned(b), 32));
      when others => alu <= std_logic_vector(unsigned(a) + unsigned(imm));
    end case;
  end process;
  writeback : process (clk) begin
    if rising_edge(clk) then
      res <= alu;
      address <= std_logic_vector(unsigned(a) + unsigned(imm));
      rd_q <= rd;
      we_q <= we;
      if we_q = '1' and rd_q /= 0 then regs(to_integer(rd_q)) <= res; end if;
      if we_q = '0' and rd_q /= 0 then regs(to_integer(rd_q)) <= load; end if;
    end if;
  end process;
  result <= res;
  fsm : process (clk, rst) begin
    if rst = '1' then state <= IDLE;
    elsif rising_edge(clk) then state <= nxt;
    end if;
  end process;
  next_state : process (state, ins, load) begin
    nxt <= state;
    case state is
      when IDLE => if ins(6 downto 0) = "0000011" then nxt <= EXEC; end if;
      when EXEC => nxt <= WAITING;
      when WAITING => if load(0) = '1' then nxt <= IDLE; end if;
    end case;
  end process;
  busy <= '0' when state = IDLE else '1';
end architecture;
)";
}
