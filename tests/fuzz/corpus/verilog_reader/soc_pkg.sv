// Types and constants shared by the blocks of the small system.
package soc_pkg;
  parameter int unsigned ADDR_W = 16;
  parameter int unsigned DATA_W = 32;
  localparam int unsigned STRB_W = DATA_W / 8;

  typedef logic [ADDR_W-1:0] addr_t;
  typedef logic [DATA_W-1:0] data_t;
  typedef logic [STRB_W-1:0] strb_t;

  typedef enum logic [1:0] {
    RESP_OKAY   = 2'b00,
    RESP_EXOKAY = 2'b01,
    RESP_SLVERR = 2'b10,
    RESP_DECERR = 2'b11
  } resp_e;

  typedef struct packed {
    addr_t addr;
    data_t data;
    strb_t strb;
    logic  write;
  } req_t;

  typedef struct packed {
    data_t data;
    resp_e resp;
  } rsp_t;

  function automatic logic is_aligned(addr_t addr);
    return addr[$clog2(STRB_W)-1:0] == '0;
  endfunction

  function automatic strb_t full_strobe();
    return '1;
  endfunction
endpackage : soc_pkg
