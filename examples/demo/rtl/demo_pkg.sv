// Types shared by the SystemVerilog parts of the demo.
package demo_pkg;
  typedef logic [7:0] byte_t;
  typedef enum logic [1:0] {IDLE, RUN, DONE} state_t;
  localparam int unsigned LIMIT = 200;
endpackage
