// Gate nodes: the base every node kind shares (a name, a kind and sub-kind,
// its input and output terms) and the kinds with fixed pins: buffer,
// combinational gate, flip-flop, I/O port, tri-state buffer, multiplexer,
// latch and tri-state bus. Components, operators, RAMs and state nodes have
// headers of their own.
//
// Fixed pins sit at fixed positions of the input vector (get_input_port_number)
// and are made when first asked for; a combinational gate or a bus takes its
// inputs in any number (insert_unordered_fanin_term). Single-output kinds get
// their output term (port type DB_OUT) when they are made.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "host/cdb/cdb_sgate_term.h"
#include "host/cdb/cdb_sgate_types.h"

class CDB_SGATE_NETLIST;
class HDB_INSTANCE_NAME;

class CDB_SGATE_NODE {
 public:
  // Deletes its terms, which leave what they were connected to.
  virtual ~CDB_SGATE_NODE();
  CDB_SGATE_NODE(const CDB_SGATE_NODE&) = delete;
  CDB_SGATE_NODE& operator=(const CDB_SGATE_NODE&) = delete;

  CDB_SGATE_TYPE get_sgate_type() const { return CDB_SGATE_TYPE(m_type); }
  // The kind's own sub-kind (buffer, gate, I/O, operator type), else 0.
  unsigned get_sub_type() const { return m_sub_type; }
  // "buffer", "comb", "dff", ...
  virtual const char* get_string_type_name() const;

  // The copy given here, or null.
  const char* get_string_name() const { return m_name; }
  void set_string_name(const char* name);

  // ---- Identity for the UDM conversion ----
  // The host's instance name of the node; the front ends make nodes without.
  const HDB_INSTANCE_NAME* get_instance_name() const { return m_instance_name; }
  void set_instance_name(const HDB_INSTANCE_NAME* name) { m_instance_name = name; }
  // The name was made up rather than taken from the design.
  bool has_temporary_name() const { return m_flags & kTemporaryName; }
  void set_temporary_name(bool temporary) {
    m_flags = uint8_t(temporary ? m_flags | kTemporaryName : m_flags & ~kTemporaryName);
  }
  // A number unique among the nodes of the process (a copy gets its own).
  unsigned get_debug_number() const { return m_debug_number; }
  // A device cell placed as the design wrote it.
  virtual bool is_wysiwyg() const { return false; }
  // The port type of the pin at an input or output position, whether or not
  // it has a term; dsym_get_max_enum() for a position without a fixed pin.
  virtual unsigned get_input_port_enum(unsigned position) const;
  virtual unsigned get_output_port_enum(unsigned position) const;

  unsigned get_input_count() const { return terms_outside() ? m_outside.inputs : unsigned(m_inline_counts >> 2); }
  unsigned get_output_count() const { return terms_outside() ? m_outside.outputs : unsigned(m_inline_counts & 3); }
  // Null for an empty slot of a fixed pin.
  CDB_SGATE_ITERM* get_input_term(unsigned position) const {
    return static_cast<CDB_SGATE_ITERM*>(slots()[input_slot(position)]);
  }
  CDB_SGATE_OTERM* get_output_term(unsigned position) const {
    return static_cast<CDB_SGATE_OTERM*>(slots()[position]);
  }
  // The position of a fixed pin of this kind, or -1.
  int get_input_port_number(unsigned port_type) const;
  int get_output_port_number(unsigned port_type) const;
  // Take the term over at the position (a fixed pin's, or any); a taken slot
  // is an internal error.
  void set_input_term(CDB_SGATE_ITERM* term, unsigned position);
  void set_output_term(CDB_SGATE_OTERM* term, unsigned position);
  // Take the term over at the end of the inputs / outputs.
  void insert_unordered_fanin_term(CDB_SGATE_ITERM* term);
  void insert_unordered_fanout_term(CDB_SGATE_OTERM* term);
  // The first output term, or null.
  CDB_SGATE_OTERM* get_preferred_oterm() const { return get_output_count() ? get_output_term(0) : nullptr; }
  // The input term when the node has exactly one, else null.
  CDB_SGATE_ITERM* get_single_iterm() const;
  // Input terms present.
  unsigned get_number_of_fanin() const;

  // The host's flag word of the node; only the flags named here are kept.
  static constexpr uint32_t FLAG_INDEXED_EXPRESSION = 0x4000;  // the node computes an indexed expression
  void set_node_flag(uint32_t flag);
  uint32_t get_node_flags() const;

  // A node of the same kind and settings, without terms (the clone of a
  // netlist adds them); the caller owns it.
  virtual CDB_SGATE_NODE* clone_shell() const = 0;

  // Nodes of every kind come from the gate netlist's pool.
  static void* operator new(size_t size);
  static void operator delete(void* node, size_t size);

 protected:
  CDB_SGATE_NODE(CDB_SGATE_TYPE type, unsigned sub_type);
  // Copies kind, sub-kind, settings and name, not the terms.
  explicit CDB_SGATE_NODE(const CDB_SGATE_NODE* other);
  // An output term of port type DB_OUT at the end of the outputs.
  void add_output();
  // Empty slots up to these term counts, for a kind with fixed pins.
  void open_term_slots(unsigned inputs, unsigned outputs);
 private:
  friend class CDB_SGATE_NETLIST;
  // The terms share one array: three slots inside the node (a two-input gate
  // and its output), more in the pool, its capacity the power of two at or
  // above the count. Outputs fill it from the front, inputs from the back
  // (input 0 in the last slot), so a term added to either end moves no other
  // (a component made a port at a time would otherwise shift all its inputs
  // for each output). The counts take the room left: a byte while the terms
  // are inside, the rest of the union once they are not (a node is 64 bytes).
  static constexpr unsigned kInlineTerms = 3;
  static unsigned capacity_for(unsigned count) {
    return count <= kInlineTerms ? kInlineTerms : std::bit_ceil(count);
  }
  unsigned input_slot(unsigned position) const {
    return capacity_for(get_output_count() + get_input_count()) - 1 - position;
  }
  bool terms_outside() const { return m_inline_counts & kTermsOutside; }
  CDB_SGATE_TERM* const* slots() const { return terms_outside() ? m_outside.slots : m_inline; }
  CDB_SGATE_TERM** slots() { return terms_outside() ? m_outside.slots : m_inline; }
  // Makes room for count more outputs (or inputs) after the last.
  void open_slots(unsigned count, bool outputs);

  union {
    CDB_SGATE_TERM* m_inline[kInlineTerms] = {};
    struct {
      CDB_SGATE_TERM** slots;
      uint32_t outputs;
      uint32_t inputs;
    } m_outside;
  };
  char* m_name = nullptr;
  uint32_t m_slot = 0;  // position in the netlist's node list
  static unsigned next_debug_number();
  uint32_t m_debug_number = next_debug_number();
  uint8_t m_type;
  uint8_t m_sub_type;
  uint8_t m_flags = 0;  // the netlist's marks, then the kept node flags
  static constexpr uint8_t kIndexedExpression = 0x10;
  static constexpr uint8_t kTemporaryName = 0x20;
  uint8_t m_inline_counts = 0;  // while inside: outputs in bits 0-1, inputs in bits 2-3
  static constexpr uint8_t kTermsOutside = 0x10;

 protected:
  // A byte the kinds keep their small settings in.
  uint8_t m_extra = 0;

 private:
  const HDB_INSTANCE_NAME* m_instance_name = nullptr;
};

class CDB_SGATE_BUFFER : public CDB_SGATE_NODE {
 public:
  // make_output: make the output term now.
  CDB_SGATE_BUFFER(CDB_BUFFER_TYPE type, bool make_output);
  CDB_BUFFER_TYPE get_buffer_type() const { return CDB_BUFFER_TYPE(get_sub_type()); }
  CDB_SGATE_NODE* clone_shell() const override { return new CDB_SGATE_BUFFER(this); }

 private:
  explicit CDB_SGATE_BUFFER(const CDB_SGATE_BUFFER* other) : CDB_SGATE_NODE(other) {}
};

class CDB_SGATE_COMB : public CDB_SGATE_NODE {
 public:
  CDB_SGATE_COMB(CDB_COMB_TYPE type, bool make_output);
  CDB_COMB_TYPE get_comb_type() const { return CDB_COMB_TYPE(get_sub_type()); }
  CDB_SGATE_NODE* clone_shell() const override { return new CDB_SGATE_COMB(this); }

 private:
  explicit CDB_SGATE_COMB(const CDB_SGATE_COMB* other) : CDB_SGATE_NODE(other) {}
};

class CDB_SGATE_DFF : public CDB_SGATE_NODE {
 public:
  explicit CDB_SGATE_DFF(bool make_output);
  // -1 when no level was set, else 0 or 1. Setting a different level marks the
  // node changed.
  int get_power_up_level() const;
  void set_power_up_level(int level);
  bool power_up_changed() const { return m_extra & kChanged; }
  // The level is don't-care.
  void set_power_up_dc(bool dc);
  bool is_power_up_dc() const { return m_extra & kDontCare; }
  // The level was given by the design, not inferred.
  void set_power_up_given(bool given);
  bool is_power_up_given() const { return m_extra & kGiven; }
  CDB_SGATE_NODE* clone_shell() const override { return new CDB_SGATE_DFF(this); }

 private:
  explicit CDB_SGATE_DFF(const CDB_SGATE_DFF* other) : CDB_SGATE_NODE(other) {}
  static constexpr uint8_t kLevelSet = 1, kLevelOne = 2, kChanged = 4, kDontCare = 8, kGiven = 16;
};

class CDB_SGATE_IO : public CDB_SGATE_NODE {
 public:
  // Input and bidirectional ports have their output term at once; the input
  // term of output and bidirectional ports is made when asked for.
  explicit CDB_SGATE_IO(CDB_IO_TYPE type);
  CDB_IO_TYPE get_io_type() const { return CDB_IO_TYPE(get_sub_type()); }
  // The value of an undriven input: 0 none, 1 gnd, 2 vcc.
  enum DEFAULT_VALUE : uint8_t { DEFAULT_NONE = 0, DEFAULT_GND = 1, DEFAULT_VCC = 2 };
  DEFAULT_VALUE get_default_value() const { return DEFAULT_VALUE(m_extra & kDefaultMask); }
  void set_default_value(DEFAULT_VALUE value) { m_extra = uint8_t((m_extra & ~kDefaultMask) | value); }
  // The port joins a global net routed through the hierarchy.
  void set_global_net_port(bool global) { m_extra = uint8_t(global ? m_extra | kGlobalNet : m_extra & ~kGlobalNet); }
  bool is_global_net_port() const { return m_extra & kGlobalNet; }
  CDB_SGATE_NODE* clone_shell() const override { return new CDB_SGATE_IO(this); }

 private:
  explicit CDB_SGATE_IO(const CDB_SGATE_IO* other) : CDB_SGATE_NODE(other) {}
  static constexpr uint8_t kDefaultMask = 3, kGlobalNet = 4;
};

class CDB_SGATE_IO_BUF : public CDB_SGATE_NODE {
 public:
  explicit CDB_SGATE_IO_BUF(CDB_IO_BUF_TYPE type);
  CDB_IO_BUF_TYPE get_io_buf_type() const { return CDB_IO_BUF_TYPE(get_sub_type()); }
  CDB_SGATE_NODE* clone_shell() const override { return new CDB_SGATE_IO_BUF(this); }

 private:
  explicit CDB_SGATE_IO_BUF(const CDB_SGATE_IO_BUF* other) : CDB_SGATE_NODE(other) {}
};

class CDB_SGATE_MUX : public CDB_SGATE_NODE {
 public:
  CDB_SGATE_MUX();
  CDB_SGATE_NODE* clone_shell() const override { return new CDB_SGATE_MUX(this); }

 private:
  explicit CDB_SGATE_MUX(const CDB_SGATE_MUX* other) : CDB_SGATE_NODE(other) {}
};

class CDB_SGATE_LATCH : public CDB_SGATE_NODE {
 public:
  CDB_SGATE_LATCH();
  CDB_SGATE_NODE* clone_shell() const override { return new CDB_SGATE_LATCH(this); }

 private:
  explicit CDB_SGATE_LATCH(const CDB_SGATE_LATCH* other) : CDB_SGATE_NODE(other) {}
};

// Gathers every driver of a net with several: one input term per driver.
class CDB_SGATE_TRI_BUS : public CDB_SGATE_NODE {
 public:
  CDB_SGATE_TRI_BUS();
  CDB_SGATE_NODE* clone_shell() const override { return new CDB_SGATE_TRI_BUS(this); }

 private:
  explicit CDB_SGATE_TRI_BUS(const CDB_SGATE_TRI_BUS* other) : CDB_SGATE_NODE(other) {}
};
