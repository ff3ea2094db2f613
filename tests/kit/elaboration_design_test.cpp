// Elaborated designs: memories, state machines, black boxes, attributes,
// parameter sets and overrides.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/support/elaboration_fixture.h"
#include "kit/support/netlist_evaluator.h"
#include "support/temp_dir.h"
#include "verific/database/Bus.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/TypeRange.h"
#include "verific/elaborate/NetlistImport.h"
#include "verific/util/RuntimeVariables.h"

using namespace Verific;

using ElaboratedDesign = ElaborationTest;

namespace {

std::vector<Instance*> ports_of(Net* ram, unsigned type) {
  std::vector<Instance*> ports;
  for (PortRef* pin : ram->PortRefs())
    if (pin->GetInst()->View()->Type() == type) ports.push_back(pin->GetInst());
  return ports;
}

}  // namespace

TEST_F(ElaboratedDesign, RamWithInitialDataFileRegisteredReadAndByteLanes) {
  TEMP_DIR dir;
  std::string data;
  for (unsigned k = 0; k < 16; ++k) data += std::to_string(k) + "0" + std::to_string(k) + "0" + "\n";  // 0000, 1010, ...
  const std::string file = dir.write("init.hex", "// words\n" + data);
  Netlist* top = Elaborate(R"(
module ram (input clk, input [3:0] be, input [3:0] wa, input [3:0] ra, input [31:0] d, output reg [31:0] q);
  (* ramstyle = "t10k" *) reg [31:0] mem [0:15];
  initial $readmemh(")" + file + R"(", mem);
  always @(posedge clk) begin
    if (be[0]) mem[wa][7:0] <= d[7:0];
    if (be[1]) mem[wa][15:8] <= d[15:8];
    if (be[2]) mem[wa][23:16] <= d[23:16];
    if (be[3]) mem[wa][31:24] <= d[31:24];
    q <= mem[ra];
  end
endmodule
)", "ram");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  Net* mem = kit_test::FirstRamNet(top);
  ASSERT_NE(mem, nullptr);
  EXPECT_STREQ(mem->Name(), "mem");
  EXPECT_STREQ(mem->AttributeValue("ramstyle"), "\"t10k\"");
  EXPECT_EQ(mem->Width(), 512u);
  // Words, lanes, bits.
  const TypeRange* range = mem->RamTypeRange();
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->LeftBound(), 0);
  EXPECT_EQ(range->RightBound(), 15);
  ASSERT_NE(range->ElementType(), nullptr);
  EXPECT_EQ(range->ElementType()->LeftBound(), 3);
  ASSERT_NE(range->ElementType()->ElementType(), nullptr);
  EXPECT_EQ(range->ElementType()->ElementType()->LeftBound(), 7);
  // The initial value holds the file's words, mem[0] first.
  ASSERT_NE(mem->InitialValue(), nullptr);
  const std::string initial = mem->InitialValue();
  EXPECT_EQ(initial.substr(0, 6), "512'b0");
  EXPECT_EQ(initial.substr(5 + 32, 32), "00000000000000000001000000010000");  // mem[1] = 0x00001010
  EXPECT_TRUE(Verific::veri_file::ReadmemFiles().Contains(file.c_str()));
  // One clocked write port per lane, each with its lane number in the low
  // address bits; one asynchronous read port behind a register.
  const std::vector<Instance*> writes = ports_of(mem, OPER_CLOCKED_WRITE_PORT);
  ASSERT_EQ(writes.size(), 4u);
  for (unsigned lane = 0; lane < 4; ++lane) {
    Instance* port = writes[lane];
    EXPECT_EQ(port->View()->AddressWidth(), 6u);
    EXPECT_EQ(port->View()->DataWidth(), 8u);
    unsigned number = 0;
    for (unsigned k = 0; k < 2; ++k) {
      Net* bit = port->NetAtPort(port->View()->AddressPort(5 - k));
      ASSERT_TRUE(bit->IsTiedHigh() || bit->IsTiedLow());
      number |= unsigned(bit->IsTiedHigh()) << k;
    }
    EXPECT_EQ(number, lane);
    EXPECT_NE(port->AttributeValue(" PROCESS_ID"), nullptr);
  }
  const std::vector<Instance*> reads = ports_of(mem, OPER_READ_PORT);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0]->AttributeValue(" is_concurrent"), nullptr);
  EXPECT_STREQ(reads[0]->AttributeValue(" PROCESS_ID"), writes[0]->AttributeValue(" PROCESS_ID"));
  Net* q0 = top->FindNet("q[0]");
  ASSERT_NE(q0, nullptr);
  EXPECT_EQ(q0->DriverInstance()->View()->Type(), unsigned(PRIM_DFF));

  NetlistEvaluator evaluator(top);
  evaluator.SetBus("ra", 4, 3);
  evaluator.ClockEdge();
  EXPECT_EQ(evaluator.GetBus("q", 32), 0x3030u);
  evaluator.SetBus("wa", 4, 3);
  evaluator.SetBus("d", 32, 0xAABBCCDD);
  evaluator.SetBus("be", 4, 0x5);  // lanes 0 and 2
  evaluator.ClockEdge();
  evaluator.SetBus("be", 4, 0);
  evaluator.ClockEdge();
  EXPECT_EQ(evaluator.GetBus("q", 32), 0x00BB30DDu);
}

// The data file a parameter names is the instance's; an empty name under
// the usual guard reads nothing and reports nothing.
TEST_F(ElaboratedDesign, RamDataFileNamedByAParameterIsTheInstancesOwn) {
  TEMP_DIR dir;
  const std::string file = dir.write("words.hex", "5\n6\n7\n8\n");
  Netlist* top = Elaborate(R"(
module rom #(parameter FILE = "") (input [1:0] a, output [7:0] q);
  reg [7:0] mem [0:3];
  initial if (FILE != "") $readmemh(FILE, mem);
  assign q = mem[a];
endmodule
module top (input [1:0] a, output [7:0] q1, output [7:0] q2);
  rom #(.FILE(")" + file + R"(")) loaded (.a(a), .q(q1));
  rom blank (.a(a), .q(q2));
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  unsigned initialised = 0, plain = 0;
  for (Netlist* netlist : *Netlists()) {
    Net* mem = kit_test::FirstRamNet(netlist);
    if (!mem) continue;
    if (mem->InitialValue()) {
      ++initialised;
      EXPECT_EQ(std::string(mem->InitialValue()).substr(0, 4 + 8), "32'b00000101");  // mem[0] = 5
    } else {
      ++plain;
    }
  }
  EXPECT_EQ(initialised, 1u);
  EXPECT_EQ(plain, 1u);
  EXPECT_TRUE(Verific::veri_file::ReadmemFiles().Contains(file.c_str()));
}

// A memory filled by a counted loop of an initial block: the kit runs the
// loop itself, per instance; each shape must read back the words the engine
// gives when it runs the same loop (a labelled block keeps it the engine's).
TEST_F(ElaboratedDesign, MemoryFilledByAnInitialLoopHoldsTheEnginesWords) {
  struct LOOP_CASE {
    const char* what;
    const char* declarations;  // before the loop
    const char* loop;          // the initial block's statement
    unsigned first, last, step;  // the words it writes (of the larger instance)
  };
  const LOOP_CASE cases[] = {
      {"rising, parameter bound", "integer i;", "for (i = 0; i < DEPTH; i = i + 1) mem[i] = i * 32'h9E3779B9;", 0, 39, 1},
      {"part of the words", "integer i;", "for (i = 3; i <= DEPTH - 5; i++) mem[i] = i + 7;", 3, 35, 1},
      {"falling, by twos", "integer i;", "for (i = DEPTH - 1; i >= 0; i -= 2) begin mem[i] = 32'hA5A5A5A5 ^ i; end", 1,
       39, 2},
      {"declared in the loop", "", "for (integer k = 0; k != DEPTH; ++k) mem[k] = DEPTH - k;", 0, 39, 1},
      {"a constant word", "integer i;", "for (i = 1; i < 10; i = i + 1) mem[i] = {2{16'h5A5A}};", 1, 9, 1},
      // The second instance gives values of other widths: each operand is
      // extended to the whole expression's width, signed only where all are.
      {"narrow values", "integer i;", "for (i = 0; i < DEPTH; i = i + 1) mem[i] = i * K + K * K - (N << 2);", 0, 39, 1},
      {"a wide value", "integer i;", "for (i = DEPTH - 1; i >= 0; i = i - 1) mem[i] = (M + i) >> 1;", 0, 39, 1},
  };
  // Each source's units have names of their own.
  unsigned sources = 0;
  const auto source = [&](const LOOP_CASE& c, bool labelled) {
    const std::string n = std::to_string(++sources);
    return "module m" + n +
           " #(parameter DEPTH = 40, K = 3, N = -2, M = 7) (input clk, input [5:0] a, output reg [31:0] q);\n" +
           "  reg [31:0] mem [0:DEPTH-1];\n  " + c.declarations + "\n  initial begin" + (labelled ? " : fill " : " ") +
           c.loop + " end\n  always @(posedge clk) q <= mem[a];\nendmodule\nmodule top" + n +
           " (input clk, input [5:0] a, output [31:0] q, output [31:0] r);\n  m" + n + " u (.clk(clk), .a(a), .q(q));\n  m" +
           n + " #(.DEPTH(5'd24), .K(4'd11), .N(-3), .M(40'h81_0000_0003)) v (.clk(clk), .a(a), .q(r));\nendmodule\n";
  };
  // What each address of the two instances' memories reads.
  const auto words = [&](const LOOP_CASE& c, bool labelled) {
    std::vector<uint64_t> out;
    const std::string text = source(c, labelled);
    Netlist* top = Elaborate(text, ("top" + std::to_string(sources)).c_str());
    EXPECT_TRUE(ElaboratedCleanly(top)) << c.what;
    if (!top) return out;
    // The words the loop writes (the others are unknown: the engine may
    // make them anything), of the instance of 40 words, then of 24.
    for (const char* instance : {"u", "v"}) {
      Instance* child = top->FindInstance(instance);
      if (!child || !child->View()) return out;
      NetlistEvaluator evaluator(child->View());
      for (unsigned address = c.first; address <= c.last && address < (*instance == 'u' ? 40u : 24u);
           address += c.step) {
        evaluator.SetBus("a", 6, address);
        evaluator.ClockEdge();
        out.push_back(evaluator.GetBus("q", 32));
      }
    }
    return out;
  };
  for (const LOOP_CASE& c : cases) EXPECT_EQ(words(c, false), words(c, true)) << c.what;
  const std::vector<uint64_t> rising = words(cases[0], false);
  ASSERT_EQ(rising.size(), 64u);
  for (const unsigned address : {0u, 1u, 23u, 39u}) EXPECT_EQ(rising[address], uint32_t(address * 0x9E3779B9u));
  EXPECT_EQ(rising[40 + 23], uint32_t(23 * 0x9E3779B9u));
}

namespace {

// What the design of the next test reads at a few addresses.
void expect_loop_words(Netlist* top) {
  NetlistEvaluator evaluator(top);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("last", 32), 16u);
  for (const unsigned address : {0u, 5u, 15u}) {
    evaluator.SetBus("a", 4, address);
    evaluator.ClockEdge();
    EXPECT_EQ(evaluator.GetBus("q", 16), address ^ (address == 0 ? 1u : 2u) ^ 300u ^ (address == 5 ? 9u : 7u))
        << address;
  }
}

}  // namespace

// Loops the kit cannot be sure of stay the engine's: a variable read after
// the loop, a word that reads another memory word, a word whose operands
// are narrower than the word, a memory that another initial block sets
// after the loop (which the engine would set first). Without RAM inference
// every loop stays the engine's, whose registers hold the words.
TEST_F(ElaboratedDesign, InitialLoopsTheKitCannotRunStayTheEngines) {
  const std::string text = R"(
module m (input clk, input [3:0] a, output reg [15:0] q, output [31:0] last);
  reg [15:0] mem [0:15];
  reg [15:0] two [0:15];
  reg [15:0] three [0:15];
  reg [15:0] four [0:15];
  integer i, j, k, n;
  initial for (i = 0; i < 16; i = i + 1) mem[i] = i;
  assign last = i;
  initial for (j = 0; j < 16; j = j + 1) two[j] = j == 0 ? 16'd1 : 16'd2;
  initial for (k = 0; k < 16; k = k + 1) three[k] = 8'd200 + 8'd100;
  initial for (n = 0; n < 16; n = n + 1) four[n] = 7;
  initial four[5] = 9;
  always @(posedge clk) q <= mem[a] ^ two[a] ^ three[a] ^ four[a];
endmodule
)";
  Netlist* top = Elaborate(text, "m");
  ASSERT_TRUE(ElaboratedCleanly(top));
  expect_loop_words(top);
  RuntimeVariables::Assign("veri_extract_multiport_rams", 0);
  top = Elaborate(R"(
module m2 (input clk, input we, input [3:0] a, input [15:0] d, output reg [15:0] q);
  reg [15:0] mem [0:15];
  integer i;
  initial for (i = 0; i < 16; i = i + 1) mem[i] = i * 3 + 1;
  always @(posedge clk) begin if (we) mem[a] <= d; q <= mem[a]; end
endmodule
)", "m2");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  for (const unsigned address : {0u, 5u, 15u}) {
    evaluator.SetBus("a", 4, address);
    evaluator.ClockEdge();
    EXPECT_EQ(evaluator.GetBus("q", 16), address * 3 + 1) << address;
  }
}

// A case statement of constant choices becomes a ROM that the engine names
// internally: it takes the name of the signal it is read into, also where
// the statement stands in a branch of a condition, and keeps its words.
TEST_F(ElaboratedDesign, RomOfACaseStatementIsNamedAfterItsSignal) {
  const std::string choices =
      "      4'd0: X = 8'h13; 4'd1: X = 8'h27; 4'd2: X = 8'h3a; 4'd3: X = 8'h41;\n"
      "      4'd4: X = 8'h55; 4'd5: X = 8'h69; 4'd6: X = 8'h7e; 4'd7: X = 8'h82;\n"
      "      4'd8: X = 8'h91; 4'd9: X = 8'ha3; 4'd10: X = 8'hb7; 4'd11: X = 8'hc4;\n"
      "      default: X = 8'h00;\n";
  const auto with = [&](char signal) {
    std::string text = choices;
    for (char& c : text)
      if (c == 'X') c = signal;
    return text;
  };
  Netlist* top = Elaborate(
      "module romtop (input [3:0] a, input en, output reg [7:0] d, output reg [7:0] e);\n"
      "  always @* begin\n    case (a)\n" + with('d') + "    endcase\n  end\n"
      "  always @* begin\n    e = 8'h00;\n    if (en) e = 8'hff;\n    else case (a)\n" + with('e') +
      "    endcase\n  end\nendmodule\n", "romtop");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  std::set<std::string> roms;
  for (Net* net : top->Nets())
    if (net->IsRamNet()) roms.insert(net->Name());
  EXPECT_EQ(roms, (std::set<std::string>{"d_rom", "e_rom"}));
  NetlistEvaluator evaluator(top);
  for (const auto& [address, word] : {std::pair{0u, 0x13u}, {9u, 0xa3u}, {11u, 0xc4u}, {15u, 0u}}) {
    evaluator.SetBus("a", 4, address);
    evaluator.Set("en", 0);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("d", 8), word) << address;
    EXPECT_EQ(evaluator.GetBus("e", 8), word) << address;
    evaluator.Set("en", 1);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("e", 8), 0xffu) << address;
  }
}

// Enumeration values may name parameters and earlier literals: the state
// names follow the parameter values in effect.
// The enumeration is a named type, or declared with its variables.
TEST_F(ElaboratedDesign, EnumStateNamesFollowTheParameterValues) {
  struct CASE {
    const char* declaration;
    std::map<std::string, std::string> overrides;
    std::map<std::string, std::string> encodings;
  };
  const char* named = "typedef enum logic [3:0] {IDLE = X | 4'd1, RUN, DONE = IDLE + 2} state_t;\n  state_t state, next;";
  const char* anonymous = "enum logic [3:0] {IDLE = X | 4'd1, RUN, DONE = IDLE + 2} state, next;";
  const CASE cases[] = {
      {named, {}, {{"IDLE", "0101"}, {"RUN", "0110"}, {"DONE", "0111"}}},
      {named, {{"X", "4'd8"}}, {{"IDLE", "1001"}, {"RUN", "1010"}, {"DONE", "1011"}}},
      {anonymous, {{"X", "4'd8"}}, {{"IDLE", "1001"}, {"RUN", "1010"}, {"DONE", "1011"}}},
  };
  for (const CASE& c : cases) {
    RuntimeVariables::Assign("veri_create_onehot_fsms", 1);
    Netlist* top = Elaborate(std::string(R"(
module fsm #(parameter logic [3:0] X = 4'd4) (input clk, input rst, input go, input stop, output busy, output done);
  )") + c.declaration + R"(
  always_ff @(posedge clk or posedge rst)
    if (rst) state <= IDLE; else state <= next;
  always_comb begin
    next = state;
    case (state)
      IDLE: if (go) next = RUN;
      RUN: if (stop) next = DONE;
      DONE: next = IDLE;
      default: next = IDLE;
    endcase
  end
  assign busy = state == RUN;
  assign done = state == DONE;
endmodule
)", "fsm", c.overrides);
    ASSERT_NE(top, nullptr) << c.declaration << ::testing::PrintToString(Reported());
    ASSERT_EQ(top->FsmCount(), 1u);
    Fsm* fsm = top->Fsms()[0];
    std::map<std::string, std::string> encodings;
    for (Instance* flop : fsm->StateInstances()) encodings[fsm->StateNameOf(flop)] = fsm->StateEncodingText(flop);
    EXPECT_EQ(encodings, c.encodings);
  }
}

// An enumeration whose base width comes from a parameter takes the
// instance's width, not a 32-bit default.
TEST_F(ElaboratedDesign, EnumWidthFromParameterFollowsTheInstance) {
  for (const auto& [value, bits] : {std::pair<const char*, unsigned>{"3", 3}, {"6", 6}}) {
    Netlist* top = Elaborate(R"(
module en #(parameter W = 2) (input logic clk, input logic go, output logic [W-1:0] st);
  typedef enum logic [W-1:0] {IDLE, RUN, DONE} state_t;
  state_t s;
  always_ff @(posedge clk) s <= go ? RUN : IDLE;
  assign st = s;
endmodule
)", "en", {{"W", value}});
    ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
    const TypeRange* range = top->FindTypeRange("s");
    ASSERT_NE(range, nullptr);
    ASSERT_TRUE(range->IsEnum());
    EXPECT_EQ(range->BitCount(), bits) << value;
    const char* run = nullptr;
    for (const auto& entry : range->LiteralTable())
      if (std::string(entry.key) == "RUN") run = entry.value;
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(std::string(run), std::to_string(bits) + "'b" + std::string(bits - 1, '0') + "1");
  }
}

TEST_F(ElaboratedDesign, ThreeStateMachineWithStateNamesAndResetState) {
  RuntimeVariables::Assign("veri_create_onehot_fsms", 1);
  Netlist* top = Elaborate(R"(
module fsm (input clk, input rst, input go, input stop, output busy, output done);
  localparam IDLE = 2'd0, RUN = 2'd1, DONE = 2'd2;
  reg [1:0] state, next;
  always @(posedge clk or posedge rst)
    if (rst) state <= IDLE; else state <= next;
  always @* begin
    next = state;
    case (state)
      IDLE: if (go) next = RUN;
      RUN: if (stop) next = DONE;
      DONE: next = IDLE;
      default: next = IDLE;
    endcase
  end
  assign busy = state == RUN;
  assign done = state == DONE;
endmodule
)", "fsm");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ASSERT_EQ(top->FsmCount(), 1u);
  Fsm* fsm = top->Fsms()[0];
  EXPECT_STREQ(fsm->Name(), "state");
  ASSERT_EQ(fsm->NumStates(), 3u);
  std::map<std::string, std::string> encodings;
  for (Instance* flop : fsm->StateInstances()) {
    EXPECT_EQ(flop->View()->Type(), unsigned(PRIM_DFFRS));
    encodings[fsm->StateNameOf(flop)] = fsm->StateEncodingText(flop);
  }
  EXPECT_EQ(encodings, (std::map<std::string, std::string>{{"IDLE", "00"}, {"RUN", "01"}, {"DONE", "10"}}));
  ASSERT_NE(fsm->ResetState(1), nullptr);
  EXPECT_STREQ(fsm->StateNameOf(fsm->ResetState(1)), "IDLE");
  EXPECT_EQ(fsm->Reset(1), top->FindNet("rst"));
  EXPECT_EQ(fsm->Clock(), top->FindNet("clk"));
  EXPECT_TRUE(fsm->HasConsistentReset());

  NetlistEvaluator evaluator(top);
  evaluator.Set("rst", 1);
  evaluator.Settle();
  evaluator.Set("rst", 0);
  evaluator.Set("go", 1);
  evaluator.ClockEdge();
  EXPECT_EQ(evaluator.Get("busy"), 1);
  evaluator.Set("stop", 1);
  evaluator.ClockEdge();
  EXPECT_EQ(evaluator.Get("done"), 1);
  evaluator.ClockEdge();
  EXPECT_EQ(evaluator.Get("done") + evaluator.Get("busy"), 0);
}

// A machine's clock and reset that are no ports (a reset synchronised by a
// flip-flop, a clock from a buffer, logic ahead of them) are the nets that
// carry them in the netlist: the engine numbers the bits of its netlists
// afresh each time it writes one.
TEST_F(ElaboratedDesign, StateMachineResetFromAFlipFlopIsThatNet) {
  RuntimeVariables::Assign("veri_create_onehot_fsms", 1);
  Netlist* top = Elaborate(R"(
module fsm (input clk_in, input rst_in, input [7:0] a, input [7:0] b, input go, output [7:0] sum, output busy);
  reg [7:0] acc;
  always @(posedge clk_in) acc <= acc + a * b;
  assign sum = acc;
  (* keep *) wire clk = clk_in;
  reg rst_q;
  always @(posedge clk) rst_q <= rst_in;
  reg [1:0] state;
  always @(posedge clk or posedge rst_q)
    if (rst_q) state <= 2'd0;
    else case (state) 2'd0: if (go) state <= 2'd1; 2'd1: state <= 2'd2; default: state <= 2'd0; endcase
  assign busy = state == 2'd1;
endmodule
)", "fsm");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ASSERT_EQ(top->FsmCount(), 1u);
  Fsm* fsm = top->Fsms()[0];
  ASSERT_NE(fsm->Reset(1), nullptr);
  ASSERT_NE(top->FindNet("rst_q"), nullptr);
  EXPECT_EQ(fsm->Reset(1), top->FindNet("rst_q"));
  ASSERT_NE(fsm->Reset(1)->DriverInstance(), nullptr);
  EXPECT_EQ(fsm->Reset(1)->DriverInstance()->View()->Type(), unsigned(PRIM_DFF));
  ASSERT_NE(fsm->Clock(), nullptr);
  EXPECT_TRUE(fsm->Clock() == top->FindNet("clk") || fsm->Clock() == top->FindNet("clk_in"));
}

// Only variables a process assigns are offered as state registers: a case on
// a wire cut from a register, or on a state register that is also a port,
// used to stop the engine on an assertion in design-model mode.
TEST_F(ElaboratedDesign, CaseSelectorsThatAreNetsOrPortsAreNoStateMachines) {
  RuntimeVariables::Assign("veri_create_onehot_fsms", 1);
  Netlist* top = Elaborate(R"(
module sel (input clk, input rst, input go, input [3:0] cfg_in, output reg [1:0] out, output reg [1:0] port_state,
            output busy);
  reg [3:0] cfg;
  wire [1:0] mode, low;
  assign mode = cfg[3:2];
  assign low = cfg[1:0];
  reg [1:0] state;
  always @(posedge clk) begin
    cfg <= cfg_in;
    if (rst) state <= 0;
    else case (state) 0: if (go) state <= 1; 1: state <= 2; default: state <= 0; endcase
    if (rst) port_state <= 0;
    else case (port_state) 0: if (go) port_state <= 1; 1: port_state <= 2; default: port_state <= 0; endcase
  end
  always @* case (mode) 2'd0: out = 2'd1; 2'd1: out = low; default: out = 2'd3; endcase
  assign busy = state == 1;
endmodule
)", "sel");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ASSERT_EQ(top->FsmCount(), 1u);
  EXPECT_STREQ(top->Fsms()[0]->Name(), "state");

  NetlistEvaluator evaluator(top);
  evaluator.Set("rst", 1);
  evaluator.SetBus("cfg_in", 4, 0x6);  // mode 1, low 2
  evaluator.ClockEdge();
  evaluator.Set("rst", 0);
  evaluator.Set("go", 1);
  evaluator.ClockEdge();
  EXPECT_EQ(evaluator.Get("busy"), 1);
  EXPECT_EQ(evaluator.GetBus("port_state", 2), 1u);
  EXPECT_EQ(evaluator.GetBus("out", 2), 2u);
}

// Also where the instance gives type values, which a black box has no
// parameter for (the engine would stop on the type's name).
TEST_F(ElaboratedDesign, UnknownModuleBecomesBlackBoxAfterTheError) {
  const char* const instances[] = {
      "  mystery u1 (.i(a), .bus(b), .o(y));\n",
      "  mystery #(.T(nib_t), .W(4), .U(logic [1:0]), .P(pkg::word_t)) u1 (.i(a), .bus(b), .o(y));\n",
  };
  for (const char* instance : instances) {
    SCOPED_TRACE(instance);
    TearDown();
    SetUp();
    messages.Clear();
    Netlist* top = Elaborate(std::string("package pkg; typedef logic [7:0] word_t; endpackage\n"
                                         "module top (input a, input [3:0] b, output y);\n"
                                         "  typedef logic [3:0] nib_t;\n") +
                                 instance + "endmodule\n",
                             "top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Reported(), std::vector<std::string>{"VERI-1063@4"});
    Netlist* box = NetlistNamed("mystery");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->AttributeValue(" unknown_design"), nullptr);
    ASSERT_NE(box->FindPortBus("bus"), nullptr);
    EXPECT_EQ(box->FindPortBus("bus")->Width(), 4u);
    ASSERT_NE(top->FindInstance("u1"), nullptr);
    EXPECT_EQ(top->FindInstance("u1")->View(), box);
  }
}

// The engine's forms of attribute values back to the HDL's.
TEST(AttributeText, EngineFormsReadAsTheHdlWroteThem) {
  const auto text = [](std::string_view value) { return ENGINE_VALUE{ENGINE_VALUE::TEXT, value, 0}; };
  const std::pair<ENGINE_VALUE, const char*> rows[] = {
      {text("A1, B2"), "\"A1, B2\""},
      {text("x "), "\"x\""},       // a string that reads like bits has a blank added
      {text("01 "), "\"01\""},
      {text("0  "), "\"0 \""},
      {text(" "), "\"\""},
      {text("t10k "), "\"t10k \""},  // a blank of the user's own
      {text("say \"hi\" \\"), "\"say \\\"hi\\\" \\\\\""},
      {text("00000000000000000000000000010000"), "16"},
      {text("11111111111111111111111111111111"), "-1"},
      {text("1010"), "4'b1010"},
      {text("x"), "1'bx"},
      {text("0000000000000000000000000000000x"), "32'b0000000000000000000000000000000x"},
      {ENGINE_VALUE{ENGINE_VALUE::INTEGER, "7", 7}, "7"},
  };
  for (const auto& [engine, hdl] : rows) EXPECT_EQ(AttributeText(engine), hdl) << engine.text;
}

TEST_F(ElaboratedDesign, UserAttributesReachTheirObjects) {
  Netlist* top = Elaborate(R"(
(* dont_merge, maxfan = 16, mystery = "x", nibble = 4'b1010, below = -1 *)
module top ((* chip_pin = "A1, B2" *) input [1:0] a, input b, input clk, input [1:0] s,
            output q, output [1:0] o, output out, output reg [3:0] w = 4'b0101);
  (* keep *) wire t = a[0] & b;
  (* dont_merge = "yes" *) reg r;
  always @(posedge clk) r <= t;
  assign q = r;
  (* keep, note = "say \"hi\"" *) wire k = a[1] | b;
  assign o = {k, a[0]};
  reg init_one = 1;
  always @(posedge clk) init_one <= b;
  assign out = init_one;
  always @(posedge clk)
    case (s)
      2'd0: w <= {w[2:0], b};
      2'd1: w <= 4'd0;
      default: w <= w;
    endcase
endmodule
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  // Values as the HDL wrote them: strings quoted, plain integers in decimal,
  // sized numbers as sized literals, a bare name as 1.
  struct ROW {
    const DesignObj* object;
    const char* attribute;
    const char* value;
  };
  const ROW rows[] = {
      {top->FindPortBus("a"), "chip_pin", "\"A1, B2\""},
      {top->FindPort("a[0]"), "chip_pin", "\"A1, B2\""},
      {top->FindNet("t"), "keep", "1"},
      {top->FindNet("q"), "dont_merge", "\"yes\""},  // the register's net is the port's
      {top, "dont_merge", "1"},
      {top, "maxfan", "16"},
      {top, "mystery", "\"x\""},
      {top, "nibble", "4'b1010"},
      {top, "below", "-1"},
      {top->FindNet("o[1]"), "keep", "1"},  // a kept wire merged into a port's net
      {top->FindNet("o[1]"), "note", "\"say \\\"hi\\\"\""},
  };
  for (const ROW& row : rows) {
    ASSERT_NE(row.object, nullptr) << row.attribute;
    EXPECT_STREQ(row.object->AttributeValue(row.attribute), row.value) << row.attribute;
  }
  EXPECT_EQ(top->FindNet("t")->AttributeValue("src"), nullptr);  // the engine's own attributes stay out
  EXPECT_NE(top->FindNet("t")->Linefile(), 0u);
  // Nets and buses of ports have their declarations' positions; the
  // initial value of a register merged into a port's net is kept.
  ASSERT_NE(top->FindNetBus("o"), nullptr);
  EXPECT_EQ(LineOf(top->FindNetBus("o")->Linefile()), 4u);
  EXPECT_EQ(LineOf(top->FindNet("a[1]")->Linefile()), 3u);
  EXPECT_EQ(LineOf(top->FindNet("out")->Linefile()), 4u);
  EXPECT_EQ(top->FindNet("out")->InitialValueChar(), '1');
  EXPECT_EQ(top->FindNet("w[0]")->InitialValueChar(), '1');
  EXPECT_EQ(top->FindNet("w[1]")->InitialValueChar(), '0');
  // Cells the engine made for a case statement have the statement's line.
  for (const Instance* instance : top->Instances()) {
    if (instance->Linefile()) {
      EXPECT_NE(LineOf(instance->Linefile()), 0u) << instance->Name();
    }
  }
}

// A parameter without a type takes its value's signedness: 32'h80000000 is
// a large unsigned number, not -2147483648, so an instance that gives the
// default again is the default's cell.
TEST_F(ElaboratedDesign, UntypedParameterValuesKeepTheirSignedness) {
  Netlist* top = Elaborate(R"(
module leaf #(parameter A = 32'h80000000, parameter B = 5, parameter integer D = 0) (output [31:0] y);
  assign y = A + B + D;
endmodule
module top (output [31:0] y1, output [31:0] y2);
  leaf #(.A(32'h80000000)) same (.y(y1));
  leaf #(.A(32'hF0000000), .B(-3), .D(32'hFFFFFFFF)) other (.y(y2));
endmodule
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  Netlist* same = top->FindInstance("same")->View();
  Netlist* other = top->FindInstance("other")->View();
  EXPECT_STREQ(same->CellName(), "leaf");
  EXPECT_STREQ(same->FindParameterValue("A"), "2147483648");
  EXPECT_STREQ(other->CellName(), "leaf(A=4026531840,B=-3,D=-1)");
}

// A value given again as its default names no variant, negative ones too,
// whether the defaults are literals or name other parameters.
TEST_F(ElaboratedDesign, IntegersGivenAgainAsTheirDefaultsNameNoVariant) {
  Netlist* top = Elaborate(R"(
module lit #(parameter A = 7, parameter B = -2, parameter C = 123456789) (output [31:0] y);
  assign y = A + B + C;
endmodule
module dep #(parameter A = 7, parameter B = A - 9, parameter C = 123456789) (output [31:0] y);
  assign y = A + B + C;
endmodule
module top (output [31:0] y1, output [31:0] y2, output [31:0] y3, output [31:0] y4);
  lit #(.A(7), .B(-2)) l_same (.y(y1));
  lit #(.A(8), .B(-2), .C(123456780)) l_other (.y(y2));
  dep #(.B(-2)) d_same (.y(y3));
  dep #(.A(8), .B(-2)) d_other (.y(y4));
endmodule
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  const std::pair<const char*, const char*> cells[] = {
      {"l_same", "lit"}, {"l_other", "lit(A=8,C=123456780)"}, {"d_same", "dep"}, {"d_other", "dep(A=8)"}};
  for (const auto& [instance, cell] : cells) EXPECT_STREQ(top->FindInstance(instance)->View()->CellName(), cell);
}

TEST_F(ElaboratedDesign, ParameterisedModuleUsedWithTwoParameterSetsGivesTwoNetlists) {
  Netlist* top = Elaborate(R"(
module leaf #(parameter W = 4) (input [W-1:0] a, output [W-1:0] y);
  assign y = ~a;
endmodule
module top (input [7:0] a, output [7:0] y, output [3:0] z);
  leaf #(.W(8)) wide (.a(a), .y(y));
  leaf narrow (.a(a[3:0]), .y(z));
endmodule
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  Netlist* wide = top->FindInstance("wide")->View();
  Netlist* narrow = top->FindInstance("narrow")->View();
  ASSERT_NE(wide, narrow);
  EXPECT_STREQ(wide->AttributeValue(" cell_name"), "leaf");
  EXPECT_STREQ(narrow->AttributeValue(" cell_name"), "leaf");
  EXPECT_STRNE(wide->CellName(), narrow->CellName());
  EXPECT_STREQ(wide->FindParameterValue("W"), "8");
  EXPECT_STREQ(narrow->FindParameterValue("W"), "4");
  EXPECT_EQ(wide->FindPortBus("a")->Width(), 8u);
  EXPECT_EQ(narrow->FindPortBus("a")->Width(), 4u);
  EXPECT_STREQ(wide->AttributeValue(" language"), "verilog");
  EXPECT_STREQ(wide->GetLibrary()->Name(), "work");
  EXPECT_EQ(Netlists()->Size(), 3u);
}

// Sizes of based numbers written through macros: the concatenations need
// sized parts, so a lost size would be an error or shift the bits.
TEST_F(ElaboratedDesign, MacroSizesOfBasedNumbersKeepTheirWidths) {
  Netlist* top = Elaborate(R"(
`define W 4
`define V 'd5
module top (output [7:0] a, output [7:0] b);
  assign a = {`W'd3, `W'hF};
  assign b = {4`V, `W 'b1};
endmodule
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  NetlistEvaluator evaluator(top);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("a", 8), 0x3Fu);
  EXPECT_EQ(evaluator.GetBus("b", 8), 0x51u);
}

struct OVERRIDE_CASE {
  const char* parameter;
  const char* value;
  const char* expected;  // the netlist's parameter value
};

TEST_F(ElaboratedDesign, OverridesInEveryNotationReachTheTop) {
  const OVERRIDE_CASE cases[] = {
      {"N", "12", "12"},           {"M", "-5", "-5"},         {"B", "8'hFF", "8'b11111111"},
      {"S", "32'sd5", "5"},        {"R", "1.5", "1.5"},       {"T", "\"abc\"", "\"abc\""},
  };
  std::map<std::string, std::string> overrides;
  for (const OVERRIDE_CASE& c : cases) overrides[c.parameter] = c.value;
  Netlist* top = Elaborate(R"(
module top #(parameter N = 1, parameter M = 1, parameter [7:0] B = 0, parameter integer S = 0,
             parameter real R = 0.0, parameter T = "x") (output [31:0] y, output [31:0] z);
  assign y = N + M + B + S;
  assign z = R > 1.0 ? 32'd1 : 32'd0;
endmodule
)", "top", overrides);
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  for (const OVERRIDE_CASE& c : cases) EXPECT_STREQ(top->FindParameterValue(c.parameter), c.expected) << c.parameter;
  NetlistEvaluator evaluator(top);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("y", 32), 12u - 5u + 255u + 5u);
  EXPECT_EQ(evaluator.GetBus("z", 32), 1u);
}

TEST_F(ElaboratedDesign, OverrideOfNoParameterIsAnErrorNamingIt) {
  Analyze("module top #(parameter N = 1) (output [3:0] y);\n  assign y = N;\nendmodule\n");
  EXPECT_EQ(ElaborateTops({{"top", "work"}}, {{"WIDTH", "3"}}), nullptr);
  ASSERT_EQ(messages.Ids(), std::vector<std::string>{"VERI-1184"});
  EXPECT_NE(messages.All()[0].text.find("WIDTH"), std::string::npos);
}

// A netlist lists its ports in the module's port order, neither by name nor
// by the order of their declarations.
TEST_F(ElaboratedDesign, PortsKeepTheModulesOrder) {
  Netlist* top = Elaborate(
      "module p(zeta, alpha, mid, b);\n  input alpha;\n  output [1:0] mid;\n  input [3:0] zeta;\n  output b;\n"
      "  assign mid = zeta[1:0];\n  assign b = alpha;\nendmodule\n",
      "p");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  std::vector<std::string> names;
  for (Port* port : top->Ports()) {
    const std::string name = port->Bus() ? port->Bus()->Name() : port->Name();
    if (names.empty() || names.back() != name) names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"zeta", "alpha", "mid", "b"}));
}

// With several tops a plain override reaches every top that has the
// parameter, one qualified with $root.TOP only that top, and a name no top
// has is reported at the first.
TEST_F(ElaboratedDesign, OverridesReachEveryTopThatHasTheParameter) {
  const struct {
    std::map<std::string, std::string> overrides;
    std::vector<std::string> cells;  // empty: refused
    const char* reported;
  } cases[] = {
      {{{"N", "5"}, {"$root.tb.M", "7"}}, {"ta(N=5)", "tb(N=5,M=7)", "tc"}, nullptr},
      {{{"$root.ta.N", "6"}}, {"ta(N=6)", "tb", "tc"}, nullptr},
      {{{"W", "3"}}, {}, "VERI-1184@1"},
  };
  Analyze("module ta #(parameter N = 1) (output [3:0] y);\n  assign y = N;\nendmodule\n"
          "module tb #(parameter N = 1, M = 2) (output [3:0] y);\n  assign y = N + M;\nendmodule\n"
          "module tc (output y);\n  assign y = 1'b0;\nendmodule\n");
  for (const auto& c : cases) {
    messages.Clear();
    Libset::Reset();
    Netlist* top = ElaborateTops({{"ta", "work"}, {"tb", "work"}, {"tc", "work"}}, c.overrides);
    if (c.cells.empty()) {
      EXPECT_EQ(top, nullptr);
      EXPECT_EQ(Reported(), std::vector<std::string>{c.reported});
      continue;
    }
    ASSERT_TRUE(ElaboratedCleanly(top));
    std::vector<std::string> cells;
    for (size_t k = 0; k < 3 && k < Netlists()->Size(); ++k) cells.push_back((*Netlists())[k]->CellName());
    EXPECT_EQ(cells, c.cells);
  }
}

TEST_F(ElaboratedDesign, InterfacePortsBecomeThePortsOfTheirModports) {
  Netlist* top = Elaborate(R"(
interface stream_if;
  logic [7:0] data;
  logic valid, ready;
  modport source (output data, valid, input ready);
  modport sink (input data, valid, output ready);
endinterface : stream_if

module producer (stream_if.source out, input logic [7:0] value);
  assign out.data = value;
  assign out.valid = 1'b1;
endmodule

module consumer (input logic clk, stream_if.sink in, output logic [7:0] seen);
  assign in.ready = 1'b1;
  always_ff @(posedge clk) if (in.valid) seen <= in.data;
endmodule

module top (input logic clk, input logic [7:0] value, output logic [7:0] seen);
  stream_if link ();
  producer p (.out(link), .value(value));
  consumer c (.clk(clk), .in(link), .seen(seen));
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  Netlist* consumer = top->FindInstance("c")->View();
  ASSERT_NE(consumer->FindPortBus("in.data"), nullptr);
  EXPECT_TRUE(consumer->FindPortBus("in.data")->Elements()[0]->IsInput());
  ASSERT_NE(consumer->FindPort("in.ready"), nullptr);
  EXPECT_TRUE(consumer->FindPort("in.ready")->IsOutput());
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  evaluator.SetBus("value", 8, 0x5A);
  evaluator.ClockEdge();
  EXPECT_EQ(evaluator.GetBus("seen", 8), 0x5Au);
}

// Blanks and line breaks may stand on either side of the dot of a member or
// hierarchical name, and of "::"; each such name still reaches its member.
TEST_F(ElaboratedDesign, NamesWithBlanksAroundTheirDotsReachTheirMembers) {
  Netlist* top = Elaborate(R"(
package pk;
  localparam logic [7:0] MASK = 8'h0F;
endpackage
interface pair_if;
  logic [7:0] a, b;
  modport user (input a, output b);
endinterface
module user (pair_if.user p);
  assign p. b = p .
    a ^ pk ::
    MASK;
endmodule
module top (input logic [7:0] x, output logic [7:0] y, output logic [3:0] z);
  typedef struct packed { logic [3:0] hi, lo; } split_t;
  split_t s;
  pair_if link ();
  assign link .a = x;
  user u (.p(link));
  assign y = link.  b;
  assign s = x;
  assign z = s
    . hi;
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  evaluator.SetBus("x", 8, 0xA5);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("y", 8), 0xAAu);
  EXPECT_EQ(evaluator.GetBus("z", 4), 0xAu);
}

// ".*" first in the connections of a module with an interface port connects
// by name, as the named connections beside it do.
TEST_F(ElaboratedDesign, WildcardConnectionsBesideAnInterfacePort) {
  Netlist* top = Elaborate(R"(
interface bus_if;
  logic [3:0] q;
  modport drive (output q);
endinterface
module leaf (input logic [3:0] a, input logic [3:0] b, bus_if.drive o);
  assign o.q = a - b;
endmodule
module top (input logic [3:0] a, input logic [3:0] c, output logic [3:0] y);
  bus_if link ();
  leaf l (.*, .b(c), .o(link));
  assign y = link.q;
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  evaluator.SetBus("a", 4, 9);
  evaluator.SetBus("c", 4, 3);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("y", 4), 6u);
}

// Objects of one name in several generate blocks, and in the unit around
// them, each keep their own shape: every selection reads the object its
// block declares.
TEST_F(ElaboratedDesign, ObjectsOfOneNameInSeveralGenerateBlocksKeepTheirOwnShapes) {
  const char* text = R"(
module top #(parameter P = 0) (input logic [11:0] a, output logic [11:0] y, output logic [2:0] z,
                               output logic [1:0] w);
  logic [1:0][1:0] q;
  assign q = a[3:0];
  assign w = q[1];
  if (P == 0) begin : g0
    logic [1:0][1:0][2:0] hold;
    logic [11:0] q;
    assign q = a;
    assign hold = q;
    assign y = hold;
    assign z = hold[1][0];
  end else begin : g1
    logic [1:0][2:0] hold;
    assign hold = a[5:0];
    assign y = hold;
    assign z = hold[1];
  end
endmodule
)";
  struct CASE {
    const char* p;
    uint64_t y, z;
  };
  const CASE cases[] = {{"0", 0xABC, 2}, {"1", 0x03C, 7}};
  for (const CASE& c : cases) {
    Netlist* top = Elaborate(text, "top", {{"P", c.p}});
    ASSERT_TRUE(ElaboratedCleanly(top)) << "P=" << c.p;
    NetlistEvaluator evaluator(top);
    evaluator.SetBus("a", 12, 0xABC);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("y", 12), c.y) << "P=" << c.p;
    EXPECT_EQ(evaluator.GetBus("z", 3), c.z) << "P=" << c.p;
    EXPECT_EQ(evaluator.GetBus("w", 2), 3u) << "P=" << c.p;
  }
}

// An interface's parameter of a package's struct type (which the engine
// reads nowhere in an interface) sizes its members from the value each
// instance gives it.
TEST_F(ElaboratedDesign, InterfaceParameterOfAStructTypeSizesItsMembers) {
  const char* text = R"(
package cfg;
  typedef struct packed { logic [3:0] N; logic [3:0] M; } shape_t;
endpackage
interface link_if import cfg::*; #(parameter shape_t pt = '{N: 4'd2, M: 4'd3}) ();
  logic [pt.N-1:0] a;
  logic [pt.M-1:0] b;
  modport src (output a, input b);
endinterface
module source import cfg::*; #(parameter shape_t pt = 8'h23) (link_if.src i, input logic [7:0] x, output logic [7:0] y);
  assign i.a = x[pt.N-1:0];
  assign y = i.b;
endmodule
module top #(parameter logic [7:0] P = 8'h23) (input logic [7:0] x, output logic [7:0] y);
  link_if #(.pt(P)) link ();
  source #(.pt(P)) s (.i(link), .x(x), .y(y));
  assign link.b = link.a + 1'b1;
endmodule
)";
  struct CASE {
    const char* p;
    uint64_t y;
  };
  const CASE cases[] = {{"8'h23", 3}, {"8'h33", 7}, {"8'h44", 15}};
  for (const CASE& c : cases) {
    Netlist* top = Elaborate(text, "top", {{"P", c.p}});
    ASSERT_TRUE(ElaboratedCleanly(top)) << c.p;
    ASSERT_TRUE(top->FlattenAllInstances("."));
    NetlistEvaluator evaluator(top);
    evaluator.SetBus("x", 8, 0x0E);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("y", 8), c.y) << c.p;
  }
}

// An interface instance connected through one of its modports, by name, by
// position and beside ".*", reaches the port as the instance itself does.
TEST_F(ElaboratedDesign, InterfaceConnectedThroughItsModportReachesThePort) {
  Netlist* top = Elaborate(R"(
interface bus_if #(parameter int W = 4);
  logic [W-1:0] q;
  modport drive (output q), watch (input q);
endinterface
module leaf #(parameter int W = 4) (input logic [W-1:0] a, input logic [W-1:0] b, bus_if.drive o);
  assign o.q = a - b;
endmodule
module mid #(parameter int W = 4) (input logic [W-1:0] a, input logic [W-1:0] c,
                                   output logic [W-1:0] y1, output logic [W-1:0] y2, output logic [W-1:0] y3);
  bus_if #(.W(W)) l1 (), l2 (), l3 ();
  leaf #(.W(W)) named (.a(a), .b(c), .o(l1.drive));
  leaf #(.W(W)) positional (a, c, l2.drive);
  if (W > 2) begin : g
    leaf #(.W(W)) implicit (.*, .b(c), .o(l3.drive));
  end
  assign y1 = l1.q;
  assign y2 = l2.q;
  assign y3 = l3.q;
endmodule
module top (input logic [3:0] a, input logic [3:0] c, output logic [3:0] y1, output logic [3:0] y2,
            output logic [3:0] y3);
  mid #(.W(4)) m (.*);
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  evaluator.SetBus("a", 4, 9);
  evaluator.SetBus("c", 4, 3);
  evaluator.Settle();
  for (const char* y : {"y1", "y2", "y3"}) EXPECT_EQ(evaluator.GetBus(y, 4), 6u) << y;
}

// Several instances of one interface in a unit, none setting a parameter:
// each keeps its members at their full width, whether a child drives them
// through a port (declared before or after other ports) or the unit itself
// does.
TEST_F(ElaboratedDesign, EveryInstanceOfAnInterfaceKeepsItsMembers) {
  const std::string common = R"(
interface word_if #(parameter int W = 4);
  logic [W-1:0] a;
endinterface
module drive (input logic [3:0] x, word_if e);
  assign e.a = x;
endmodule
module drive_two (word_if e, word_if f, input logic [3:0] x);
  assign e.a = x;
  assign f.a = ~x;
endmodule
module relay #(parameter int P = 0) (word_if e, input logic [3:0] x);
  word_if loc ();
  word_if loc2 ();
  drive d (.e(loc), .x(x));
  drive d2 (.e(loc2), .x(x));
  assign e.a = loc.a & loc2.a;
endmodule
)";
  struct CASE {
    const char* what;
    const char* body;
  } cases[] = {
      {"a child each", "  word_if m ();\n  word_if n ();\n  drive l (.e(m), .x(x));\n  drive k (.e(n), .x(~x));\n"},
      {"one child with two", "  word_if m (), n ();\n  drive_two d (.e(m), .f(n), .x(x));\n"},
      {"the unit drives the last", "  word_if m ();\n  word_if n ();\n  drive l (.e(m), .x(x));\n  assign n.a = ~x;\n"},
      {"the last first", "  word_if n ();\n  word_if m ();\n  drive k (.e(n), .x(~x));\n  drive l (.e(m), .x(x));\n"},
      {"units with instances of their own", "  word_if m ();\n  word_if n ();\n  relay #(.P(1)) u (.e(m), .x(x));\n  relay v (.e(n), .x(~x));\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    Netlist* top = Elaborate(common + "module top (input logic [3:0] x, output logic [3:0] q, output logic [3:0] r);\n" +
                                 c.body + "  assign q = m.a;\n  assign r = n.a;\nendmodule\n",
                             "top");
    ASSERT_TRUE(ElaboratedCleanly(top));
    ASSERT_TRUE(top->FlattenAllInstances("."));
    NetlistEvaluator evaluator(top);
    evaluator.SetBus("x", 4, 0x6);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("q", 4), 0x6u);
    EXPECT_EQ(evaluator.GetBus("r", 4), 0x9u);
  }
}

// A unit with an interface port of one interface and its own instance of
// another, handed to a child: the instance keeps its members (they read one
// bit each before, with no error).
TEST_F(ElaboratedDesign, AUnitsOwnInterfaceBesideAnInterfacePortKeepsItsMembers) {
  Netlist* top = Elaborate(R"(
interface nif;
  logic [3:0] a;
endinterface
interface mif;
  logic [3:0] a;
  logic [3:0] b;
endinterface
module leaf (input logic [3:0] x, mif e);
  assign e.a = x ^ e.b;
endmodule
module mid (input logic [3:0] x, nif e);
  mif loc ();
  assign e.a = loc.a;
  assign loc.b = 4'd3;
  leaf l (.x(x), .e(loc));
endmodule
module top (input logic [3:0] x, output logic [3:0] q);
  nif m ();
  mid w (.x(x), .e(m));
  assign q = m.a;
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  for (const unsigned x : {0x6u, 0xFu}) {
    evaluator.SetBus("x", 4, x);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("q", 4), x ^ 0x3u) << x;
  }
}

// A port of a modport that lists some of the interface's members, handed
// on to a child by name and by ".*": the child drives and reads the members
// of the instance two levels up.
TEST_F(ElaboratedDesign, AModportPortHandedOnReachesTheInstanceAbove) {
  Netlist* top = Elaborate(R"(
interface trio_if;
  logic [3:0] a, b, c;
  modport ta (output a, input b);
endinterface
module leaf (input logic [3:0] x, trio_if.ta e);
  assign e.a = x ^ e.b;
endmodule
module named (input logic [3:0] x, trio_if.ta e);
  leaf l (.x(x), .e(e));
endmodule
module implicit (input logic [3:0] x, trio_if.ta e);
  leaf l (.*);
endmodule
module top (input logic [3:0] x, input logic [3:0] y, output logic [3:0] q, output logic [3:0] r);
  trio_if m ();
  trio_if n ();
  assign m.b = y;
  assign n.b = ~y;
  named u (.x(x), .e(m.ta));
  implicit v (.x(x), .e(n));
  assign q = m.a;
  assign r = n.a;
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  evaluator.SetBus("x", 4, 0x6);
  evaluator.SetBus("y", 4, 0x3);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("q", 4), 0x5u);
  EXPECT_EQ(evaluator.GetBus("r", 4), 0xAu);
}

// Modports that list only some of the interface's members: each unit gets
// ports for its modport's members, and the members it leaves out stay with
// the interface.
TEST_F(ElaboratedDesign, ModportsListingSomeMembersConnectThoseOnly) {
  Netlist* top = Elaborate(R"(
interface bus_if;
  logic [3:0] q, r, s;
  modport drive (output q);
  modport turn (output r, input s);
endinterface
module driver (input logic [3:0] a, bus_if.drive o);
  assign o.q = a;
endmodule
module turner (bus_if.turn t);
  assign t.r = ~t.s;
endmodule
module top (input logic [3:0] a, output logic [3:0] y, output logic [3:0] z);
  bus_if l ();
  driver d (.a(a), .o(l));
  turner n (.t(l.turn));
  assign l.s = a + 4'd1;
  assign y = l.q;
  assign z = l.r;
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  ASSERT_NE(top->FindInstance("d")->View()->FindPortBus("o.q"), nullptr);
  EXPECT_EQ(top->FindInstance("d")->View()->FindPortBus("o.r"), nullptr);
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  evaluator.SetBus("a", 4, 6);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("y", 4), 6u);
  EXPECT_EQ(evaluator.GetBus("z", 4), 8u);
}

// An unpacked array connected to an array port by ".*" carries every
// element, as one connected by name does.
TEST_F(ElaboratedDesign, ArrayConnectedByWildcardCarriesEveryElement) {
  Netlist* top = Elaborate(R"(
module checker_unit #(parameter int N = 3) (input logic [3:0] a, output logic err [N]);
  for (genvar c = 0; c < N; c++) begin : g
    assign err[c] = a[c] ^ a[c + 1];
  end
endmodule
module top (input logic [3:0] a, output logic [2:0] y);
  logic err [3];
  checker_unit #(.N(3)) u (.*);
  assign y = {err[2], err[1], err[0]};
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  ASSERT_TRUE(top->FlattenAllInstances("."));
  for (unsigned a : {0x0u, 0x5u, 0x6u, 0xCu}) {
    NetlistEvaluator evaluator(top);
    evaluator.SetBus("a", 4, a);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("y", 3), (a ^ (a >> 1)) & 7u) << a;
  }
}
