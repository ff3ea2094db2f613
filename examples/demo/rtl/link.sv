// A request/acknowledge handshake: a state machine whose registers the gate
// netlist keeps as state nodes, one per state, when state machines are
// extracted (--state-machines).
module link (
  input  logic clk,
  input  logic rst_n,
  input  logic start,
  input  logic ack,
  output logic req,
  output logic done
);
  typedef enum logic [1:0] {IDLE, REQUEST, RELEASE, FINISH} state_t;
  state_t state, next;

  always_ff @(posedge clk or negedge rst_n)
    if (!rst_n) state <= IDLE;
    else state <= next;

  always_comb begin
    next = state;
    case (state)
      IDLE:    if (start) next = REQUEST;
      REQUEST: if (ack) next = RELEASE;
      RELEASE: if (!ack) next = FINISH;
      default: next = IDLE;
    endcase
  end

  assign req  = state == REQUEST;
  assign done = state == FINISH;
endmodule
