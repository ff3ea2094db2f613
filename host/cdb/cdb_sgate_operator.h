// Operators and synchronous RAMs: nodes whose pins are multi-bit and found by
// pin type and bit rather than by a fixed position. Their terms are made when
// first asked for.
#pragma once

#include <string>
#include <vector>

#include "host/cdb/cdb_sgate_node.h"

class CDB_SGATE_OPERATOR;

// One pin of an operator: a term per bit.
class CDB_SGATE_OPER_PORT_ENTRY {
 public:
  CDB_OPER_PORT_TYPE get_type() const { return m_type; }
  // Result and carry out drive; the other pins are inputs.
  bool is_output() const { return m_type == CDB_OPER_PORT_RESULT || m_type == CDB_OPER_PORT_CARRY_OUT; }
  // One more than the highest bit that has a term.
  unsigned get_width() const { return unsigned(m_terms.size()); }
  // Take over a new term of the operator at the bit (the operator's own
  // vectors get it); a bit with a term already is an internal error.
  void set_iterm(unsigned bit, CDB_SGATE_ITERM* term);
  void set_oterm(unsigned bit, CDB_SGATE_OTERM* term);
  // Null when the bit has none.
  CDB_SGATE_ITERM* get_iterm(unsigned bit) const;
  CDB_SGATE_OTERM* get_oterm(unsigned bit) const;

 private:
  friend class CDB_SGATE_OPERATOR;
  CDB_SGATE_OPER_PORT_ENTRY(CDB_SGATE_OPERATOR* owner, CDB_OPER_PORT_TYPE type) : m_owner(owner), m_type(type) {}
  void put(unsigned bit, int position);
  CDB_SGATE_OPERATOR* m_owner;
  CDB_OPER_PORT_TYPE m_type;
  std::vector<int> m_terms;  // positions in the owner's term vectors, -1 for none
};

class CDB_SGATE_OPERATOR : public CDB_SGATE_NODE {
 public:
  // Has the pins of its type (an adder: carry in, a, b, result, carry out).
  explicit CDB_SGATE_OPERATOR(CDB_OPER_TYPE type);
  CDB_OPER_TYPE get_oper_type() const { return CDB_OPER_TYPE(get_sub_type()); }

  // Null for a pin the type lacks.
  CDB_SGATE_OPER_PORT_ENTRY* get_port(unsigned port_type);
  const std::vector<CDB_SGATE_OPER_PORT_ENTRY>& get_ports() const { return m_ports; }
  // The bit's term, made on first use; null for a pin the type lacks or of
  // the other direction.
  CDB_SGATE_ITERM* get_iterm(unsigned port_type, unsigned bit);
  CDB_SGATE_OTERM* get_oterm(unsigned port_type, unsigned bit);

  void set_signed(bool is_signed) { m_extra = uint8_t(is_signed ? m_extra | kSigned : m_extra & ~kSigned); }
  bool is_signed() const { return m_extra & kSigned; }
  // The multiplier style the design asked for: 0 none, 1 logic, 2 DSP block.
  void set_mult_style(unsigned style) { m_extra = uint8_t((m_extra & kSigned) | ((style & 3u) << 1)); }
  unsigned get_mult_style() const { return (m_extra >> 1) & 3u; }

  CDB_SGATE_NODE* clone_shell() const override { return new CDB_SGATE_OPERATOR(*this); }

 private:
  CDB_SGATE_OPERATOR(const CDB_SGATE_OPERATOR& other);
  static constexpr uint8_t kSigned = 1;
  std::vector<CDB_SGATE_OPER_PORT_ENTRY> m_ports;  // fixed by the type; never grows after construction
};

// A RAM with up to two ports, each reading and writing, byte enables per
// port, and its depths, initialisation file, dual-port flag and the settings
// from the design's RAM style: block kind, checks, maximum depth and what a
// read sees while the same or the other port writes.
class CDB_SGATE_SYNCHRONOUS_RAM : public CDB_SGATE_NODE {
 public:
  enum WIDTH : unsigned {
    READ_ADDRESS_A,
    WRITE_ADDRESS_A,
    READ_DATA_A,
    WRITE_DATA_A,
    READ_ADDRESS_B,
    WRITE_ADDRESS_B,
    READ_DATA_B,
    WRITE_DATA_B,
    BYTE_ENABLE_A,
    BYTE_ENABLE_B,
    WIDTH_COUNT
  };
  CDB_SGATE_SYNCHRONOUS_RAM(unsigned read_address_a, unsigned write_address_a, unsigned read_data_a,
                            unsigned write_data_a, unsigned read_address_b, unsigned write_address_b,
                            unsigned read_data_b, unsigned write_data_b, unsigned byte_enable_a,
                            unsigned byte_enable_b);
  unsigned get_width(WIDTH which) const { return m_widths[which]; }
  // Bits of an input pin type (DB_RAM_*, DB_DATAIN for write data A) or of an
  // output pin type (DB_OUT, DB_RAM_DATAOUT_B); 0 for other types.
  unsigned get_pin_width(unsigned port_type, bool output) const;

  // The bit's term, made on first use; null for a bit the pin does not have.
  CDB_SGATE_ITERM* get_iterm_by_type(unsigned port_type, unsigned bit);
  CDB_SGATE_OTERM* get_oterm_by_type(unsigned port_type, unsigned bit);

  void set_read_depth(unsigned depth) { m_read_depth = depth; }
  unsigned get_read_depth() const { return m_read_depth; }
  void set_write_depth(unsigned depth) { m_write_depth = depth; }
  unsigned get_write_depth() const { return m_write_depth; }
  void set_dual_port(bool dual) { m_extra = dual; }
  bool is_dual_port() const { return m_extra; }
  void set_mif_file(const char* path) { m_mif_file = path ? path : ""; }
  const std::string& get_mif_file() const { return m_mif_file; }

  // The memory block kind (0 automatic, 4 logic cells, others device blocks).
  void set_block_type(unsigned kind) { m_block_type = kind; }
  unsigned get_block_type() const { return m_block_type; }
  // Reads during writes need no checking logic.
  void set_no_rw_check(bool on) { m_no_rw_check = on; }
  bool get_no_rw_check() const { return m_no_rw_check; }
  // Outputs are forced to 0 while the RAM is not read.
  void set_force_to_zero(bool on) { m_force_to_zero = on; }
  bool get_force_to_zero() const { return m_force_to_zero; }
  // The deepest block the RAM may be split into; 0 for no limit.
  void set_max_depth(unsigned depth) { m_max_depth = depth; }
  unsigned get_max_depth() const { return m_max_depth; }
  // What a read on one port sees while a port writes: 0 old data, 1 new
  // data, 2 new data with delay, 3 don't care (the default).
  enum RDW_PAIR : unsigned { READ_A_WRITE_A, READ_B_WRITE_B, READ_A_WRITE_B, READ_B_WRITE_A, RDW_PAIR_COUNT };
  void set_read_during_write(RDW_PAIR pair, unsigned code) { m_rdw[pair] = code; }
  unsigned get_read_during_write(RDW_PAIR pair) const { return m_rdw[pair]; }

  CDB_SGATE_NODE* clone_shell() const override { return new CDB_SGATE_SYNCHRONOUS_RAM(*this); }

 private:
  CDB_SGATE_SYNCHRONOUS_RAM(const CDB_SGATE_SYNCHRONOUS_RAM& other);
  // The first slot of the pin in the input or output vector, -1 for an
  // unknown pin.
  int first_slot(unsigned port_type, bool output) const;
  void reserve_slots();
  unsigned m_widths[WIDTH_COUNT];
  unsigned m_read_depth = 0;
  unsigned m_write_depth = 0;
  std::string m_mif_file;
  unsigned m_block_type = 0;
  unsigned m_max_depth = 0;
  unsigned m_rdw[RDW_PAIR_COUNT] = {3, 3, 3, 3};
  bool m_no_rw_check = false;
  bool m_force_to_zero = false;
};
